// The busy cursor and the progress window of one long operation (connect,
// save, load), from construction until Close or destruction.
#pragma once

#include <string>

class TProgressDisplay {
public:
    TProgressDisplay(const std::string& caption, const std::string& label);
    ~TProgressDisplay();
    TProgressDisplay(const TProgressDisplay&) = delete;
    TProgressDisplay& operator=(const TProgressDisplay&) = delete;

    // Destroys the window and restores the cursor.
    void Close();

    // Shows item `index` of `count` reached in the current progress window,
    // when one is shown.
    static void Report(int index, int count);

private:
    bool open_ = true;
};
