// The user's number format as the desktop reports it; tests override it.
#pragma once

// The decimal separator of the user's locale ('.' or ',').
char DecimalSeparator();
// Replaces the separator; '\0' returns to the locale's own.
void SetDecimalSeparatorOverride(char separator);
