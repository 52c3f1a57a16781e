/*
 * Runs the main window: it loads the language and resource libraries, builds the language column
 * and the command buttons, and turns menu actions into work on the shared parameter table. File
 * commands suspend the data refresher, save or load a configuration, put the refresher back and
 * record in a TValuesSource where the values in memory came from, which status panel 1 shows while
 * no ECU is linked. Link-state messages from other threads are queued to the window's thread.
 * Connecting keeps values prepared offline, to be compared with the ECU's and put back on failure
 * or cancel.
 */
#include "app/main/TFormMain.h"

#include "app/Colors.h"
#include "app/main/CommandGlyphs.h"
#include "app/FullScreen.h"
#include "app/Pictures.h"
#include "app/ProgramVersion.h"
#include "app/main/TAboutBox.h"
#include "app/TDialogs.h"
#include "app/compare/TFileComparison.h"
#include "app/config/TFormConfig.h"
#include "app/main/TLanguageButton.h"
#include "app/main/TQtTranslations.h"
#include "app/main/TRecentFilesMenu.h"
#include "app/main/TRestorePointMenu.h"
#include "app/main/TValuesSource.h"
#include "controls/DesignFonts.h"
#include "controls/Scaling.h"
#include "device/TConfigurationFile.h"
#include "device/TSerialDataModule.h"
#include "i18n/TTranslator.h"
#include "link/TDataRefresher.h"
#include "link/EcuLink.h"
#include "link/EcuLinkAbi.h"
#include "link/TQorConnection.h"
#include "params/TQorNumber.h"
#include "platform/Screen.h"
#include "platform/UserInterface.h"
#include "platform/WideString.h"
#include "storage/TQorRegistryData.h"
#include "ui_TFormMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <mutex>

namespace {

// Resource number of the program's icon in the resource library, read only when that library
// loads.
constexpr std::uint32_t ApplicationIcon = 10001;
// Language i's button picture is the resource numbered this plus i, so language 2 takes the number
// two above it.
constexpr std::uint32_t FirstLanguagePicture = 10010;
// Side of a language button in pixels; unlike the gap, it is not scaled to the screen.
constexpr int LanguageButtonSize = 55;
constexpr int StatusBarHeight = 30;
// Both lengths pass through ScaledLength in the constructor before use.
constexpr int StatusPanel0Width = 500;

// Interface texts of the main window.
enum : int {
    TextCaption = 1,
    TextMenu = 2,
    TextConfVettura = 3,
    TextLoadFile = 4,
    TextSaveFile = 5,
    TextExit = 6,
    TextMenuHelp = 7,
    TextAbout = 8,
    TextConnected = 9,
    TextNotConnected = 10,
    TextMenuFile = 11,
    TextMenuCommunication = 12,
    TextExitAction = 13,
    TextConnect = 14,
    TextDisconnect = 15,
    TextConnectFailed1 = 16,
    TextConnectFailed2 = 17,
    TextErrorTitle = 96,
    TextQtLanguage = 120,
    TextCompare = 121,
    TextMissingRecentFile = 124,
    TextValuesFromFile = 125,
    TextValuesFromChangedFile = 126,
    TextVersionNotAvailable = 133,
    TextAboutDescription = 134,
    TextChartMenu = 135,
    TextBackToRestorePoint = 307,
    TextJobNotSaved = 309,
    TextSaveButton = 310,
    TextDiscardButton = 311,
    TextCancelButton = 312,
    TextGoOnButton = 313,
    TextPortInUse = 265,
    TextPreparedValues = 218,
};

// Removes only the first ampersand: "&English" gives "English", while "A&&B" gives "A&B".
QString WithoutFirstAmpersand(QString text)
{
    const qsizetype at = text.indexOf('&');
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

// The file dialogs of F2 (`save`) and F3.
TFileDialogSetup ConfigurationFileDialog(bool save)
{
    // Both dialogs open in the Configurazioni folder of the current directory, not the program's,
    // with omx as the suffix.
    return {QDir::current().filePath(QStringLiteral("Configurazioni")),
            save ? QStringLiteral("File : (*.omx)") : QStringLiteral("File: (*.omx)"), QStringLiteral("omx")};
}

std::filesystem::path FilePath(const QString& fileName)
{
    // encodeName gives the bytes of the local 8-bit file-name encoding, which the path then holds
    // as they are.
    return QFile::encodeName(fileName).toStdString();
}

void SetPixelSize(QWidget& widget, int pixels)
{
    QFont font = widget.font();
    font.setPixelSize(pixels);
    widget.setFont(font);
}


} // namespace

TFormMain::TFormMain(TSerialDataModule& table, IDialogs& dialogs, const TMainWindowSetup& setup)
    : ui_(std::make_unique<Ui::TFormMain>()),
      table_(table),
      dialogs_(dialogs),
      qtTranslations_(std::make_unique<TQtTranslations>())
{
    ui_->setupUi(this);
    UseInstalledFamilies(*this);
    SetDesignLook();
    CreateStatusPanels();
    // Scaling happens before commandLeft_ is read, so the stored left edge is the scaled one that
    // PlaceCommandButtons shifts.
    ScaleToScreen(this);
    commandLeft_ = ui_->BitBtnConfig->x();
    ui_->LMDStatusBarMain->setFixedHeight(ScaledLength(StatusBarHeight));
    statusPanel0_->setFixedWidth(ScaledLength(StatusPanel0Width));

    // Ends in a slash so that library names can be appended directly in LoadLanguageLibrary and
    // LoadResourceLibrary.
    appDir_ = ProgramDirectory() + "/";
    qorRegistryData_ = std::make_unique<TQorRegistryData>(nullptr);
    qorRegistryData_->SetKeyName("software\\qor srl\\VQP418");
    // Language defaults to 0 when no setting is stored; it is only applied when the window is
    // first shown, in showEvent.
    qorRegistryData_->SetIntegerDataList({"Language=0"});
    qorRegistryData_->LoadData();
    // Both libraries load before CreateLanguageButtons, which reads the language count from the
    // translator and each button's picture from the resources.
    LoadLanguageLibrary(setup.languageLibrary);
    LoadResourceLibrary(setup.resourceLibrary);
    CreateLanguageButtons();
    valuesSource_ = std::make_unique<TValuesSource>(table_);
    comparison_ = std::make_unique<TFileComparison>(table_, dialogs_);
    ConnectActions();
    restorePoints_ = new TRestorePointMenu(table_, dialogs_, this);
    ui_->MainMenu->insertMenu(ui_->MenuAiuto->menuAction(), restorePoints_);
    // The object name lets ApplyLanguage find this action with findChild to give it its text.
    QAction* chart = ui_->MenuComunicazione->addAction(QString(), QKeySequence(Qt::Key_F6));
    chart->setObjectName(QStringLiteral("ActionChart"));
    connect(chart, &QAction::triggered, this, &TFormMain::ActionChartExecute);
    // Held in an optional so that the destructor can end the registration before the rest of the
    // window goes.
    registration_.emplace("TFormMain", this);
    // An erase or a load that cannot keep what the ECU holds asks first.
    table_.SetGoOnWithoutRestorePoint([this](TRestoreReason, const std::string& why) {
        // Parented to the active window, such as an open dialog, so that the question shows above
        // it; with none, this window.
        QWidget* parent = QApplication::activeWindow();
        return dialogs_.ConfirmDespite(parent ? parent : this, QString::fromStdString(why), windowTitle(),
                                       ButtonTexts());
    });
}

TFormMain::~TFormMain()
{
    // No message may reach a window on its way out.
    registration_.reset();
}

void TFormMain::SetFormConfig(TFormConfig* form)
{
    formConfig_ = form;
    // Its creation reset every parameter to its default: no edit yet.
    if (form && !table_.LinkUp())
        valuesSource_->FromEcu();
}

void TFormMain::SetDesignLook()
{
    // Pixel sizes and colours, which a .ui file holds only as points and style sheets.
    SetPixelSize(*ui_->ClientArea, 32);
    SetBackground(*ui_->ClientArea, Qt::white);
    SetTextColor(*ui_->ClientArea, DarkBlue);
    QFont menuFont = DesignFont(QStringLiteral("Bookman Old Style"), 36);
    menuFont.setItalic(true);
    ui_->LabelMenu->setFont(menuFont);
    SetTextColor(*ui_->LabelMenu, Qt::red);
    for (QPushButton* button : {ui_->BitBtnConfig, ui_->BitBtnSalvaFile, ui_->BitBtnLoadFile, ui_->BitBtnRiprogramma,
                                ui_->BitBtnEsci})
        SetPixelSize(*button, 16);
    // The language column in the shadow colour.
    QWidget* const column[] = {ui_->PanelLingue, ui_->ScrollLingue->viewport(), ui_->ScrollLingueContents};
    // The frame, the scroll viewport and the contents widget are separate widgets, so each gets
    // the grey for the column to look like one piece.
    for (QWidget* widget : column)
        SetBackground(*widget, QColor(0xa0, 0xa0, 0xa0));
}

void TFormMain::CreateStatusPanels()
{
    const QFont font = DesignFont(QStringLiteral("Arial"), 16);
    // The starting text is replaced by the chosen language's in ApplyStoredLanguage.
    statusPanel0_ = new QLabel(QStringLiteral("Centralina non connessa"), ui_->LMDStatusBarMain);
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel0_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    statusPanel1_ = new QLabel(ui_->LMDStatusBarMain);
    statusPanel1_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (QLabel* panel : {statusPanel0_, statusPanel1_})
        panel->setFont(font);
    SetTextColor(*statusPanel0_, Qt::red);
    SetTextColor(*statusPanel1_, StatusGreen);
    ui_->LMDStatusBarMain->addWidget(statusPanel0_);
    // Stretch 1 gives panel 1 all the width left over, while panel 0 keeps the fixed width set in
    // the constructor.
    ui_->LMDStatusBarMain->addWidget(statusPanel1_, 1);
}

void TFormMain::ConnectActions()
{
    // Actions without a menu item still answer their keys on this window.
    addActions({ui_->ActionConfVett, ui_->ActionSalvaFile, ui_->ActionCaricaFile, ui_->ActionProgramma});
    connect(ui_->ActionConfVett, &QAction::triggered, this, &TFormMain::ActionConfVettExecute);
    connect(ui_->ActionSalvaFile, &QAction::triggered, this, &TFormMain::ActionSalvaFileExecute);
    connect(ui_->ActionCaricaFile, &QAction::triggered, this, &TFormMain::ActionCaricaFileExecute);
    connect(ui_->ActionEsci, &QAction::triggered, this, &QWidget::close);
    connect(ui_->ActionConnect, &QAction::triggered, this, &TFormMain::ActionConnectExecute);
    connect(ui_->ActionDisconnect, &QAction::triggered, this, &TFormMain::ActionDisconnectExecute);
    connect(ui_->ActionAbout, &QAction::triggered, this, &TFormMain::ActionAboutExecute);

    auto* compare = new QAction(this);
    compare->setObjectName(QStringLiteral("ActionCompare"));
    connect(compare, &QAction::triggered, this, &TFormMain::ActionCompareExecute);
    recentFiles_ = new TRecentFilesMenu(this);
    connect(recentFiles_, &TRecentFilesMenu::FileChosen, this, &TFormMain::OpenRecentFile);
    // Compare, then the recent-files menu, then a separator go in before Exit, each inserted ahead
    // of it in turn.
    ui_->MenuFile->insertAction(ui_->ActionEsci, compare);
    ui_->MenuFile->insertMenu(ui_->ActionEsci, recentFiles_);
    ui_->MenuFile->insertSeparator(ui_->ActionEsci);

    const std::pair<QPushButton*, QAction*> rows[] = {{ui_->BitBtnConfig, ui_->ActionConfVett},
                                                      {ui_->BitBtnSalvaFile, ui_->ActionSalvaFile},
                                                      {ui_->BitBtnLoadFile, ui_->ActionCaricaFile},
                                                      {ui_->BitBtnEsci, ui_->ActionEsci}};
    // A button triggers its action instead of calling the handler, so the click and the action's
    // key run one path.
    for (const auto& [button, action] : rows)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);

    const std::pair<QPushButton*, TCommandGlyph> glyphs[] = {{ui_->BitBtnConfig, TCommandGlyph::Configuration},
                                                             {ui_->BitBtnSalvaFile, TCommandGlyph::Save},
                                                             {ui_->BitBtnLoadFile, TCommandGlyph::Load},
                                                             {ui_->BitBtnRiprogramma, TCommandGlyph::Program},
                                                             {ui_->BitBtnEsci, TCommandGlyph::Exit}};
    // One scaled size serves both the pixmap and the icon size, so the picture is shown at the
    // size it was drawn.
    const int glyphSize = ScaledLength(28);
    for (const auto& [button, glyph] : glyphs) {
        button->setIcon(QIcon(CommandGlyph(glyph, glyphSize)));
        button->setIconSize(QSize(glyphSize, glyphSize));
    }
}

void TFormMain::LoadLanguageLibrary(const std::string& name)
{
    TTranslator& translator = table_.Translator();
    // LoadLanguages fills the translator's list from the library, which CreateLanguageButtons then
    // counts.
    translator.SetDllName(appDir_ + name);
    translator.LoadLanguages();
}

void TFormMain::LoadResourceLibrary(const std::string& name)
{
    // A library that fails to load leaves the default window icon, and ResourceLibrary then
    // returns null.
    if (!resources_.Load(appDir_ + name))
        return;
    const QPixmap icon = LoadIconPixmap(&resources_, ApplicationIcon);
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(icon));
}

const TDynamicLibrary* TFormMain::ResourceLibrary() const
{
    // Null rather than an unloaded library, so callers check one pointer instead of the library's
    // state.
    return resources_.IsLoaded() ? &resources_ : nullptr;
}

QLabel& TFormMain::StatusPanel(int index) const
{
    // Any index other than 0 gives panel 1.
    return index == 0 ? *statusPanel0_ : *statusPanel1_;
}

int TFormMain::LanguageGap()
{
    const TScale scale = ScreenScale();
    // Scaled in integers: 20 at a 1/1 scale, 30 at 3/2, and 26 at 4/3, since 80/3 truncates.
    return 20 * scale.numerator / scale.denominator;
}

void TFormMain::CreateLanguageButtons()
{
    TTranslator& translator = table_.Translator();
    const int gap = LanguageGap();
    languageGroup_ = new QButtonGroup(this);
    languageGroup_->setExclusive(true);
    for (int i = 0; i < translator.LanguageCount(); ++i) {
        auto* button = new TLanguageButton(ui_->ScrollLingueContents);
        button->setObjectName(QStringLiteral("ButtonLingua%1").arg(i));
        // The Tag property and the group id both hold i, the language's index in the translator.
        button->setProperty("Tag", i);
        button->setCheckable(true);
        button->setAutoRaise(false);
        // Tab reaches the languages and Space picks one: no mouse needed.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
        // Button i's top is gap + i * (gap + 55): with a gap of 20, button 2's top is at 170.
        button->setGeometry(0, (gap + LanguageButtonSize) * i + gap, LanguageButtonSize, LanguageButtonSize);
        button->setToolTip(WithoutFirstAmpersand(QString::fromStdString(WideToUtf8(translator.GetLanguageName(i)))));
        // A language without a picture keeps a bare button; its tooltip still names the language.
        const QPixmap glyph = LoadBitmapPixmap(ResourceLibrary(), FirstLanguagePicture + static_cast<std::uint32_t>(i));
        if (!glyph.isNull()) {
            button->setIcon(QIcon(glyph));
            // boundedTo caps the icon at 49 pixels square, leaving a margin inside the 55-pixel
            // button; smaller pictures keep their size.
            button->setIconSize(glyph.size().boundedTo(QSize(LanguageButtonSize - 6, LanguageButtonSize - 6)));
        }
        languageGroup_->addButton(button, i);
        // Each lambda captures its own i, so a click passes that button's language index.
        connect(button, &QToolButton::clicked, this, [this, i] { ToolButtonLingueClick(i); });
        languageButtons_.push_back(button);
    }
    // Vertical places are fixed above; this sets the horizontal ones, as every resize does again.
    PlaceLanguagePanel();
}

void TFormMain::PlaceLanguagePanel()
{
    QWidget& client = *ui_->ClientArea;
    QFrame& panel = *ui_->PanelLingue;
    QScrollArea& scroll = *ui_->ScrollLingue;
    // The panel hugs the client's right edge at full height, and the scroll area fills it.
    panel.setGeometry(client.width() - panel.width(), 0, panel.width(), client.height());
    scroll.setGeometry(0, 0, panel.width(), panel.height());

    const int gap = LanguageGap();
    const int count = static_cast<int>(languageButtons_.size());
    const int contentHeight = (gap + LanguageButtonSize) * count + gap;
    // Example: 8 buttons with a gap of 20 need 620 pixels, so a 600-pixel scroll area scrolls.
    const bool scrolls = contentHeight > scroll.height();
    const int width = scroll.width();
    // Centred when nothing scrolls; when it scrolls, only a third of the spare width goes to the
    // left, leaving room at the right where the scroll bar shows. A width of 100 gives 22 or 15.
    const int left = (width - LanguageButtonSize) / (scrolls ? 3 : 2);
    // The contents are at least as tall as the viewport, so the grey reaches the bottom even with
    // few languages.
    ui_->ScrollLingueContents->resize(width, std::max(contentHeight, scroll.height()));
    for (QToolButton* button : languageButtons_)
        button->move(left, button->y());
}

void TFormMain::PlaceCommandButtons()
{
    // The spare width of a wide screen goes half to either side of the rows,
    // as the labels are centred too.
    const int offset = std::max(0, (ui_->ClientArea->width() - ScaledLength(DesignScreenWidth)) / 2);
    // Example: a client 200 pixels wider than the scaled design width moves each button 100 to the
    // right; a narrower one gives 0, never a negative shift.
    for (QPushButton* button : {ui_->BitBtnConfig, ui_->BitBtnSalvaFile, ui_->BitBtnLoadFile, ui_->BitBtnRiprogramma,
                                ui_->BitBtnEsci})
        button->move(commandLeft_ + offset, button->y());
}

void TFormMain::ShowFullScreen()
{
    ::ShowFullScreen(*this);
}

void TFormMain::showEvent(QShowEvent* event)
{
    // Only shows the program makes apply the stored language, not spontaneous ones from the window
    // system such as a restore.
    if (!event->spontaneous())
        ApplyStoredLanguage();
    QMainWindow::showEvent(event);
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Every resize re-places the language column, the command buttons and the labels, all of which
    // depend on the client width.
    PlaceLanguagePanel();
    PlaceCommandButtons();
    LayoutLabels();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Unsaved offline edits may prompt first; Cancel, or a save that does not complete, keeps the
    // window open.
    if (!PreparedValuesMayGo()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The library is unloaded only when the close stands, so a window that stays open keeps the
    // source of its pictures.
    if (event->isAccepted())
        resources_.Unload();
}

void TFormMain::ToolButtonLingueClick(int tag)
{
    // tag is the button's language index, as set in CreateLanguageButtons.
    qorRegistryData_->SetIntData("Language", tag);
    // Stored at once, so that a crash later does not lose the choice.
    qorRegistryData_->SaveData();
    ApplyStoredLanguage();
}

void TFormMain::ApplyStoredLanguage()
{
    TTranslator& translator = table_.Translator();
    // The language comes from the stored setting, so a click and a first show take the same path.
    translator.SetLanguage(qorRegistryData_->GetIntData("Language"));
    ApplyLanguage();
    // Without the link library the panel says so in the language chosen,
    // not in the window's design text.
    TQorConnection& connection = table_.QorConnection();
    bool connected = false;
    if (connection.DllLoaded()) {
        // The link is only touched under its lock, here and in each of this window's link calls.
        std::lock_guard lock(connection.LinkLock());
        connected = EcuLink::IsConnected(connection.Link()) != 0;
    }
    statusPanel0_->setText(Text(connected ? TextConnected : TextNotConnected));
    const int current = translator.Language();
    // A stored language outside the buttons' range checks none; in the exclusive group, checking
    // one unchecks the rest.
    if (current >= 0 && current < static_cast<int>(languageButtons_.size()))
        languageButtons_[static_cast<std::size_t>(current)]->setChecked(true);
    // New texts have new widths, so the labels are measured and centred again.
    LayoutLabels();
}

void TFormMain::ApplyLanguage()
{
    setWindowTitle(Text(TextCaption));
    ui_->LabelMenu->setText(Text(TextMenu));
    ui_->LabelConfVettura->setText(Text(TextConfVettura));
    ui_->LabelLoadFile->setText(Text(TextLoadFile));
    ui_->LabelDownLoadFile->setText(Text(TextSaveFile));
    ui_->LabelUscita->setText(Text(TextExit));
    ui_->MenuFile->setTitle(Text(TextMenuFile));
    ui_->ActionEsci->setText(Text(TextExitAction));
    ui_->MenuComunicazione->setTitle(Text(TextMenuCommunication));
    ui_->ActionConnect->setText(Text(TextConnect));
    ui_->ActionDisconnect->setText(Text(TextDisconnect));
    ui_->MenuAiuto->setTitle(Text(TextMenuHelp));
    ui_->ActionAbout->setText(Text(TextAbout));
    // Both actions are found by the object names given them in the constructor and in
    // ConnectActions.
    findChild<QAction*>(QStringLiteral("ActionChart"))->setText(Text(TextChartMenu));
    findChild<QAction*>(QStringLiteral("ActionCompare"))->setText(Text(TextCompare));
    recentFiles_->ApplyLanguage(table_);
    restorePoints_->ApplyLanguage();
    qtTranslations_->Apply(Text(TextQtLanguage));
    // Rewrites status panel 1 in the new language while no ECU is linked.
    ShowValuesSource();
    if (formConfig_)
        formConfig_->ApplyLanguage();
    // Runs last, after every text of this window and of the configuration window is set.
    table_.NotifyAllData();
}

void TFormMain::LayoutLabels()
{
    QLabel* const labels[] = {ui_->LabelMenu,        ui_->LabelConfVettura, ui_->LabelDownLoadFile, ui_->LabelLoadFile,
                              ui_->LabelRiprogramma, ui_->LabelUscita,      ui_->LabelFreccia};
    int widest = 0;
    for (QLabel* label : labels) {
        // Each label first takes its preferred size for its current text.
        label->resize(label->sizeHint());
        widest = std::max(widest, label->width());
    }
    // One shared left edge: with a client of 1000, a widest label of 300, a column of 100 and a
    // button of 60, left is (1000 - 300 - 100 + 60) / 2 = 330.
    const int left = (ui_->ClientArea->width() - widest - ui_->ScrollLingue->width() + ui_->BitBtnConfig->width()) / 2;
    for (QLabel* label : labels)
        label->move(left, label->y());
}

QString TFormMain::Text(int n) const
{
    return QString::fromStdString(table_.Text(n));
}

LRESULT TFormMain::Perform(unsigned msg, WPARAM, LPARAM lParam)
{
    // Only link-state messages are handled; every message returns 0.
    if (msg != WM_LINKSTATE)
        return 0;
    // From another thread the change is queued to the window's thread, so widgets are only touched
    // there; lParam is copied into the queued call.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, lParam] { WMLinkState(lParam); }, Qt::QueuedConnection);
    else
        WMLinkState(lParam);
    return 0;
}

void TFormMain::WMLinkState(LPARAM state)
{
    // State 0 is the link down and 1 is the link up; any other value returns before the repaint.
    if (state == 0) {
        ui_->ActionConnect->setEnabled(true);
        ui_->ActionDisconnect->setEnabled(false);
        statusPanel0_->setText(Text(TextNotConnected));
        SetTextColor(*statusPanel0_, Qt::red);
        statusPanel1_->clear();
        // What the ECU held stays in memory: an edit from now on is one made without it.
        valuesSource_->FromEcu();
    } else if (state == 1) {
        ui_->ActionConnect->setEnabled(false);
        ui_->ActionDisconnect->setEnabled(true);
        statusPanel0_->setText(Text(TextConnected));
        SetTextColor(*statusPanel0_, StatusGreen);
        TQorConnection& connection = table_.QorConnection();
        int port = -1;
        {
            // The port stays -1 when there is no link object.
            std::lock_guard lock(connection.LinkLock());
            if (connection.Link())
                port = EcuLink::GetPort(connection.Link());
        }
        // A port inside PortNames shows its name; -1, or any port past the table, shows USB.
        const bool named = port >= 0 && port < static_cast<int>(std::size(PortNames));
        statusPanel1_->setText(QStringLiteral("PORT: ")
                               + QLatin1String(named ? PortNames[static_cast<std::size_t>(port)] : "USB"));
    } else {
        return;
    }
    // repaint draws at once rather than on the next pass of the event loop.
    ui_->LMDStatusBarMain->repaint();
    repaint();
}

void TFormMain::ActionConfVettExecute()
{
    // Without a configuration window set by SetFormConfig, the command does nothing.
    if (!formConfig_)
        return;
    TDataRefresher& refresher = table_.DataRefresher();
    // Live refreshing runs only while the modal window is open: Exec blocks until it closes, then
    // the refresher stops.
    refresher.SetEnabled(true);
    PrepareFullScreen(*formConfig_);
    dialogs_.Exec(*formConfig_);
    refresher.SetEnabled(false);
    // Edits made in the window may have changed what panel 1 should say.
    ShowValuesSource();
}

void TFormMain::ActionSalvaFileExecute()
{
    RunFileCommand(true);
}

void TFormMain::ActionCaricaFileExecute()
{
    RunFileCommand(false);
}

bool TFormMain::RunFileCommand(bool save)
{
    const TFileDialogSetup setup = ConfigurationFileDialog(save);
    const QString name = save ? dialogs_.SaveFileName(this, setup) : dialogs_.OpenFileName(this, setup);
    // An empty name means the dialog was cancelled: the result is false and nothing is
    // transferred.
    return !name.isEmpty() && TransferFile(save, name);
}

bool TFormMain::TransferFile(bool save, const QString& fileName)
{
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    // The refresher's state is kept first so that it can be put back; if it cannot be suspended,
    // nothing happens.
    if (!table_.SuspendRefresher())
        return false;
    const std::filesystem::path path = FilePath(fileName);
    // A load that fails with no ECU gives the values held back as they were.
    const bool offlineLoad = !save && !table_.LinkUp();
    // Copies of the values source and of each number's raw value, used only if the offline load
    // fails.
    const TValuesSource before = *valuesSource_;
    std::vector<std::pair<TQorNumber*, int>> held;
    if (offlineLoad)
        for (int i = 0; i < table_.ComponentCount(); ++i)
            if (auto* number = dynamic_cast<TQorNumber*>(table_.Components(i)))
                held.emplace_back(number, number->Value());
    const bool done = save ? table_.SaveConfiguration(path) : table_.LoadConfiguration(path);
    // Put back whether or not the transfer succeeded.
    refresher.SetEnabled(wasEnabled);
    if (done)
        recentFiles_->Add(fileName);
    // A failed offline load: each number gets its held raw value back, the table is notified, the
    // source is restored and an open configuration window updates its options.
    if (offlineLoad && !done) {
        for (auto [number, raw] : held)
            number->InitData(&raw);
        table_.NotifyAllData();
        *valuesSource_ = before;
        if (formConfig_ && formConfig_->isVisible())
            formConfig_->UpdateOptionVisibility();
    } else if (table_.LinkUp()) {
        // Loaded into the ECU: the values held are the ECU's again.
        if (!save) {
            valuesSource_->FromEcu();
            OfferRestorePointAfterPartialLoad();
        }
    } else if (done) {
        valuesSource_->FromFile(path);
    } else if (!save) {
        valuesSource_->ForgetFile();
    }
    ShowValuesSource();
    return done;
}

void TFormMain::OfferRestorePointAfterPartialLoad()
{
    const std::filesystem::path point = table_.LastRestorePoint();
    // Asks only after a partial load into the ECU, with a restore point kept and the link still
    // up.
    if (!table_.LastLoad().partial || !table_.LastLoad().intoEcu || point.empty() || !table_.LinkUp())
        return;
    if (!dialogs_.Confirm(this, Text(TextBackToRestorePoint), windowTitle()))
        return;
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    if (!table_.SuspendRefresher())
        return;
    // The result is not checked; the refresher is put back and the values are marked as the ECU's
    // either way.
    table_.LoadConfiguration(point);
    refresher.SetEnabled(wasEnabled);
    valuesSource_->FromEcu();
}

bool TFormMain::PreparedValuesMayGo()
{
    // Nothing is lost while linked or before any edit.
    if (table_.LinkUp() || !valuesSource_->Edited())
        return true;
    const std::filesystem::path& file = valuesSource_->FileName();
    const QString name = file.empty() ? QString()
                                      : QFile::decodeName(QByteArray::fromStdString(file.filename().string()));
    QString question = Text(TextJobNotSaved);
    // The file's name, empty when there is none, goes in for %1.
    question.replace(QStringLiteral("%1"), name);
    switch (dialogs_.AskUnsaved(this, question, windowTitle(), ButtonTexts())) {
    case IDialogs::TUnsavedAnswer::Discard: return true;
    // Save closes only when the save runs to the end and leaves no edit; cancelling its file
    // dialog keeps the window open.
    case IDialogs::TUnsavedAnswer::Save: return RunFileCommand(true) && !valuesSource_->Edited();
    case IDialogs::TUnsavedAnswer::Cancel: break;
    }
    return false;
}

IDialogs::TButtonTexts TFormMain::ButtonTexts() const
{
    return {Text(TextGoOnButton), Text(TextSaveButton), Text(TextDiscardButton), Text(TextCancelButton)};
}

void TFormMain::OpenRecentFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        // A missing file leaves the recent list and is reported; nothing is loaded.
        recentFiles_->Remove(fileName);
        UserInterface().ShowMessage(Text(TextMissingRecentFile).arg(QDir::toNativeSeparators(fileName)).toStdString(),
                                    table_.Text(TextErrorTitle), TMessageIcon::Error);
        return;
    }
    // A file chosen by one key is not written into a car unseen.
    if (table_.LinkUp() && !comparison_->ConfirmLoad(this, FilePath(fileName)))
        return;
    // Offline, the file loads straight into memory with no comparison.
    TransferFile(false, fileName);
}

void TFormMain::ActionCompareExecute()
{
    const QString name = dialogs_.OpenFileName(this, ConfigurationFileDialog(false));
    if (name.isEmpty())
        return;
    comparison_->CompareWithFile(this, FilePath(name));
    ShowValuesSource();
}

void TFormMain::ShowValuesSource()
{
    // Connected, the panel names the port.
    if (table_.LinkUp())
        return;
    const std::filesystem::path& file = valuesSource_->FileName();
    if (file.empty()) {
        statusPanel1_->clear();
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(file.filename().string()));
    // Edited picks the text for a changed file; arg puts the file's name into it.
    statusPanel1_->setText(Text(valuesSource_->Edited() ? TextValuesFromChangedFile : TextValuesFromFile).arg(name));
}

void TFormMain::ActionConnectExecute()
{
    // From the configuration window's menu the live values keep flowing, and
    // its option fields follow the values just read.
    const bool configShown = formConfig_ && formConfig_->isVisible();
    // The connect reads the ECU's values over those prepared without it:
    // they are kept, to be compared with the ECU's.
    const bool prepared = !table_.LinkUp() && valuesSource_->Prepared();
    // Copies taken before the connect reads over memory: the source, and the prepared values as
    // plain text.
    const TValuesSource before = *valuesSource_;
    const bool edited = prepared && before.Edited();
    std::string failed;
    const std::string preparedText = prepared ? TConfigurationFile(table_).PlainText(failed) : std::string();
    // With prepared values the connect does not start the refresher; that happens only once the
    // comparison is accepted, below.
    const int flags = configShown && !prepared ? TSerialDataModule::RefresherEnabled : 0;
    if (!table_.ConnectEcu(TSerialDataModule::UsbPort, flags)) {
        // The prepared values and their source go back before the message.
        if (prepared)
            RestorePrepared(preparedText, before);
        // Another program on the port is no cable to check.
        const QString text = table_.PortInUse()
                                 ? Text(TextConnectFailed1) + "\n" + Text(TextPortInUse) + "\n(ERR.CODE: C01)"
                                 : Text(TextConnectFailed1) + "\n" + Text(TextConnectFailed2) + "\n(ERR.CODE: C01)";
        UserInterface().ShowMessage(text.toStdString(), windowTitle().toStdString(), TMessageIcon::Error);
        return;
    }
    if (prepared) {
        // The comparison's dialog sits over the configuration window when that window is shown.
        QWidget* parent = configShown ? static_cast<QWidget*>(formConfig_) : this;
        if (comparison_->AskAfterConnect(parent, preparedText, before.FileName(), edited)
            == TDifferencesDialog::Cancelled) {
            ActionDisconnectExecute();
            RestorePrepared(preparedText, before);
            return;
        }
        if (configShown)
            table_.DataRefresher().SetEnabled(true);
    }
    // Every successful connect ends with the values marked as the ECU's.
    valuesSource_->FromEcu();
    if (configShown)
        formConfig_->UpdateOptionVisibility();
}

void TFormMain::RestorePrepared(const std::string& prepared, const TValuesSource& source)
{
    std::string failed;
    // A connect that failed halfway through its read left part of the ECU's values.
    if (TConfigurationFile(table_).PlainText(failed) != prepared)
        TConfigurationFile(table_).LoadText(prepared, table_.Text(TextPreparedValues));
    *valuesSource_ = source;
    ShowValuesSource();
    if (formConfig_ && formConfig_->isVisible())
        formConfig_->UpdateOptionVisibility();
}

void TFormMain::ActionDisconnectExecute()
{
    TQorConnection& connection = table_.QorConnection();
    // Without the link library there is nothing to disconnect.
    if (!connection.DllLoaded())
        return;
    std::lock_guard lock(connection.LinkLock());
    // Chosen, not lost: from now on the values in memory are worked on, also
    // after a link that had already gone down.
    connection.SetLinkExpected(false);
    // Only a live link is disconnected; SetLinkExpected runs either way.
    if (EcuLink::IsConnected(connection.Link()))
        EcuLink::Disconnect(connection.Link());
}

void TFormMain::ActionAboutExecute()
{
    // The box is built afresh for each opening and lives until Exec returns.
    TAboutBox box(this, ResourceLibrary());
    box.SetProductName(windowTitle());
    const std::string version = ProgramVersion();
    // An empty version string shows the not-available text instead.
    box.SetVersion(version.empty() ? Text(TextVersionNotAvailable) : QString::fromStdString(version));
    box.SetDescription(Text(TextAboutDescription));
    dialogs_.Exec(box);
}

void TFormMain::ActionChartExecute()
{
    // Nothing happens when no chart source is set or when it gives null.
    if (IChartWindow* chart = chartSource_ ? chartSource_() : nullptr)
        chart->Open(*this);
}
