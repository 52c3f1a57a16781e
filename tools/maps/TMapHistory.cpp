/*
 * Keeps a snapshot of each item's user values and turns differences from it into edits on an undo
 * stack. Undo and Redo write one edit's values back through TMapItem and resync the snapshot to
 * memory. The edit moves to the other stack only when every write went through.
 */
#include "tools/maps/TMapHistory.h"

#include <utility>

TMapHistory::TMapHistory(std::vector<TMapItem*> items) : items_(std::move(items))
{
    Resync();
}

void TMapHistory::Resync()
{
    state_.clear();
    for (const TMapItem* item : items_)
        state_.push_back(item->Held());
}

void TMapHistory::Record()
{
    TEdit edit;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        TMapItem::TValues now = items_[i]->Held();
        // std::exchange stores the new values and hands back the old ones as `before`.
        if (now != state_[i])
            edit.push_back({i, std::exchange(state_[i], now), now});
    }
    if (edit.empty())
        return;
    undo_.push_back(std::move(edit));
    redo_.clear();
}

bool TMapHistory::Apply(std::size_t item, const TMapItem::TValues& values)
{
    // An edit the grid made just before is an edit of its own.
    Record();
    const bool written = items_.at(item)->Write(values);
    Record();
    return written;
}

bool TMapHistory::Undo()
{
    return Move(undo_, redo_, true);
}

bool TMapHistory::Redo()
{
    return Move(redo_, undo_, false);
}

bool TMapHistory::Move(std::vector<TEdit>& from, std::vector<TEdit>& to, bool undoing)
{
    if (from.empty())
        return true;
    const TEdit& edit = from.back();
    bool written = true;
    // Changes are written from last to first and stop at the first refused write.
    for (auto change = edit.rbegin(); change != edit.rend() && written; ++change)
        written = items_[change->item]->Write(undoing ? change->before : change->after);
    // What the ECU took is the state now, whether all of it or part.
    Resync();
    if (!written)
        return false;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}
