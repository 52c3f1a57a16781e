/*
 * Keeps the visibility level within 0 to 100. The chain's links are resolved through
 * SkippingChainTarget, with the field itself starting the visited set.
 */
#include "controls/fields/TUnboundField.h"

#include "controls/fields/SkippingChain.h"

void TUnboundField::SetVisibilityLevel(int level)
{
    if (level < 0 || level > 100)
        return;
    visibilityLevel_ = level;
}

QWidget* TUnboundField::GetNextControl() const
{
    return SkippingChainTarget(&self_, NextControl(), true);
}

QWidget* TUnboundField::GetPrevControl() const
{
    return SkippingChainTarget(&self_, PrevControl(), false);
}
