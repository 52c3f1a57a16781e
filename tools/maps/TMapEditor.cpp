/*
 * Builds the map editor window around one TSerialDataModule: four array parameters (the map, two
 * axis vectors and the trim) are read from the ECU, shown in two grids and written back through
 * TMapItem and TMapHistory. Each data change on an item schedules a single history Record for the
 * next event-loop turn, so a block of cell writes becomes one undoable edit. Undo, Redo and
 * BackToConnectValues first record any pending change and check the link through MayWrite. The
 * link library's WM_LINKSTATE and the engine-speed value's WM_DATACHANGED drive the status bar,
 * the live line and the working point, while connectValues_ keeps the first values read, against
 * which changed cells are marked.
 */
#include "tools/maps/TMapEditor.h"

#include "controls/fields/ErrorBox.h"
#include "controls/map/MapDialogTexts.h"
#include "controls/map/TQorGrid.h"
#include "device/TConfigurationFile.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorMatrix.h"
#include "params/TQorPacketData.h"
#include "params/TQorVector.h"
#include "platform/MainThreadQueue.h"
#include "storage/TMemIniData.h"
#include "storage/TTextBlock.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Refresh interval of the live throttle value in milliseconds, handed to SetTimeInterval.
constexpr int LiveInterval = 100;
// Byte limit for the map and both axes, and the signed 16-bit range for the two-byte trim.
constexpr int ByteMaximum = 255;
constexpr int WordMinimum = -32768;
constexpr int WordMaximum = 32767;
// Speed axis breakpoints count hundreds of RPM.
constexpr double RpmPerStep = 100;
// Text numbers of the link state in the status bar; they lie outside the Texts enum below.
constexpr int ConnectedText = 9;
constexpr int NotConnectedText = 10;

// The entries up to TextTitle number on from 400 without gaps, so TextTitle is 422, the same
// number main.cpp uses for its title; inserting an entry shifts every later one, while
// TextHelpMore and TextBackToConnect keep their fixed numbers.
enum Texts {
    TextMapCaption = 400,
    TextTrimCaption,
    TextHelp,
    TextLive,
    TextLiveUnknown,
    TextLinkLost,
    TextNotRead,
    TextMapName,
    TextSpeedAxisName,
    TextLoadAxisName,
    TextTrimName,
    TextNotConnected,
    TextPasteRefused,
    TextUndoFailed,
    TextRedoFailed,
    TextWriteFailed,
    TextReconnectFailed,
    TextNothingToUndo,
    TextNothingToRedo,
    TextUnit,
    TextRestorePointNotKept,
    TextTrimRow,
    TextTitle,
    TextHelpMore = 424,
    TextBackToConnect = 443,
};

// Ends of the cell colour scale: lowest value, highest value and the midpoint that Mix blends
// between.
const QColor ColdCell(205, 222, 250);
const QColor WarmCell(250, 208, 200);
const QColor MiddleCell(250, 250, 250);

// Blends each RGB channel linearly and rounds to nearest: red from 205 to 250 at t = 0.5 gives 205
// + 22.5 + 0.5, truncated to 228; alpha is left at the QColor default.
QColor Mix(const QColor& from, const QColor& to, double t)
{
    auto channel = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    return {channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue())};
}

// Makes a byte-valued vector of `count` breakpoints, owned by `owner` and bound to the link.
TQorVector* Axis(TComponent* owner, TQorConnection* connection, int serialCode, int count)
{
    auto* axis = MakeOwned<TQorVector>(owner, serialCode, -1, -1);
    axis->SetArrayDimension(count);
    axis->SetMaxValue(ByteMaximum);
    axis->SetConnection(connection);
    return axis;
}
} // namespace

// All parameters are owned by owner_, so they live as long as the window. The order of steps below
// matters: items_ must follow the TItem order, because readable_, connectValues_ and LookOfCell
// index by it. The history needs items_ to exist, and LoadFromEcu must run before
// KeepRestorePoint, which reads readable_.
TMapEditor::TMapEditor(TSerialDataModule& table, QWidget* parent)
    : QWidget(parent), table_(table), map_(MakeOwned<TQorMatrix>(&owner_, ActuatorMapCode)),
      speedAxis_(Axis(&owner_, &table.QorConnection(), SpeedAxisCode, MapColumns)),
      loadAxis_(Axis(&owner_, &table.QorConnection(), LoadAxisCode, MapRows)),
      trim_(MakeOwned<TQorMatrix>(&owner_, TrimCode)), speed_(MakeOwned<TQorPacketData>(&owner_)),
      throttle_(MakeOwned<TQorPacketData>(&owner_)),
      engineSpeed_([this](unsigned msg, WPARAM, LPARAM) {
          // Only data changes of the engine-speed value update the live line and the working
          // point.
          if (msg == WM_DATACHANGED)
              ShowLiveValues();
      }),
      grid_(new TQorGrid(this)), trimGrid_(new TQorGrid(this)), caption_(new QLabel(this)),
      trimCaption_(new QLabel(this)), live_(new QLabel(this)), help_(new QLabel(this)), linkState_(new QLabel(this)),
      message_(new QLabel(this))
{
    // The map is MapRows by MapColumns bytes; the trim is one row of signed two-byte words, one
    // per speed column.
    map_->SetColumnDimension(MapColumns);
    map_->SetRowDimension(MapRows);
    map_->SetMaxValue(ByteMaximum);
    map_->SetConnection(&table.QorConnection());
    trim_->SetColumnDimension(MapColumns);
    trim_->SetRowDimension(1);
    trim_->SetDataLength(2);
    trim_->SetDataSigned(true);
    trim_->SetMinValue(WordMinimum);
    trim_->SetMaxValue(WordMaximum);
    trim_->SetConnection(&table.QorConnection());
    // In a restore point, next to the configuration.
    const std::pair<TQorArrayData*, const char*> fileKeys[] = {
        {map_, "MAPPA_ATTUATORE"}, {speedAxis_, "ASSE_GIRI"}, {loadAxis_, "ASSE_CARICO"}, {trim_, "CORREZIONE_GIRI"}};
    // When a restore point is written, each array goes under section MAPPE with its own key.
    for (const auto& [item, key] : fileKeys) {
        item->SetFileSection("MAPPE");
        item->SetFileKeyName(key);
    }

    // Raw RPM in, hundreds out: user = raw / 100.
    speed_->SetDataLength(2);
    speed_->SetDisableLimits(true);
    speed_->SetTransformationType(ttFormula);
    speed_->SetCoeffA(1);
    speed_->SetCoeffD(RpmPerStep);
    // The throttle is polled from the live-data packet through the module's refresher every
    // LiveInterval ms. The engine speed instead follows the table's own VAL_GIRI value through
    // engineSpeed_.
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
    // The working point moves horizontally with speed_, counted in hundreds of RPM like the speed
    // axis, and vertically with the throttle.
    grid_->WorkingPoint().SetHorizontalPosition(speed_);
    grid_->WorkingPoint().SetVerticalPosition(throttle_);
    grid_->WorkingPoint().SetDimension(6);
    grid_->WorkingPoint().SetShowActiveRef(true);
    grid_->WorkingPoint().SetVisible(true);
    grid_->WorkingPoint().SetEnabled(true);
    grid_->setMinimumSize(360, 140);
    trimGrid_->SetMatrix(trim_);
    trimGrid_->ColReferences().SetData(speedAxis_);
    trimGrid_->ColReferences().SetSortType(stAscent);
    // The trim grid's single row is labelled by a text set in ApplyTexts, not by a breakpoint
    // vector.
    trimGrid_->RowReferences().SetType(rtStrings);
    trimGrid_->setMinimumSize(360, 50);
    trimGrid_->setMaximumHeight(60);

    // The order must match TItem, so ItemMap is the map and ItemTrim the trim, as the keys and
    // LookOfCell below expect.
    items_.push_back(std::make_unique<TMapItem>(Text(TextMapName), map_));
    items_.push_back(std::make_unique<TMapItem>(Text(TextSpeedAxisName), speedAxis_));
    items_.push_back(std::make_unique<TMapItem>(Text(TextLoadAxisName), loadAxis_));
    items_.push_back(std::make_unique<TMapItem>(Text(TextTrimName), trim_));
    std::vector<TMapItem*> items;
    for (const auto& item : items_) {
        items.push_back(item.get());
        // Each item's data-changed message schedules a history record, so grid edits, undo and
        // direct writes all reach the history.
        auto link = std::make_unique<TParameterLink>([this](unsigned msg, WPARAM, LPARAM) {
            if (msg == WM_DATACHANGED)
                ScheduleRecord();
        });
        link->SetTarget(item->Parameter());
        itemLinks_.push_back(std::move(link));
    }
    // No item counts as readable and no connect values exist until LoadFromEcu runs.
    readable_.assign(ItemCount, false);
    connectValues_.resize(ItemCount);
    // The history starts from what memory holds now; LoadFromEcu resyncs it after the first read.
    history_ = std::make_unique<TMapHistory>(items);
    // Each editable grid's keys are given the item, its index, the shared history and this window
    // as IMapEditing.
    new TCalibratorKeys(grid_, *items_[ItemMap], ItemMap, *history_, *this);
    new TCalibratorKeys(trimGrid_, *items_[ItemTrim], ItemTrim, *history_, *this);
    grid_->SetCellLooks([this](int row, int col, TQorGrid::TCellLook& look) { LookOfCell(ItemMap, row, col, look); });
    trimGrid_->SetCellLooks(
        [this](int row, int col, TQorGrid::TCellLook& look) { LookOfCell(ItemTrim, row, col, look); });

    auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    // Ctrl+Y and Ctrl+Shift+Z both redo.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Undo(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Redo(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { Redo(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { BackToConnectValues(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { Reconnect(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    caption_->setWordWrap(true);
    help_->setWordWrap(true);
    message_->setWordWrap(true);
    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(linkState_);
    statusBar->addWidget(message_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(grid_, 1);
    layout->addWidget(trimCaption_);
    layout->addWidget(trimGrid_);
    layout->addWidget(live_);
    layout->addWidget(help_);
    layout->addWidget(statusBar);
    ApplyTexts();
    resize(560, 420);
    // The first read fills readable_ and connectValues_. A restore point follows only when every
    // item was read and no parameters are unknown.
    LoadFromEcu();
    KeepRestorePoint();
    ShowLiveValues();
    ShowLinkState();
    // The link library tells the program's main window of the link going up and down.
    registration_.emplace("TFormMain", this);
}

// The registration is dropped first so the link library stops sending messages here. The links'
// targets are cleared so no data-changed callback reaches this window while its members are being
// destroyed.
TMapEditor::~TMapEditor()
{
    registration_.reset();
    engineSpeed_.SetTarget(nullptr);
    for (const auto& link : itemLinks_)
        link->SetTarget(nullptr);
}

QString TMapEditor::Text(int n) const
{
    return QString::fromStdString(table_.Text(n));
}

void TMapEditor::ApplyTexts()
{
    setWindowTitle(Text(TextTitle));
    caption_->setText(Text(TextMapCaption));
    trimCaption_->setText(Text(TextTrimCaption));
    help_->setText(Text(TextHelp) + QLatin1Char(' ') + Text(TextHelpMore));
    const QString unit = Text(TextUnit);
    map_->SetMeasureUnit(unit.toStdString());
    trim_->SetMeasureUnit(unit.toStdString());
    trimGrid_->RowReferences().SetDescriptions({Text(TextTrimRow)});
    // The dialog strings for values and breakpoints are built once and shared by both grids and
    // all four reference axes.
    const TTextSource text = [this](int n) { return Text(n); };
    const QStringList values = ValueDialogLines(text);
    const QStringList breakpoints = BreakpointDialogLines(text);
    for (TQorGrid* grid : {grid_, trimGrid_}) {
        grid->SetMsgStrings(values);
        grid->ColReferences().SetMsgStrings(breakpoints);
        grid->RowReferences().SetMsgStrings(breakpoints);
    }
}

QString TMapEditor::LinkStateText() const
{
    return linkState_->text();
}

QString TMapEditor::StatusMessage() const
{
    return message_->text();
}

QString TMapEditor::LiveText() const
{
    return live_->text();
}

// Every item is tried, even after an earlier one failed. The status bar lists the name of each
// unread item, or is cleared when all were read.
bool TMapEditor::LoadFromEcu()
{
    QStringList unread;
    for (std::size_t i = 0; i < ItemCount; ++i) {
        readable_[i] = items_[i]->Load();
        // What memory holds for an item not read is not the ECU's: no edit may start from it.
        items_[i]->Parameter()->SetReadOnly(!readable_[i]);
        // connectValues_ takes an item's values only the first time it is read; later loads, such
        // as after Reconnect, keep the earlier ones.
        if (!readable_[i])
            unread << items_[i]->Name();
        else if (!connectValues_[i])
            connectValues_[i] = items_[i]->Held();
    }
    // Memory now holds the ECU's values, so the history's baseline moves to them without recording
    // an edit.
    history_->Resync();
    ShowMessage(unread.isEmpty() ? QString() : Text(TextNotRead).arg(unread.join(QStringLiteral(", "))));
    grid_->update();
    trimGrid_->update();
    return unread.isEmpty();
}

void TMapEditor::KeepRestorePoint()
{
    if (std::find(readable_.begin(), readable_.end(), false) != readable_.end() || !table_.UnknownParameters().empty())
        return;
    std::string failed;
    // The configuration's plain text is taken and each item's values are written into it as INI
    // keys; the inner scope ends ini before block's text is kept.
    TTextBlock block = TTextBlock::WithText(TConfigurationFile(table_).PlainText(failed), false);
    {
        TMemIniData ini(block);
        for (const auto& item : items_)
            item->Parameter()->WriteToFile(&ini);
        ini.UpdateFile();
    }
    std::string why;
    // Only a Failed result is reported; any other result passes silently.
    if (table_.RestorePoints().Keep(table_.Identification(), TRestoreReason::Connect, block.Text(), why) ==
        TRestorePoints::TKept::Failed)
        ShowMessage(Text(TextRestorePointNotKept).arg(QString::fromStdString(why)));
}

// On a failed connect only the link state and an error box change; the items in memory stay as
// they were and are not read again.
bool TMapEditor::Reconnect()
{
    table_.DisconnectEcu(false);
    const bool connected = table_.ConnectEcu(TSerialDataModule::UsbPort, TSerialDataModule::RefresherEnabled);
    ShowLinkState();
    if (!connected) {
        ShowErrorBox(this, windowTitle(), Text(TextReconnectFailed).arg(QString::fromStdString(table_.ConnectFailure())));
        return false;
    }
    LoadFromEcu();
    KeepRestorePoint();
    return true;
}

bool TMapEditor::Undo()
{
    return StepHistory(true);
}

bool TMapEditor::Redo()
{
    return StepHistory(false);
}

// Record first turns a change not yet recorded, such as a grid edit whose scheduled record has not
// run, into its own edit, so undo steps back over it and not over the edit before it.
bool TMapEditor::StepHistory(bool undoing)
{
    history_->Record();
    if (!(undoing ? history_->CanUndo() : history_->CanRedo())) {
        ShowMessage(Text(undoing ? TextNothingToUndo : TextNothingToRedo));
        return false;
    }
    // This check comes after CanUndo/CanRedo, so "nothing to undo" is shown even when the link is
    // down.
    if (!MayWrite())
        return false;
    const bool done = undoing ? history_->Undo() : history_->Redo();
    // Both grids are redrawn whether or not the write went through, since memory holds what the
    // ECU took either way.
    grid_->update();
    trimGrid_->update();
    if (!done)
        ShowErrorBox(this, windowTitle(), Text(undoing ? TextUndoFailed : TextRedoFailed));
    return done;
}

// Records before and after the writes so the return to the connect values is one edit, apart from
// earlier ones; the records scheduled by the writes then find nothing new and add no empty edit.
// Writes stop at the first item the ECU refuses, and items never read are skipped.
bool TMapEditor::BackToConnectValues()
{
    if (!MayWrite())
        return false;
    history_->Record();
    bool written = true;
    for (std::size_t i = 0; i < ItemCount && written; ++i)
        if (connectValues_[i])
            written = items_[i]->Write(*connectValues_[i]);
    history_->Record();
    if (written)
        ShowMessage(Text(TextBackToConnect));
    else
        WriteFailed();
    grid_->update();
    trimGrid_->update();
    return written;
}

LRESULT TMapEditor::Perform(unsigned msg, WPARAM, LPARAM)
{
    // The library may send it from inside a link call: the state is taken
    // afterwards, from the link itself, so a late message cannot show an old state.
    if (msg == WM_LINKSTATE)
        QMetaObject::invokeMethod(this, [this] { ShowLinkState(); }, Qt::QueuedConnection);
    return 0;
}

// Colours the link text green or red. With the link down, the working point is hidden, the
// refresher is stopped and the live line shows the unknown text.
void TMapEditor::ShowLinkState()
{
    const bool up = table_.LinkUp();
    linkState_->setText(up ? Text(ConnectedText) : Text(NotConnectedText));
    QPalette palette = linkState_->palette();
    palette.setColor(QPalette::WindowText, up ? QColor(0, 128, 0) : QColor(Qt::red));
    linkState_->setPalette(palette);
    grid_->WorkingPoint().SetVisible(up);
    grid_->update();
    if (up) {
        table_.DataRefresher().SetEnabled(true);
        ShowLiveValues();
        return;
    }
    // Where the engine is, is no longer known.
    table_.DataRefresher().SetEnabled(false);
    live_->setText(Text(TextLiveUnknown));
    ShowMessage(Text(TextLinkLost));
}

void TMapEditor::ShowMessage(const QString& text)
{
    message_->setText(text);
}

// Does nothing while the link is down, so the unknown text stays. A missing VAL_GIRI value counts
// as 0 RPM, and 2350 RPM gives speed_ the value 2350 / 100 = 23.5.
void TMapEditor::ShowLiveValues()
{
    if (!table_.LinkUp())
        return;
    TQorPacketData* engine = table_.LiveValue("VAL_GIRI");
    const double rpm = engine ? engine->GetDouble() : 0;
    speed_->InitData(rpm / RpmPerStep);
    live_->setText(Text(TextLive).arg(rpm).arg(throttle_->GetDouble()));
}

// Called before any write. With the link down it refreshes the status bar, tells the user and
// returns false, so the caller writes nothing.
bool TMapEditor::MayWrite()
{
    if (table_.LinkUp())
        return true;
    ShowLinkState();
    ShowErrorBox(this, windowTitle(), Text(TextNotConnected));
    return false;
}

void TMapEditor::PasteRefused(const QString& bad)
{
    ShowErrorBox(this, windowTitle(), Text(TextPasteRefused).arg(bad));
}

// Tells a lost link apart from a write the ECU refused while connected.
void TMapEditor::WriteFailed()
{
    if (!table_.LinkUp()) {
        ShowLinkState();
        ShowErrorBox(this, windowTitle(), Text(TextNotConnected));
        return;
    }
    ShowErrorBox(this, windowTitle(), Text(TextWriteFailed));
}

void TMapEditor::NotRead(const QString& item)
{
    ShowErrorBox(this, windowTitle(), Text(TextNotRead).arg(item));
}

void TMapEditor::ScheduleRecord()
{
    // A block edit writes cell after cell: the edit is whole once they all are.
    if (std::exchange(recordPending_, true))
        return;
    // Only the first change of a block gets here, because std::exchange returns the flag's old
    // value. The zero-delay timer then records once, on the next event-loop turn, after every cell
    // write of the block.
    QTimer::singleShot(0, this, [this] {
        recordPending_ = false;
        history_->Record();
    });
}

// Unread items keep the grid's default look.
void TMapEditor::LookOfCell(TItem item, int row, int col, TQorGrid::TCellLook& look) const
{
    if (!readable_[item])
        return;
    const TMapItem& values = *items_[item];
    const TMapItem::TValues held = values.Held();
    // Cells are indexed row after row, so row 2, column 3 of the five-column map is cell 13.
    const auto cell = static_cast<std::size_t>(row * values.Cols() + col);
    if (cell >= held.size())
        return;
    const auto [low, high] = std::minmax_element(held.begin(), held.end());
    // Blue the lowest value, red the highest, pale enough for the text.
    const double t = *high > *low ? (held[cell] - *low) / (*high - *low) : 0.5;
    look.background = t < 0.5 ? Mix(ColdCell, MiddleCell, t * 2) : Mix(MiddleCell, WarmCell, t * 2 - 1);
    const std::optional<TMapItem::TValues>& connected = connectValues_[item];
    // A cell is marked when it differs from the value the item held at connect.
    look.marked = connected && cell < connected->size() && (*connected)[cell] != held[cell];
}

// The post hook may run on any thread. invokeMethod queues the call on qApp, so RunPending runs in
// the main thread's event loop.
void InstallMainThreadHook()
{
    MainThreadQueue().SetPostHook([] {
        QMetaObject::invokeMethod(qApp, [] { MainThreadQueue().RunPending(); }, Qt::QueuedConnection);
    });
}
