/*
 * Publishes the abstract base with only its name set, and tells a transformation apart from other
 * components by dynamic_cast.
 */
#include "params/TBaseTransformation.h"

TClassInfo TBaseTransformation::PublishedClass()
{
    TClassInfo info;
    info.name = "TBaseTransformation";
    return info;
}

bool IsQorTransformation(const TComponent* c)
{
    return dynamic_cast<const TBaseTransformation*>(c) != nullptr;
}
