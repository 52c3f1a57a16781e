// Helpers for the parameter tests: a control that records its messages, an
// in-memory INI store, and the device's temperature table.
#pragma once

#include "platform/TComponent.h"
#include "storage/TCustomIniFile.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A data-bound control as a parameter sees it: a component that takes messages.
// Every delivery is also appended to `journal`, when given, as "name:wParam".
class TTestControl : public TComponent, public TMessageRecorder {
public:
    // journal is optional and not owned. When given, it must outlive the control.
    TTestControl(TComponent* owner, std::string name, std::vector<std::string>* journal = nullptr)
        : TComponent(owner), journal_(journal)
    {
        SetName(std::move(name));
    }
    // The journal entry is written before onMessage runs, but the recorder logs the message after
    // it. A message nested inside the hook is therefore journaled second but lands in messages
    // first.
    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override
    {
        if (journal_)
            journal_->push_back(Name() + ":" + std::to_string(wParam));
        if (onMessage)
            onMessage();
        return TMessageRecorder::Perform(msg, wParam, lParam);
    }
    // A hook run on every delivery. Tests use it to re-enter the parameter or to delete another
    // observer mid-walk.
    std::function<void()> onMessage;

private:
    std::vector<std::string>* journal_;
};

// Sections and keys in insertion order, without the file.
class TFakeIniFile : public TCustomIniFile {
public:
    // Find goes through operator[], so reading from an unknown section adds that section, empty,
    // and ReadSections will then list it.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override
    {
        const auto* entry = Find(section, key);
        return entry ? entry->second : def;
    }
    // Overwriting keeps a key's position, and a new key is appended, so keys within a section stay
    // in the order they were first written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        if (auto* entry = Find(section, key))
            entry->second = value;
        else
            sections_[section].emplace_back(key, value);
    }
    void ReadSection(const std::string& section, std::vector<std::string>& keys) override
    {
        keys.clear();
        for (const auto& [k, v] : sections_[section])
            keys.push_back(k);
    }
    // Section names come out in std::map order, sorted by name.
    void ReadSections(std::vector<std::string>& sections) override
    {
        sections.clear();
        for (const auto& [s, entries] : sections_)
            sections.push_back(s);
    }
    void EraseSection(const std::string& section) override { sections_.erase(section); }
    void DeleteKey(const std::string& section, const std::string& key) override
    {
        // Removes every entry with that key. The section itself stays, even when empty.
        std::erase_if(sections_[section], [&](const auto& e) { return e.first == key; });
    }
    // The total number of keys over all sections.
    int KeyCount() const
    {
        int n = 0;
        for (const auto& [s, entries] : sections_)
            n += static_cast<int>(entries.size());
        return n;
    }

private:
    std::pair<std::string, std::string>* Find(const std::string& section, const std::string& key)
    {
        for (auto& e : sections_[section])
            if (e.first == key)
                return &e;
        return nullptr;
    }
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections_;
};

// Thermistor resistance ratios (ECU column) for -55 to 180 degrees in steps of 5.
inline const std::vector<double>& TemperatureRatios()
{
    static const std::vector<double> ratios = {
        97.578,  67.65,   47.538,  33.831,  24.359,  17.753,  13.067,  9.7228,  7.3007,  5.5361,
        4.2332,  3.266,   2.5392,  1.9902,  1.5709,  1.2492,  1.0,     0.805,   0.65326, 0.5329,
        0.4371,  0.36,    0.299,   0.2493,  0.2088,  0.1757,  0.148,   0.1262,  0.1076,  0.09215,
        0.07922, 0.0683,  0.05924, 0.05153, 0.04492, 0.0392,  0.0343,  0.03018, 0.02665, 0.023594,
        0.0209,  0.0186,  0.0166,  0.01486, 0.01332, 0.01198, 0.01079, 0.00974};
    return ratios;
}

// Yields 48 values, from -55 to 180 in steps of 5, paired by index with TemperatureRatios.
inline std::vector<double> TemperatureDegrees()
{
    std::vector<double> degrees;
    for (int t = -55; t <= 180; t += 5)
        degrees.push_back(t);
    return degrees;
}
