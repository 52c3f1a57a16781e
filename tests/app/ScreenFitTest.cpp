// Every window on the screen this program runs on (the build runs it once per
// screen of the workshops: 800 x 600 to 2560 x 1440, and a 4K screen at 200 %):
// the whole design fits the screen and its window, no text is cut, and the
// keyboard reaches the last field of every page.
#include "tests/app/ConfigFixture.h"

#include "controls/Scaling.h"
#include "controls/TQorCheckBox.h"
#include "controls/TQorComboBox.h"
#include "controls/TValueEditEx.h"
#include "i18n/TTranslator.h"
#include "platform/Screen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <set>
#include <string>

namespace {

// The index is both the position of the language's button on the main window and the translator's
// language number; StartIn asserts that they match.
struct TLanguage {
    int index;
    const char* code;
};

// gtest prints a TLanguage by its code in failure messages.
void PrintTo(const TLanguage& language, std::ostream* os)
{
    *os << language.code;
}

const TLanguage Languages[] = {{0, "it"}, {1, "en"}, {2, "de"}, {3, "fr"}, {4, "es"}};

// "1366x768", or "3840x2160@2x" for a screen that Qt scales by 2.
std::string ScreenName()
{
    const QScreen& screen = *QGuiApplication::primaryScreen();
    const qreal ratio = screen.devicePixelRatio();
    // The geometry is in device-independent pixels, and multiplying by the ratio gives device
    // pixels: 1920 x 1080 at ratio 2 becomes 3840 x 2160.
    const QSize pixels = screen.geometry().size() * ratio;
    std::string name = std::to_string(pixels.width()) + "x" + std::to_string(pixels.height());
    if (ratio != 1.0)
        name += "@" + std::to_string(static_cast<int>(ratio)) + "x";
    return name;
}

// The screens whose pictures the README and the workshop notes show.
bool KeepsScreenshots()
{
    const std::string name = ScreenName();
    // Only these three names qualify, and any name that carries a scale suffix never matches.
    return name == "1366x768" || name == "1920x1080" || name == "800x600";
}

std::string Describe(const QWidget& widget)
{
    // Gives the class name, then the object name, then the quoted text of a label or button. This
    // is used in traces and failure messages.
    std::string text = widget.metaObject()->className();
    text += " " + widget.objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text += " \"" + label->text().toStdString() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text += " \"" + button->text().toStdString() + "\"";
    return text;
}

// Content that a scroll area moves is meant to be larger than its view.
bool InsideAScrollArea(const QWidget& widget)
{
    // The search stops at the first window, so a scroll area in an enclosing window does not
    // excuse the widget.
    for (const QWidget* w = widget.parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QScrollArea*>(w))
            return true;
    return false;
}

// The text a widget shows needs no more room than it has.
void ExpectTextFits(const QWidget& widget)
{
    SCOPED_TRACE(Describe(widget));
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty())
            return;
        if (label->wordWrap()) {
            // A word-wrapped label can only grow downward, so the check is the height it needs at
            // its current width.
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else {
            EXPECT_LE(label->sizeHint().width(), label->width());
            EXPECT_LE(label->sizeHint().height(), label->height());
        }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (button->text().isEmpty())
            return;
        // TextShowMnemonic measures the text as shown: a single ampersand is not drawn, and "&&"
        // counts as one character.
        const QSize needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        EXPECT_LE(needs.width(), button->width());
        EXPECT_LE(needs.height(), button->height());
        if (qobject_cast<const QCheckBox*>(button)) {
            // A check box's size hint includes its indicator, so the box and the caption together
            // must fit, not just the caption.
            EXPECT_LE(button->sizeHint().width(), button->width()) << "box and caption";
        }
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        EXPECT_LE(combo->sizeHint().height(), combo->height());
        for (int i = 0; i < combo->count(); ++i) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            // Each item is measured against the edit field rather than the whole combo, because
            // the arrow button takes part of the width.
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), field.width())
                << combo->itemText(i).toStdString();
        }
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        // A line edit's content can scroll, so only one line's height is required.
        EXPECT_LE(edit->fontMetrics().height(), edit->height());
    }
}

// Each visible widget of `window` lies inside its parent, so inside the
// window, and shows its whole text; the window lies on the screen.
void ExpectFits(QWidget& window)
{
    SCOPED_TRACE(Describe(window));
    const QRect screen = window.screen()->availableGeometry();
    // The available geometry leaves out areas the desktop reserves, and the frame geometry
    // includes the title bar and borders.
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << "window on the screen";
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // The loop skips hidden widgets, widgets that belong to another window such as popups, and
        // Qt's internal widgets named "qt_...".
        if (!widget->isVisible() || widget->window() != &window || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!InsideAScrollArea(*widget)) {
            const QWidget& parent = *widget->parentWidget();
            // The geometry is in the parent's coordinates. Because each widget must fit its
            // parent, the check chains up to the window.
            EXPECT_TRUE(parent.rect().contains(widget->geometry()))
                << Describe(*widget) << " at " << widget->geometry().x() << "," << widget->geometry().y() << " "
                << widget->width() << "x" << widget->height() << " in " << Describe(parent) << " "
                << parent.width() << "x" << parent.height();
        }
        ExpectTextFits(*widget);
    }
    // Tab captions are not child widgets, so the loop over children never checks them; they are
    // checked here.
    for (const QTabWidget* pages : window.findChildren<QTabWidget*>()) {
        if (pages->window() != &window)
            continue;
        const QTabBar& tabs = *pages->tabBar();
        for (int i = 0; i < tabs.count(); ++i) {
            EXPECT_TRUE(tabs.rect().contains(tabs.tabRect(i))) << "tab " << tabs.tabText(i).toStdString();
            EXPECT_LE(tabs.fontMetrics().size(Qt::TextShowMnemonic, tabs.tabText(i)).width(), tabs.tabRect(i).width())
                << tabs.tabText(i).toStdString();
        }
    }
}

class ScreenFit : public ConfigTest, public testing::WithParamInterface<TLanguage> {
protected:
    void StartIn(const TLanguage& language)
    {
        Start();
        // The language buttons are in the same order as the Languages table, so the index picks
        // the right one.
        QTest::mouseClick(Main().LanguageButtons().at(static_cast<std::size_t>(language.index)), Qt::LeftButton);
        ASSERT_EQ(Table().Translator().Language(), language.index);
    }
    void Screenshot(QWidget& window, const std::string& what)
    {
        if (!KeepsScreenshots())
            return;
        // The file name is the picture, the screen and the language, for example
        // main-window-1920x1080-de.png.
        const QString file = QStringLiteral(VQP_SCREENSHOT_DIR "/%1-%2-%3.png")
                                 .arg(QString::fromStdString(what), QString::fromStdString(ScreenName()),
                                      QString::fromLatin1(GetParam().code));
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    }
    // Page Down until page `index` shows.
    void TurnTo(int index)
    {
        QTabWidget& pages = Config().PageControl();
        // The loop presses at most as many keys as there are pages, and the assert catches a page
        // that is never reached.
        for (int i = 0; i < pages.count() && pages.currentIndex() != index; ++i)
            Key(Qt::Key_PageDown);
        ASSERT_EQ(pages.currentIndex(), index);
    }
};

TEST_P(ScreenFit, MainWindowShowsEveryCommandDownToEsci)
{
    StartIn(GetParam());
    // Pending layout events are processed first, so the sizes measured are the final ones.
    QCoreApplication::processEvents();
    ExpectFits(Main());
    QWidget& area = *Main().centralWidget();
    for (const char* name : {"BitBtnEsci", "LabelUscita", "BitBtnConfig", "LabelMenu"}) {
        const QWidget& row = *Main().findChild<QWidget*>(name);
        EXPECT_TRUE(area.rect().contains(row.geometry())) << name;
    }
    // The language column keeps to the right edge.
    const QWidget& column = *Main().findChild<QWidget*>("PanelLingue");
    // A rect that starts at 0 has right() equal to width - 1, so this places the column flush with
    // the area's right edge.
    EXPECT_EQ(column.geometry().right(), area.width() - 1);
    // The commands do not run into the language column.
    EXPECT_LT(Main().findChild<QWidget*>("LabelConfVettura")->geometry().right(), column.x());
    Screenshot(Main(), "main-window");
}

TEST_P(ScreenFit, EveryConfigurationPageShowsEveryField)
{
    StartIn(GetParam());
    Connect();
    Show();
    const char* pictures[] = {"config-page1", "config-page2", "config-page3"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        TurnTo(page);
        QCoreApplication::processEvents();
        ExpectFits(Config());
        Screenshot(Config(), pictures[page]);
    }
}

TEST_P(ScreenFit, OptionFieldsFitOnceRevealed)
{
    StartIn(GetParam());
    Connect();
    Show();
    // These check boxes reveal further fields on pages 1 and 2. Ticking each of them lets the
    // later checks see every optional field.
    for (const auto& [page, box] : {std::pair{1, "QorCheckBoxAff"}, std::pair{1, "QorCheckBoxCutOff"},
                                    std::pair{1, "QorCheckBoxDef"}, std::pair{2, "QorCheckBoxFuoriGiri"}}) {
        TurnTo(page);
        auto* check = Find<TQorCheckBox>(box);
        if (!check->isChecked())
            QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(ScaledLength(6), check->height() / 2));
        ASSERT_TRUE(check->isChecked()) << box;
    }
    for (int page = 1; page < 3; ++page) {
        TurnTo(page);
        QCoreApplication::processEvents();
        ExpectFits(Config());
    }
}

TEST_P(ScreenFit, DialogsFitTheScreen)
{
    StartIn(GetParam());
    dialogs.onExec = [](QDialog& box) {
        // adjustSize first gives the box the size its content asks for, which is the size measured
        // against the screen.
        box.adjustSize();
        EXPECT_LE(box.width(), ScreenSize().width);
        EXPECT_LE(box.height(), ScreenSize().height);
        for (QLabel* label : box.findChildren<QLabel*>())
            if (!label->wordWrap())
                ExpectTextFits(*label);
    };
    Main().findChild<QAction*>("ActionAbout")->trigger();
    ASSERT_EQ(dialogs.executed.size(), 1u);
}

// Each instance is named by its language code, so failures and filters read as …/de.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenFit, testing::ValuesIn(Languages),
                         [](const testing::TestParamInfo<TLanguage>& param) { return std::string(param.param.code); });

// Every field of each page reached with Page Down and Tab alone, and the
// ECU's byte the last one writes.
struct TLastField {
    // The fields are the page index, the object name of the page's last field, and the table row
    // that field writes.
    int page;
    const char* control;
    const char* row;
};

void PrintTo(const TLastField& field, std::ostream* os)
{
    *os << field.control;
}

class KeyboardReach : public ConfigTest, public testing::WithParamInterface<TLastField> {};

TEST_P(KeyboardReach, TheLastFieldOfEachPageTakesItsValueFromTheKeys)
{
    const TLastField& c = GetParam();
    Start();
    Connect();
    Show();
    QTabWidget& pages = Config().PageControl();
    // The dialog opens on page 0, so c.page presses of Page Down reach page c.page.
    for (int i = 0; i < c.page; ++i)
        Key(Qt::Key_PageDown);
    ASSERT_EQ(pages.currentIndex(), c.page);
    // Tab passes every field of the page on its way round.
    std::set<QWidget*> reached;
    // Forty Tab presses record every focus holder, which covers a whole round of any page with
    // fewer than forty stops.
    for (int i = 0; i < 40; ++i) {
        reached.insert(QApplication::focusWidget());
        Key(Qt::Key_Tab);
    }
    for (QWidget* field : pages.currentWidget()->findChildren<QWidget*>()) {
        // Only the editable kinds count; labels and panels never take focus.
        const bool editable = qobject_cast<TQorComboBox*>(field) || qobject_cast<TValueEditEx*>(field) ||
                              qobject_cast<TQorCheckBox*>(field);
        if (editable && field->isVisible()) {
            EXPECT_TRUE(reached.count(field)) << field->objectName().toStdString();
        }
    }
    QWidget* control = Find(c.control);
    for (int i = 0; i < 40 && !control->hasFocus(); ++i)
        Key(Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus()) << "Tab never reaches it";
    // The field's rectangle is mapped into the dialog's coordinates to check that it lies inside
    // the window, not just inside its page.
    const QRect onWindow(control->mapTo(&Config(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(Config().rect().contains(onWindow));

    TQorNumber& row = Row(c.row);
    const int before = EcuByte(row.Address());
    // A negative byte fails the test before any key is sent.
    ASSERT_GE(before, 0);
    if (auto* combo = qobject_cast<TQorComboBox*>(control)) {
        Key(Qt::Key_Return);
        // Down selects the next item, or Home wraps to the first when the current item is the
        // last, so the value always changes.
        Key(combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Home);
        Key(Qt::Key_Return);
    } else if (qobject_cast<TQorCheckBox*>(control)) {
        Key(Qt::Key_Space);
    } else {
        static_cast<TValueEditEx*>(control)->selectAll();
        // Typing the minimum plus one gives a value that is in range; with a minimum of 0 it types
        // "1".
        Type(QString::number(row.ValueMin() + 1));
        Key(Qt::Key_Return);
    }
    // Only the row's masked bits are compared, because other rows may share the same byte.
    EXPECT_NE(EcuByte(row.Address()) & row.DataMask(), before & row.DataMask());
}

const TLastField LastFields[] = {
    {0, "QorComboTipoEmul", "TIPO_EMULAZIONE"},
    {1, "QorCheckBoxDef", "FLAG_GONFIGURAZIONE"},
    {2, "QorValEditIstMinTPS", "ISTERESI_MINIMO_TPS"},
};

INSTANTIATE_TEST_SUITE_P(Pages, KeyboardReach, testing::ValuesIn(LastFields),
                         [](const testing::TestParamInfo<TLastField>& param) { return std::string(param.param.control); });

TEST(ScreenScaling, TheWholeDesignFitsInDeviceIndependentPixels)
{
    const QScreen& screen = *QGuiApplication::primaryScreen();
    const TScreenSize size = ScreenSize();
    // ScreenSize must report the available area in device-independent pixels, not device pixels.
    EXPECT_EQ(QSize(size.width, size.height), screen.availableGeometry().size()) << "not the device's pixels";
    const TScale scale = ScreenScale();
    // The design scaled by numerator over denominator must fit both sides, and at least one side
    // must match exactly, so the scale is the largest that fits.
    EXPECT_LE(MulDiv(DesignScreenWidth, scale.numerator, scale.denominator), size.width);
    EXPECT_LE(MulDiv(DesignScreenHeight, scale.numerator, scale.denominator), size.height);
    EXPECT_TRUE(MulDiv(DesignScreenWidth, scale.numerator, scale.denominator) == size.width ||
                MulDiv(DesignScreenHeight, scale.numerator, scale.denominator) == size.height)
        << "as large as fits";
}

} // namespace
