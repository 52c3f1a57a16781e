#include "params/ParamClasses.h"

#include "params/TBaseTransformation.h"
#include "params/TLinearTransformation.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "params/TQorSerialData.h"

void RegisterParamClasses(TClassRegistry& classes)
{
    // Parents before the classes derived from them.
    classes.Register(TQorSerialData::PublishedClass());
    classes.Register(TQorNumber::PublishedClass());
    classes.Register(TQorPacketData::PublishedClass());
    classes.Register(TBaseTransformation::PublishedClass());
    classes.Register(TLinearTransformation::PublishedClass());
}
