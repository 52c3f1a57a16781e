// The main window's first screen built from plain Qt widgets: the same texts
// in the same faces and sizes, the same menu bar, buttons with pictures,
// language column and status bar, and nothing else (no table, no libraries,
// no language). What the design itself costs to show, between the minimal
// program and the configuration program.
#include "benchmarks/startup/FirstPaint.h"
#include "controls/DesignFonts.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

namespace {

// A solid picture of the given size for the buttons' icons, with no image file to read.
QPixmap Picture(const QColor& colour, int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

void SetColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    // The widget's palette is copied, changed and set back, so only `role` changes.
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    for (const char* menu : {"&File", "&Comunicazione", "&Aiuto"})
        window.menuBar()->addMenu(QString::fromLatin1(menu));

    auto* client = new QWidget;
    // Without auto-fill the white Window colour is not painted behind the client.
    client->setAutoFillBackground(true);
    SetColour(*client, QPalette::Window, Qt::white);
    SetColour(*client, QPalette::WindowText, QColor(0, 0, 0x80));
    // Inherited by every label inside that sets no font of its own, such as the four descriptions.
    client->setFont(DesignFont(QStringLiteral("Times New Roman"), 32));
    window.setCentralWidget(client);

    auto* title = new QLabel(QStringLiteral("MENU' PRINCIPALE"), client);
    QFont titleFont = DesignFont(QStringLiteral("Bookman Old Style"), 36);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    SetColour(*title, QPalette::WindowText, Qt::red);
    title->setGeometry(200, 24, 400, 44);
    const char* const texts[] = {"Configurazione vettura", "Salva configurazione attuale",
                                 "Carica nuova configurazione", "Esci"};
    const char* const keys[] = {"F1", "F2", "F3", "F5"};
    // Row 3 is left empty, so the last button sits one row lower: 110 + 80 * 4 = 430.
    const int rows[] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QIcon(Picture(Qt::darkBlue, 28, 28)), QString::fromLatin1(keys[i]), client);
        button->setFont(DesignFont(QStringLiteral("Arial"), 16));
        button->setIconSize(QSize(28, 28));
        // Each description label is placed 4 pixels below its button's top, at 114 + 80 * row.
        button->setGeometry(48, 110 + 80 * rows[i], 113, 46);
        (new QLabel(QString::fromLatin1(texts[i]), client))->setGeometry(200, 114 + 80 * rows[i], 400, 38);
    }

    auto* column = new QWidget(client);
    column->setAutoFillBackground(true);
    SetColour(*column, QPalette::Window, QColor(0xa0, 0xa0, 0xa0));
    // The column fills the right 68 pixels of the 800-wide design: 732 + 68 = 800.
    column->setGeometry(732, 0, 68, 548);
    for (int i = 0; i < 5; ++i) {
        auto* language = new QToolButton(column);
        // Hues 0, 70, 140, 210 and 280 give each of the five buttons a different colour.
        language->setIcon(QIcon(Picture(QColor::fromHsv(70 * i, 200, 220), 48, 32)));
        language->setIconSize(QSize(48, 32));
        language->setCheckable(true);
        // Only the first language starts checked.
        language->setChecked(i == 0);
        language->setGeometry(6, 20 + 75 * i, 55, 55);
    }

    const QFont panelFont = DesignFont(QStringLiteral("Arial"), 16);
    auto* state = new QLabel(QStringLiteral("Centralina non connessa"));
    auto* port = new QLabel;
    for (QLabel* panel : {state, port}) {
        panel->setFont(panelFont);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    window.statusBar()->addWidget(state);
    // Stretch 1 gives the port panel the rest of the bar's width, while the state panel keeps its
    // size hint.
    window.statusBar()->addWidget(port, 1);

    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    QuitAfterFirstPaint(window);
    return QApplication::exec();
}
