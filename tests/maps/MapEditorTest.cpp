// The calibrator's editing in vqp418-maps against the simulated ECU: keys
// and clicks, undo and redo, the clipboard, the trim, the link going down
// and coming back, items that cannot be read. Every write is proved by the
// EEPROM bytes read back through the link.
#include "tests/maps/MapsProgramFixture.h"

#include "params/TQorVector.h"
#include "storage/EncryptedFile.h"
#include "storage/TMemIniData.h"
#include "tools/maps/MapClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <fstream>

namespace {

// Runs the map editor over a connected table against the simulated ECU, and checks every edit by
// the bytes read back through the link. The MapEditor fixture connects, builds the editor over the
// table, shows it active and puts the focus on the grid, so that Press and Type reach the grid.
// Tests that must seed the ECU first connect, write the bytes, drop the table and open again. The
// map is Rows by Columns bytes stored row after row, and Shifted with InBlock computes what a step
// on the selected 2 x 3 block should leave. Refused edits are counted through the boxes the
// fixture collects.
constexpr int Columns = TMapEditor::MapColumns;
constexpr int Rows = TMapEditor::MapRows;

// Map cells rows 0-1 by columns 0-2, the block the tests select.
bool InBlock(int row, int col)
{
    // Indices are never negative, so only the upper bounds are tested.
    return row <= 1 && col <= 2;
}

class MapEditor : public MapsProgram {
protected:
    void Open(const std::string& faults = {})
    {
        Connect(faults);
        // The editor is built over the table that Connect leaves, so Connect must come first.
        editor = std::make_unique<TMapEditor>(*table);
        ShowActive(*editor);
        // Keys pressed after Open go to the focused map grid.
        editor->Grid()->setFocus();
    }
    // Selects the 2 x 3 block from the map's first cell with the keyboard.
    void SelectBlock()
    {
        Press(Qt::Key_Home);
        Press(Qt::Key_Right, Qt::ShiftModifier);
        Press(Qt::Key_Right, Qt::ShiftModifier);
        Press(Qt::Key_Down, Qt::ShiftModifier);
    }
    // The map's bytes with `delta` added in the block.
    static std::vector<int> Shifted(const std::vector<int>& bytes, int delta)
    {
        std::vector<int> shifted = bytes;
        // Example with 5 columns: element 7 is row 1, column 2, inside the block; element 8 is
        // column 3, outside it.
        for (int e = 0; e < Rows * Columns; ++e)
            if (InBlock(e / Columns, e % Columns))
                shifted[static_cast<std::size_t>(e)] += delta;
        return shifted;
    }
    // The offscreen platform has no window manager to give the window back
    // the focus once a dialog is closed: done as one would.
    void AwaitFocusBack()
    {
        ShowActive(*editor);
        // The wait ends once any widget holds the focus, so the next key has somewhere to go.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    }
    void SetMapBytes(int value)
    {
        // Each byte is the value plus its index, so no two cells match; with 10, the first row
        // reads 10 to 14 and the second 15 to 19.
        for (int e = 0; e < Rows * Columns; ++e)
            ASSERT_TRUE(SetEcuByte(MapAddress + e, value + e));
    }

    std::unique_ptr<TMapEditor> editor;
};

struct StepCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int delta;
    // PrintTo makes the test output show the case's name rather than its bytes.
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }
};

class MapEditorStep : public MapEditor, public testing::WithParamInterface<StepCase> {};

TEST_P(MapEditorStep, StepsTheSelectedBlockByCounts)
{
    Connect();
    // Bytes 100 to 119 leave room for steps of 10 either way within 0 to 255.
    SetMapBytes(100);
    // Drops the first connection's table, so Open connects again and the editor loads the bytes
    // just set.
    table.reset();
    Open();
    const std::vector<int> before = MapBytes();
    SelectBlock();
    Press(GetParam().key, GetParam().modifiers);
    // Only the six cells of the block move, each by the case's delta.
    EXPECT_EQ(MapBytes(), Shifted(before, GetParam().delta));
    EXPECT_TRUE(errors.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, MapEditorStep,
                         testing::Values(StepCase{"Plus", Qt::Key_Plus, Qt::NoModifier, 1},
                                         StepCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, 1},
                                         StepCase{"ShiftPlus", Qt::Key_Plus, Qt::ShiftModifier, 10},
                                         StepCase{"Minus", Qt::Key_Minus, Qt::NoModifier, -1},
                                         StepCase{"ShiftMinus", Qt::Key_Minus, Qt::ShiftModifier, -10}),
                         CaseTitle());

TEST_F(MapEditor, StepsStopAtTheMapLimits)
{
    Open();
    ASSERT_TRUE(SetEcuByte(MapAddress, 250));
    ASSERT_TRUE(SetEcuByte(MapAddress + 1, 3));
    // The editor rereads the map, so it holds the two bytes just set.
    editor->LoadFromEcu();
    Press(Qt::Key_Home);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    // Shift+Plus adds 10 to both cells: 250 stops at 255, and 3 becomes 13.
    Press(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(MapByte(0, 0), 255);
    EXPECT_EQ(MapByte(0, 1), 13);
    Press(Qt::Key_Minus, Qt::ShiftModifier);
    // Two steps of -10 take 255 to 245 to 235, and 13 to 3 to 0, held at the lower limit.
    Press(Qt::Key_Minus, Qt::ShiftModifier);
    EXPECT_EQ(MapByte(0, 0), 235);
    EXPECT_EQ(MapByte(0, 1), 0);
}

TEST_F(MapEditor, UndoAndRedoWriteEachStepBack)
{
    Open();
    const std::vector<int> before = MapBytes();
    SelectBlock();
    Press(Qt::Key_Plus);
    Press(Qt::Key_Plus);
    ASSERT_EQ(MapBytes(), Shifted(before, 2));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), Shifted(before, 1));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    // A third undo finds nothing to undo: the bytes stay the same and the status says so.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(editor->StatusMessage(), "Nothing to undo.");
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), Shifted(before, 1));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), Shifted(before, 2));
    // A new edit ends what could be redone.
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Minus);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(editor->StatusMessage(), "Nothing to redo.");
}

TEST_F(MapEditor, DialogBlockEditIsUndoneAsOneEdit)
{
    Open();
    const std::vector<int> before = MapBytes();
    SelectBlock();
    // The answer types 3 and presses Return, which adds 3 to each of the six cells; Return on the
    // grid opens the dialog.
    AnswerModal([](QDialog*) {
        Type("3");
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    ASSERT_EQ(MapBytes(), Shifted(before, 3));
    // After the dialog closes, the focus is brought back before Ctrl+Z, so the key reaches the
    // editor.
    AwaitFocusBack();
    // One undo takes back all six cells the dialog changed.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), Shifted(before, 3));
}

TEST_F(MapEditor, TypedNumberGoesIntoTheCurrentCellAndIsUndone)
{
    Open();
    const int before = MapByte(1, 2);
    // Down, Right, Right moves from the first cell to row 1, column 2.
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    // The first digit opens the cell's editor, which takes the next.
    Type("7");
    Type("7");
    Press(Qt::Key_Return);
    EXPECT_EQ(MapByte(1, 2), 77);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapByte(1, 2), before);
}

TEST_F(MapEditor, BreakpointEditIsUndone)
{
    Open();
    std::vector<int> axis;
    for (int i = 0; i < Columns; ++i)
        axis.push_back(EcuByte(SpeedAxisAddress + i));
    TQorGrid* grid = editor->Grid();
    AnswerModal([](QDialog*) {
        Type("5");
        Press(Qt::Key_O, Qt::AltModifier);
    });
    // A double-click on column header 1 opens the breakpoint dialog on the first speed breakpoint,
    // which the answer sets to 5.
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 0).center());
    ASSERT_EQ(EcuByte(SpeedAxisAddress), 5);
    AwaitFocusBack();
    // One undo puts back every speed byte, not only the first.
    Press(Qt::Key_Z, Qt::ControlModifier);
    for (int i = 0; i < Columns; ++i)
        EXPECT_EQ(EcuByte(SpeedAxisAddress + i), axis[static_cast<std::size_t>(i)]) << i;
}

TEST_F(MapEditor, CopyAndPasteABlockAsTabSeparatedText)
{
    Open();
    SetMapBytes(10);
    editor->LoadFromEcu();
    SelectBlock();
    Press(Qt::Key_C, Qt::ControlModifier);
    // Cells are split by tabs and each row ends in a newline; with bytes set from 10, the block
    // holds 10 to 12 and 15 to 17.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10\t11\t12\n15\t16\t17\n");
    // To rows 2-3, columns 2-4.
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    Press(Qt::Key_V, Qt::ControlModifier);
    // Rows 2-3, columns 2-4 take the copied block, and every other cell keeps 10 plus its index.
    const int expected[Rows][Columns] = {{10, 11, 12, 13, 14}, {15, 16, 17, 18, 19}, {20, 21, 10, 11, 12},
                                         {25, 26, 15, 16, 17}};
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col)
            EXPECT_EQ(MapByte(row, col), expected[row][col]) << row << "," << col;
    Press(Qt::Key_Z, Qt::ControlModifier);
    // Undo restores the pasted cells: row 2, column 2 is 10 + 12 = 22, and row 3, column 4 is 10 +
    // 19 = 29.
    EXPECT_EQ(MapByte(2, 2), 22);
    EXPECT_EQ(MapByte(3, 4), 29);
}

// One paste at the first cell: the clipboard text and the two values expected in the first two
// cells of row 0.
struct PasteCase {
    const char* name;
    const char* text;
    int first;
    int second;
    friend void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }
};

class MapEditorPaste : public MapEditor, public testing::WithParamInterface<PasteCase> {};

TEST_P(MapEditorPaste, PastedValuesStayInsideTheLimits)
{
    Open();
    Press(Qt::Key_Home);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(GetParam().text));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(MapByte(0, 0), GetParam().first);
    EXPECT_EQ(MapByte(0, 1), GetParam().second);
    EXPECT_TRUE(errors.boxes.empty());
}

// 300 and -5 are held at 255 and 0; a Windows line end, and a decimal comma or point with a zero
// fraction, both read as whole values.
INSTANTIATE_TEST_SUITE_P(Texts, MapEditorPaste,
                         testing::Values(PasteCase{"Clamped", "300\t-5", 255, 0},
                                         PasteCase{"WindowsLines", "7\t8\r\n", 7, 8},
                                         PasteCase{"DecimalCommaAndPoint", "7,0\t8.00", 7, 8}),
                         CaseTitle());

TEST_F(MapEditor, PasteThatIsNotNumbersIsRefusedAndWritesNothing)
{
    Open();
    const std::vector<int> before = MapBytes();
    SelectBlock();
    // The second row holds a word, so the whole paste is refused, and not even the first row's
    // cells are written.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\tpippo\t6\n"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    ASSERT_EQ(errors.boxes.size(), 1U);
    EXPECT_TRUE(errors.boxes[0].second.contains("\"pippo\" is not one")) << errors.boxes[0].second.toStdString();
    // The refused paste recorded nothing, so Ctrl+Z leaves the bytes as they were.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
}

TEST_F(MapEditor, CtrlASelectsTheMapAndHeaderClicksSelectRowsAndColumns)
{
    Open();
    TQorGrid* grid = editor->Grid();
    Press(Qt::Key_A, Qt::ControlModifier);
    // Selections use grid coordinates, where row and column 0 are the headers, so the map runs
    // from (1, 1) to (Columns, Rows).
    EXPECT_EQ(grid->Selection(), QRect(QPoint(1, 1), QPoint(Columns, Rows)));
    // A click on column header 3 selects grid column 3, which is map column 2; Plus then steps
    // that column only.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(3, 0).center());
    EXPECT_EQ(grid->Selection(), QRect(QPoint(3, 1), QPoint(3, Rows)));
    const std::vector<int> columnBefore{MapByte(0, 2), MapByte(1, 2), MapByte(2, 2), MapByte(3, 2)};
    const int outside = MapByte(0, 1);
    Press(Qt::Key_Plus);
    for (int row = 0; row < Rows; ++row)
        EXPECT_EQ(MapByte(row, 2), columnBefore[static_cast<std::size_t>(row)] + 1) << row;
    EXPECT_EQ(MapByte(0, 1), outside);
    // A click on row header 2 selects map row 1 across every column.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, 2).center());
    EXPECT_EQ(grid->Selection(), QRect(QPoint(1, 2), QPoint(Columns, 2)));
    // The corner cell selects the whole map again.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, 0).center());
    EXPECT_EQ(grid->Selection(), QRect(QPoint(1, 1), QPoint(Columns, Rows)));
}

TEST_F(MapEditor, ShowsTheSignedTrimAndEditsItsWords)
{
    Connect();
    ASSERT_TRUE(SetTrimWord(0, -300));
    ASSERT_TRUE(SetTrimWord(1, 5));
    table.reset();
    Open();
    TQorGrid* trim = editor->TrimGrid();
    // One column more than the map, and two rows.
    EXPECT_EQ(trim->ColCount(), Columns + 1);
    EXPECT_EQ(trim->RowCount(), 2);
    double value = 0;
    ASSERT_TRUE(editor->Trim()->GetData(&value, 0, 0));
    EXPECT_EQ(value, -300);
    EXPECT_EQ(editor->Map()->MeasureUnit(), "steps");
    EXPECT_EQ(editor->Trim()->MeasureUnit(), "steps");
    trim->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    // Shift+Minus on the first two words keeps the sign: -300 - 10 = -310, and 5 - 10 = -5.
    Press(Qt::Key_Minus, Qt::ShiftModifier);
    EXPECT_EQ(TrimWord(0), -310);
    EXPECT_EQ(TrimWord(1), -5);
    Press(Qt::Key_Home);
    Press(Qt::Key_Right);
    // - steps the cell: a negative number is typed into the cell's editor.
    Press(Qt::Key_F2);
    Type("-2000");
    Press(Qt::Key_Return);
    EXPECT_EQ(TrimWord(1), -2000);
    // The first undo takes back the typed -2000, and the second takes back the step on both words.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TrimWord(1), -5);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TrimWord(0), -300);
    EXPECT_EQ(TrimWord(1), 5);
}

TEST_F(MapEditor, ChangedCellsAreMarkedAndColouredByValue)
{
    Connect();
    SetMapBytes(0);
    table.reset();
    Open();
    // Reads two pixels of a cell: one near the bottom left for its fill colour, and one at the top
    // right corner, where a change mark would show.
    const auto look = [this](int row, int col) {
        QImage shot = editor->Grid()->grab().toImage();
        const QRect cell = editor->Grid()->CellRect(col + 1, row + 1);
        return std::pair{shot.pixelColor(cell.left() + 2, cell.bottom() - 2),
                         shot.pixelColor(cell.right() - 1, cell.top() + 1)};
    };
    // Away from the cells looked at: the selection is painted in its own colour.
    Press(Qt::Key_End);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // With bytes 0 to 19, cell (0, 0) holds the map's lowest value.
    const auto [lowest, lowCorner] = look(0, 0);
    const auto [highest, highCorner] = look(3, 3);
    EXPECT_GT(lowest.blue(), lowest.red()) << "the lowest value is bluish";
    EXPECT_GT(highest.red(), highest.blue()) << "the highest value is reddish";
    EXPECT_EQ(lowCorner, lowest) << "nothing changed yet";
    // Home and three Ups bring the cursor back to the first cell, which Plus steps from 0 to 1;
    // End then moves the cursor away before looking.
    Press(Qt::Key_Home);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    Press(Qt::Key_Plus);
    Press(Qt::Key_End);
    const auto [stillLow, markedCorner] = look(0, 0);
    EXPECT_NE(markedCorner, stillLow) << "a changed cell carries the mark";
    // Row 1, column 0 was not stepped and carries no mark.
    const auto [unchanged, unmarkedCorner] = look(1, 0);
    EXPECT_EQ(unmarkedCorner, unchanged);
}

TEST_F(MapEditor, LostLinkIsShownStopsTheWorkingPointAndReconnects)
{
    // The link drops while the refresher reads the engine.
    Open("drop:" + std::to_string(ConnectTransfers() + 40));
    EXPECT_EQ(editor->LinkStateText(), "ECU connected");
    // Waits up to 20 seconds for the editor to see the drop.
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor->LinkStateText() == "ECU not connected"; }, 20000));
    EXPECT_FALSE(editor->Grid()->WorkingPoint().Visible());
    // The worker stops at its next wake.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !table->DataRefresher().Enabled(); }, 5000));
    // The status points to Ctrl+Shift+C, the key pressed below to connect again.
    EXPECT_TRUE(editor->StatusMessage().contains("Ctrl+Shift+C")) << editor->StatusMessage().toStdString();
    EXPECT_EQ(editor->LiveText(), "Engine speed and throttle unknown: no link to the ECU");
    Press(Qt::Key_Home);
    // A step with no link writes nothing and raises the first box.
    Press(Qt::Key_Plus);
    ASSERT_EQ(errors.boxes.size(), 1U);
    EXPECT_TRUE(errors.boxes[0].second.startsWith("The ECU is not connected: nothing was written."));

    table->DataRefresher().SetEnabled(false);
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->LinkStateText(), "ECU connected");
    EXPECT_TRUE(editor->Grid()->WorkingPoint().Visible());
    table->DataRefresher().SetEnabled(false);
    const int before = MapByte(0, 0);
    Press(Qt::Key_Plus);
    EXPECT_EQ(MapByte(0, 0), before + 1);
    // After reconnecting, the step adds 1 and raises no further box.
    EXPECT_EQ(errors.boxes.size(), 1U);
}

TEST_F(MapEditor, UndoTheEcuDoesNotTakeStaysToUndoAgain)
{
    Open();
    const std::vector<int> before = MapBytes();
    SelectBlock();
    Press(Qt::Key_Plus);
    ASSERT_EQ(MapBytes(), Shifted(before, 1));
    // A folder where the EEPROM file goes: the ECU cannot keep a write and refuses it.
    const std::filesystem::path eeprom = dir / "eeprom.bin";
    std::filesystem::rename(eeprom, dir / "eeprom.kept");
    std::filesystem::create_directory(eeprom);
    std::ofstream(eeprom / "blocker") << "x";
    // The ECU refuses the undo, so the map keeps the step and the undo stays ready to try again.
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(errors.boxes.size(), 1U);
    EXPECT_TRUE(errors.boxes[0].second.startsWith("The ECU did not take the undo"));
    EXPECT_EQ(MapBytes(), Shifted(before, 1));
    std::filesystem::remove_all(eeprom);
    // With the file back in place, the same undo goes through, and redo brings the step back.
    std::filesystem::rename(dir / "eeprom.kept", eeprom);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), Shifted(before, 1));
}

TEST_F(MapEditor, UnreadableMapIsNamedAndTheOtherItemsShown)
{
    // The fault passed to Open leaves the map unread while the axes are still read.
    Open("read#3");
    EXPECT_EQ(editor->StatusMessage(),
              "Not read from the ECU: actuator map. Their cells are unknown; Ctrl+Shift+C reads again.");
    double breakpoint = 0;
    EXPECT_TRUE(editor->SpeedAxis()->GetData(&breakpoint, 0U));
    EXPECT_EQ(breakpoint, EcuByte(SpeedAxisAddress));
    // Memory holds no values of the ECU for the map: a step or a paste would write made-up ones.
    const std::vector<int> before = MapBytes();
    SelectBlock();
    Press(Qt::Key_Plus);
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    // Both the step and the paste are refused with one box each, and no byte changes.
    ASSERT_EQ(errors.boxes.size(), 2U);
    EXPECT_TRUE(errors.boxes[0].second.startsWith("Not read from the ECU: actuator map."));
}

TEST_F(MapEditor, BackToConnectValuesIsOneStepAndCanBeUndone)
{
    Open();
    const std::vector<int> before = MapBytes();
    const int trim = TrimWord(2);
    SelectBlock();
    Press(Qt::Key_Plus);
    // Plus, then Shift+Plus, adds 11 in all to the block.
    Press(Qt::Key_Plus, Qt::ShiftModifier);
    editor->TrimGrid()->setFocus();
    Press(Qt::Key_Home);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    // Home, Right, Right, then Plus steps trim word 2 by 1.
    Press(Qt::Key_Plus);
    // Ctrl+R puts both the map and the trim back to the values read at connect, in a single step.
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(TrimWord(2), trim);
    // One undo brings back every edit that Ctrl+R had taken away.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MapBytes(), Shifted(before, 11));
    EXPECT_EQ(TrimWord(2), trim + 1);
}

TEST_F(MapEditor, ConnectKeepsARestorePointWithTheMaps)
{
    Open();
    // Restore points are listed by the connected ECU's identification, and the first one is the
    // point made at connect.
    const std::vector<TRestorePoint> points = table->RestorePoints().List(table->Identification());
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().reason, TRestoreReason::Connect);
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(points.front().path, block));
    // The configuration is there too: loading the point in vqp418 sets the car back.
    EXPECT_NE(block.Text().find("[CONFIGURAZIONE]"), std::string_view::npos);
    TMemIniData ini(block);
    // The INI keys name each map cell by row and column and each axis or trim value by its index,
    // and each must hold the ECU's value.
    EXPECT_EQ(ini.ReadFloat("MAPPE", "MAPPA_ATTUATORE3_4", -1), MapByte(3, 4));
    EXPECT_EQ(ini.ReadFloat("MAPPE", "ASSE_GIRI2", -1), EcuByte(SpeedAxisAddress + 2));
    EXPECT_EQ(ini.ReadFloat("MAPPE", "ASSE_CARICO1", -1), EcuByte(LoadAxisAddress + 1));
    EXPECT_EQ(ini.ReadFloat("MAPPE", "CORREZIONE_GIRI0", -99999), TrimWord(0));
}

TEST(MapClipboard, BlockTextRoundTrips)
{
    // A block with a negative fraction and a value above 255, to show that the text keeps both as
    // they are.
    const TCellBlock block{{1, -2.5, 300}, {4, 5, 6}};
    QString bad;
    EXPECT_EQ(TextToBlock(BlockToText(block), bad), block);
    EXPECT_TRUE(bad.isEmpty());
    // Rows of different lengths give an empty block, and bad holds the short row's text.
    EXPECT_TRUE(TextToBlock(QStringLiteral("1\t2\n3\n"), bad).empty());
    EXPECT_EQ(bad, "3");
    // An empty cell between two tabs also gives an empty block.
    EXPECT_TRUE(TextToBlock(QStringLiteral("1\t\t2"), bad).empty());
    EXPECT_EQ(bad, "");
}

} // namespace
