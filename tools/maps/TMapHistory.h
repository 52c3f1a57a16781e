// Undo and redo of the edits of the map items: each edit keeps, per item it
// changed, the values before and after, and undoing writes the values before
// back to the ECU as the edit was written. An edit the ECU does not take
// back stays where it was, so it can be tried again.
#pragma once

#include "tools/maps/TMapItem.h"

#include <vector>

class TMapHistory {
public:
    explicit TMapHistory(std::vector<TMapItem*> items);

    // Takes what memory holds as the state the next edit starts from.
    void Resync();
    // Takes what changed in memory since the last state as one edit; nothing
    // when nothing changed. A new edit ends what could be redone.
    void Record();
    // Writes `values` into item `item` and records what the ECU took as one
    // edit; false when it did not take all of them.
    bool Apply(std::size_t item, const TMapItem::TValues& values);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // False when the ECU did not take the values back; the edit then stays
    // to undo (redo) and memory holds what the ECU took.
    bool Undo();
    bool Redo();

private:
    struct TChange {
        std::size_t item = 0;
        TMapItem::TValues before;
        TMapItem::TValues after;
    };
    using TEdit = std::vector<TChange>;

    // Writes each change's `before` (undoing) or `after`, then moves the edit
    // from `from` to `to`.
    bool Move(std::vector<TEdit>& from, std::vector<TEdit>& to, bool undoing);

    std::vector<TMapItem*> items_;
    std::vector<TMapItem::TValues> state_;
    std::vector<TEdit> undo_;
    std::vector<TEdit> redo_;
};
