// The live chart: lambda voltage (with the lambda lamps' switching voltages
// as guide lines), engine speed, throttle voltage, actuator position and
// coolant temperature over a sliding window of time, fed by the refresher's
// packets after the live values took them (it never reads the ECU itself).
// It keeps the datalog too, which goes on while the chart is paused or
// closed, and opens a saved log for review, scrollable and zoomable in time.
#pragma once

#include "app/chart/IChartWindow.h"
#include "app/chart/TDatalogSamples.h"
#include "device/TLiveRecorder.h"

#include <QDialog>
#include <QPointF>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>

class IDialogs;
class QChart;
class QChartView;
class QCategoryAxis;
class QCheckBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QScrollBar;
class QTimer;
class QValueAxis;
class TQorPacketData;
class TSerialDataModule;

class TFormChart final : public QDialog, public IChartWindow {
    Q_OBJECT
public:
    enum TSeries : int { Lambda, Speed, Throttle, Actuator, Temperature, SeriesCount };
    // The live view's span of time.
    static constexpr int WindowSeconds = 60;
    // Points reach the screen this often at most, whatever the packet rate.
    static constexpr int RedrawMs = 500;

    TFormChart(TSerialDataModule& table, IDialogs& dialogs);
    ~TFormChart() override;

    // Shows the chart modally over `owner` (the main or the configuration
    // window), with the refresher running meanwhile.
    int Open(QWidget& owner) override;
    void ApplyLanguage();

    // Starts the datalog in `file`, or in a new file of the log folder; a
    // failure is shown and the live view goes on.
    bool StartRecording(const std::filesystem::path& file = {});
    void StopRecording();
    void ToggleRecording() override;
    bool Recording() const override { return recorder_.Recording(); }
    void SetRecordingObserver(std::function<void(bool recording)> observer) override;
    const TLiveRecorder& Recorder() const { return recorder_; }

    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Shows a saved log instead of the live values; a failure is shown and
    // the view stays as it was.
    bool OpenLog(const QString& file);
    // Back from a log to the live values.
    void ShowLive();
    bool Reviewing() const { return reviewing_; }

    // Packets taken since the chart was created.
    long Packets() const { return packets_; }
    QLineSeries& Series(TSeries series) const { return *series_[static_cast<std::size_t>(series)]; }
    QCheckBox& SeriesCheckBox(TSeries series) const { return *checkBoxes_[static_cast<std::size_t>(series)]; }
    // Marks named in hours, minutes and seconds on a long log.
    QCategoryAxis& TimeAxis() const { return *timeAxis_; }
    QLabel& RecordingIndicator() const { return *recordingLabel_; }
    // Puts what arrived since the last redraw on the screen; the redraw timer
    // calls it while the live view runs.
    void Redraw();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    void CreateChart();
    void CreateShortcuts();
    void TakePacket();
    void SetSeriesShown(TSeries series, bool shown);
    void ResetValueRanges();
    void UpdateAxesShown();
    void UpdateGuideLines();
    void UpdateTimeMarks();
    void ShowLogRange();
    void DrawLog();
    QList<QPointF> LogPoints(std::size_t series, std::size_t first, std::size_t last) const;
    QList<QPointF> ReducedLogPoints(std::size_t series, double width) const;
    void ShowLogName();
    void ShowRecordingState();
    void ShowLogSpan();
    void ZoomLog(double factor);
    void ScrollLog(int steps);
    void AskRecordingFile();
    void AskLogFile();
    QString Text(int n) const;

    TSerialDataModule& table_;
    IDialogs& dialogs_;
    TLiveRecorder recorder_;
    std::function<void(bool recording)> recordingObserver_;
    std::array<TQorPacketData*, SeriesCount> liveValues_{};
    // The last WindowSeconds of every series, in seconds from the first packet.
    std::array<std::deque<QPointF>, SeriesCount> points_;
    std::uint32_t firstTick_ = 0;
    long packets_ = 0;
    bool dirty_ = false;
    bool paused_ = false;
    bool reviewing_ = false;
    bool refresherWasEnabled_ = false;
    TDatalogSamples samples_;
    // The log drawn at the zoom level of stretches this wide, made once per
    // level; empty while few enough lines are in view to draw them all.
    double reducedWidth_ = 0;
    std::array<std::vector<TDatalogSamples::TRange>, SeriesCount> reduced_;
    QString logName_;
    // The log's visible span in seconds.
    double logSpan_ = WindowSeconds;
    double logLength_ = 0;

    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    std::array<QLineSeries*, SeriesCount> series_{};
    std::array<QCheckBox*, SeriesCount> checkBoxes_{};
    std::array<QLineSeries*, 2> guideLines_{};
    QCategoryAxis* timeAxis_ = nullptr;
    QValueAxis* voltsAxis_ = nullptr;
    QValueAxis* speedAxis_ = nullptr;
    QValueAxis* actuatorAxis_ = nullptr;
    QValueAxis* temperatureAxis_ = nullptr;
    QPushButton* pauseButton_ = nullptr;
    QPushButton* recordButton_ = nullptr;
    QPushButton* recordToButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* liveButton_ = nullptr;
    QLabel* recordingLabel_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QTimer* redrawTimer_ = nullptr;
};
