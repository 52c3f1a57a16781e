// The text spelling of a stored form:
//   object Name: TClass
//     Property = value
//     object Child: TClass
//     end
//   end
// Values are integers (decimal or $hex), floats, 'strings' (with '' and #n),
// identifiers, [sets] and (lists).
#pragma once

#include "platform/FormValue.h"

#include <string>
#include <string_view>

bool ParseTextForm(std::string_view text, TFormObject& form, std::string& error);
std::string FormatTextForm(const TFormObject& form);
