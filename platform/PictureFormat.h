// Numbers in a digit picture such as "0.00 V" or "###0 RPM".
#pragma once

#include <string>
#include <string_view>

// "0" is a digit always shown, "#" a digit shown only when significant, the
// first "." stands for the locale's decimal separator and fixes the number of
// decimals; every other character is printed as it stands. The value is
// rounded half away from zero to the picture's decimals; integer digits that
// have no place of their own go in front of the first one. An empty picture
// gives the general number text.
std::string FormatPicture(double value, std::string_view picture);
