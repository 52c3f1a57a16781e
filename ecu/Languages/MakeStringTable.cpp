// Builds the language library's string table from one text file per
// language. Each line is a text number, a tab and the text, in which "\n"
// is a line break and "\\" a backslash; blank lines and lines starting with
// "#" are skipped. Every language must hold the same text numbers, and no
// text may be empty or longer than the program shows (254 UTF-16 units).
//
//   MakeStringTable OUTPUT TEXTS-PER-LANGUAGE LANGUAGE-FILE...
//
// The languages take their numbers from the order of the files.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Texts longer than this many UTF-16 units are rejected; Utf16Length supplies the count.
constexpr std::size_t MaxUnits = 254;

using TTexts = std::map<int, std::string>;

// One input file and its texts keyed by text number; its place among the arguments becomes its
// language number.
struct TLanguageFile {
    std::string path;
    TTexts texts;
};

// Prints the place and message and returns false, so a caller can return its result directly.
bool Fail(const std::string& where, const std::string& message)
{
    std::cerr << where << ": " << message << '\n';
    return false;
}

// Turns backslash-n into a line break and a doubled backslash into one; any other escape, or a
// backslash ending the text, gives nullopt.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        if (text[i] == 'n')
            out += '\n';
        else if (text[i] == '\\')
            out += '\\';
        else
            return std::nullopt;
    }
    return out;
}

// The number of UTF-16 units of a valid UTF-8 text; nullopt when malformed.
std::optional<std::size_t> Utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t cp = lead;
        // F0–F4 lead four bytes; any other lead from E0 up gives three, which F5–FF also take
        // until the check below refuses them; C2–DF lead two; C0, C1 (only overlong ASCII) and
        // bare continuation bytes 80–BF are refused.
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        // Also refuses a sequence cut short by the end of the text.
        if (lead >= 0xF5 || i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Refuses overlong three- and four-byte forms, surrogate code points and anything past
        // U+10FFFF.
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return std::nullopt;
        // Code points from U+10000 need a surrogate pair: C3 A9 (U+00E9) counts 1, F0 9F 98 80
        // (U+1F600) counts 2.
        units += cp >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

// Reads one file into language.texts and stops at the first bad line with a message naming file
// and line.
bool ReadLanguage(TLanguageFile& language, int textsPerLanguage)
{
    std::ifstream in(language.path, std::ios::binary);
    if (!in)
        return Fail(language.path, "cannot be read");
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string where = language.path + ":" + std::to_string(lineNumber);
        // Drops the carriage return of CRLF line ends, since the file is read in binary mode.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return Fail(where, "expected a text number, a tab and the text");
        int number = -1;
        // from_chars takes no plus sign or spaces and must consume the whole field before the tab,
        // so "+3" and "3 " fail; "-3" parses but fails the range check.
        const auto [end, ec] = std::from_chars(line.data(), line.data() + tab, number);
        if (ec != std::errc() || end != line.data() + tab || number < 0 || number >= textsPerLanguage)
            return Fail(where, "text number out of range 0.." + std::to_string(textsPerLanguage - 1));
        const auto text = Unescape(std::string_view(line).substr(tab + 1));
        if (!text)
            return Fail(where, "only \\n and \\\\ may follow a backslash");
        if (text->empty())
            return Fail(where, "empty text");
        const auto units = Utf16Length(*text);
        if (!units)
            return Fail(where, "not UTF-8");
        if (*units > MaxUnits)
            return Fail(where, "longer than " + std::to_string(MaxUnits) + " characters");
        // emplace keeps the first entry and reports false when the number is already present.
        if (!language.texts.emplace(number, *text).second)
            return Fail(where, "text " + std::to_string(number) + " given twice");
    }
    return true;
}

// Checks both directions so the two files hold exactly the same numbers; main compares every file
// with the first.
bool SameNumbers(const TLanguageFile& reference, const TLanguageFile& other)
{
    for (const auto& [number, text] : reference.texts)
        if (!other.texts.contains(number))
            return Fail(other.path, "lacks text " + std::to_string(number) + " of " + reference.path);
    for (const auto& [number, text] : other.texts)
        if (!reference.texts.contains(number))
            return Fail(other.path, "has text " + std::to_string(number) + " that "
                                        + reference.path + " lacks");
    return true;
}

// Plain ASCII out: anything else as a three-digit octal escape.
std::string CLiteral(std::string_view text)
{
    // Bytes outside printable ASCII become three-digit octal, so UTF-8 C3 A9 becomes \303\251; an
    // octal escape ends after three digits, so a following digit is never absorbed.
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[5];
            // A byte reaches at most 377 octal, so backslash, three digits and the terminator fill
            // the five chars exactly.
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Writes the include file Languages.cpp compiles: both counts, then one flat array with a block of
// textsPerLanguage entries per language in file order.
std::string Table(const std::vector<TLanguageFile>& languages, int textsPerLanguage)
{
    std::ostringstream out;
    out << "// Generated by MakeStringTable from the language files; edit those.\n";
    out << "constexpr std::int32_t LanguageCount = " << languages.size() << ";\n";
    out << "constexpr std::int32_t TextsPerLanguage = " << textsPerLanguage << ";\n";
    out << "constexpr const char* Texts[] = {\n";
    for (std::size_t l = 0; l < languages.size(); ++l) {
        out << "    // " << languages[l].path << "\n";
        for (int n = 0; n < textsPerLanguage; ++n) {
            const auto found = languages[l].texts.find(n);
            // Numbers no file defines become nullptr, at the same places in every block since all
            // files share one set.
            out << "    " << (found == languages[l].texts.end() ? "nullptr" : CLiteral(found->second))
                << ",\n";
        }
    }
    out << "};\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    // Needs an output path, the count and at least one language file.
    if (argc < 4) {
        std::cerr << "usage: MakeStringTable OUTPUT TEXTS-PER-LANGUAGE LANGUAGE-FILE...\n";
        return 2;
    }
    const std::string_view countText = argv[2];
    int textsPerLanguage = 0;
    const auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(),
                                           textsPerLanguage);
    if (ec != std::errc() || end != countText.data() + countText.size() || textsPerLanguage < 1) {
        std::cerr << "MakeStringTable: bad text count " << countText << '\n';
        return 2;
    }
    std::vector<TLanguageFile> languages;
    for (int i = 3; i < argc; ++i) {
        languages.push_back({argv[i], {}});
        if (!ReadLanguage(languages.back(), textsPerLanguage))
            return 1;
        if (!SameNumbers(languages.front(), languages.back()))
            return 1;
    }
    if (languages.size() > 127) {
        std::cerr << "MakeStringTable: at most 127 languages\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << Table(languages, textsPerLanguage);
    out.close();
    // Tested after close, so a failure of the final flush counts too; the partial output is then
    // removed.
    if (!out) {
        std::cerr << argv[1] << ": cannot be written\n";
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
