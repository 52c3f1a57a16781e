// The binary spelling of a stored form (the form resources): the signature
// "TPF0", then each object as its class name and name (length-prefixed), its
// properties as name and tagged value, a 0 byte, its children and a 0 byte.
#pragma once

#include "platform/FormValue.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

bool ParseBinaryForm(std::span<const std::uint8_t> data, TFormObject& form, std::string& error);
// False when a name or identifier is longer than 255 bytes.
bool FormatBinaryForm(const TFormObject& form, std::vector<std::uint8_t>& data, std::string& error);
