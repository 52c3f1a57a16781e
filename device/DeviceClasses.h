// Makes the device table's own class known to stored forms.
#pragma once

#include "platform/TClassRegistry.h"

// The table is only ever the root of its form, so forms cannot create one.
void RegisterDeviceClasses(TClassRegistry& classes);
