// Draws the resource library's pictures and writes them as C++ tables: the
// application icon, the about-box banner and one flag per language button.
//
//   MakePictures OUTPUT
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Alpha defaults to 255, so a colour written with three values is opaque.
struct TColor {
    std::uint8_t r, g, b, a = 255;
};

constexpr TColor Transparent{0, 0, 0, 0};
constexpr TColor White{255, 255, 255};
constexpr TColor DarkBlue{0, 0, 155}; // the windows' text colour
constexpr TColor NightBlue{0, 0, 70};
constexpr TColor Yellow{255, 204, 0};
constexpr TColor FrameGrey{64, 64, 64};

// A width × height grid of RGBA pixels, row by row, that shapes are composited onto with
// fractional coverage for soft edges.
class TCanvas {
public:
    TCanvas(int width, int height, TColor fill)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill)
    {
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Paints `color` over the pixel with the given coverage (0 to 1).
    void Blend(int x, int y, TColor color, double coverage)
    {
        // Pixels off the canvas are skipped, so shapes may run past the edges; zero or negative
        // coverage changes nothing.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
            return;
        TColor& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
        // Source-over with straight alpha: a is the new colour's share, under what shows of the
        // old pixel, out the resulting alpha. Half coverage of White on opaque black gives a =
        // 0.5, under = 0.5, out = 1, each channel lround(127.5) = 128.
        const double a = std::min(coverage, 1.0) * color.a / 255.0;
        const double under = p.a / 255.0 * (1 - a);
        const double out = a + under;
        const auto mix = [&](std::uint8_t top, std::uint8_t bottom) {
            return static_cast<std::uint8_t>(std::lround((top * a + bottom * under) / out));
        };
        p = {mix(color.r, p.r), mix(color.g, p.g), mix(color.b, p.b),
             static_cast<std::uint8_t>(std::lround(out * 255))};
    }

    // Half-open: columns x0 to x1 - 1 and rows y0 to y1 - 1, at full coverage, so the colour's own
    // alpha still applies.
    void FillRect(int x0, int y0, int x1, int y1, TColor color)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Blend(x, y, color, 1);
    }

    // Every pixel whose centre lies within `halfWidth` of the segment, with
    // a one-pixel soft edge.
    void Line(double ax, double ay, double bx, double by, double halfWidth, TColor color)
    {
        const double dx = bx - ax;
        const double dy = by - ay;
        const double lengthSquared = dx * dx + dy * dy;
        // Every pixel of the canvas is tested, not just those near the segment.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const double px = x + 0.5 - ax;
                const double py = y + 0.5 - ay;
                // Projects the pixel centre onto the segment, clamped to its ends, so the stroke
                // ends are rounded.
                const double t = std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0);
                const double distance = std::hypot(px - t * dx, py - t * dy);
                // Full coverage up to halfWidth - 0.5 from the segment, falling to none at
                // halfWidth + 0.5; with halfWidth 2.5 a centre 2.8 away gets 0.2.
                Blend(x, y, color, halfWidth + 0.5 - distance);
            }
    }

    void Disc(double cx, double cy, double radius, TColor color)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                Blend(x, y, color, radius + 0.5 - std::hypot(x + 0.5 - cx, y + 0.5 - cy));
    }

    // Four bytes per pixel, r, g, b, a, rows from the top: the layout TPictureEntry points to and
    // ButtonGlyph reads back.
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> bytes;
        for (const TColor& p : pixels_)
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        return bytes;
    }

private:
    int width_;
    int height_;
    std::vector<TColor> pixels_;
};

// A 5 x 7 pixel font with the letters the banner uses.
struct TGlyph {
    char c;
    // Seven rows top to bottom, five characters each; '#' is ink.
    std::array<const char*, 7> rows;
};

constexpr TGlyph Font[] = {
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
};

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;

int TextWidth(std::string_view text, int scale)
{
    // Each character takes its glyph plus one blank column, less the blank after the last:
    // "VQP418" at scale 4 is 6 × 6 × 4 - 4 = 140 pixels.
    return static_cast<int>(text.size()) * (GlyphWidth + 1) * scale - scale;
}

// Each '#' becomes a scale × scale block; a space only advances. A character not in Font ends the
// drawing with a message and false, with the characters before it already drawn.
bool DrawText(TCanvas& canvas, int x, int y, std::string_view text, int scale, TColor color)
{
    for (const char c : text) {
        if (c != ' ') {
            const auto glyph = std::find_if(std::begin(Font), std::end(Font),
                                            [c](const TGlyph& g) { return g.c == c; });
            if (glyph == std::end(Font)) {
                std::cerr << "MakePictures: no glyph for '" << c << "'\n";
                return false;
            }
            for (int row = 0; row < GlyphHeight; ++row)
                for (int col = 0; col < GlyphWidth; ++col)
                    if (glyph->rows[static_cast<std::size_t>(row)][col] == '#')
                        canvas.FillRect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                        y + (row + 1) * scale, color);
        }
        x += (GlyphWidth + 1) * scale;
    }
    return true;
}

// The Greek lambda of the lambda probe, in a box of the given size at (x, y).
void DrawLambda(TCanvas& canvas, double x, double y, double size, double halfWidth, TColor color)
{
    // Both strokes are placed in fractions of the box: the long one from upper left to lower
    // right, the short leg from its middle down to the lower left.
    canvas.Line(x + 0.25 * size, y + 0.1 * size, x + 0.8 * size, y + 0.9 * size, halfWidth, color);
    canvas.Line(x + 0.52 * size, y + 0.5 * size, x + 0.2 * size, y + 0.9 * size, halfWidth, color);
}

TCanvas Icon()
{
    // Dark blue disc, a white band between radius 18 and 20, dark blue inside, the lambda in the
    // 32-pixel box from (8, 8).
    TCanvas icon(48, 48, Transparent);
    icon.Disc(24, 24, 23, DarkBlue);
    icon.Disc(24, 24, 20, White);
    icon.Disc(24, 24, 18, DarkBlue);
    DrawLambda(icon, 8, 8, 32, 2.5, Yellow);
    return icon;
}

bool AboutBanner(TCanvas& banner)
{
    for (int y = 0; y < banner.Height(); ++y) {
        // t runs from 0 on the top row to 1 on the bottom, shading DarkBlue into NightBlue; on row
        // 40 of 81, t = 0.5 and blue is lround(155 - 85 × 0.5) = 113.
        const double t = static_cast<double>(y) / (banner.Height() - 1);
        const auto shade = [t](std::uint8_t top, std::uint8_t bottom) {
            return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * t));
        };
        banner.FillRect(0, y, banner.Width(), y + 1,
                        {shade(DarkBlue.r, NightBlue.r), shade(DarkBlue.g, NightBlue.g),
                         shade(DarkBlue.b, NightBlue.b)});
    }
    // The emblem sits left of x = 80, where the text area starts.
    banner.Disc(40, 40, 30, White);
    banner.Disc(40, 40, 27, DarkBlue);
    DrawLambda(banner, 18, 18, 44, 3.5, Yellow);

    const std::string_view title = "VQP418";
    const std::string_view subtitle = "LAMBDA INTERFACE";
    const int textLeft = 80;
    const int textWidth = banner.Width() - textLeft;
    const int titleScale = 4;
    // A two-pixel yellow rule between title (rows 14 to 41) and subtitle (from row 58), inset 8
    // pixels each side.
    banner.FillRect(textLeft + 8, 49, banner.Width() - 8, 51, Yellow);
    // Centred in the 169 columns right of textLeft: the title, 140 wide, starts at 80 + 29 / 2 =
    // 94; "LAMBDA INTERFACE", 95 wide, at 80 + 74 / 2 = 117. && skips the subtitle when the title
    // fails.
    return DrawText(banner, textLeft + (textWidth - TextWidth(title, titleScale)) / 2, 14, title,
                    titleScale, White)
        && DrawText(banner, textLeft + (textWidth - TextWidth(subtitle, 1)) / 2, 58, subtitle, 1,
                    White);
}

// Flags on a 55 x 55 button glyph: a 3 by 2 flag with a thin frame,
// centred on a transparent square.
constexpr int ButtonSide = 55;
constexpr int FlagWidth = 51;
constexpr int FlagHeight = 34;

enum class TStripes { Vertical, Horizontal };

// Splits the flag's width or height by the stripes' shares. Each boundary comes from the running
// sum of shares, so stripes meet without gaps and the last ends at the edge: shares 1, 2, 1 over
// 34 rows give rows 0–7, 8–24, 25–33.
TCanvas StripedFlag(TStripes direction, const std::vector<std::pair<TColor, int>>& stripes)
{
    TCanvas flag(FlagWidth, FlagHeight, White);
    int total = 0;
    for (const auto& stripe : stripes)
        total += stripe.second;
    const int length = direction == TStripes::Vertical ? FlagWidth : FlagHeight;
    int done = 0;
    for (const auto& [color, share] : stripes) {
        const int from = done * length / total;
        done += share;
        const int to = done * length / total;
        if (direction == TStripes::Vertical)
            flag.FillRect(from, 0, to, FlagHeight, color);
        else
            flag.FillRect(0, from, FlagWidth, to, color);
    }
    return flag;
}

TCanvas UnionFlag()
{
    // The white diagonals go under narrower red ones, then a white cross 11 pixels wide (columns
    // 20–30, rows 12–22) under a red one 7 wide (columns 22–28, rows 14–20).
    const TColor blue{1, 33, 105};
    const TColor red{200, 16, 46};
    TCanvas flag(FlagWidth, FlagHeight, blue);
    flag.Line(0, 0, FlagWidth, FlagHeight, 3.5, White);
    flag.Line(0, FlagHeight, FlagWidth, 0, 3.5, White);
    flag.Line(0, 0, FlagWidth, FlagHeight, 1.2, red);
    flag.Line(0, FlagHeight, FlagWidth, 0, 1.2, red);
    flag.FillRect(FlagWidth / 2 - 5, 0, FlagWidth / 2 + 6, FlagHeight, White);
    flag.FillRect(0, FlagHeight / 2 - 5, FlagWidth, FlagHeight / 2 + 6, White);
    flag.FillRect(FlagWidth / 2 - 3, 0, FlagWidth / 2 + 4, FlagHeight, red);
    flag.FillRect(0, FlagHeight / 2 - 3, FlagWidth, FlagHeight / 2 + 4, red);
    return flag;
}

TCanvas ButtonGlyph(const TCanvas& flag)
{
    // left = 2 and top = 10; the grey rectangle reaches one pixel past the flag on every side, and
    // the flag drawn over it leaves a one-pixel frame.
    TCanvas glyph(ButtonSide, ButtonSide, Transparent);
    const int left = (ButtonSide - FlagWidth) / 2;
    const int top = (ButtonSide - FlagHeight) / 2;
    glyph.FillRect(left - 1, top - 1, left + FlagWidth + 1, top + FlagHeight + 1, FrameGrey);
    const std::vector<std::uint8_t> bytes = flag.Bytes();
    for (int y = 0; y < FlagHeight; ++y)
        for (int x = 0; x < FlagWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * FlagWidth + x) * 4);
            // The colour is rebuilt from r, g, b only, so it is drawn opaque whatever the flag's
            // alpha was.
            glyph.Blend(left + x, top + y, {bytes[i], bytes[i + 1], bytes[i + 2]}, 1);
        }
    return glyph;
}

// In the order of the language library's languages: Italian, English,
// German, French, Spanish.
std::vector<TCanvas> LanguageFlags()
{
    // main numbers these from 10010 in this order, so the order must stay that of the language
    // library.
    return {
        StripedFlag(TStripes::Vertical, {{{0, 146, 70}, 1}, {White, 1}, {{206, 43, 55}, 1}}),
        UnionFlag(),
        StripedFlag(TStripes::Horizontal, {{{0, 0, 0}, 1}, {{221, 0, 0}, 1}, {{255, 206, 0}, 1}}),
        StripedFlag(TStripes::Vertical, {{{0, 35, 149}, 1}, {White, 1}, {{237, 41, 57}, 1}}),
        StripedFlag(TStripes::Horizontal, {{{170, 21, 27}, 1}, {{241, 191, 0}, 2}, {{170, 21, 27}, 1}}),
    };
}

struct TEntry {
    // Written into the table verbatim as source text, so it must be a name the file including
    // Pictures.inc can see.
    const char* kind;
    int id;
    TCanvas picture;
};

// One byte array per entry, named Picture plus its id, 24 values to a line, then the Pictures
// table pointing at them; two entries with the same id would give two arrays of one name.
std::string Table(const std::vector<TEntry>& entries)
{
    std::ostringstream out;
    out << "// Generated by MakePictures; edit that program.\n";
    for (const auto& entry : entries) {
        out << "constexpr std::uint8_t Picture" << entry.id << "[] = {";
        const std::vector<std::uint8_t> bytes = entry.picture.Bytes();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ',';
        out << "\n};\n";
    }
    out << "constexpr TPictureEntry Pictures[] = {\n";
    for (const auto& entry : entries)
        out << "    {" << entry.kind << ", " << entry.id << ", " << entry.picture.Width() << ", "
            << entry.picture.Height() << ", Picture" << entry.id << "},\n";
    out << "};\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    // Exit 2 for wrong usage, 1 when drawing or writing fails, 0 on success.
    if (argc != 2) {
        std::cerr << "usage: MakePictures OUTPUT\n";
        return 2;
    }
    std::vector<TEntry> entries;
    entries.push_back({"VQP_PICTURE_ICON", 10001, Icon()});
    TCanvas banner(249, 81, DarkBlue);
    if (!AboutBanner(banner))
        return 1;
    entries.push_back({"VQP_PICTURE_BITMAP", 10004, banner});
    const std::vector<TCanvas> flags = LanguageFlags();
    for (std::size_t i = 0; i < flags.size(); ++i)
        entries.push_back({"VQP_PICTURE_BITMAP", 10010 + static_cast<int>(i), ButtonGlyph(flags[i])});

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << Table(entries);
    // Closing before the check makes a failed final write show in the stream state; the partly
    // written file is then removed.
    out.close();
    if (!out) {
        std::cerr << argv[1] << ": cannot be written\n";
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
