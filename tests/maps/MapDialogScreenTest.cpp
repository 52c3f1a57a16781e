// The map grid's dialogs in every language on the screen this program is
// built for: sixteen breakpoints typed one after the other, each field
// showing its whole number in view, each caption whole beside its field, the
// whole dialog on the screen; and the pictures of both dialogs.
#include "controls/map/MapDialogTexts.h"
#include "controls/map/TFormModMappa.h"
#include "i18n/TTranslator.h"
#include "tests/maps/BreakpointDialogFixture.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Runs both map-grid dialogs once for each language of the language library, with their texts fed
// in the way a host window gives them, on whatever screen the tests run on. Each test calls Bind,
// then UseLanguage, and registers an answer with AnswerModal before the click or key that opens
// the modal dialog, because that opening call returns only once the dialog has closed. The answers
// check that the titles come from the library, that the dialog fits on the screen, and that
// captions, fields and buttons show their whole text. They then save a picture named by dialog,
// language and screen size.
struct LanguageCase {
    const char* name;
    int language;
};

class MapDialogsOnScreen : public BreakpointDialog, public testing::WithParamInterface<LanguageCase> {
protected:
    // The dialogs' texts from the language library, as a host window gives them.
    void UseLanguage(int language)
    {
        // The language is set before the lambda is built and used, so every Text call below reads
        // the chosen language; the same source then feeds the line builders of both dialogs.
        table->Translator().SetLanguage(language);
        const TTextSource text = [this](int number) { return QString::fromStdString(table->Text(number)); };
        grid->SetMsgStrings(ValueDialogLines(text));
        grid->ColReferences().SetMsgStrings(BreakpointDialogLines(text));
    }

    QString Picture(const char* dialog) const
    {
        // Example: the breakpoint dialog in English on a 1920x1080 screen is saved as
        // breakpoint-dialog-en-1920x1080.png, so runs on different screens keep separate pictures.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        return QStringLiteral(VQP_SCREENSHOT_DIR "/%1-%2-%3x%4.png")
            .arg(QLatin1String(dialog), QLatin1String(GetParam().name))
            .arg(screen.width())
            .arg(screen.height());
    }

    QString Text(int number) const { return QString::fromStdString(table->Text(number)); }
};

// Room for the text of a label, button or group caption, with a few pixels to spare.
bool ShowsItsWholeText(const QWidget& part)
{
    // Labels and buttons carry a text property and group boxes a title, so the title is read only
    // when the text is empty.
    QString text = part.property("text").toString();
    if (text.isEmpty())
        text = part.property("title").toString();
    // Buttons and frames draw their text inside a margin.
    const int spare = qobject_cast<const QLabel*>(&part) ? 0 : 8;
    // The ampersand marks a mnemonic and is not drawn, so it is removed before measuring; example:
    // a button 60 wide with a text 52 wide passes, as 52 + 8 = 60.
    return part.fontMetrics().horizontalAdvance(text.remove(QLatin1Char('&'))) + spare <= part.width();
}

void ExpectOnScreen(const QWidget& window)
{
    // The frame geometry includes the title bar and borders, so the whole window, not just its
    // inside, must lie within the screen.
    EXPECT_TRUE(window.screen()->geometry().contains(window.frameGeometry())) << "on the screen";
}

TEST_P(MapDialogsOnScreen, SixteenBreakpointsReadable)
{
    Bind();
    UseLanguage(GetParam().language);
    static constexpr int count = 16;
    WordAxisAsColumns(count, stAscent);
    const QString picture = Picture("breakpoint-dialog");
    AnswerModal([this, picture](QDialog* d) {
        auto* dialog = static_cast<TFormRiferimenti*>(d);
        EXPECT_EQ(dialog->windowTitle(), Text(378));
        ExpectOnScreen(*dialog);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(dialog->Field(i)->hasFocus()) << i;
            // Values run from -30000 in the first field to 0 in the sixteenth, in steps of 2000,
            // so they rise strictly and pass the ascending order check; each Return moves the
            // focus to the next field.
            Type(QString::number(-30000 + 2000 * i).toLatin1().constData());
            ExpectShownWhole(*dialog, *dialog->Field(i));
            Press(Qt::Key_Return);
        }
        const int fieldLeft = dialog->Field(0)->x();
        for (const QLabel* caption : dialog->BoxRiferimenti()->widget()->findChildren<QLabel*>()) {
            SCOPED_TRACE(caption->text().toStdString());
            EXPECT_TRUE(caption->text().startsWith(Text(379)));
            EXPECT_LE(caption->sizeHint().width(), caption->width());
            EXPECT_LT(caption->geometry().right(), fieldLeft);
        }
        for (const QWidget* part : std::initializer_list<const QWidget*>{dialog->LabelTitolo(), dialog->ButtonOk(),
                                                                       dialog->ButtonAnnulla()}) {
            EXPECT_TRUE(dialog->rect().contains(part->geometry())) << part->objectName().toStdString();
            EXPECT_TRUE(ShowsItsWholeText(*part)) << part->objectName().toStdString();
        }
        EXPECT_TRUE(QDir().mkpath(QStringLiteral(VQP_SCREENSHOT_DIR)));
        EXPECT_TRUE(dialog->grab().save(picture));
        QTest::mouseClick(dialog->ButtonOk(), Qt::LeftButton);
    });
    // The double-click on the first column header opens the dialog and returns only after the
    // answer above has clicked OK.
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    // Each breakpoint is a word two bytes after the previous one from address 64, so the sixteenth
    // is read at 94 and must hold 0.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(EcuWord(64 + 2 * i), -30000 + 2000 * i) << i;
}

TEST_P(MapDialogsOnScreen, ValueDialogReadable)
{
    Bind();
    UseLanguage(GetParam().language);
    grid->SelectCells(1, 1, 2, 2);
    const QString picture = Picture("value-dialog");
    AnswerModal([this, picture](QDialog*) {
        TFormModMappa* dialog = grid->ModifyDialog();
        EXPECT_EQ(dialog->windowTitle(), Text(370));
        ExpectOnScreen(*dialog);
        for (int mode : {mmAbsolute, mmRelative, mmPercentage}) {
            const QRadioButton* button = dialog->ModeButton(mode);
            // Each mode button's text is the library text numbered by offsetting its mode value.
            EXPECT_EQ(button->text(), Text(374 + mode));
            EXPECT_LE(button->sizeHint().width(), button->width()) << mode;
        }
        EXPECT_TRUE(ShowsItsWholeText(*dialog->GroupModalita()));
        for (const QPushButton* button : {dialog->ButtonOK(), dialog->ButtonAnnulla()})
            EXPECT_TRUE(ShowsItsWholeText(*button)) << button->text().toStdString();
        EXPECT_TRUE(QDir().mkpath(QStringLiteral(VQP_SCREENSHOT_DIR)));
        EXPECT_TRUE(dialog->grab().save(picture));
        Press(Qt::Key_Escape);
    });
    // Return on the selected 2x2 block opens the value dialog, which the answer closes with
    // Escape, so nothing is written.
    Press(Qt::Key_Return);
}

// The order of the language library.
INSTANTIATE_TEST_SUITE_P(VQP_SCREEN_PREFIX, MapDialogsOnScreen,
                         testing::Values(LanguageCase{"it", 0}, LanguageCase{"en", 1}, LanguageCase{"de", 2},
                                         LanguageCase{"fr", 3}, LanguageCase{"es", 4}),
                         CaseTitle());

} // namespace
