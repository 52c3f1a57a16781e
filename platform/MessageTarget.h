// Synchronous message delivery to controls, as a window procedure would get it.
#pragma once

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The program's private message range (the link messages are in link/EcuLinkAbi.h).
constexpr unsigned WM_APP_FIRST = 0x8000;
constexpr unsigned WM_DATACHANGED = 0x8173;
constexpr unsigned WM_CHANGEDATADIM = 0x8175;
constexpr unsigned WM_DATAAVAILABLE = 0x8178;

class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    // Handles the message before returning, on the caller's thread.
    virtual LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) = 0;
};
