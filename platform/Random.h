// Random bytes for keys. The operating system supplies them; tests install a
// source they control.
#pragma once

#include <cstdint>
#include <span>

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // Fills every byte, or returns false.
    virtual bool Fill(std::span<std::uint8_t> bytes) = 0;
};

IRandomSource& RandomSource();
// Installs `source` for the whole process; nullptr puts the system's back.
void SetRandomSource(IRandomSource* source);

inline bool RandomBytes(std::span<std::uint8_t> bytes) { return RandomSource().Fill(bytes); }
