#include "tools/maps/TMapEditor.h"

#include "controls/TQorGrid.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorMatrix.h"
#include "params/TQorPacketData.h"
#include "params/TQorVector.h"
#include "platform/MainThreadQueue.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int LiveInterval = 100;
constexpr int ByteMaximum = 255;
// Speed axis breakpoints count hundreds of RPM.
constexpr double RpmPerStep = 100;

TQorVector* Axis(TComponent* owner, TQorConnection* connection, int serialCode, int count)
{
    auto* axis = MakeOwned<TQorVector>(owner, serialCode, -1, -1);
    axis->SetArrayDimension(count);
    axis->SetMaxValue(ByteMaximum);
    axis->SetConnection(connection);
    return axis;
}
} // namespace

TMapEditor::TMapEditor(TSerialDataModule& table, QWidget* parent)
    : QWidget(parent), table_(table), map_(MakeOwned<TQorMatrix>(&owner_, ActuatorMapCode)),
      speedAxis_(Axis(&owner_, &table.QorConnection(), SpeedAxisCode, MapColumns)),
      loadAxis_(Axis(&owner_, &table.QorConnection(), LoadAxisCode, MapRows)),
      speed_(MakeOwned<TQorPacketData>(&owner_)), throttle_(MakeOwned<TQorPacketData>(&owner_)),
      engineSpeed_([this](unsigned msg, WPARAM, LPARAM) {
          if (msg == WM_DATACHANGED)
              ShowLiveValues();
      }),
      grid_(new TQorGrid(this)), live_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("vqp418-maps"));
    map_->SetColumnDimension(MapColumns);
    map_->SetRowDimension(MapRows);
    map_->SetMaxValue(ByteMaximum);
    map_->SetConnection(&table.QorConnection());

    // Raw RPM in, hundreds out: user = raw / 100.
    speed_->SetDataLength(2);
    speed_->SetDisableLimits(true);
    speed_->SetTransformationType(ttFormula);
    speed_->SetCoeffA(1);
    speed_->SetCoeffD(RpmPerStep);
    throttle_->SetOffset(ThrottlePacketOffset);
    throttle_->SetTimeInterval(LiveInterval);
    throttle_->SetDataRefresher(&table.DataRefresher());
    throttle_->SetActive(true);
    engineSpeed_.SetTarget(table.LiveValue("VAL_GIRI"));

    grid_->SetMatrix(map_);
    grid_->ColReferences().SetData(speedAxis_);
    grid_->ColReferences().SetSortType(stAscent);
    grid_->RowReferences().SetData(loadAxis_);
    grid_->RowReferences().SetSortType(stAscent);
    grid_->WorkingPoint().SetHorizontalPosition(speed_);
    grid_->WorkingPoint().SetVerticalPosition(throttle_);
    grid_->WorkingPoint().SetDimension(6);
    grid_->WorkingPoint().SetShowActiveRef(true);
    grid_->WorkingPoint().SetVisible(true);
    grid_->WorkingPoint().SetEnabled(true);
    grid_->setMinimumSize(360, 140);

    auto* caption = new QLabel(
        QStringLiteral("Actuator map: rows by throttle (0-255), columns by engine speed (hundreds of RPM)"), this);
    caption->setWordWrap(true);
    auto* help = new QLabel(QStringLiteral("Enter or double-click: change the selected cells (Shift+arrows "
                                           "select a block); double-click a header: edit the breakpoints."),
                            this);
    help->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(grid_, 1);
    layout->addWidget(live_);
    layout->addWidget(help);
    resize(520, 300);
    LoadFromEcu();
    ShowLiveValues();
}

TMapEditor::~TMapEditor()
{
    engineSpeed_.SetTarget(nullptr);
}

bool TMapEditor::LoadFromEcu()
{
    const bool axes = speedAxis_->Load() & loadAxis_->Load();
    const bool map = map_->Load();
    grid_->update();
    return axes && map;
}

void TMapEditor::ShowLiveValues()
{
    TQorPacketData* engine = table_.LiveValue("VAL_GIRI");
    const double rpm = engine ? engine->GetDouble() : 0;
    speed_->InitData(rpm / RpmPerStep);
    live_->setText(QStringLiteral("Engine speed %1 RPM, throttle %2").arg(rpm).arg(throttle_->GetDouble()));
}

void InstallMainThreadHook()
{
    MainThreadQueue().SetPostHook([] {
        QMetaObject::invokeMethod(qApp, [] { MainThreadQueue().RunPending(); }, Qt::QueuedConnection);
    });
}
