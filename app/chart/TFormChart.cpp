/*
 * Shows a live chart of five ECU values over the last WindowSeconds, fed by each packet the data
 * refresher delivers and redrawn on a timer. It can also switch to reviewing a datalog file, which
 * scrolls and zooms along time. TakePacket appends to per-series deques trimmed to the window, and
 * Redraw copies them into the series only when a packet has arrived and the chart is neither
 * paused nor reviewing. While reviewing_ is set, every change of the time axis range redraws the
 * log, either line by line or from a min/max reduction cached per zoom width; ShowLive returns to
 * the deques. The recorder's state is mirrored in the buttons, the REC label and an optional
 * observer.
 */
#include "app/chart/TFormChart.h"

#include "app/FullScreen.h"
#include "app/TDialogs.h"
#include "app/chart/TimeTicks.h"
#include "device/LambdaBands.h"
#include "device/TSerialDataModule.h"
#include "link/EcuLinkAbi.h"
#include "link/TDataRefresher.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "platform/Clock.h"

#include <QCategoryAxis>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtCharts/QChartView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Keys into the table's texts, read through Text.
enum : int {
    TextSpeed = 70,
    TextTemperature = 71,
    TextActuator = 73,
    TextLambda = 75,
    TextThrottle = 76,
    TextCaption = 100,
    TextPause = 101,
    TextResume = 102,
    TextRecord = 103,
    TextStopRecording = 104,
    TextOpenLog = 105,
    TextLive = 106,
    TextTime = 107,
    TextDatalog = 108,
    TextCannotRecord = 109,
    TextCannotOpen = 110,
    TextLogFilter = 111,
    TextPaused = 112,
    TextRecordTo = 113,
    TextBadLines = 350,
    TextOneBadLine = 351,
    TextTimeMinutes = 352,
    TextTimeHours = 353,
};

// Which value axis a series is attached to.
enum class TAxis { Volts, Speed, Actuator, Temperature };

struct TSeriesSetup {
    const char* liveValue;
    const char* name;
    int text;
    QColor color;
    TAxis axis;
};

// Indexed by TSeries values, as SeriesSetups[Speed] shows, so the rows must stay in that order;
// liveValue names both the table's live value and the log's column.
const TSeriesSetup SeriesSetups[TFormChart::SeriesCount] = {
    {"VALORE_LAMBDA", "SeriesLambda", TextLambda, QColor(0xd6, 0x27, 0x28), TAxis::Volts},
    {"VAL_GIRI", "SeriesSpeed", TextSpeed, QColor(0x1f, 0x77, 0xb4), TAxis::Speed},
    {"VALOR_TPS", "SeriesThrottle", TextThrottle, QColor(0x2c, 0xa0, 0x2c), TAxis::Volts},
    {"POSIZIONE_ATTUATORE", "SeriesActuator", TextActuator, QColor(0x94, 0x67, 0xbd), TAxis::Actuator},
    {"VAL_TEMPERATURA", "SeriesTemperature", TextTemperature, QColor(0xff, 0x7f, 0x0e), TAxis::Temperature},
};

// The smallest span a log can be zoomed to, in seconds: one packet.
constexpr double MinLogSpan = 0.1;

// Marks along the time axis at most.
constexpr int TimeMarks = 8;

// A stretch of the log in view holding more lines than this many per pixel
// column is drawn from the zoom level's reduction, not line by line.
constexpr double LinesPerColumnToReduce = 4;

// The scroll bar counts milliseconds in an int; a log's tick runs past it.
int ScrollMs(double seconds)
{
    // Clamped both ways: a log shorter than its span gives a negative length to scroll, which
    // becomes 0, and anything past INT_MAX milliseconds stops there.
    return static_cast<int>(std::clamp(seconds * 1000, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

// LiveValue may give null for a series, and TakePacket then leaves that series empty.
TFormChart::TFormChart(TSerialDataModule& table, IDialogs& dialogs)
    : table_(table), dialogs_(dialogs), recorder_(table)
{
    setObjectName(QStringLiteral("FormChart"));
    for (int i = 0; i < SeriesCount; ++i)
        liveValues_[static_cast<std::size_t>(i)] = table_.LiveValue(SeriesSetups[i].liveValue);
    // The chart comes before the controls, because CreateControls lays out chartView_.
    CreateChart();
    CreateControls();
    CreateShortcuts();
    redrawTimer_ = new QTimer(this);
    redrawTimer_->setInterval(RedrawMs);
    connect(redrawTimer_, &QTimer::timeout, this, &TFormChart::Redraw);
    // Runs after the controls exist, because it sets their texts.
    ApplyLanguage();
    ShowRecordingState();
    // Called for every delivered data code, but only packets feed the chart; the destructor clears
    // this hook so the refresher no longer calls into a destroyed window.
    table_.DataRefresher().SetOnDelivered([this](int dataCode, int) {
        if (static_cast<unsigned>(dataCode) == ECU_CODE_PACKET)
            TakePacket();
    });
}

TFormChart::~TFormChart()
{
    table_.DataRefresher().SetOnDelivered(nullptr);
}

void TFormChart::CreateChart()
{
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    timeAxis_ = new QCategoryAxis(chart_);
    timeAxis_->setObjectName(QStringLiteral("TimeAxis"));
    // Each category's label sits on its boundary value, so the marks from TimeTicks label points
    // in time rather than intervals.
    timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The live view starts at 0 to WindowSeconds; Redraw moves it once packets pass that.
    timeAxis_->setRange(0, WindowSeconds);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    // Each value axis is coloured like the series it carries; Speed, Actuator and Temperature each
    // carry one series.
    const auto valueAxis = [this](const char* name, const QColor& color, Qt::Alignment side, const char* format) {
        auto* axis = new QValueAxis(chart_);
        axis->setObjectName(QString::fromLatin1(name));
        axis->setLabelFormat(QString::fromLatin1(format));
        axis->setLabelsColor(color);
        axis->setLinePenColor(color);
        axis->setGridLineVisible(false);
        axis->setTickCount(6);
        chart_->addAxis(axis, side);
        return axis;
    };
    voltsAxis_ = valueAxis("VoltsAxis", Qt::black, Qt::AlignLeft, "%.1f V");
    // Only the volts axis draws grid lines, so the plot has a single grid.
    voltsAxis_->setGridLineVisible(true);
    speedAxis_ = valueAxis("SpeedAxis", SeriesSetups[Speed].color, Qt::AlignRight, "%.0f RPM");
    actuatorAxis_ = valueAxis("ActuatorAxis", SeriesSetups[Actuator].color, Qt::AlignLeft, "%.0f");
    temperatureAxis_ =
        valueAxis("TemperatureAxis", SeriesSetups[Temperature].color, Qt::AlignRight, "%.0f \xC2\xB0" "C");
    ResetValueRanges();

    for (int i = 0; i < SeriesCount; ++i) {
        const TSeriesSetup& setup = SeriesSetups[i];
        auto* series = new QLineSeries(chart_);
        series->setObjectName(QString::fromLatin1(setup.name));
        series->setPen(QPen(setup.color, 2));
        chart_->addSeries(series);
        series->attachAxis(timeAxis_);
        // Each series is attached to the time axis and to the one value axis that its setup names.
        QValueAxis* axis = setup.axis == TAxis::Volts ? voltsAxis_
            : setup.axis == TAxis::Speed             ? speedAxis_
            : setup.axis == TAxis::Actuator          ? actuatorAxis_
                                                     : temperatureAxis_;
        series->attachAxis(axis);
        series_[static_cast<std::size_t>(i)] = series;
    }
    // The two dashed lines mark the low and the high lambda threshold on the volts axis;
    // UpdateGuideLines sets their ends.
    for (std::size_t i = 0; i < guideLines_.size(); ++i) {
        auto* line = new QLineSeries(chart_);
        line->setObjectName(QStringLiteral("LambdaGuide%1").arg(i));
        line->setPen(QPen(SeriesSetups[Lambda].color.lighter(150), 1, Qt::DashLine));
        chart_->addSeries(line);
        line->attachAxis(timeAxis_);
        line->attachAxis(voltsAxis_);
        guideLines_[i] = line;
    }
    // Any range change, whether from Redraw, the scroll bar, the keys or the rubber band, rebuilds
    // the marks and guide lines; during a review it also redraws the log.
    connect(timeAxis_, &QValueAxis::rangeChanged, this, [this] {
        UpdateGuideLines();
        UpdateTimeMarks();
        if (reviewing_)
            ShowLogRange();
    });

    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("ChartView"));
    chartView_->setRenderHint(QPainter::Antialiasing, false);
    // A live view has no mouse zoom; OpenLog turns on a horizontal rubber band.
    chartView_->setRubberBand(QChartView::NoRubberBand);
    chartView_->setFocusPolicy(Qt::NoFocus);
}

void TFormChart::CreateControls()
{
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Without auto-default, pressing Enter in the dialog does not click one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    pauseButton_ = button("ButtonPause");
    recordButton_ = button("ButtonRecord");
    recordToButton_ = button("ButtonRecordTo");
    openButton_ = button("ButtonOpenLog");
    liveButton_ = button("ButtonLive");
    // Live is enabled only while a log is under review.
    liveButton_->setEnabled(false);
    connect(pauseButton_, &QPushButton::clicked, this, [this] { SetPaused(!paused_); });
    connect(recordButton_, &QPushButton::clicked, this, &TFormChart::ToggleRecording);
    connect(recordToButton_, &QPushButton::clicked, this, &TFormChart::AskRecordingFile);
    connect(openButton_, &QPushButton::clicked, this, &TFormChart::AskLogFile);
    connect(liveButton_, &QPushButton::clicked, this, &TFormChart::ShowLive);

    recordingLabel_ = new QLabel(this);
    recordingLabel_->setObjectName(QStringLiteral("RecordingIndicator"));
    QFont bold = recordingLabel_->font();
    bold.setBold(true);
    recordingLabel_->setFont(bold);
    recordingLabel_->setStyleSheet(QStringLiteral("color: white; background: #c00000; padding: 2px 6px;"));
    // A long log name gives way before the command buttons do; "REC" stays.
    recordingLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Wide enough for the dot, "REC" and 12 pixels more, whatever log name follows.
    recordingLabel_->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("\u25CF REC  ")) + 12);
    stateLabel_ = new QLabel(this);
    stateLabel_->setObjectName(QStringLiteral("StateLabel"));
    stateLabel_->setFont(bold);

    auto* commands = new QHBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(pauseButton_), static_cast<QWidget*>(recordButton_),
                            static_cast<QWidget*>(recordToButton_), static_cast<QWidget*>(openButton_),
                            static_cast<QWidget*>(liveButton_)})
        commands->addWidget(widget);
    commands->addWidget(recordingLabel_);
    // The state label takes the width left over.
    commands->addWidget(stateLabel_, 1);

    auto* shown = new QHBoxLayout;
    for (int i = 0; i < SeriesCount; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("Show") + QString::fromLatin1(SeriesSetups[i].name));
        // All series start shown, matching their default visibility.
        box->setChecked(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, SeriesSetups[i].color);
        box->setPalette(palette);
        box->setFont(bold);
        const auto series = static_cast<TSeries>(i);
        // clicked, unlike toggled, is not emitted by setChecked, so SetSeriesShown can set the box
        // without calling itself.
        connect(box, &QCheckBox::clicked, this, [this, series](bool checked) { SetSeriesShown(series, checked); });
        checkBoxes_[static_cast<std::size_t>(i)] = box;
        shown->addWidget(box);
    }
    shown->addStretch(1);

    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("LogScrollBar"));
    // Hidden until a log is opened.
    scrollBar_->hide();
    // Moves the axis by the bar's milliseconds and keeps logSpan_; ShowLogSpan blocks this signal
    // while it sets the bar, so the two do not feed back.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int ms) {
        if (reviewing_)
            timeAxis_->setRange(ms / 1000.0, ms / 1000.0 + logSpan_);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(commands);
    layout->addLayout(shown);
    layout->addWidget(chartView_, 1);
    layout->addWidget(scrollBar_);
}

void TFormChart::CreateShortcuts()
{
    // F7 toggles recording, and Alt+Q or Alt+F2 closes the chart.
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this,
            &TFormChart::ToggleRecording);
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_F2)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // Along the time of a log: +/- zoom, arrows scroll.
    connect(new QShortcut(QKeySequence(Qt::Key_Plus), this), &QShortcut::activated, this, [this] { ZoomLog(0.5); });
    // Zooming by 2 doubles the span and zooming by 0.5 halves it, around the middle of the view.
    connect(new QShortcut(QKeySequence(Qt::Key_Minus), this), &QShortcut::activated, this, [this] { ZoomLog(2); });
    connect(new QShortcut(QKeySequence(Qt::Key_Left), this), &QShortcut::activated, this, [this] { ScrollLog(-1); });
    connect(new QShortcut(QKeySequence(Qt::Key_Right), this), &QShortcut::activated, this, [this] { ScrollLog(1); });
}

int TFormChart::Open(QWidget& owner)
{
    // Passing windowFlags keeps the window a dialog when it is reparented to a new owner.
    if (parentWidget() != &owner)
        setParent(&owner, windowFlags());
    PrepareFullScreen(*this);
    return dialogs_.Exec(*this);
}

void TFormChart::ApplyLanguage()
{
    setWindowTitle(Text(TextCaption));
    // Button texts depend on state, so they are set again on each show.
    pauseButton_->setText(Text(paused_ ? TextResume : TextPause));
    recordButton_->setText(Text(Recording() ? TextStopRecording : TextRecord));
    recordToButton_->setText(Text(TextRecordTo));
    openButton_->setText(Text(TextOpenLog));
    liveButton_->setText(Text(TextLive));
    UpdateTimeMarks();
    for (int i = 0; i < SeriesCount; ++i)
        checkBoxes_[static_cast<std::size_t>(i)]->setText(Text(SeriesSetups[i].text));
    // While reviewing, the state label holds the log's name; otherwise it shows the paused text or
    // nothing.
    if (reviewing_)
        ShowLogName();
    else
        stateLabel_->setText(paused_ ? Text(TextPaused) : QString());
}

void TFormChart::showEvent(QShowEvent* event)
{
    // Only shows requested by the program start the timer and the refresher; a spontaneous show
    // from the window system leaves them alone.
    if (!event->spontaneous()) {
        ApplyLanguage();
        UpdateGuideLines();
        TDataRefresher& refresher = table_.DataRefresher();
        // Remembered so hideEvent can restore it, and forced on so packets keep arriving while the
        // chart is open.
        refresherWasEnabled_ = refresher.Enabled();
        refresher.SetEnabled(true);
        redrawTimer_->start();
        Redraw();
    }
    QDialog::showEvent(event);
}

void TFormChart::hideEvent(QHideEvent* event)
{
    // Stops drawing and gives the refresher back the state it had before the show.
    if (!event->spontaneous()) {
        redrawTimer_->stop();
        table_.DataRefresher().SetEnabled(refresherWasEnabled_);
    }
    QDialog::hideEvent(event);
}

void TFormChart::TakePacket()
{
    const std::uint32_t now = GetTickCount();
    // Taken before Record so that a change of file made by Record can be noticed.
    const std::filesystem::path file = recorder_.File();
    if (recorder_.Recording() && !recorder_.Record(now)) {
        // Not from inside the refresher's pass: a message box runs an event loop.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ShowRecordingState();
                dialogs_.ShowMessage(this, Text(TextCannotRecord) + '\n' + QString::fromStdString(recorder_.Failure()),
                                     Text(TextDatalog), TMessageIcon::Error);
            },
            Qt::QueuedConnection);
    } else if (recorder_.File() != file) {
        // Gone on in the next day's file.
        QMetaObject::invokeMethod(this, &TFormChart::ShowRecordingState, Qt::QueuedConnection);
    }
    // The first packet fixes time zero. The unsigned subtraction survives a tick-counter wrap: a
    // first tick of 4294967000 and now 296 give 592 ms.
    if (packets_++ == 0)
        firstTick_ = now;
    const double seconds = static_cast<std::uint32_t>(now - firstTick_) / 1000.0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        std::deque<QPointF>& points = points_[i];
        TQorPacketData* value = liveValues_[i];
        if (value) {
            const double y = value->GetDouble();
            // Sentinel values from the conversion are not plotted.
            if (!IsConversionSentinelValue(y))
                points.emplace_back(seconds, y);
        }
        // Trimmed even when no value was added, so old points still leave the window.
        while (!points.empty() && points.front().x() < seconds - WindowSeconds)
            points.pop_front();
    }
    // Tells Redraw that the deques have changed.
    dirty_ = true;
}

void TFormChart::Redraw()
{
    // Paused keeps the frozen view, and reviewing leaves the series holding the log.
    if (!dirty_ || paused_ || reviewing_)
        return;
    dirty_ = false;
    double latest = 0;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (!points_[i].empty())
            latest = std::max(latest, points_[i].back().x());
        // Hidden series are not copied; SetSeriesShown refills a series when it is shown again.
        if (series_[i]->isVisible())
            series_[i]->replace(QList<QPointF>(points_[i].begin(), points_[i].end()));
    }
    // For example, with a 60 s window and the latest point at 75 s, the axis shows 15 to 75.
    const double start = std::max(0.0, latest - WindowSeconds);
    timeAxis_->setRange(start, start + WindowSeconds);
}

void TFormChart::SetSeriesShown(TSeries series, bool shown)
{
    const auto i = static_cast<std::size_t>(series);
    // Keeps the box in step when the call comes from ShowLive rather than from a click.
    checkBoxes_[i]->setChecked(shown);
    series_[i]->setVisible(shown);
    if (!shown) {
        // A hidden series holds no points.
        series_[i]->clear();
    } else if (reviewing_) {
        // DrawLog refills every visible series from the log, including this one.
        DrawLog();
    } else {
        series_[i]->replace(QList<QPointF>(points_[i].begin(), points_[i].end()));
    }
    // The lambda guide lines are shown and hidden with the lambda series.
    if (series == Lambda)
        for (QLineSeries* line : guideLines_)
            line->setVisible(shown);
    UpdateAxesShown();
}

void TFormChart::ResetValueRanges()
{
    // Six ticks each, on round numbers.
    voltsAxis_->setRange(0, 5);
    speedAxis_->setRange(0, 10000);
    actuatorAxis_->setRange(0, 300);
    temperatureAxis_->setRange(-25, 125);
}

void TFormChart::UpdateAxesShown()
{
    // The volts axis stays while either of the two series on it is shown.
    const auto shown = [this](TSeries s) { return series_[static_cast<std::size_t>(s)]->isVisible(); };
    voltsAxis_->setVisible(shown(Lambda) || shown(Throttle));
    speedAxis_->setVisible(shown(Speed));
    actuatorAxis_->setVisible(shown(Actuator));
    temperatureAxis_->setVisible(shown(Temperature));
}

void TFormChart::UpdateTimeMarks()
{
    // Labels of a category axis must differ: the old marks go first.
    for (const QString& label : timeAxis_->categoriesLabels())
        timeAxis_->remove(label);
    // The first category starts at the axis's left end, so the marks cover the whole range.
    timeAxis_->setStartValue(timeAxis_->min());
    for (const TTimeTick& tick : TimeTicks(timeAxis_->min(), timeAxis_->max(), TimeMarks))
        timeAxis_->append(QString::fromStdString(tick.label), tick.seconds);
    // The axis title names the unit that fits the largest time shown.
    const TTimeUnits units = TimeUnitsFor(timeAxis_->max());
    timeAxis_->setTitleText(Text(units == TTimeUnits::Hours     ? TextTimeHours
                                 : units == TTimeUnits::Minutes ? TextTimeMinutes
                                                                : TextTime));
}

void TFormChart::UpdateGuideLines()
{
    // The type held, never read from the ECU here.
    TQorNumber* probe = table_.Number("TIPO_SONDA_LAMBDA");
    const TLambdaThresholds thresholds =
        LambdaBandThresholds(probe ? static_cast<int>(std::lround(probe->ConvertValueToUser(probe->Value()))) : 0);
    // The lines span only the current range, so every range change redraws them.
    const double low = timeAxis_->min();
    const double high = timeAxis_->max();
    guideLines_[0]->replace({QPointF(low, thresholds.low), QPointF(high, thresholds.low)});
    guideLines_[1]->replace({QPointF(low, thresholds.high), QPointF(high, thresholds.high)});
}

bool TFormChart::StartRecording(const std::filesystem::path& file)
{
    const bool started = recorder_.Start(GetTickCount(), file);
    // The state is shown before any message, so the buttons are already right while the message
    // box is open.
    ShowRecordingState();
    if (!started)
        dialogs_.ShowMessage(this, Text(TextCannotRecord) + '\n' + QString::fromStdString(recorder_.Failure()),
                             Text(TextDatalog), TMessageIcon::Error);
    return started;
}

void TFormChart::StopRecording()
{
    recorder_.Stop();
    ShowRecordingState();
}

void TFormChart::ToggleRecording()
{
    if (Recording())
        StopRecording();
    else
        StartRecording();
}

void TFormChart::ShowRecordingState()
{
    const bool recording = Recording();
    recordButton_->setText(Text(recording ? TextStopRecording : TextRecord));
    recordToButton_->setEnabled(!recording);
    // The label's text is always updated, but it is visible only while recording.
    recordingLabel_->setText(QStringLiteral("\u25CF REC  ")
                             + QFileInfo(QString::fromStdString(recorder_.File().string())).fileName());
    recordingLabel_->setToolTip(QString::fromStdString(recorder_.File().string()));
    recordingLabel_->setVisible(recording);
    // The observer is told on every call, even when the state has not changed.
    if (recordingObserver_)
        recordingObserver_(recording);
}

void TFormChart::SetRecordingObserver(std::function<void(bool recording)> observer)
{
    recordingObserver_ = std::move(observer);
}

void TFormChart::AskRecordingFile()
{
    const QString name = dialogs_.SaveFileName(
        this, {QString::fromStdString(TLiveRecorder::Folder().string()), Text(TextLogFilter), QStringLiteral("csv")});
    // An empty name means the dialog was cancelled; encodeName gives the local 8-bit form of the
    // path.
    if (!name.isEmpty())
        StartRecording(std::filesystem::path(QFile::encodeName(name).toStdString()));
}

void TFormChart::AskLogFile()
{
    const QString name = dialogs_.OpenFileName(
        this, {QString::fromStdString(TLiveRecorder::Folder().string()), Text(TextLogFilter), QStringLiteral("csv")});
    if (!name.isEmpty())
        OpenLog(name);
}

void TFormChart::SetPaused(bool paused)
{
    paused_ = paused;
    pauseButton_->setText(Text(paused_ ? TextResume : TextPause));
    stateLabel_->setText(paused_ ? Text(TextPaused) : QString());
    // Resuming draws at once whatever arrived while paused, without waiting for the timer.
    if (!paused_)
        Redraw();
}

bool TFormChart::OpenLog(const QString& file)
{
    TLiveLog log;
    // A log that cannot be read changes nothing in the view.
    if (!log.Read(std::filesystem::path(QFile::encodeName(file).toStdString()))) {
        dialogs_.ShowMessage(this, Text(TextCannotOpen) + '\n' + QString::fromStdString(log.Failure()),
                             Text(TextDatalog), TMessageIcon::Error);
        return false;
    }
    // The log under review goes before the next is laid out.
    samples_ = TDatalogSamples();
    samples_ = TDatalogSamples(std::move(log));
    // A width of 0 makes DrawLog build new reductions for this log.
    reducedWidth_ = 0;
    reviewing_ = true;
    logLength_ = samples_.Length();
    // A 30 s log with a 60 s window shows 0 to 30, and an empty log shows 0 to 0.1.
    logSpan_ = std::max(MinLogSpan, std::min<double>(WindowSeconds, logLength_));
    // Pause has no meaning while a log is under review.
    pauseButton_->setEnabled(false);
    liveButton_->setEnabled(true);
    logName_ = QFileInfo(file).fileName();
    ShowLogName();
    scrollBar_->show();
    chartView_->setRubberBand(QChartView::HorizontalRubberBand);
    // The range's change draws the log.
    if (timeAxis_->min() == 0 && timeAxis_->max() == logSpan_)
        ShowLogRange();
    else
        timeAxis_->setRange(0, logSpan_);
    return true;
}

void TFormChart::ShowLogRange()
{
    // A mouse zoom is along time only.
    ResetValueRanges();
    ShowLogSpan();
    DrawLog();
}

void TFormChart::ShowLogName()
{
    const long bad = samples_.Log().BadLines();
    stateLabel_->setText(bad == 0 ? logName_
                         : bad == 1 ? logName_ + QStringLiteral("  ") + Text(TextOneBadLine)
                                    : logName_ + QStringLiteral("  ") + Text(TextBadLines).arg(bad));
}

void TFormChart::DrawLog()
{
    const double min = timeAxis_->min();
    const double max = timeAxis_->max();
    // The view's width, not the plot's, which changes with the marks' labels:
    // a scroll keeps the zoom level.
    const double columns = std::max(100, chartView_->width());
    // One line before and after the span, so that the lines leave its edges.
    const std::size_t first = std::max<std::size_t>(samples_.LineAt(min), 1) - 1;
    const std::size_t last = std::min(samples_.Size(), samples_.LineAt(max) + 1);
    // An 800-pixel view is reduced once more than 3200 lines are in range.
    const bool reduce = static_cast<double>(last - first) > LinesPerColumnToReduce * columns;
    // The seconds covered by one pixel column, which is the stretch width for Reduce.
    const double width = (max - min) / columns;
    // Reductions cover the whole log and are kept while the width stays the same, so scrolling at
    // one zoom level does not rebuild them.
    if (reduce && width != reducedWidth_) {
        for (std::size_t i = 0; i < reduced_.size(); ++i)
            reduced_[i] = samples_.Reduce(samples_.Log().Column(SeriesSetups[i].liveValue), 0, samples_.Size(), width);
        reducedWidth_ = width;
    } else if (!reduce && reducedWidth_ != 0) {
        for (auto& ranges : reduced_)
            ranges = {};
        reducedWidth_ = 0;
    }
    for (std::size_t i = 0; i < series_.size(); ++i)
        if (series_[i]->isVisible())
            series_[i]->replace(reduce ? ReducedLogPoints(i, width) : LogPoints(i, first, last));
}

QList<QPointF> TFormChart::LogPoints(std::size_t series, std::size_t first, std::size_t last) const
{
    QList<QPointF> points;
    // A log without this column draws nothing for the series.
    const int column = samples_.Log().Column(SeriesSetups[series].liveValue);
    if (column < 0)
        return points;
    const std::vector<float>& values = samples_.Log().Values(column);
    points.reserve(static_cast<qsizetype>(last - first));
    // NaN lines ("n/a") leave no point.
    for (std::size_t n = first; n < last; ++n)
        if (!std::isnan(values[n]))
            points.append(QPointF(samples_.Seconds()[n], static_cast<double>(values[n])));
    return points;
}

QList<QPointF> TFormChart::ReducedLogPoints(std::size_t series, double width) const
{
    // Each stretch a stroke from its smallest to its largest value.
    const std::vector<TDatalogSamples::TRange>& ranges = reduced_[series];
    const auto byStart = [](const TDatalogSamples::TRange& range, double seconds) { return range.seconds < seconds; };
    // Starts two widths before the view and ends a width after it, so the strokes at both edges
    // are drawn.
    const auto from = std::lower_bound(ranges.begin(), ranges.end(), timeAxis_->min() - 2 * width, byStart);
    const auto to = std::lower_bound(from, ranges.end(), timeAxis_->max() + width, byStart);
    QList<QPointF> points;
    points.reserve(2 * (to - from));
    for (auto range = from; range != to; ++range) {
        // Two points at the stretch's middle draw a vertical stroke, and the line series joins
        // each stroke to the next.
        const double x = range->seconds + width / 2;
        points.append(QPointF(x, static_cast<double>(range->min)));
        points.append(QPointF(x, static_cast<double>(range->max)));
    }
    return points;
}

void TFormChart::ShowLive()
{
    reviewing_ = false;
    samples_ = TDatalogSamples();
    for (auto& ranges : reduced_)
        ranges = {};
    reducedWidth_ = 0;
    logName_.clear();
    scrollBar_->hide();
    chartView_->setRubberBand(QChartView::NoRubberBand);
    pauseButton_->setEnabled(true);
    liveButton_->setEnabled(false);
    // Restores the pause text and the button for the live view, and draws at once if not paused.
    SetPaused(paused_);
    // Each series is shown again from its box, which refills it from the live points.
    for (int i = 0; i < SeriesCount; ++i)
        SetSeriesShown(static_cast<TSeries>(i), checkBoxes_[static_cast<std::size_t>(i)]->isChecked());
    // Forces Redraw to copy the deques now, even if no packet has come since.
    dirty_ = true;
    Redraw();
}

void TFormChart::ShowLogSpan()
{
    // The axis may have been zoomed with the mouse: the scroll bar follows it.
    logSpan_ = std::max(MinLogSpan, timeAxis_->max() - timeAxis_->min());
    // Blocked so that setting the bar does not move the axis back through valueChanged.
    const QSignalBlocker blocker(scrollBar_);
    // The bar's maximum is the last start that still fits the span, in milliseconds.
    scrollBar_->setRange(0, ScrollMs(logLength_ - logSpan_));
    scrollBar_->setPageStep(ScrollMs(logSpan_));
    // A key step is a tenth of the span, but never less than 1 ms.
    scrollBar_->setSingleStep(std::max(1, ScrollMs(logSpan_ / 10)));
    scrollBar_->setValue(ScrollMs(timeAxis_->min()));
}

void TFormChart::ZoomLog(double factor)
{
    if (!reviewing_)
        return;
    const double middle = (timeAxis_->min() + timeAxis_->max()) / 2;
    const double span = std::clamp(logSpan_ * factor, MinLogSpan, std::max(MinLogSpan, logLength_));
    // The view is kept inside the log: length 100, span 20 and middle 95 give a start of 80, not
    // 85.
    const double start = std::clamp(middle - span / 2, 0.0, std::max(0.0, logLength_ - span));
    timeAxis_->setRange(start, start + span);
}

void TFormChart::ScrollLog(int steps)
{
    // setValue clamps to the bar's range, and the bar's valueChanged then moves the axis.
    if (reviewing_)
        scrollBar_->setValue(scrollBar_->value() + steps * scrollBar_->singleStep());
}

QString TFormChart::Text(int n) const
{
    return QString::fromStdString(table_.Text(n));
}
