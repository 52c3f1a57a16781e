// The chart module's entry point, looked up by name when the chart is first
// asked for.
#include "app/chart/TFormChart.h"

extern "C" IChartWindow* VqpCreateChartWindow(TSerialDataModule& table, IDialogs& dialogs)
{
    return new TFormChart(table, dialogs);
}
