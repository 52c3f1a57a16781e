// vqp418-maps against the simulated ECU with its refresher running: the
// working point follows the engine, a block edit typed with the keyboard
// changes the map's EEPROM bytes, and the window's picture for the README.
#include "tests/maps/MapsProgramFixture.h"

#include <QDir>
#include <QImage>

namespace {

TEST_F(MapsProgram, WorkingPointFollowsEngineSpeedAndThrottle)
{
    Connect();
    TMapEditor editor(*table);
    ShowActive(editor);
    TQorGrid* grid = editor.Grid();
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->RowCount(), 5);
    // 40 hundreds of RPM: between the midpoints 37.5 and 52.5 of the speed
    // axis 10 20 30 45 60; throttle about 189 of 255: below 191.5 on 0 64 128 255.
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->ActiveCol() == 3 && grid->ActiveRow() == 2; }, 10000))
        << grid->ActiveCol() << "," << grid->ActiveRow();
    EXPECT_NEAR(editor.SpeedPosition()->GetDouble(), 40, 0.5);
    const QRect cell = grid->CellRect(4, 3);
    EXPECT_GE(grid->MarkerPoint().x(), cell.left());
    EXPECT_LE(grid->MarkerPoint().x(), cell.left() + cell.width());
    EXPECT_GE(grid->MarkerPoint().y(), cell.top());
    EXPECT_LE(grid->MarkerPoint().y(), cell.top() + cell.height());

    grid->setFocus();
    grid->SelectCells(2, 2, 3, 3);
    // The picture shows the changed cells marked.
    Press(Qt::Key_Plus);
    QTest::qWait(300);
    const QString folder = QStringLiteral(VQP_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage shot = editor.grab().toImage();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/vqp418-maps.png")));
    EXPECT_EQ(shot.size(), editor.size() * editor.devicePixelRatio());
}

TEST_F(MapsProgram, KeyboardBlockEditChangesTheMapBytes)
{
    Connect();
    TMapEditor editor(*table);
    ShowActive(editor);
    editor.Grid()->setFocus();
    std::vector<int> before;
    for (int e = 0; e < 20; ++e)
        before.push_back(EcuByte(MapAddress + e));
    // Map rows 0-1, columns 1-2, raised by 3.
    Press(Qt::Key_Right);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    AnswerModal([](QDialog*) {
        Type("3");
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_Return);
    for (int e = 0; e < 20; ++e) {
        const int row = e / 5;
        const int col = e % 5;
        const bool inBlock = row <= 1 && (col == 1 || col == 2);
        EXPECT_EQ(EcuByte(MapAddress + e), before[static_cast<std::size_t>(e)] + (inBlock ? 3 : 0)) << e;
    }
}

} // namespace
