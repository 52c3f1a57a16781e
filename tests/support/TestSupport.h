// Shared test helpers: a private folder per test and message recorders.
#pragma once

#include "platform/MessageTarget.h"

#include <filesystem>
#include <string>
#include <vector>

// Points XDG_STATE_HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR into the
// build's test folder, so that no test touches the user's own files.
void UseTestHome();

// Whether a file whose path holds `name` is mapped into this process (a
// library loaded, for one).
bool MappedIntoThisProcess(const std::string& name);

// A fresh folder under $TMPDIR, removed with the object.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct TRecordedMessage {
    unsigned msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A message target that remembers what it was sent.
class TMessageRecorder : public IMessageTarget {
public:
    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    std::vector<TRecordedMessage> Of(unsigned msg) const;

    std::vector<TRecordedMessage> messages;
};
