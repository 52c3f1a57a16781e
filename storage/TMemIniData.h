// An INI store over a text block in memory: a decrypted configuration is read
// through it exactly as a plain INI file would be.
#pragma once

#include "storage/TCustomIniFile.h"
#include "storage/TNameIndex.h"
#include "storage/TTextBlock.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TMemIniData final : public TCustomIniFile {
public:
    // Loads `block`, which the caller keeps alive for the life of the store;
    // UpdateFile replaces it.
    explicit TMemIniData(TTextBlock& block);
    TMemIniData(const TMemIniData&) = delete;
    TMemIniData& operator=(const TMemIniData&) = delete;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    void ReadSection(const std::string& section, std::vector<std::string>& keys) override;
    void ReadSections(std::vector<std::string>& sections) override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& key) override;
    bool SectionExists(const std::string& section) override;
    bool ValueExists(const std::string& section, const std::string& key) override;

    // The section's lines as stored: "name=value", or the line as read when it holds no "=".
    void ReadSectionValues(const std::string& section, std::vector<std::string>& lines);
    void Clear();
    // Each section as its "[name]" header, its lines and one empty line.
    std::vector<std::string> GetStrings() const;
    void SetStrings(const std::vector<std::string>& lines);
    void LoadValues();
    // Puts a new block with the store's text, CR LF after every line, in
    // place of the caller's block.
    void UpdateFile();
    // Writes the same text to `fileName`, replacing it only when all was written.
    bool SaveToFile(const std::filesystem::path& fileName) const;

    bool CaseSensitive() const { return sectionIndex_.CaseSensitive(); }
    void SetCaseSensitive(bool caseSensitive);

private:
    struct TSection {
        std::string name;
        std::vector<std::string> lines;
        TNameIndex lineIndex;
    };

    TSection* FindSection(std::string_view name);
    TSection& AddSection(std::string name);
    static void AddLine(TSection& section, std::string line);
    static void ReindexLines(TSection& section, bool caseSensitive);
    void ReindexSections(bool caseSensitive);
    std::string Text() const;

    TTextBlock* block_;
    std::vector<TSection> sections_;
    TNameIndex sectionIndex_;
};
