// A file with a unique name in the user's temporary folder ($TMPDIR, else
// /tmp), removed with the object.
#pragma once

#include <filesystem>
#include <string_view>

class TTemporaryFile {
public:
    TTemporaryFile() = default;
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Creates an empty file whose name starts with `prefix`, removing the one
    // held before; false when none could be created.
    bool Create(std::string_view prefix);
    // Empty until Create succeeds.
    const std::filesystem::path& Path() const { return path_; }

private:
    void Remove();

    std::filesystem::path path_;
};
