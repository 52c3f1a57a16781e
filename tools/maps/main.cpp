// vqp418-maps: the ECU's actuator map with its breakpoints and the live
// working point, edited cell block by cell block.
#include "controls/fields/ErrorBox.h"
#include "controls/QtPlatform.h"
#include "device/TSerialDataModule.h"
#include "tools/maps/TMapEditor.h"

#include <QApplication>

#include <cstring>
#include <iostream>

namespace {
// TextTitle matches TMapEditor's TextTitle, 422.
constexpr int TextNoAnswer = 423;
constexpr int TextTitle = 422;
} // namespace

int main(int argc, char** argv)
{
    std::string link;
    // Only "--link NAME" is accepted. Anything else, including a trailing --link with no name,
    // prints the usage and exits with 0 for --help and 2 otherwise.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--link") == 0 && i + 1 < argc) {
            link = argv[++i];
        } else {
            std::cout << "Usage: vqp418-maps [--link NAME]\n\n"
                         "Shows the ECU's actuator map with its breakpoints, the trim per speed column and\n"
                         "the live working point; edits are written to the ECU at once and undone with\n"
                         "Ctrl+Z. The texts follow the language chosen in vqp418.\n";
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    QApplication app(argc, argv);
    InstallQtPlatform();
    // Installed before the table is created and connected, so work handed to the main thread
    // reaches the event loop from the start.
    InstallMainThreadHook();
    const QString title = QStringLiteral("vqp418-maps");
    std::string error;
    std::unique_ptr<TSerialDataModule> table = TSerialDataModule::Create(link, error);
    if (!table) {
        ShowErrorBox(nullptr, title, QString::fromStdString(error));
        return 1;
    }
    // The language is loaded before connecting, so the connect-failure box uses it.
    table->LoadStoredLanguage();
    if (!table->ConnectEcu(TSerialDataModule::UsbPort, TSerialDataModule::RefresherEnabled)) {
        ShowErrorBox(nullptr, QString::fromStdString(table->Text(TextTitle)),
                     QString::fromStdString(table->Text(TextNoAnswer) + "\n" + table->ConnectFailure()));
        return 1;
    }
    int result = 0;
    {
        // The editor lives in its own scope so it is destroyed before the link is ended, as the
        // table must outlive it.
        TMapEditor editor(*table);
        editor.show();
        result = QApplication::exec();
    }
    table->DisconnectEcu(false);
    return result;
}
