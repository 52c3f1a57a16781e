// vqp418-maps: the ECU's actuator map with its breakpoints and the live
// working point, edited cell block by cell block.
#include "controls/ErrorBox.h"
#include "controls/QtPlatform.h"
#include "device/TSerialDataModule.h"
#include "tools/maps/TMapEditor.h"

#include <QApplication>

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    std::string link;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--link") == 0 && i + 1 < argc) {
            link = argv[++i];
        } else {
            std::cout << "Usage: vqp418-maps [--link NAME]\n\n"
                         "Shows the ECU's actuator map with its breakpoints and the live working point;\n"
                         "block and breakpoint edits are written to the ECU at once.\n";
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    QApplication app(argc, argv);
    InstallQtPlatform();
    InstallMainThreadHook();
    const QString title = QStringLiteral("vqp418-maps");
    std::string error;
    std::unique_ptr<TSerialDataModule> table = TSerialDataModule::Create(link, error);
    if (!table) {
        ShowErrorBox(nullptr, title, QString::fromStdString(error));
        return 1;
    }
    table->LoadStoredLanguage();
    if (!table->ConnectEcu(TSerialDataModule::UsbPort, TSerialDataModule::RefresherEnabled)) {
        ShowErrorBox(nullptr, title, QStringLiteral("The ECU did not answer through the link library."));
        return 1;
    }
    int result = 0;
    {
        TMapEditor editor(*table);
        editor.show();
        result = QApplication::exec();
    }
    table->DisconnectEcu(false);
    return result;
}
