// Makes the parameter model's classes known to stored forms.
#pragma once

#include "platform/TClassRegistry.h"

void RegisterParamClasses(TClassRegistry& classes);
