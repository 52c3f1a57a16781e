// The stored form of four formula coefficients: one list of four numbers in
// the order A, B, C, D, for any class with CoeffA ... SetCoeffD.
#pragma once

#include "platform/PropertyTable.h"

template <class C>
TDefinedProperty CoeffsProperty()
{
    TDefinedProperty p;
    p.name = "Coeffs";
    p.read = [](TComponent& component, const TFormValue& v) {
        double x[4] = {};
        if (v.kind != TFormValue::TKind::List || v.list.size() != 4)
            return false;
        for (std::size_t i = 0; i < 4; ++i)
            if (!v.list[i].AsNumber(x[i]))
                return false;
        auto& c = static_cast<C&>(component);
        c.SetCoeffA(x[0]);
        c.SetCoeffB(x[1]);
        c.SetCoeffC(x[2]);
        c.SetCoeffD(x[3]);
        return true;
    };
    p.write = [](const TComponent& component) {
        const auto& c = static_cast<const C&>(component);
        return TFormValue::List({TFormValue::Float(c.CoeffA()), TFormValue::Float(c.CoeffB()),
                                 TFormValue::Float(c.CoeffC()), TFormValue::Float(c.CoeffD())});
    };
    return p;
}
