// Makes the link layer's classes known to stored forms.
#pragma once

#include "platform/TClassRegistry.h"

void RegisterLinkClasses(TClassRegistry& classes);
