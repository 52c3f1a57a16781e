// The transformation (a·x + b) / (c·x + d) and its inverse.
#pragma once

#include "params/TBaseTransformation.h"

// With the default coefficients a 1, b 0, c 0, d 1, both directions are the identity, and no
// denominator is zero except where c·x + d or c·x − a reaches it.
class TLinearTransformation : public TBaseTransformation {
public:
    explicit TLinearTransformation(TComponent* owner) : TBaseTransformation(owner) {}

    const char* ClassName() const override { return "TLinearTransformation"; }

    int Transform(double x, double* out) override;
    int AntiTransform(double x, double* out) override;

    double CoeffA() const { return a_; }
    double CoeffB() const { return b_; }
    double CoeffC() const { return c_; }
    double CoeffD() const { return d_; }
    void SetCoeffA(double v) { a_ = v; }
    void SetCoeffB(double v) { b_ = v; }
    void SetCoeffC(double v) { c_ = v; }
    void SetCoeffD(double v) { d_ = v; }

    static TClassInfo PublishedClass();

private:
    // These match the defaults published for CoeffA to CoeffD, so a new object compares equal to
    // its published defaults.
    double a_ = 1;
    double b_ = 0;
    double c_ = 0;
    double d_ = 1;
};
