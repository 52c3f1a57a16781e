// A map grid on a shown window, bound to the simulated ECU's 4 x 5 map and
// its two breakpoint vectors through the device table's link.
#pragma once

#include "controls/map/TQorGrid.h"
#include "params/TQorMatrix.h"
#include "params/TQorVector.h"
#include "tests/controls/ControlEcuFixture.h"
#include "tests/maps/MapTestSupport.h"

#include <QPaintEvent>
#include <QRegion>

// Keeps every region it was asked to paint.
class TPaintRecordingGrid : public TQorGrid {
public:
    using TQorGrid::TQorGrid;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        TQorGrid::paintEvent(event);
    }
};

class TMapGridTest : public TControlEcuTest {
protected:
    // Connects (with the simulator's `faults`) and binds the grid. The map
    // goes by serial code, or by address when `mapByAddress`.
    void Bind(const char* faults = nullptr, bool mapByAddress = false)
    {
        if (faults)
            SetEnv("SERQOR_SIM_FAULTS", faults);
        ASSERT_TRUE(CreateConnected());
        TQorConnection* connection = &table->QorConnection();
        map = mapByAddress ? MakeOwned<TQorMatrix>(&owner) : MakeOwned<TQorMatrix>(&owner, 3);
        map->SetColumnDimension(MapColumns);
        map->SetRowDimension(MapRows);
        if (mapByAddress) {
            map->SetByAddress(true);
            map->SetAddress(MapAddress);
        }
        map->SetConnection(connection);
        speedAxis = Axis(1, MapColumns);
        loadAxis = Axis(2, MapRows);
        grid = new TPaintRecordingGrid(&window);
        grid->setGeometry(20, 20, 400, 150);
        grid->SetMatrix(map);
        grid->ColReferences().SetData(speedAxis);
        grid->RowReferences().SetData(loadAxis);
        ShowActive(window);
        grid->setFocus();
    }

    TQorVector* Axis(int serialCode, int count)
    {
        auto* axis = MakeOwned<TQorVector>(&owner, serialCode, -1, -1);
        axis->SetArrayDimension(count);
        axis->SetMaxValue(255);
        axis->SetConnection(&table->QorConnection());
        return axis;
    }

    int MapByte(int row, int col) { return EcuByte(MapAddress + row * MapColumns + col); }
    std::vector<int> MapBytes()
    {
        std::vector<int> bytes;
        for (int e = 0; e < MapColumns * MapRows; ++e)
            bytes.push_back(EcuByte(MapAddress + e));
        return bytes;
    }
    // The grid's cell of map cell (row, col).
    QPoint Cell(int row, int col) const { return {col + grid->FixedCols(), row + grid->FixedRows()}; }
    QPoint CellCentre(int gridCol, int gridRow) const { return grid->CellRect(gridCol, gridRow).center(); }

    TComponent owner{nullptr};
    TQorMatrix* map = nullptr;
    TQorVector* speedAxis = nullptr;
    TQorVector* loadAxis = nullptr;
    TPaintRecordingGrid* grid = nullptr;
    TErrorBoxRecorder errors;
};

// Runs `action`; a modal dialog that comes up meanwhile is a failure and is closed.
inline void ExpectNoModalDuring(const std::function<void()>& action)
{
    bool cameUp = false;
    QTimer::singleShot(0, [&cameUp] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            cameUp = true;
            modal->close();
        }
    });
    action();
    QCoreApplication::processEvents();
    EXPECT_FALSE(cameUp) << "a dialog came up";
}
