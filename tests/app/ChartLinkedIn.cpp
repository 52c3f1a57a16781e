/*
 * Gives the program a factory that builds the linked-in chart form.
 */
#include "app/chart/TFormChart.h"
#include "tests/app/AppFixture.h"

TChartWindowFactory LinkedChartFactory()
{
    return [](TSerialDataModule& table, IDialogs& dialogs) { return std::make_unique<TFormChart>(table, dialogs); };
}
