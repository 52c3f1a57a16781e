/*
 * Registers each parameter class's published description with the registry handed in, in a fixed
 * order that puts TQorSerialData first and TBaseTransformation ahead of TLinearTransformation,
 * whose description names it as parent.
 */
#include "params/ParamClasses.h"

#include "params/TBaseTransformation.h"
#include "params/TLinearTransformation.h"
#include "params/TQorMatrix.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "params/TQorSerialData.h"
#include "params/TQorVector.h"

void RegisterParamClasses(TClassRegistry& classes)
{
    // Parents before the classes derived from them.
    classes.Register(TQorSerialData::PublishedClass());
    classes.Register(TQorNumber::PublishedClass());
    classes.Register(TQorPacketData::PublishedClass());
    classes.Register(TQorVector::PublishedClass());
    classes.Register(TQorMatrix::PublishedClass());
    classes.Register(TBaseTransformation::PublishedClass());
    classes.Register(TLinearTransformation::PublishedClass());
}
