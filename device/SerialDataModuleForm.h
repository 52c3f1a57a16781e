// The stored form of the device table, as compiled into the program.
#pragma once

#include <string_view>

std::string_view SerialDataModuleForm();
