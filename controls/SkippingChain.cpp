/*
 * Follows a field's explicit next or previous link past controls that cannot take the focus. A
 * TNumericEdit or TKeyComboBox that cannot take it hands on to its own link in the same direction.
 * Any other kind of control that cannot take the focus ends the search with nullptr, as does a
 * null link.
 */
#include "controls/SkippingChain.h"

#include "controls/FocusChain.h"
#include "controls/TKeyComboBox.h"
#include "controls/TNumericEdit.h"

#include <set>

namespace {
QWidget* OwnLink(const QWidget* control, bool forward)
{
    if (const auto* edit = qobject_cast<const TNumericEdit*>(control))
        return forward ? edit->NextControl() : edit->PrevControl();
    if (const auto* combo = qobject_cast<const TKeyComboBox*>(control))
        return forward ? combo->NextControl() : combo->PrevControl();
    return nullptr;
}

bool HandsOn(const QWidget* control)
{
    return qobject_cast<const TNumericEdit*>(control) || qobject_cast<const TKeyComboBox*>(control);
}
} // namespace

QWidget* SkippingChainTarget(const QWidget* from, QWidget* link, bool forward)
{
    // The set is seeded with `from`, so a chain of links that loops back returns nullptr instead
    // of spinning.
    std::set<const QWidget*> visited{from};
    while (link && visited.insert(link).second) {
        if (CanTakeFocus(link))
            return link;
        if (!HandsOn(link))
            return nullptr;
        link = OwnLink(link, forward);
    }
    return nullptr;
}
