// The generic INI interface through which parameters read and write their
// keys. Typed values travel as text through ReadString and WriteString.
#pragma once

#include <string>
#include <vector>

class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;

    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) = 0;
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    // The name part of each line of the section, in order.
    virtual void ReadSection(const std::string& section, std::vector<std::string>& keys) = 0;
    virtual void ReadSections(std::vector<std::string>& sections) = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& key) = 0;

    virtual bool SectionExists(const std::string& section);
    virtual bool ValueExists(const std::string& section, const std::string& key);

    // Decimal, or hexadecimal after "0x" or "$"; the default when the text is not a number.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Either "." or "," is taken as the decimal separator; the default when
    // the text is not a number.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue);
    // Up to 15 significant digits and the locale's decimal separator: plain
    // from 0.00001 to fifteen integer digits, otherwise "1,5E-6", "1E15".
    void WriteFloat(const std::string& section, const std::string& key, double value);
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue);
    void WriteBool(const std::string& section, const std::string& key, bool value);
};

// The text forms used by the typed operations, for callers that need them alone.
std::string FormatIniFloat(double value);
bool ParseIniFloat(const std::string& text, double& value);
bool ParseIniInteger(const std::string& text, int& value);
