// Any bytes as the text of a configuration: the store must read them without
// fault, and the text it writes back must read as the same store.
#include "storage/TMemIniData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TTextBlock block = TTextBlock::WithText({reinterpret_cast<const char*>(data), size}, false);
    TMemIniData ini(block);
    const std::vector<std::string> lines = ini.GetStrings();

    std::vector<std::string> sections;
    ini.ReadSections(sections);
    std::vector<std::string> keys;
    for (const std::string& section : sections) {
        ini.ReadSection(section, keys);
        for (const std::string& key : keys) {
            if (!ini.ValueExists(section, key) && !key.empty())
                std::abort();
            ini.ReadFloat(section, key, 0);
            ini.ReadInteger(section, key, 0);
        }
    }

    ini.UpdateFile();
    if (block.Bytes().back() != 0 || block.Count() + 5 != block.Bytes().size())
        std::abort();
    TMemIniData reread(block);
    if (reread.GetStrings() != lines)
        std::abort();

    ini.SetCaseSensitive(true);
    if (!sections.empty()) {
        ini.WriteString(sections.back(), "fuzz", "value");
        if (ini.ReadString(sections.back(), "fuzz", "") != "value")
            std::abort();
        ini.EraseSection(sections.front());
    }
    return 0;
}
