/*
 * Builds and runs the vehicle configuration window: three tab pages of combo boxes, value edits
 * and check boxes bound by row name to the serial data table's numbers, a live panel of labels and
 * lamps, and a status bar. The constructor creates the pages, the panel and the bar, lays them
 * out, fits them to the screen and hands itself to the table; the destructor takes that back. On
 * each page, MakeRing links the fields for Enter and lets the event filter walk them with the
 * arrow keys. Link-state messages reach Perform from any thread, and WMLinkState switches the
 * refresher, the status texts, the erase button and the bounds. ApplyLanguage replaces every
 * caption from the table's texts.
 */
#include "app/config/TFormConfig.h"

#include "app/Colors.h"
#include "app/TDialogs.h"
#include "app/chart/IChartWindow.h"
#include "app/main/TFormMain.h"
#include "app/config/TLamp.h"
#include "controls/DesignFonts.h"
#include "controls/FocusChain.h"
#include "controls/Scaling.h"
#include "controls/TChildLabel.h"
#include "controls/TFocusRing.h"
#include "controls/TQorCheckBox.h"
#include "controls/TQorComboBox.h"
#include "controls/TQorLabel.h"
#include "controls/TValueEditEx.h"
#include "controls/ValueText.h"
#include "device/TSerialDataModule.h"
#include "i18n/TTranslator.h"
#include "link/EcuLink.h"
#include "link/EcuLinkAbi.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "platform/Screen.h"
#include "platform/UserInterface.h"
#include "platform/WideString.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

// Sizes of the 800 x 600 design.
constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
// The page control gets what the live panel and the status bar leave: 600 - 134 - 22 = 444 design
// pixels high.
constexpr int LivePanelHeight = 134;
constexpr int StatusBarHeight = 22;
constexpr int StatusPanel0Width = 500;
// Spacing given to each field's caption label. FitToScreen scales it with the window.
constexpr int FirstPageSpacing = 550;
constexpr int OtherPageSpacing = 500;
// Lamps stand 42 pixels apart, this size plus a gap of 2.
constexpr int LampSize = 40;
constexpr int FocusRingThickness = 3;
// The limit hint stands this far right of its edit.
constexpr int HintGap = 15;
// Navy is the live panel's background. SkyBlue is the second throttle lamp's colour.
const QColor Navy{0, 0, 0x80};
const QColor SkyBlue{0xa6, 0xca, 0xf0};

// Indices into the table's text list, used by ApplyLanguage, the erase question and the link state
// texts.
enum : int {
    TextCaption = 3,
    TextConnected = 9,
    TextNotConnected = 10,
    TextEraseQuestion = 21,
    TextEraseButton = 22,
    TextPage1 = 23,
    TextPage2 = 24,
    TextPage3 = 25,
};

// Every font of the window goes through DesignFont with Arial at a size given in design pixels.
QFont ArialBold(int pixels)
{
    return DesignFont(QStringLiteral("Arial"), pixels);
}

QString HintNumber(double value)
{
    return ValueText(value);
}

// A combo box's caption and items: text `label`, then texts `firstItem` to `lastItem`.
struct TComboTexts {
    const char* name;
    int label;
    int firstItem;
    int lastItem;
};

// ApplyLanguage refills each listed combo with texts firstItem to lastItem inclusive. For example,
// QorComboTipoAcc gets the seven texts 27 to 33. Each combo is found by its object name.
constexpr TComboTexts ComboTexts[] = {
    {"QorComboTipoAcc", 26, 27, 33},         {"QorComboTipoSegnaleGiri", 34, 35, 36},
    {"QorComboTipoCambio", 37, 38, 39},      {"QorComboCommutatore", 44, 45, 46},
    {"QorComboTipoSensore", 47, 48, 51},     {"QorComboTipoTPS", 52, 53, 58},
    {"QorComboTipoSonda", 59, 60, 65},       {"QorComboTipoEmul", 66, 67, 69},
};

struct TNamedText {
    const char* name;
    int text;
};

// Captions for the label of each value edit, found by the edit's object name.
constexpr TNamedText EditLabelTexts[] = {
    {"QorValEditTempCambio", 40},  {"QorValEditNGiriCambio", 41},    {"QorValEditTempSovr", 42},
    {"QorValEditRitardoSonda", 43}, {"QorValEditPosAff", 78},        {"QorValEditTPSAff", 79},
    {"QorValEditGiriCutOff", 81},  {"QorValEditPosCutOff", 82},      {"QorValEditPosDef", 84},
    {"QorValEditMaxPos", 85},      {"QorValEditMinPos", 86},         {"QORValueEditExFuoriGiri", 88},
    {"QorValEditIstMinTPS", 90},
};

// Captions for the child label of each live value in the lower panel.
constexpr TNamedText LiveLabelTexts[] = {
    {"QorLabelGiri", 70},   {"QorLabelTemperatura", 71}, {"QorLabelMinTPS", 72}, {"QorLabelMotore", 73},
    {"QorLabelDefault", 74}, {"QorLabelLambda", 75},     {"QorLabelTPS", 76},
};

// Texts set on the check boxes themselves, which are then resized to fit.
constexpr TNamedText CheckBoxTexts[] = {
    {"QorCheckBoxAff", 77}, {"QorCheckBoxCutOff", 80}, {"QorCheckBoxDef", 83},
    {"QorCheckBoxFuoriGiri", 87}, {"QorCheckBoxGuidaEco", 89},
};

// The option fields each flag check box reveals.
struct TOption {
    const char* checkBox;
    const char* field;
};

// One box can reveal several fields; QorCheckBoxAff reveals two. UpdateOptionVisibility shows each
// field exactly when its box is checked.
constexpr TOption Options[] = {
    {"QorCheckBoxAff", "QorValEditPosAff"},         {"QorCheckBoxAff", "QorValEditTPSAff"},
    {"QorCheckBoxCutOff", "QorValEditGiriCutOff"},  {"QorCheckBoxCutOff", "QorValEditPosCutOff"},
    {"QorCheckBoxDef", "QorValEditPosDef"},         {"QorCheckBoxFuoriGiri", "QORValueEditExFuoriGiri"},
};

} // namespace

TFormConfig::TFormConfig(QWidget* parent, TSerialDataModule& table, IDialogs& dialogs)
    : QDialog(parent), table_(table), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Configurazione vettura"));
    SetBackground(*this, Qt::white);
    resize(DesignWidth, DesignHeight);
    // Pages, live panel and status bar must exist before the layout and before FitToScreen, which
    // sizes and centres all three.
    CreatePages();
    CreateLivePanel();
    CreateStatusBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageControl_, 1);
    layout->addWidget(panelRealTime_);
    layout->addWidget(statusBar_);

    FitToScreen();
    table_.ResetAllDefaults();
    // The menu comes before the shortcuts, because AddMenuKeys, called from CreateShortcuts,
    // connects its keys to popupMenu_.
    CreatePopupMenu();
    CreateShortcuts();
    // ScaledLength scales the ring's thickness of 3 design pixels with the screen.
    new TFocusRing(*this, DarkBlue, ScaledLength(FocusRingThickness));
    // From here the table can reach this window. The destructor clears it again.
    table_.SetConfigWindow(this);
    registration_.emplace("TFormConfig", this);
}

TFormConfig::~TFormConfig()
{
    // No message and no rule may reach the window on its way out.
    registration_.reset();
    table_.SetConfigWindow(nullptr);
    // Passing null detaches the recording observer from the current chart; that observer's
    // callback captures this window.
    SetFormChart(nullptr);
}

void TFormConfig::CreatePages()
{
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->setFont(ArialBold(13));
    SetTextColor(*pageControl_, DarkBlue);
    pageControl_->tabBar()->setAttribute(Qt::WA_Hover);
    // Sized before the pages are added, so each page starts with the design's page area.
    pageControl_->resize(DesignWidth, DesignHeight - LivePanelHeight - StatusBarHeight);
    pageControl_->addTab(CreatePage1(), QStringLiteral("Configurazione Vettura"));
    pageControl_->addTab(CreatePage2(), QStringLiteral("Configurazioni Opzionali 1"));
    pageControl_->addTab(CreatePage3(), QStringLiteral("Configurazioni Opzionali 2"));
    // The lists take their height from the pages' font, which they have only now.
    for (TQorComboBox* combo : pageControl_->findChildren<TQorComboBox*>())
        combo->resize(combo->width(), combo->sizeHint().height());

    // A single hint label is shared by every hinted edit; ShowLimitHint moves it to the focused
    // edit's page. Its first text only gives it a size while it is hidden.
    labelLimite_ = new QLabel(QStringLiteral("0-5000"), pageControl_->widget(0));
    labelLimite_->setObjectName(QStringLiteral("LabelLimite"));
    labelLimite_->setFrameStyle(QFrame::Box | QFrame::Plain);
    labelLimite_->setFont(ArialBold(13));
    SetBackground(*labelLimite_, DarkBlue);
    SetTextColor(*labelLimite_, Qt::white);
    labelLimite_->adjustSize();
    labelLimite_->hide();
    // AddEdit filled hintedEdits_ during the three CreatePage calls above, so the filter reaches
    // every edit made that way. The hidden command edits of page 3 are not made that way, so they
    // get no hint.
    for (TValueEditEx* edit : hintedEdits_)
        edit->installEventFilter(this);
}

QWidget* TFormConfig::CreatePage1()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    constexpr int left = 590;
    constexpr int comboWidth = 190;
    constexpr int step = 33;
    int top = 10;
    // Each call returns the current row and moves down by 33. The rows thus stand at 10, 43, 76,
    // and so on, and the twelfth at 10 + 11 * 33 = 373.
    const auto next = [&] { return std::exchange(top, top + step); };
    // The order of this list is the order of the ring for Enter and for the arrow keys.
    std::vector<QWidget*> ring = {
        AddCombo(page, "QorComboTipoAcc", "TIPO_ACCENSIONE", left, next(), comboWidth),
        AddCombo(page, "QorComboTipoSegnaleGiri", "TIPO_SEGNALE_GIRI", left, next(), comboWidth),
        AddCombo(page, "QorComboTipoCambio", "TIPO_CAMBIO", left, next(), comboWidth),
        AddEdit(page, "QorValEditTempCambio", "TEMPERATURA_PER_CAMBIO", left, next()),
        AddEdit(page, "QorValEditNGiriCambio", "GiriPerCambio", left, next()),
        AddEdit(page, "QorValEditTempSovr", "TEMPO_SOVRAPPOSIZIONE", left, next()),
        AddCombo(page, "QorComboCommutatore", "TIPO_COMMUTATORE", left, next(), comboWidth),
        AddCombo(page, "QorComboTipoSensore", "TipoSensore", left, next(), comboWidth),
        AddCombo(page, "QorComboTipoTPS", "TIPO_TPS", left, next(), comboWidth),
        AddCombo(page, "QorComboTipoSonda", "TIPO_SONDA_LAMBDA", left, next(), comboWidth),
        AddEdit(page, "QorValEditRitardoSonda", "RITARDO_LETTURA_SONDA", left, next()),
        AddCombo(page, "QorComboTipoEmul", "TIPO_EMULAZIONE", left, next(), comboWidth),
    };
    // Every control here came from AddCombo or AddEdit, so a control that is not a combo is a
    // value edit.
    for (QWidget* control : ring) {
        TChildLabel* label = nullptr;
        if (auto* combo = qobject_cast<TQorComboBox*>(control))
            label = combo->ComboLabel();
        else
            label = static_cast<TValueEditEx*>(control)->EditLabel();
        label->SetLabelSpacing(FirstPageSpacing);
    }
    MakeRing(ring);
    return page;
}

QWidget* TFormConfig::CreatePage2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    // Each group box spans from 10 to 780 across the page.
    const auto group = [page](const char* name, int top, int height) {
        auto* box = new QGroupBox(page);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(10, top, 770, height);
        return box;
    };
    constexpr int left = 540;
    QGroupBox* fullThrottle = group("GroupBoxAff", 6, 112);
    // All three boxes are bound to the same flag row; the masks set below tell them apart.
    AddCheckBox(fullThrottle, "QorCheckBoxAff", "FLAG_GONFIGURAZIONE", 20, 10);
    TValueEditEx* posAff = AddEdit(fullThrottle, "QorValEditPosAff", "POSIZIONE_IN_AFFONDATA", left, 42);
    TValueEditEx* tpsAff = AddEdit(fullThrottle, "QorValEditTPSAff", "TPS_PER_AFFONDATA", left, 76);
    QGroupBox* cutOff = group("GroupBoxCutOff", 126, 112);
    AddCheckBox(cutOff, "QorCheckBoxCutOff", "FLAG_GONFIGURAZIONE", 20, 10);
    TValueEditEx* giriCutOff = AddEdit(cutOff, "QorValEditGiriCutOff", "GiriCutOff", left, 42);
    TValueEditEx* posCutOff = AddEdit(cutOff, "QorValEditPosCutOff", "POSIZIONE_IN_CUTOFF", left, 76);
    QGroupBox* fixedDefault = group("GroupBoxDef", 246, 80);
    AddCheckBox(fixedDefault, "QorCheckBoxDef", "FLAG_GONFIGURAZIONE", 20, 10);
    TValueEditEx* posDef = AddEdit(fixedDefault, "QorValEditPosDef", "POSIZIONE_DEFAULT", left, 42);

    // ccMaskedBit gives each box its own mask of the shared row: 1, 4 or 8, used both as the
    // condition value and as the checked value.
    const std::pair<const char*, int> flags[] = {{"QorCheckBoxAff", 1}, {"QorCheckBoxCutOff", 4}, {"QorCheckBoxDef", 8}};
    for (const auto& [name, bit] : flags) {
        auto* box = page->findChild<TQorCheckBox*>(QString::fromLatin1(name));
        box->SetCheckCondition(ccMaskedBit);
        box->SetConditionValue(bit);
        box->SetCheckedValue(bit);
    }
    // The option edits start hidden. UpdateOptionVisibility, run by showEvent and on connect,
    // shows those whose box is checked.
    for (TValueEditEx* edit : {posAff, tpsAff, giriCutOff, posCutOff, posDef}) {
        edit->EditLabel()->SetLabelSpacing(OtherPageSpacing);
        edit->hide();
    }
    // In the ring, each box is followed by the fields it reveals.
    const auto box = [page](const char* name) { return page->findChild<TQorCheckBox*>(QString::fromLatin1(name)); };
    MakeRing({box("QorCheckBoxAff"), posAff, tpsAff, box("QorCheckBoxCutOff"), giriCutOff, posCutOff,
              box("QorCheckBoxDef"), posDef});
    return page;
}

QWidget* TFormConfig::CreatePage3()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    constexpr int left = 560;
    TValueEditEx* maxPos = AddEdit(page, "QorValEditMaxPos", "MASSIMA_APERTURA_ATTUATORE", left, 10);
    TValueEditEx* minPos = AddEdit(page, "QorValEditMinPos", "MINIMA_APERTURA_ATTUATORE", left, 44);
    TQorCheckBox* overSpeed = AddCheckBox(page, "QorCheckBoxFuoriGiri", "GiriFuoriGiri", 30, 86);
    // This box and the threshold edit are both bound to GiriFuoriGiri. The box checks the row
    // against 9000 under ccMinorOf, and has 6000 as its checked value and 12000 as its unchecked
    // value.
    overSpeed->SetCheckCondition(ccMinorOf);
    overSpeed->SetConditionValue(9000);
    overSpeed->SetCheckedValue(6000);
    overSpeed->SetUncheckedValue(12000);
    TValueEditEx* threshold = AddEdit(page, "QORValueEditExFuoriGiri", "GiriFuoriGiri", left, 116);
    threshold->hide();
    // QorCheckBoxFuoriGiriClick
    connect(overSpeed, &QCheckBox::clicked, threshold, [overSpeed, threshold] {
        threshold->setVisible(overSpeed->isChecked());
    });
    // The eco box uses mask 8 of FLAG_CONFIGURAZIONE_2, a different row from the flags of page 2.
    TQorCheckBox* eco = AddCheckBox(page, "QorCheckBoxGuidaEco", "FLAG_CONFIGURAZIONE_2", 30, 156);
    eco->SetCheckCondition(ccMaskedBit);
    eco->SetConditionValue(8);
    eco->SetCheckedValue(8);
    TValueEditEx* hysteresis = AddEdit(page, "QorValEditIstMinTPS", "ISTERESI_MINIMO_TPS", left, 188);

    buttonReset_ = new QPushButton(QStringLiteral("Cancella EPPROM"), page);
    buttonReset_->setObjectName(QStringLiteral("ButtonReset"));
    buttonReset_->setGeometry(30, 240, 220, 34);
    // Stays disabled until WMLinkState reports a link, and is disabled again when the link is
    // lost.
    buttonReset_->setEnabled(false);
    // Enter is never a way to the erase question.
    buttonReset_->setAutoDefault(false);
    connect(buttonReset_, &QPushButton::clicked, this, &TFormConfig::ButtonResetClick);

    // The erase and reprogramming commands, bound but never shown.
    const std::pair<const char*, const char*> commands[] = {{"ValueEditEx5", "CHECKUP"},
                                                            {"ValueEditEx6", "RIPROGRAMMAZIONE"}};
    // The two command edits stand at 240 and 274. They are bound to their rows but have no hint
    // and belong to no ring.
    int top = 240;
    for (const auto& [name, row] : commands) {
        auto* edit = new TValueEditEx(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->move(left, top);
        edit->SetNumber(table_.Number(row));
        edit->EditLabel()->SetLabelSpacing(OtherPageSpacing);
        edit->hide();
        top += 34;
    }
    for (TValueEditEx* edit : {maxPos, minPos, threshold, hysteresis})
        edit->EditLabel()->SetLabelSpacing(OtherPageSpacing);
    // The button is part of the ring for the arrow keys, but MakeRing leaves it out of the Enter
    // links.
    MakeRing({maxPos, minPos, overSpeed, threshold, eco, hysteresis, buttonReset_});
    return page;
}

TQorComboBox* TFormConfig::AddCombo(QWidget* page, const char* name, const char* row, int left, int top, int width)
{
    auto* combo = new TQorComboBox(page);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setGeometry(left, top, width, combo->sizeHint().height());
    // These are the table's own items. ApplyLanguage later replaces them with the translated
    // texts.
    for (const std::string& item : table_.Items(row))
        combo->addItem(QString::fromStdString(item));
    combo->SetNumber(table_.Number(row));
    return combo;
}

TValueEditEx* TFormConfig::AddEdit(QWidget* page, const char* name, const char* row, int left, int top)
{
    auto* edit = new TValueEditEx(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->move(left, top);
    edit->SetNumber(table_.Number(row));
    // Every edit made here gets the limit hint once CreatePages installs the filter.
    hintedEdits_.push_back(edit);
    return edit;
}

TQorCheckBox* TFormConfig::AddCheckBox(QWidget* page, const char* name, const char* row, int left, int top)
{
    auto* box = new TQorCheckBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->move(left, top);
    box->SetNumber(table_.Number(row));
    return box;
}

void TFormConfig::MakeRing(const std::vector<QWidget*>& ring)
{
    // Enter after a commit goes on to the next field; a button, disabled at times, is none.
    std::vector<QWidget*> fields;
    std::copy_if(ring.begin(), ring.end(), std::back_inserter(fields),
                 [](QWidget* member) { return !qobject_cast<QPushButton*>(member); });
    const std::size_t count = fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The indices wrap. On page 3 the button is filtered out, leaving six fields, so the
        // hysteresis edit at index 5 links on to the maximum edit at index 0, and index 0 links
        // back to 5.
        QWidget* next = fields[(i + 1) % count];
        QWidget* prev = fields[(i + count - 1) % count];
        // Check boxes are ring members but are neither combo nor edit, so they get no Enter links.
        if (auto* combo = qobject_cast<TQorComboBox*>(fields[i])) {
            combo->SetNextControl(next);
            combo->SetPrevControl(prev);
        } else if (auto* edit = qobject_cast<TValueEditEx*>(fields[i])) {
            edit->SetNextControl(next);
            edit->SetPrevControl(prev);
        }
    }
    // Every member, the button included, maps to the whole ring for the arrow keys and goes
    // through this window's event filter.
    for (QWidget* member : ring) {
        ringMembers_[member] = ring;
        member->installEventFilter(this);
    }
}

bool TFormConfig::RingArrowKey(QWidget& member, const QKeyEvent& key)
{
    // Only a bare Up or Down is taken. Any other key returns false, and the event goes on to the
    // control.
    if ((key.key() != Qt::Key_Down && key.key() != Qt::Key_Up) || key.modifiers() != Qt::NoModifier)
        return false;
    // eventFilter checks ringMembers_ before calling, so at finds the member.
    const std::vector<QWidget*>& ring = ringMembers_.at(&member);
    const auto count = static_cast<std::ptrdiff_t>(ring.size());
    // Up steps by count - 1, which is -1 modulo count and keeps the index positive. For example,
    // with 8 members at index 0, Up goes to (0 + 7) % 8 = 7.
    const std::ptrdiff_t step = key.key() == Qt::Key_Down ? 1 : count - 1;
    const std::ptrdiff_t at = std::find(ring.begin(), ring.end(), &member) - ring.begin();
    // Hidden fields and a disabled button are passed over; the arrows never leave the ring.
    for (std::ptrdiff_t i = (at + step) % count; i != at; i = (i + step) % count) {
        if (CanTakeFocus(ring[static_cast<std::size_t>(i)])) {
            ring[static_cast<std::size_t>(i)]->setFocus(key.key() == Qt::Key_Down ? Qt::TabFocusReason
                                                                                  : Qt::BacktabFocusReason);
            break;
        }
    }
    // The arrow is consumed even when no other member can take focus; focus then stays where it
    // is.
    return true;
}

void TFormConfig::CreateLivePanel()
{
    panelRealTime_ = new QFrame(this);
    panelRealTime_->setObjectName(QStringLiteral("PanelRealTime"));
    static_cast<QFrame*>(panelRealTime_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelRealTime_->resize(DesignWidth, LivePanelHeight);
    panelRealTime_->setFont(ArialBold(16));
    SetBackground(*panelRealTime_, Navy);
    SetTextColor(*panelRealTime_, Qt::yellow);

    // The values stand in three columns at x 120, 420 and 552. The vertical lines at 238 and 482
    // divide them.
    AddLiveLabel("QorLabelGiri", "VAL_GIRI", "###0 RPM", 120, 14, 105, 112);
    AddLiveLabel("QorLabelTemperatura", "VAL_TEMPERATURA", "##0 \xC2\xB0" "C", 120, 54, 105, 112);
    AddLiveLabel("QorLabelMinTPS", "VALORE_MINIMO_TPS", "0.00 V", 120, 94, 105, 112);
    AddLiveLabel("QorLabelMotore", "POSIZIONE_ATTUATORE", "", 420, 14, 50, 172);
    AddLiveLabel("QorLabelDefault", "VALORE_POSIZIONE_DEFAULT", "", 420, 54, 50, 172);
    AddLiveLabel("QorLabelLambda", "VALORE_LAMBDA", "0.00 V", 552, 14, 66, 66);
    AddLiveLabel("QorLabelTPS", "VALOR_TPS", "0.00 V", 552, 70, 66, 66);

    for (const int x : {238, 482}) {
        auto* line = new QFrame(panelRealTime_);
        line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        line->setGeometry(x, 6, 4, LivePanelHeight - 12);
    }
    // Three lambda lamps stand in the row at y 6 and four throttle lamps in the row at y 62, each
    // at x 622 + i * 42. The fourth throttle lamp thus reaches 748 + 40 = 788, inside the
    // 800-pixel design.
    const QColor lambdaColors[] = {Qt::green, Qt::yellow, Qt::red};
    const QColor throttleColors[] = {Qt::gray, SkyBlue, Qt::green, Qt::red};
    constexpr int firstLamp = 622;
    constexpr int lampStep = LampSize + 2;
    for (int i = 0; i < 3; ++i) {
        auto* lamp = new TLamp(panelRealTime_, lambdaColors[i]);
        lamp->setObjectName(QStringLiteral("LMDProgressFillLambda%1").arg(i));
        // lamps_ is keyed by object name, so SetLampFill reaches a lamp such as
        // LMDProgressFillTPS2, the third throttle lamp, by name.
        lamps_.emplace(lamp->objectName().toStdString(), lamp);
        lamp->setGeometry(firstLamp + i * lampStep, 6, LampSize, LampSize);
    }
    for (int i = 0; i < 4; ++i) {
        auto* lamp = new TLamp(panelRealTime_, throttleColors[i]);
        lamp->setObjectName(QStringLiteral("LMDProgressFillTPS%1").arg(i));
        lamps_.emplace(lamp->objectName().toStdString(), lamp);
        lamp->setGeometry(firstLamp + i * lampStep, 62, LampSize, LampSize);
    }
}

TQorLabel* TFormConfig::AddLiveLabel(const char* name, const char* row, const char* format, int left, int top,
                                     int width, int spacing)
{
    auto* label = new TQorLabel(panelRealTime_);
    label->setObjectName(QString::fromLatin1(name));
    label->SetLabelStyle(lsLabeledValue);
    label->SetAutoSize(false);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(left, top, width, 26);
    label->SetStatusText(1, QStringLiteral("ON"));
    label->SetStatusText(0, QStringLiteral("OFF"));
    label->SetDataFormat(format);
    // The label shows the table's live value of this row, not a configuration number.
    label->SetNumber(table_.LiveValue(row));
    label->ChildLabel()->SetLabelSpacing(spacing);
    return label;
}

void TFormConfig::CreateStatusBar()
{
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("LMDStatusBarMain"));
    statusBar_->setSizeGripEnabled(false);
    // This opening text is replaced by WMLinkState and ApplyLanguage.
    statusPanel0_ = new QLabel(QStringLiteral("Centralina non connessa"), statusBar_);
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel0_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    statusPanel1_ = new QLabel(statusBar_);
    statusPanel1_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // 13 px: a framed panel of the 22-pixel bar holds no taller line.
    for (QLabel* panel : {statusPanel0_, statusPanel1_})
        panel->setFont(ArialBold(13));
    SetTextColor(*statusPanel0_, Qt::red);
    SetTextColor(*statusPanel1_, StatusGreen);
    statusBar_->addWidget(statusPanel0_);
    // The second panel takes the rest of the bar. FitToScreen gives the first one a fixed width.
    statusBar_->addWidget(statusPanel1_, 1);
    // Shown while the datalog records.
    recordingIndicator_ = new QLabel(QStringLiteral("\u25CF REC"), statusBar_);
    recordingIndicator_->setObjectName(QStringLiteral("RecordingIndicator"));
    recordingIndicator_->setFont(ArialBold(14));
    // Its text clear of the window's edge, inside the red mark.
    recordingIndicator_->setContentsMargins(ScaledLength(6), 0, ScaledLength(6), 0);
    SetBackground(*recordingIndicator_, QColor(0xc0, 0, 0));
    SetTextColor(*recordingIndicator_, Qt::white);
    recordingIndicator_->hide();
    statusBar_->addPermanentWidget(recordingIndicator_);
}

void TFormConfig::FitToScreen()
{
    const TScreenSize screen = ScreenSize();
    const TScale scale = ScreenScale(screen);
    // The scale is a fraction, applied only when it differs from 1. Label spacings follow with
    // integer division, so 550 at 5/4 becomes 687.
    if (scale.numerator != scale.denominator) {
        ScaleWidget(this, scale.numerator, scale.denominator);
        for (TChildLabel* label : findChildren<TChildLabel*>())
            label->SetLabelSpacing(label->LabelSpacing() * scale.numerator / scale.denominator);
    }
    // A screen wider than the design keeps each page and the live values in its middle.
    for (int i = 0; i < pageControl_->count(); ++i)
        CentreDesign(*pageControl_->widget(i), DesignWidth);
    CentreDesign(*panelRealTime_, DesignWidth);
    // Panel and bar get fixed scaled heights, so the layout gives the pages everything else.
    panelRealTime_->setFixedHeight(ScaledLength(LivePanelHeight));
    statusBar_->setFixedHeight(ScaledLength(StatusBarHeight));
    statusPanel0_->setFixedWidth(ScaledLength(StatusPanel0Width));
    setMaximumSize(screen.width, screen.height);
    // Never wider or taller than the screen.
    setMinimumSize(std::min(screen.width * 808 / DesignScreenWidth, screen.width),
                   std::min(screen.width * 580 / DesignScreenWidth, screen.height));
}

void TFormConfig::CreatePopupMenu()
{
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenuConfig"));
    // When the parent is not the main window, the menu holds only the languages, and they do
    // nothing.
    auto* main = qobject_cast<TFormMain*>(parentWidget());
    if (main) {
        for (const char* name : {"ActionConnect", "ActionDisconnect"}) {
            QAction* action = main->findChild<QAction*>(QString::fromLatin1(name));
            popupMenu_->addAction(action);
            // Its keys work here as they do in the main window.
            addAction(action);
        }
        AddMenuKeys(*main);
    }
    popupMenu_->addSeparator()->setObjectName(QStringLiteral("N1"));
    TTranslator& translator = table_.Translator();
    for (int n = 0; n < translator.LanguageCount(); ++n) {
        auto* item = popupMenu_->addAction(QString::fromStdString(WideToUtf8(translator.GetLanguageName(n))));
        item->setObjectName(QStringLiteral("MenuLingua%1").arg(n));
        // The Tag property holds the language index the item stands for.
        item->setProperty("Tag", n);
        if (main)
            connect(item, &QAction::triggered, main, [main, n] { main->ToolButtonLingueClick(n); });
    }
    // The main window offers the same menu.
    for (QWidget* owner : {static_cast<QWidget*>(pageControl_), static_cast<QWidget*>(main)}) {
        if (!owner)
            continue;
        // Without the custom policy, customContextMenuRequested is not emitted.
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, popupMenu_,
                [this, owner](const QPoint& at) { popupMenu_->popup(owner->mapToGlobal(at)); });
    }
}

void TFormConfig::CreateShortcuts()
{
    // The window sees these keys before its controls do.
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_F2)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // Page Down and Page Up wrap around the pages through ChangePage.
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { ChangePage(1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { ChangePage(-1); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] {
        // With no chart source, or none returned, F6 and F7 do nothing.
        if (IChartWindow* chart = chartSource_ ? chartSource_() : nullptr)
            chart->Open(*this);
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this, [this] {
        if (IChartWindow* chart = chartSource_ ? chartSource_() : nullptr)
            chart->ToggleRecording();
    });
    AddMenuKeys(*this);
}

void TFormConfig::AddMenuKeys(QWidget& window)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)})
        connect(new QShortcut(keys, &window), &QShortcut::activated, popupMenu_, [this, &window] {
            const QWidget* at = window.focusWidget() ? window.focusWidget() : &window;
            popupMenu_->popup(at->mapToGlobal(at->rect().center()));
        });
}

void TFormConfig::ChangePage(int step)
{
    const int count = pageControl_->count();
    // Adding count keeps a backward step positive: from page 0, Page Up gives (0 - 1 + 3) % 3 = 2.
    pageControl_->setCurrentIndex((pageControl_->currentIndex() + step + count) % count);
}

void TFormConfig::SetFormChart(IChartWindow* chart)
{
    // The previous chart loses its observer before it is replaced, so it no longer calls into this
    // window.
    if (formChart_)
        formChart_->SetRecordingObserver(nullptr);
    formChart_ = chart;
    if (chart)
        chart->SetRecordingObserver([this](bool recording) { recordingIndicator_->setVisible(recording); });
    // The indicator starts from the new chart's current state, and is hidden when there is none.
    recordingIndicator_->setVisible(chart && chart->Recording());
}

QLabel& TFormConfig::StatusPanel(int index) const
{
    // Any index other than 0 gives the second panel.
    return index == 0 ? *statusPanel0_ : *statusPanel1_;
}

template <class T> T* TFormConfig::Control(const char* name) const
{
    return findChild<T*>(QString::fromLatin1(name));
}

void TFormConfig::showEvent(QShowEvent* event)
{
    // Only a show requested by the program starts over at the first page. Spontaneous shows from
    // the window system, such as a restore, keep the current state.
    if (!event->spontaneous()) {
        pageControl_->setCurrentIndex(0);
        UpdateOptionVisibility();
        TQorConnection& connection = table_.QorConnection();
        if (connection.DllLoaded()) {
            bool connected = false;
            {
                std::lock_guard lock(connection.LinkLock());
                // The link is read under its lock. When it is down, the live values are cleared,
                // so the panel opens without old readings.
                connected = EcuLink::IsConnected(connection.Link()) != 0;
            }
            if (!connected)
                table_.ClearLiveValues();
        }
        // Keyboard first: the ignition type is where the work starts.
        Control<QWidget>("QorComboTipoAcc")->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void TFormConfig::keyPressEvent(QKeyEvent* event)
{
    // Escape puts a field's stored value back; it never closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would otherwise reject, and so hide, the window on Escape. Accepting the key
        // here stops that.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormConfig::hideEvent(QHideEvent* event)
{
    labelLimite_->hide();
    QDialog::hideEvent(event);
}

bool TFormConfig::eventFilter(QObject* watched, QEvent* event)
{
    // The window's commands win over a field's own use of their keys (copy, delete).
    if (event->type() == QEvent::ShortcutOverride && ringMembers_.contains(watched)) {
        // The window's actions are the connect and disconnect commands added in CreatePopupMenu.
        // Filtering out the override keeps the field from claiming their keys, so the action
        // fires.
        const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* command : actions())
            if (command->shortcut() == keys)
                return true;
    }
    // The window sees the arrows before its controls: they walk the page's ring.
    if (event->type() == QEvent::KeyPress && ringMembers_.contains(watched)
        && RingArrowKey(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
        return true;
    // QorValEditNGiriCambioEnter and QorValEditNGiriCambioExit of the value edits.
    if (std::find(hintedEdits_.begin(), hintedEdits_.end(), watched) != hintedEdits_.end()) {
        // The hint follows focus. This branch consumes nothing, and the event still reaches the
        // edit.
        if (event->type() == QEvent::FocusIn)
            ShowLimitHint(*static_cast<TValueEditEx*>(watched));
        else if (event->type() == QEvent::FocusOut)
            labelLimite_->hide();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormConfig::ShowLimitHint(TValueEditEx& edit)
{
    TQorNumber* number = edit.Value();
    // An edit bound to no number shows no hint. The previous hint was already hidden on FocusOut.
    if (!number)
        return;
    // The hint moves to the edit's own parent, a group box on page 2, so the edit's coordinates
    // apply to it.
    labelLimite_->setParent(edit.parentWidget());
    // The text reads "(min;max unit)", taken from the bound number's limits and unit.
    labelLimite_->setText(QStringLiteral("(") + HintNumber(number->ValueMin()) + QStringLiteral(";")
                          + HintNumber(number->ValueMax()) + QStringLiteral(" ")
                          + QString::fromStdString(number->MeasureUnit()) + QStringLiteral(")"));
    labelLimite_->adjustSize();
    // The hint stands 15 scaled pixels right of the edit, centred on it vertically. For example, a
    // 24-pixel edit and an 18-pixel hint give y + 3.
    labelLimite_->move(edit.x() + edit.width() + ScaledLength(HintGap),
                       edit.y() + (edit.height() - labelLimite_->height()) / 2);
    labelLimite_->show();
    // Raised so that sibling widgets on the page do not cover it.
    labelLimite_->raise();
}

void TFormConfig::UpdateOptionVisibility()
{
    for (const TOption& option : Options)
        Control<QWidget>(option.field)->setVisible(Control<TQorCheckBox>(option.checkBox)->isChecked());
}

void TFormConfig::SetLampFill(const std::string& lamp, int percent)
{
    // An unknown lamp name is ignored.
    if (const auto found = lamps_.find(lamp); found != lamps_.end())
        found->second->SetFill(percent);
}

bool TFormConfig::IsChecked(const std::string& checkBox)
{
    const auto* box = Control<TQorCheckBox>(checkBox.c_str());
    // An unknown name gives false.
    return box && box->isChecked();
}

void TFormConfig::SetControlVisible(const std::string& control, bool visible)
{
    if (auto* widget = Control<QWidget>(control.c_str()))
        widget->setVisible(visible);
}

void TFormConfig::ButtonResetClick()
{
    // Nothing happens unless the user confirms the erase question.
    if (!dialogs_.Confirm(this, Text(TextEraseQuestion), windowTitle()))
        return;
    IUserInterface& ui = UserInterface();
    ui.SetBusyCursor(true);
    TDataRefresher& refresher = table_.DataRefresher();
    // The refresher's own message tells when it did not stop; then nothing is written.
    const bool stopped = table_.SuspendRefresher();
    // The erase runs only once the refresher has stopped.
    const bool erased = stopped && table_.EraseEeprom();
    UpdateOptionVisibility();
    // The refresher is turned back on only while the window is shown, whatever the erase did.
    refresher.SetEnabled(isVisible());
    ui.SetBusyCursor(false);
    // Without its restore point the person was asked and chose to stop.
    if (stopped && !erased && table_.EraseResult() != TSerialDataModule::TErase::NoRestorePoint)
        ui.ShowMessage(table_.EraseFailureText(), windowTitle().toStdString(), TMessageIcon::Error);
}

LRESULT TFormConfig::Perform(unsigned msg, WPARAM, LPARAM lParam)
{
    // Only WM_LINKSTATE is handled. Any other message returns 0 with no effect.
    if (msg != WM_LINKSTATE)
        return 0;
    // Widgets must only be touched on their own thread, so a call from another thread is queued to
    // this window's thread with lParam copied.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, lParam] { WMLinkState(lParam); }, Qt::QueuedConnection);
    else
        WMLinkState(lParam);
    return 0;
}

void TFormConfig::WMLinkState(LPARAM state)
{
    TDataRefresher& refresher = table_.DataRefresher();
    // State 0 is taken as the lost link and 1 as a new link. Any other value returns at once,
    // without repainting.
    if (state == 0) {
        refresher.SetEnabled(false);
        statusPanel0_->setText(Text(TextNotConnected));
        SetTextColor(*statusPanel0_, Qt::red);
        statusPanel1_->clear();
        buttonReset_->setEnabled(false);
        table_.ClearLiveValues();
        // No band is known without the ECU.
        for (const auto& [name, lamp] : lamps_)
            lamp->SetFill(0);
    } else if (state == 1) {
        // The refresher runs only while the window is shown.
        if (isVisible())
            refresher.SetEnabled(true);
        statusPanel0_->setText(Text(TextConnected));
        SetTextColor(*statusPanel0_, StatusGreen);
        TQorConnection& connection = table_.QorConnection();
        // The port stays -1 when there is no link; it is read under the link lock.
        int port = -1;
        {
            std::lock_guard lock(connection.LinkLock());
            if (connection.Link())
                port = EcuLink::GetPort(connection.Link());
        }
        // A port outside PortNames, the -1 of no link included, is shown as "PORT: USB".
        const bool named = port >= 0 && port < static_cast<int>(std::size(TFormMain::PortNames));
        statusPanel1_->setText(QStringLiteral("PORT: ")
                               + QLatin1String(named ? TFormMain::PortNames[static_cast<std::size_t>(port)] : "USB"));
        UpdateOptionVisibility();
        TQorNumber* fixedDefault = table_.Number("POSIZIONE_DEFAULT");
        TQorNumber* maximum = table_.Number("MASSIMA_APERTURA_ATTUATORE");
        TQorNumber* minimum = table_.Number("MINIMA_APERTURA_ATTUATORE");
        // The default position's bounds become the actuator's current maximum and minimum. This
        // happens only when all three rows exist.
        if (fixedDefault && maximum && minimum) {
            fixedDefault->SetMaxValue(maximum->GetInt());
            fixedDefault->SetMinValue(minimum->GetInt());
        }
        for (const char* speed : {"GiriPerCambio", "GiriCutOff", "GiriFuoriGiri"})
            if (TQorNumber* row = table_.Number(speed))
                row->Load();
        buttonReset_->setEnabled(true);
    } else {
        return;
    }
    // repaint paints at once instead of waiting for an update.
    statusBar_->repaint();
    repaint();
}

void TFormConfig::ApplyLanguage()
{
    buttonReset_->setText(Text(TextEraseButton));
    setWindowTitle(Text(TextCaption));
    pageControl_->setTabText(0, Text(TextPage1));
    pageControl_->setTabText(1, Text(TextPage2));
    pageControl_->setTabText(2, Text(TextPage3));
    for (const TNamedText& live : LiveLabelTexts)
        Control<TQorLabel>(live.name)->ChildLabel()->SetCaption(Text(live.text));
    for (const TComboTexts& texts : ComboTexts) {
        auto* combo = Control<TQorComboBox>(texts.name);
        combo->ComboLabel()->SetCaption(Text(texts.label));
        QStringList items;
        for (int n = texts.firstItem; n <= texts.lastItem; ++n)
            items.push_back(Text(n));
        combo->clear();
        combo->addItems(items);
    }
    for (const TNamedText& edit : EditLabelTexts)
        Control<TValueEditEx>(edit.name)->EditLabel()->SetCaption(Text(edit.text));
    for (const TNamedText& box : CheckBoxTexts) {
        auto* check = Control<TQorCheckBox>(box.name);
        check->setText(Text(box.text));
        // Resized so a longer translation fits the box.
        check->adjustSize();
    }
    // The status text follows the table's link state now, not the last message.
    const bool connected = table_.LinkUp();
    statusPanel0_->setText(Text(connected ? TextConnected : TextNotConnected));
}

QString TFormConfig::Text(int n) const
{
    // The text comes from the table's text list by index, converted from UTF-8.
    return QString::fromStdString(table_.Text(n));
}
