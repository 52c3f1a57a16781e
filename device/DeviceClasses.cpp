/*
 * Registers TSerialDataModule with the registry by its name alone.
 */
#include "device/DeviceClasses.h"

void RegisterDeviceClasses(TClassRegistry& classes)
{
    TClassInfo table;
    table.name = "TSerialDataModule";
    classes.Register(std::move(table));
}
