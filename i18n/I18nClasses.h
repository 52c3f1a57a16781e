// Makes the translator known to stored forms.
#pragma once

#include "platform/TClassRegistry.h"

void RegisterI18nClasses(TClassRegistry& classes);
