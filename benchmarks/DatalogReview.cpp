// The review of a datalog in the live chart, as a user opens and looks
// through it: the processor time of opening it until it is drawn, the
// resident memory it took at most, and the processor time of each zoom and
// scroll step until drawn (zooming out by halves to the whole log and back in, scrolling
// at every level). scripts/datalog-benchmark.sh makes a log and sets these
// figures beside awk reading the same file.
// Usage: datalog_review LOG.csv   (on the offscreen platform)
#include "app/TDialogs.h"
#include "app/chart/TFormChart.h"
#include "device/TSerialDataModule.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QScrollBar>
#include <QValueAxis>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tells what went wrong instead of waiting for a click.
class TPrintingDialogs final : public IDialogs {
public:
    void ShowMessage(QWidget*, const QString& text, const QString&, TMessageIcon) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    QString SaveFileName(QWidget*, const TFileDialogSetup&) override { return {}; }
    QString OpenFileName(QWidget*, const TFileDialogSetup&) override { return {}; }
    bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
    bool ConfirmDespite(QWidget*, const QString&, const QString&, const TButtonTexts&) override { return false; }
    TUnsavedAnswer AskUnsaved(QWidget*, const QString&, const QString&, const TButtonTexts&) override
    {
        return TUnsavedAnswer::Cancel;
    }
    int Exec(QDialog& dialog) override { return dialog.result(); }
};

double ProcessorSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// A field of /proc/self/status in KiB.
long StatusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The peak of the resident memory starts again from now.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Everything the step asked for on the screen.
void Draw(TFormChart& chart)
{
    QCoreApplication::processEvents();
    chart.grab();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG.csv\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    std::string error;
    const std::unique_ptr<TSerialDataModule> table = TSerialDataModule::Create({}, error);
    if (!table) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TPrintingDialogs dialogs;
    TFormChart chart(*table, dialogs);
    chart.resize(800, 600);
    chart.show();
    Draw(chart);

    const long before = StatusKb("VmRSS");
    ResetPeakMemory();
    const double start = ProcessorSeconds();
    if (!chart.OpenLog(QString::fromLocal8Bit(argv[1])))
        return 1;
    Draw(chart);
    const double open = ProcessorSeconds() - start;
    const long peak = StatusKb("VmHWM");

    QValueAxis& axis = chart.TimeAxis();
    const QScrollBar& scrollBar = *chart.findChild<QScrollBar*>(QStringLiteral("LogScrollBar"));
    const double length = (scrollBar.maximum() + scrollBar.pageStep()) / 1000.0;
    std::vector<double> steps;
    const auto step = [&](double from, double span) {
        const double begin = ProcessorSeconds();
        axis.setRange(from, from + span);
        Draw(chart);
        steps.push_back(ProcessorSeconds() - begin);
    };
    const auto scrollAround = [&](double span) {
        for (int i = 0; i < 3; ++i)
            step(std::max(0.0, std::min(length - span, length / 2 - span / 2 + i * span / 10)), span);
    };
    double span = axis.max() - axis.min();
    std::vector<double> spans;
    for (; span < length; span = std::min(length, span * 2)) {
        spans.push_back(span);
        step(std::max(0.0, length / 2 - span), span * 2);
        scrollAround(span * 2);
    }
    for (auto in = spans.rbegin(); in != spans.rend(); ++in) {
        step(std::max(0.0, length / 2 - *in / 2), *in);
        scrollAround(*in);
    }
    std::printf("open_cpu_s %.3f\nmemory_mb %.1f\nsteps %zu\nstep_max_s %.4f\nstep_median_s %.4f\n", open,
                static_cast<double>(peak - before) / 1024, steps.size(),
                steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end()), Median(steps));
    return 0;
}
