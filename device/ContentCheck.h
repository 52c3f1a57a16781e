// Configuration files this program writes begin with a section that other
// programs skip: the length and SHA-256 digest of the text after it. A file
// cut short or damaged on its way is then told from a good one; a file
// without the section (written by another program) is taken as it is.
#pragma once

#include "storage/TTextBlock.h"

#include <filesystem>
#include <string>
#include <string_view>

constexpr std::string_view ContentCheckSection = "VERIFICA";

// `plain` with the check section in front of it.
std::string WithContentCheck(std::string_view plain);

// False, with the reason in `why`, when `plain` carries a check section that
// its text does not match. True for a text without one.
bool ContentCheckHolds(std::string_view plain, std::string& why);

// Deciphers the configuration file `fileName` into `block` and checks its
// content. False, with the reason naming the file in `why`, when the
// container cannot be read or its check fails.
bool ReadConfigurationFile(const std::filesystem::path& fileName, TTextBlock& block, std::string& why);
