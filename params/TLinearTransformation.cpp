/*
 * Evaluates (a·x + b)/(c·x + d) and its inverse, each returning 1 without writing the output when
 * its denominator is zero. The four coefficients are published unstored, and the combined Coeffs
 * property carries them in the stored form.
 */
#include "params/TLinearTransformation.h"

#include "params/CoeffsProperty.h"

int TLinearTransformation::Transform(double x, double* out)
{
    const double q = x * c_ + d_;
    if (q == 0)
        return 1;
    *out = (a_ * x + b_) / q;
    return 0;
}

int TLinearTransformation::AntiTransform(double x, double* out)
{
    // Solving y = (a·x + b)/(c·x + d) for x gives x = (b − d·y)/(c·y − a); with the defaults a 1,
    // b 0, c 0, d 1 this is (0 − y)/(0 − 1) = y.
    const double q = x * c_ - a_;
    if (q == 0)
        return 1;
    *out = (b_ - x * d_) / q;
    return 0;
}

TClassInfo TLinearTransformation::PublishedClass()
{
    using T = TLinearTransformation;
    TClassInfo info;
    info.name = "TLinearTransformation";
    info.parent = "TBaseTransformation";
    info.create = [](TComponent* owner) { return new T(owner); };
    // The four coefficients travel together in Coeffs.
    for (auto p : {Published::Float<T>("CoeffA", &T::CoeffA, &T::SetCoeffA, 1.0),
                   Published::Float<T>("CoeffB", &T::CoeffB, &T::SetCoeffB, 0.0),
                   Published::Float<T>("CoeffC", &T::CoeffC, &T::SetCoeffC, 0.0),
                   Published::Float<T>("CoeffD", &T::CoeffD, &T::SetCoeffD, 1.0)}) {
        // With stored cleared, each coefficient stays out of the stored form, so the four values
        // are not written twice.
        p.stored = false;
        info.properties.push_back(std::move(p));
    }
    info.defined.push_back(CoeffsProperty<T>());
    return info;
}
