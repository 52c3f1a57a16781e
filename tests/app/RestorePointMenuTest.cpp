// The main window's restore points: listed for the connected ECU, newest
// first, and loaded back after the user saw and confirmed what changes.
#include "tests/app/AppFixture.h"

#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace {

class RestorePointMenuTest : public TAppTest {
protected:
    QMenu& Menu() const { return *Main().findChild<QMenu*>("MenuRestorePoints"); }
    QString Text(int n) const { return QString::fromStdString(program->Table().Text(n)); }

    // Opens the menu with its key, as a person would, and returns its items.
    QList<QAction*> OpenMenu()
    {
        Press(Qt::Key_R, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &Menu(); }));
        return Menu().actions();
    }

    // Walks down to the `index`-th item of the open menu and chooses it with Enter.
    void Choose(int index)
    {
        QMenu& menu = Menu();
        QAction* const item = menu.actions().at(index);
        for (int presses = 0; presses <= menu.actions().size() && menu.activeAction() != item; ++presses)
            QTest::keyClick(&menu, Qt::Key_Down);
        ASSERT_EQ(menu.activeAction(), item);
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    void Reconnect()
    {
        Press(Qt::Key_D, Qt::ControlModifier);
        Press(Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(program->Table().LinkUp());
    }

    void SetRow(const char* name, double value)
    {
        TQorNumber* row = program->Table().Number(name);
        ASSERT_NE(row, nullptr) << name;
        ASSERT_TRUE(row->SetData(value)) << name;
    }

    // The rows of the change list: parameter, ECU now, restore point, unit.
    static std::vector<QStringList> Rows(QDialog& dialog)
    {
        std::vector<QStringList> rows;
        auto* tree = dialog.findChild<QTreeWidget*>("Changes");
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            QStringList row;
            for (int column = 0; column < 4; ++column)
                row << tree->topLevelItem(i)->text(column);
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(RestorePointMenuTest, WithoutAnEcuTheMenuSaysToConnect)
{
    Start();
    const QList<QAction*> items = OpenMenu();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text().toStdString(), program->Table().Text(128));
    EXPECT_FALSE(items[0]->isEnabled());
    QTest::keyClick(&Menu(), Qt::Key_Escape);
}

TEST_F(RestorePointMenuTest, ListsTheEcusRestorePointsAndLoadsTheChosenOneOnceConfirmed)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(program->Table().LinkUp());
    const std::vector<int> original = EcuBytes();
    SetRow("TEMPO_SOVRAPPOSIZIONE", 0.6);
    SetRow("TIPO_ACCENSIONE", 3);
    Reconnect();
    const std::vector<int> edited = EcuBytes();
    ASSERT_NE(edited, original);

    const std::vector<TRestorePoint> points = program->Table().RestorePoints().List(program->Table().Identification());
    ASSERT_EQ(points.size(), 2u);
    QList<QAction*> items = OpenMenu();
    ASSERT_EQ(items.size(), 2);
    // Each with how many values differ from the ECU: the car's own stand out.
    const std::string connect = program->Table().Text(130);
    EXPECT_EQ(items[0]->text(), QString::fromStdString(RestorePointTimeText(points[0]) + "  " + connect + "  \u2014  ")
                                    + Text(260));
    EXPECT_EQ(items[1]->text(), QString::fromStdString(RestorePointTimeText(points[1]) + "  " + connect + "  \u2014  ")
                                    + Text(262).arg(2));

    // Cancel leaves the ECU as it is.
    std::vector<QStringList> rows;
    QString heading;
    dialogs.onExec = [&](QDialog& dialog) {
        rows = Rows(dialog);
        heading = dialog.findChild<QLabel*>("Heading")->text();
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        SaveScreenshot(dialog, "restore-point-dialog");
        dialog.hide();
        QApplication::setActiveWindow(&Main());
    };
    dialogs.execAnswer = QDialog::Rejected;
    Choose(1);
    ASSERT_EQ(dialogs.executed, std::vector<QString>{"RestorePointDialog"});
    EXPECT_EQ(heading, QString::fromStdString("Il caricamento del punto di ripristino del "
                                              + RestorePointTimeText(points[1])
                                              + " (" + connect + ") scrive questi valori nella centralina:"));
    // Each parameter by its caption in the configuration window, its values as the window shows them.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"Tipo Accensione", "8 Cilindri", "Bibobina", ""},
                                              {"Tempo sovrapposizione", "0.6", "0.4", "s"}}));
    EXPECT_EQ(EcuBytes(), edited);

    // OK loads it: every configuration byte of the ECU comes back.
    dialogs.execAnswer = QDialog::Accepted;
    dialogs.onExec = nullptr;
    OpenMenu();
    Choose(1);
    EXPECT_EQ(dialogs.executed.size(), 2u);
    EXPECT_EQ(EcuBytes(), original);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_DOUBLE_EQ(program->Table().Number("TEMPO_SOVRAPPOSIZIONE")->GetDouble(), 0.4);

    // What the load replaced is the newest already, so it is not kept twice,
    // and choosing it undoes the restore.
    items = OpenMenu();
    ASSERT_EQ(items.size(), 2);
    Choose(0);
    EXPECT_EQ(EcuBytes(), edited);
}

TEST_F(RestorePointMenuTest, ARestorePointGoneSinceTheMenuOpenedIsReportedAndNothingLoaded)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    SetRow("TEMPO_SOVRAPPOSIZIONE", 0.6);
    const std::vector<int> edited = EcuBytes();
    const QList<QAction*> items = OpenMenu();
    ASSERT_EQ(items.size(), 1);
    const auto points = program->Table().RestorePoints().List(program->Table().Identification());
    ASSERT_EQ(points.size(), 1u);
    std::filesystem::remove(points[0].path);
    Choose(0);
    EXPECT_TRUE(dialogs.executed.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Impossibile leggere il punto di ripristino: "))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(EcuBytes(), edited);
}

TEST_F(RestorePointMenuTest, ARestorePointTheEcuHoldsAlreadySaysSo)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    QString heading;
    bool listShown = true;
    dialogs.onExec = [&](QDialog& dialog) {
        heading = dialog.findChild<QLabel*>("Heading")->text();
        listShown = !dialog.findChild<QTreeWidget*>("Changes")->isHidden();
    };
    dialogs.execAnswer = QDialog::Rejected;
    OpenMenu();
    Choose(0);
    EXPECT_TRUE(heading.startsWith("La centralina contiene già la configurazione del punto di ripristino del ")) << heading.toStdString();
    EXPECT_FALSE(listShown);
}

} // namespace
