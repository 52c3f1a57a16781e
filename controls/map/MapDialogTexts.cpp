/*
 * Builds the key=text lines of two map dialogs, the value dialog and the breakpoint dialog. Each
 * key is paired with a text number looked up through the given source. Both dialogs use the same
 * OK and Cancel texts.
 */
#include "controls/map/MapDialogTexts.h"

#include <utility>

namespace {
constexpr int TextValueCaption = 370;
constexpr int TextOk = 371;
constexpr int TextCancel = 372;
constexpr int TextMode = 373;
constexpr int TextAbsolute = 374;
constexpr int TextRelative = 375;
constexpr int TextPercentage = 376;
constexpr int TextValuesNotWritten = 377;
constexpr int TextBreakpointCaption = 378;
constexpr int TextBreakpoint = 379;
constexpr int TextBreakpoints = 380;
constexpr int TextOrderError = 381;
constexpr int TextBreakpointsNotWritten = 382;

// Gives one line per pair, in the order given. {"ButtonOk", 371} yields "ButtonOk=" followed by
// whatever text(371) returns.
QStringList Lines(const TTextSource& text, std::initializer_list<std::pair<const char*, int>> names)
{
    QStringList lines;
    for (const auto& [name, number] : names)
        lines << QString::fromLatin1(name) + QLatin1Char('=') + text(number);
    return lines;
}
} // namespace

QStringList ValueDialogLines(const TTextSource& text)
{
    return Lines(text, {{"Caption", TextValueCaption},
                        {"ButtonOk", TextOk},
                        {"ButtonCancel", TextCancel},
                        {"GroupMode", TextMode},
                        {"Mode1", TextAbsolute},
                        {"Mode2", TextRelative},
                        {"Mode3", TextPercentage},
                        {"WriteError", TextValuesNotWritten}});
}

QStringList BreakpointDialogLines(const TTextSource& text)
{
    return Lines(text, {{"Caption", TextBreakpointCaption},
                        {"ButtonOk", TextOk},
                        {"ButtonCancel", TextCancel},
                        {"RefLabel", TextBreakpoint},
                        {"RefTitle", TextBreakpoints},
                        {"SortError", TextOrderError},
                        {"WriteError", TextBreakpointsNotWritten}});
}
