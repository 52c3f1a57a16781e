/*
 * Walks a chain of focus links, passing over unbound fields that cannot take the focus, and stops
 * at any other widget that cannot.
 */
#include "controls/fields/SkippingChain.h"

#include "controls/FocusChain.h"
#include "controls/fields/TUnboundField.h"

#include <set>

QWidget* SkippingChainTarget(const QWidget* from, QWidget* link, bool forward)
{
    std::set<const QWidget*> visited{from};
    // insert fails on a repeat, so a loop of links ends the walk instead of spinning.
    while (link && visited.insert(link).second) {
        if (CanTakeFocus(link))
            return link;
        // Only another unbound field hands on to its own link.
        const auto* field = dynamic_cast<const TUnboundField*>(link);
        if (!field)
            return nullptr;
        link = forward ? field->NextControl() : field->PrevControl();
    }
    return nullptr;
}
