// A post-processing step for an external formula coefficient.
#pragma once

#include "platform/TClassRegistry.h"
#include "platform/TComponent.h"

class TBaseTransformation : public TComponent {
public:
    explicit TBaseTransformation(TComponent* owner) : TComponent(owner) {}

    const char* ClassName() const override { return "TBaseTransformation"; }

    // 0 with *out set on success; non-zero with *out untouched on failure.
    virtual int Transform(double x, double* out) = 0;
    virtual int AntiTransform(double x, double* out) = 0;

    static TClassInfo PublishedClass();
};

// True when `c` is a transformation.
bool IsQorTransformation(const TComponent* c);
