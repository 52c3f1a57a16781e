/*
 * Holds an INI text as a list of sections, each a list of raw lines, with TNameIndex tables that
 * map a section name, and within a section a key, to its first position. Loading splits the
 * caller's block into lines, trims them and builds sections. Reads and writes then touch only
 * these lists, and UpdateFile or SaveToFile rebuild the text from them. Any removal rebuilds the
 * affected index, because the positions after it shift.
 */
#include "storage/TMemIniData.h"

#include "platform/TAtomicFileWriter.h"
#include "storage/TextRules.h"

#include <algorithm>
#include <optional>

namespace {

// The text before the first "=", when the line holds one.
std::optional<std::string_view> NamePart(std::string_view line)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, equals);
}

// Lines end at CR, LF or CR LF; a zero byte ends the text.
std::vector<std::string> SplitLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end;
        // CR then LF is taken as one break, but two CRs are two: the text "a", CR, CR, "b" yields
        // "a", "", "b". A break at the very end adds no empty line.
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

} // namespace

TMemIniData::TMemIniData(TTextBlock& block) : block_(&block)
{
    LoadValues();
}

std::string TMemIniData::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue)
{
    const TSection* found = FindSection(section);
    if (!found)
        return defaultValue;
    // Only lines holding "=" are indexed, so the "=" below is always found and the value is
    // everything after the first one. With duplicate keys the first line wins.
    const auto line = found->lineIndex.Find(key);
    if (!line)
        return defaultValue;
    const std::string& text = found->lines[*line];
    return text.substr(text.find('=') + 1);
}

void TMemIniData::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    TSection* target = FindSection(section);
    if (!target)
        target = &AddSection(section);
    std::string line = key + "=" + value;
    // The first line with that name is rewritten in place and keeps its position; later duplicates
    // stay as they are.
    if (const auto existing = target->lineIndex.Find(key))
        target->lines[*existing] = std::move(line);
    else
        AddLine(*target, std::move(line));
}

void TMemIniData::ReadSection(const std::string& section, std::vector<std::string>& keys)
{
    keys.clear();
    if (const TSection* found = FindSection(section))
        for (const std::string& line : found->lines)
            keys.emplace_back(NamePart(line).value_or(std::string_view()));
}

void TMemIniData::ReadSections(std::vector<std::string>& sections)
{
    sections.clear();
    // Repeated headers in the loaded text give repeated names here, though FindSection reaches
    // only the first of them.
    for (const TSection& section : sections_)
        sections.push_back(section.name);
}

void TMemIniData::EraseSection(const std::string& section)
{
    if (const auto found = sectionIndex_.Find(section)) {
        // Erasing shifts every later section down one place, so the whole index is rebuilt under
        // the current case rule.
        sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(*found));
        ReindexSections(CaseSensitive());
    }
}

void TMemIniData::DeleteKey(const std::string& section, const std::string& key)
{
    TSection* found = FindSection(section);
    if (!found)
        return;
    if (const auto line = found->lineIndex.Find(key)) {
        found->lines.erase(found->lines.begin() + static_cast<std::ptrdiff_t>(*line));
        ReindexLines(*found, CaseSensitive());
    }
}

bool TMemIniData::SectionExists(const std::string& section)
{
    return FindSection(section) != nullptr;
}

bool TMemIniData::ValueExists(const std::string& section, const std::string& key)
{
    const TSection* found = FindSection(section);
    return found && found->lineIndex.Find(key);
}

void TMemIniData::ReadSectionValues(const std::string& section, std::vector<std::string>& lines)
{
    lines.clear();
    if (const TSection* found = FindSection(section))
        lines = found->lines;
}

void TMemIniData::Clear()
{
    sections_.clear();
    sectionIndex_.Reset(CaseSensitive());
}

std::vector<std::string> TMemIniData::GetStrings() const
{
    std::vector<std::string> lines;
    for (const TSection& section : sections_) {
        lines.push_back("[" + section.name + "]");
        lines.insert(lines.end(), section.lines.begin(), section.lines.end());
        lines.emplace_back();
    }
    return lines;
}

void TMemIniData::SetStrings(const std::vector<std::string>& lines)
{
    Clear();
    TSection* current = nullptr;
    for (const std::string& raw : lines) {
        const std::string_view line = TrimmedText(raw);
        // Lines are trimmed before any test, so an indented ";" comment or "[name]" header is
        // still recognised. Blank and comment lines are dropped and are never written back.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &AddSection(std::string(TrimmedText(line.substr(1, line.size() - 2))));
        } else if (current) {
            // Only the name is trimmed again and the rest keeps its blanks: "  Key  = v " becomes
            // "Key  = v" and then "Key= v", so ReadString returns " v".
            if (const auto name = NamePart(line))
                AddLine(*current, std::string(TrimmedText(*name)) + std::string(line.substr(name->size())));
            else
                AddLine(*current, std::string(line));
        }
    }
}

void TMemIniData::LoadValues()
{
    Clear();
    if (!block_->IsNull())
        SetStrings(SplitLines(block_->Text()));
}

// The text is rebuilt from the lists, so dropped comments and blank lines do not come back, and
// each section gains a trailing empty line.
void TMemIniData::UpdateFile()
{
    *block_ = TTextBlock::WithText(Text(), true);
}

bool TMemIniData::SaveToFile(const std::filesystem::path& fileName) const
{
    TAtomicFileWriter writer(fileName);
    return writer.Open() && writer.Write(Text()) && writer.Commit();
}

void TMemIniData::SetCaseSensitive(bool caseSensitive)
{
    // An unchanged mode needs no work. Otherwise every index is rebuilt under the new rule, which
    // can change what a name finds: with case ignored, "Key" and "KEY" share the first line's
    // position.
    if (caseSensitive == CaseSensitive())
        return;
    ReindexSections(caseSensitive);
    for (TSection& section : sections_)
        ReindexLines(section, caseSensitive);
}

TMemIniData::TSection* TMemIniData::FindSection(std::string_view name)
{
    const auto found = sectionIndex_.Find(name);
    return found ? &sections_[*found] : nullptr;
}

TMemIniData::TSection& TMemIniData::AddSection(std::string name)
{
    TSection& section = sections_.emplace_back();
    section.name = std::move(name);
    section.lineIndex.Reset(CaseSensitive());
    sectionIndex_.Add(section.name, sections_.size() - 1);
    return section;
}

void TMemIniData::AddLine(TSection& section, std::string line)
{
    section.lines.push_back(std::move(line));
    // Lines without "=" are stored but never indexed, so no key lookup reaches them.
    if (const auto name = NamePart(section.lines.back()))
        section.lineIndex.Add(*name, section.lines.size() - 1);
}

void TMemIniData::ReindexLines(TSection& section, bool caseSensitive)
{
    section.lineIndex.Reset(caseSensitive);
    for (std::size_t i = 0; i < section.lines.size(); ++i)
        if (const auto name = NamePart(section.lines[i]))
            section.lineIndex.Add(*name, i);
}

void TMemIniData::ReindexSections(bool caseSensitive)
{
    sectionIndex_.Reset(caseSensitive);
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.Add(sections_[i].name, i);
}

std::string TMemIniData::Text() const
{
    std::string text;
    // Every line, including the empty one after each section, ends in CR LF. An empty store gives
    // an empty text.
    for (const std::string& line : GetStrings())
        text.append(line).append("\r\n");
    return text;
}
