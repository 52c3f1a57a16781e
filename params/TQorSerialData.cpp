/*
 * Implements the base of the ECU parameters: data code, length and mask, signedness, limits, and
 * the conversion between raw and user values (none, the formula (a·x+b)/(c·x+d), an exact table,
 * or that formula followed by an interpolated table). Coefficients may come live from other
 * TQorNumber parameters, each optionally passed through a transformation. Links to the connection,
 * transformations, coefficient sources and observers each take a free notification that is dropped
 * only when no slot still refers to it, and each slot is cleared on opRemove. NotifyData relays
 * messages down the tree of dependent parameters and controls, stopping at cycles.
 */
#include "params/TQorSerialData.h"

#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "params/CoeffsProperty.h"
#include "params/Conversion.h"
#include "params/TBaseTransformation.h"
#include "params/TQorNumber.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

TQorSerialData::TQorSerialData(TComponent* owner, int serialCode, SerialDataType kind)
    : TComponent(owner), kind_(kind), serialCode_(serialCode & 0xFF)
{
    // The data code starts as the serial code alone; flag bits are added as length, sign and
    // subclass settings change.
    dataCode_ = static_cast<std::uint32_t>(serialCode_);
    SetDataSigned(false);
}

TQorSerialData::~TQorSerialData()
{
    // Each slot is emptied before ReleaseNotice so that References does not count the link being
    // released.
    ReleaseNotice(std::exchange(connection_, nullptr));
    for (auto& t : transformations_)
        ReleaseNotice(std::exchange(t, nullptr));
    // Each source is asked to drop this object from its observers, so it stops calling it after
    // destruction.
    for (auto& source : extCoeff_)
        if (TQorNumber* s = std::exchange(source, nullptr))
            s->RemoveNotificationList(this);
}

bool TQorSerialData::Load()
{
    // The data is marked stale before the subclass reads again.
    dataValid_ = false;
    return Reload();
}

void TQorSerialData::Loaded()
{
    TComponent::Loaded();
    ResetDefault(false);
}

void TQorSerialData::SetDataLength(int n)
{
    // Only 1 or 2 bytes are accepted; a length of 3 is ignored.
    if (n == dataLength_ || n < 1 || n > 2)
        return;
    AllocateMemory();
    dataLength_ = n;
    // A new length installs the full mask of that length, replacing any mask set before.
    dataMask_ = FullMask(n);
    SetDataCodeBits(DataCodeWord, n == 2);
    dataValid_ = false;
}

void TQorSerialData::SetDataMask(int mask)
{
    // Bits beyond the length are dropped: with length 1, 0x1F0 becomes 0xF0. A mask of 0 is
    // accepted; a nonzero mask is ignored if IsContiguousMask rejects it.
    mask &= FullMask(dataLength_);
    if (mask == dataMask_ || (mask != 0 && !IsContiguousMask(mask)))
        return;
    AllocateMemory();
    dataMask_ = mask;
    dataValid_ = false;
}

void TQorSerialData::SetSerialCode(int n)
{
    if (n < 0)
        return;
    // Only the low byte is kept: 0x1234 becomes 0x34.
    serialCode_ = n & 0xFF;
    // Only the serial bits of the data code are replaced; the flag bits stay, and DataCodeChanged
    // runs only on a real change.
    const std::uint32_t old = std::exchange(
        dataCode_, (dataCode_ & ~DataCodeSerialMask) | static_cast<std::uint32_t>(serialCode_));
    if (dataCode_ != old)
        DataCodeChanged(old);
}

void TQorSerialData::SetDataSigned(bool b)
{
    signed_ = b;
    SetDataCodeBits(DataCodeSigned, b);
}

void TQorSerialData::SetPrecision(double p)
{
    // Written as !(p >= 0) so NaN is refused along with negatives.
    if (!(p >= 0))
        return;
    precision_ = p;
}

void TQorSerialData::SetMinValue(double v)
{
    // The stored form may set the two limits in either order.
    if (!IsLoading() && !(v <= valueMax_))
        return;
    valueMin_ = v;
}

void TQorSerialData::SetMaxValue(double v)
{
    if (!IsLoading() && !(v >= valueMin_))
        return;
    valueMax_ = v;
}

TQorNumber* TQorSerialData::GetExtCoeff(int index) const
{
    // The indices 1 to 4 map to slots A to D; any other index gives null.
    return index >= 1 && index <= 4 ? extCoeff_[index - 1] : nullptr;
}

void TQorSerialData::SetExtCoeff(int index, TQorSerialData* source)
{
    if (index < 1 || index > 4)
        return;
    auto* number = dynamic_cast<TQorNumber*>(source);
    // A null source clears the slot. A source that is not a TQorNumber is ignored, and so is this
    // object or a source that already depends on this one, since the coefficient lookups would
    // then loop.
    if (source && (!number || source == this || source->DependsOn(this)))
        return;
    TQorNumber*& slot = extCoeff_[index - 1];
    TQorNumber* old = std::exchange(slot, number);
    // The old source keeps us while another coefficient still uses it.
    if (old && std::find(std::begin(extCoeff_), std::end(extCoeff_), old) == std::end(extCoeff_))
        old->RemoveNotificationList(this);
    // This object joins the source's observers so changes in the source reach it.
    if (number)
        number->AddNotificationList(this);
}

TBaseTransformation* TQorSerialData::GetTransformation(int index) const
{
    return index >= 1 && index <= 4 ? transformations_[index - 1] : nullptr;
}

void TQorSerialData::SetTransformation(int index, TBaseTransformation* t)
{
    if (index < 1 || index > 4)
        return;
    // The old transformation is released unless another slot still holds it; a new one gets a
    // notice link and the value is loaded again.
    ReleaseNotice(std::exchange(transformations_[index - 1], t));
    if (t) {
        FreeNotification(t);
        Load();
    }
}

void TQorSerialData::SetConnection(TQorConnection* c)
{
    ReleaseNotice(std::exchange(connection_, c));
    if (c)
        FreeNotification(c);
}

bool TQorSerialData::References(const TComponent* c) const
{
    // Checks every slot and observer, so one notice link can serve several references to the same
    // component.
    const auto refers = [c](const auto* p) { return static_cast<const TComponent*>(p) == c; };
    return refers(connection_) || std::any_of(std::begin(transformations_), std::end(transformations_), refers)
        || std::any_of(std::begin(extCoeff_), std::end(extCoeff_), refers)
        || std::find(observers_.begin(), observers_.end(), c) != observers_.end();
}

void TQorSerialData::ReleaseNotice(TComponent* c)
{
    if (c && !References(c))
        RemoveFreeNotification(c);
}

bool TQorSerialData::DependsOn(const TQorSerialData* target) const
{
    // Depth-first walk over the coefficient sources; seen keeps shared or looping sources from
    // being visited twice. Example: if A uses B and B uses C, then A->DependsOn(C) is true, so
    // C.SetExtCoeff(1, A) is refused.
    std::vector<const TQorSerialData*> pending{this};
    std::vector<const TQorSerialData*> seen;
    while (!pending.empty()) {
        const TQorSerialData* p = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), p) != seen.end())
            continue;
        seen.push_back(p);
        for (const TQorNumber* source : p->extCoeff_) {
            if (!source)
                continue;
            if (source == target)
                return true;
            pending.push_back(source);
        }
    }
    return false;
}

void TQorSerialData::SetConversionTable(const double* ecuColumn, const double* userColumn, int count)
{
    // The old table goes first, so invalid input leaves no table; a count of 0 gives an empty
    // table that still counts as present.
    DeleteConversionTable();
    if (count < 0 || (count > 0 && (!ecuColumn || !userColumn)))
        return;
    const auto n = static_cast<std::size_t>(count);
    ecuColumn_.assign(ecuColumn, ecuColumn + n);
    userColumn_.assign(userColumn, userColumn + n);
    tablePresent_ = true;
}

void TQorSerialData::DeleteConversionTable()
{
    ecuColumn_.clear();
    userColumn_.clear();
    tablePresent_ = false;
}

double TQorSerialData::GetEcuTableValue(int i) const
{
    // Out-of-range indices read 0.0; the setters below ignore them.
    return i >= 0 && i < ConversionTableCount() ? ecuColumn_[static_cast<std::size_t>(i)] : 0.0;
}

double TQorSerialData::GetUserTableValue(int i) const
{
    return i >= 0 && i < ConversionTableCount() ? userColumn_[static_cast<std::size_t>(i)] : 0.0;
}

void TQorSerialData::SetEcuTableValue(int i, double v)
{
    if (i >= 0 && i < ConversionTableCount())
        ecuColumn_[static_cast<std::size_t>(i)] = v;
}

void TQorSerialData::SetUserTableValue(int i, double v)
{
    if (i >= 0 && i < ConversionTableCount())
        userColumn_[static_cast<std::size_t>(i)] = v;
}

void TQorSerialData::GetFormulaCoefficients(double* a, double* b, double* c, double* d)
{
    double* out[4] = {a, b, c, d};
    for (std::size_t i = 0; i < 4; ++i) {
        double v = coeff_[i];
        if (TQorNumber* source = extCoeff_[i]) {
            // A source replaces the literal coefficient with its user value, then with the
            // transformation's output when Transform returns 0; otherwise the untransformed value
            // stays.
            v = source->GetDouble();
            double t = 0;
            if (transformations_[i] && transformations_[i]->Transform(v, &t) == 0)
                v = t;
        }
        *out[i] = v;
    }
}

double TQorSerialData::ConvertValueToUser(int raw)
{
    // Identity values leave ttNone and ttTabled unaffected.
    double a = 1, b = 0, c = 0, d = 1;
    if (transformation_ == ttFormula || transformation_ == ttNonLinearTabled)
        GetFormulaCoefficients(&a, &b, &c, &d);
    // Masked first, then sign-extended to the data length when signed_ is set.
    raw &= dataMask_;
    if (signed_)
        raw = SignExtend(raw, dataLength_);
    const double x = raw;

    double u = x;
    switch (transformation_) {
    case ttNone: break;
    case ttFormula: {
        const double q = x * c + d;
        // A sentinel is returned in place of a user value, so callers must check for it.
        if (q == 0)
            return ConversionZeroDenominator;
        // Example: with a=2, b=10, c=0, d=1, raw 5 gives (10+10)/1 = 20.
        u = (x * a + b) / q;
        break;
    }
    case ttTabled: {
        if (!tablePresent_)
            return ConversionNoTableValue;
        bool found = false;
        // With duplicate ECU entries the last one wins.
        for (std::size_t i = 0; i < ecuColumn_.size(); ++i)
            if (ecuColumn_[i] == x) {
                u = userColumn_[i];
                found = true;
            }
        if (!found)
            return ConversionNoTableValue;
        break;
    }
    case ttNonLinearTabled: {
        if (!tablePresent_)
            return ConversionNoTableValue;
        const double q = x * c + d;
        if (q == 0)
            return ConversionZeroDenominator;
        // The formula's output is then looked up in the ECU column and interpolated into the user
        // column.
        if (!InterpolateInTable(ecuColumn_, userColumn_, (x * a + b) / q, u))
            return ConversionNoTableValue;
        break;
    }
    }
    return RoundToPrecision(u, precision_);
}

int TQorSerialData::ConvertValueToEcu(double user, int* current)
{
    int raw = 0;
    // The success flag is dropped, so callers get the raw value even when the ECU read failed.
    ConvertUserToRaw(user, current, raw);
    return raw;
}

int TQorSerialData::UnmaskedRaw(double user)
{
    double a = 1, b = 0, c = 0, d = 1;
    if (transformation_ == ttFormula || transformation_ == ttNonLinearTabled)
        GetFormulaCoefficients(&a, &b, &c, &d);
    // Limits clamp, never refuse; with only a maximum the minimum is 0.
    if (!disableLimits_ && (valueMin_ != 0 || valueMax_ != 0)) {
        if (user > valueMax_)
            user = valueMax_;
        else if (user < valueMin_)
            user = valueMin_;
    }

    switch (transformation_) {
    case ttNone: return TruncateToInt(user);
    case ttFormula: {
        const double q = user * c - a;
        if (q == 0)
            return ConversionZeroDenominator;
        // Inverts the formula: with a=2, b=10, c=0, d=1, user 20 gives q=-2 and (10-20)/-2 = 5,
        // back to the raw value above.
        return RoundHalfAwayFromZero((b - user * d) / q);
    }
    case ttTabled: {
        if (!tablePresent_)
            return ConversionNoTableValue;
        // Takes the first matching user entry, whereas the conversion to user takes the last
        // matching ECU entry.
        const auto row = std::find(userColumn_.begin(), userColumn_.end(), user);
        if (row == userColumn_.end())
            return ConversionNoTableValue;
        return RoundHalfAwayFromZero(ecuColumn_[static_cast<std::size_t>(row - userColumn_.begin())]);
    }
    case ttNonLinearTabled: {
        double f = 0;
        // Interpolation maps the user value back to a formula output f, which the formula is then
        // inverted from.
        if (!tablePresent_ || !InterpolateInTable(userColumn_, ecuColumn_, user, f))
            return ConversionNoTableValue;
        const double q = f * c - a;
        if (q == 0)
            return ConversionZeroDenominator;
        return RoundHalfAwayFromZero((b - f * d) / q);
    }
    }
    return ConversionNoTableValue;
}

bool TQorSerialData::ConvertUserToRaw(double user, int* current, int& raw)
{
    raw = UnmaskedRaw(user);
    // Sentinels, calls with no current value and full masks use the whole raw value.
    if (IsConversionSentinel(raw) || !current || dataMask_ == FullMask(dataLength_))
        return true;
    // Another parameter may own the other bits: take them as the ECU holds them now.
    if (LoadQuietly()) {
        // Example: mask 0xF0, current 0x3C, new raw 0x50 gives 0x0C | 0x50 = 0x5C.
        raw = (*current & ~dataMask_) | (raw & dataMask_);
        return true;
    }
    // If the read failed, the other bits are zero and false reports it.
    raw &= dataMask_;
    return false;
}

double TQorSerialData::GetUserValueFromPacket(const void* p)
{
    return ConvertValueToUser(RawAt(p));
}

int TQorSerialData::RawAt(const void* p) const
{
    return RawFromBuffer(p, dataLength_, signed_);
}

bool TQorSerialData::LoadQuietly()
{
    const bool was = notifyEnabled_;
    // Observers are not told about this internal reload; the earlier state is restored, not forced
    // on, so nested calls keep the outer setting.
    notifyEnabled_ = false;
    const bool ok = Load();
    notifyEnabled_ = was;
    return ok;
}

void TQorSerialData::SetDataCodeBits(std::uint32_t bits, bool on)
{
    const std::uint32_t old = std::exchange(dataCode_, on ? dataCode_ | bits : dataCode_ & ~bits);
    if (dataCode_ != old)
        DataCodeChanged(old);
}

void TQorSerialData::AddNotificationList(TComponent* c)
{
    if (!c)
        return;
    // The notice link lets Notification remove an observer that is destroyed; an observer already
    // in the list is not added twice.
    FreeNotification(c);
    if (std::find(observers_.begin(), observers_.end(), c) == observers_.end())
        observers_.push_back(c);
}

void TQorSerialData::RemoveNotificationList(TComponent* c)
{
    std::erase(observers_, c);
}

void TQorSerialData::NotifyData(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    if (!notifyEnabled_)
        return;
    // propagating_ marks the parameters on the current relay path, so a cycle such as A to B to A
    // stops at A.
    const bool was = propagating_;
    propagating_ = true;
    // An observer may leave the list (or be destroyed) while we walk it.
    const std::vector<TComponent*> observers = observers_;
    for (TComponent* c : observers) {
        if (std::find(observers_.begin(), observers_.end(), c) == observers_.end())
            continue;
        // Dependent parameters pass the message on to their own observers; other observers get it
        // only if they are IMessageTarget.
        if (auto* dependent = dynamic_cast<TQorSerialData*>(c)) {
            if (!dependent->propagating_)
                dependent->NotifyData(msg, wParam, lParam);
        } else if (auto* control = dynamic_cast<IMessageTarget*>(c)) {
            control->Perform(msg, wParam, lParam);
        }
    }
    propagating_ = was;
}

void TQorSerialData::DoError(bool writing)
{
    if (!OnError)
        return;
    // Stays -1 without a connection or when LoadDll fails; the link lock is held while the error
    // code is read.
    int code = -1;
    if (connection_ && connection_->LoadDll()) {
        std::lock_guard lock(connection_->LinkLock());
        code = EcuLink::GetErrorCode(connection_->Link());
    }
    OnError(this, code, writing);
}

void TQorSerialData::DoGetData()
{
    if (OnGetData)
        OnGetData(this);
    NotifyDataChanged();
}

void TQorSerialData::DoSetData()
{
    if (OnSetData)
        OnSetData(this);
    NotifyDataChanged();
}

void TQorSerialData::DoBeforeGetData()
{
    if (BeforeGetData)
        BeforeGetData(this);
}

void TQorSerialData::DoBeforeSetData()
{
    if (BeforeSetData)
        BeforeSetData(this);
}

void TQorSerialData::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove)
        return;
    if (connection_ == component)
        connection_ = nullptr;
    for (auto& t : transformations_)
        if (t == component)
            t = nullptr;
    for (auto& source : extCoeff_)
        if (source == component)
            source = nullptr;
    // An observer that is destroyed without leaving the list must not be called.
    RemoveNotificationList(component);
}

bool IsQorSerialData(const TComponent* c)
{
    return dynamic_cast<const TQorSerialData*>(c) != nullptr;
}

namespace {

TDefinedProperty ConversionTableProperty()
{
    TDefinedProperty p;
    p.name = "ConversionTable";
    p.read = [](TComponent& component, const TFormValue& v) {
        auto& s = static_cast<TQorSerialData&>(component);
        // The stored form is [n, n ECU values, n user values]: [2, 0, 10, 1.5, 3.0] gives ECU {0,
        // 10} and user {1.5, 3.0}.
        if (v.kind != TFormValue::TKind::List || v.list.empty() || v.list[0].kind != TFormValue::TKind::Integer)
            return false;
        const std::int64_t n = v.list[0].integer;
        // The table is deleted before the checks, so a malformed entry leaves no table.
        s.DeleteConversionTable();
        // A count of 0 or less is accepted only when nothing follows it.
        if (n <= 0)
            return v.list.size() == 1;
        if (n > std::numeric_limits<int>::max())
            return false;
        if (v.list.size() - 1 != 2 * static_cast<std::uint64_t>(n))
            return false;
        const auto count = static_cast<std::size_t>(n);
        std::vector<double> ecu(count), user(count);
        for (std::size_t i = 0; i < count; ++i)
            if (!v.list[1 + i].AsNumber(ecu[i]) || !v.list[1 + count + i].AsNumber(user[i]))
                return false;
        s.SetConversionTable(ecu.data(), user.data(), static_cast<int>(n));
        return true;
    };
    p.write = [](const TComponent& component) {
        const auto& s = static_cast<const TQorSerialData&>(component);
        // Written in the same layout the reader expects: count, ECU column, user column.
        const int n = s.ConversionTableCount();
        std::vector<TFormValue> items{TFormValue::Integer(n)};
        for (int i = 0; i < n; ++i)
            items.push_back(TFormValue::Float(s.GetEcuTableValue(i)));
        for (int i = 0; i < n; ++i)
            items.push_back(TFormValue::Float(s.GetUserTableValue(i)));
        return TFormValue::List(std::move(items));
    };
    return p;
}

template <int Index>
TPropertyInfo ExtCoeffProperty(const char* name)
{
    // The index is fixed at compile time, so each slot gets its own getter and setter pair.
    return Published::Reference<TQorSerialData, TQorSerialData>(
        name, [](const TQorSerialData& s) -> TQorSerialData* { return s.GetExtCoeff(Index); },
        [](TQorSerialData& s, TQorSerialData* source) { s.SetExtCoeff(Index, source); });
}

template <int Index>
TPropertyInfo TransformationProperty(const char* name)
{
    return Published::Reference<TQorSerialData, TBaseTransformation>(
        name, [](const TQorSerialData& s) { return s.GetTransformation(Index); },
        [](TQorSerialData& s, TBaseTransformation* t) { s.SetTransformation(Index, t); });
}

// The mask of two bytes is always written: left out as 0xFF, it would come
// back as the full mask that setting the length installs.
TPropertyInfo MaskProperty()
{
    auto p = Published::Integer<TQorSerialData>("DataMask", &TQorSerialData::DataMask,
                                                &TQorSerialData::SetDataMask, 0xFF);
    // The default is chosen per instance: 0xFF for one byte, none for two.
    p.defaultFor = [](const TComponent& c) -> std::optional<TFormValue> {
        if (static_cast<const TQorSerialData&>(c).DataLength() == 2)
            return std::nullopt;
        return TFormValue::Integer(0xFF);
    };
    return p;
}

} // namespace

TClassInfo TQorSerialData::PublishedClass()
{
    using S = TQorSerialData;
    TClassInfo info;
    info.name = "TQorSerialData";
    info.properties = {
        Published::Integer<S>("DataLength", &S::DataLength, &S::SetDataLength, 1),
        MaskProperty(),
        Published::Integer<S>("SerialCode", &S::SerialCode, &S::SetSerialCode, 0),
        Published::Boolean<S>("Signed", &S::Signed, &S::SetDataSigned, false),
        Published::Enumeration<S, TransformationType>(
            "Transformation", {"ttNone", "ttFormula", "ttTabled", "ttNonLinearTabled"}, &S::Transformation,
            &S::SetTransformationType, ttNone),
        Published::String<S>("MeasureUnit", &S::MeasureUnit, &S::SetMeasureUnit, ""),
    };
    // The four coefficients travel together in Coeffs.
    for (auto p : {Published::Float<S>("CoeffA", &S::CoeffA, &S::SetCoeffA, 1.0),
                   Published::Float<S>("CoeffB", &S::CoeffB, &S::SetCoeffB, 0.0),
                   Published::Float<S>("CoeffC", &S::CoeffC, &S::SetCoeffC, 0.0),
                   Published::Float<S>("CoeffD", &S::CoeffD, &S::SetCoeffD, 1.0)}) {
        // Still settable one by one, but not written under its own name.
        p.stored = false;
        info.properties.push_back(std::move(p));
    }
    for (auto p : {Published::Float<S>("Precision", &S::Precision, &S::SetPrecision, 0.0),
                   Published::Float<S>("ValueMin", &S::ValueMin, &S::SetMinValue, 0.0),
                   Published::Float<S>("ValueMax", &S::ValueMax, &S::SetMaxValue, 0.0),
                   Published::Boolean<S>("DisableLimits", &S::DisableLimits, &S::SetDisableLimits, false),
                   Published::Integer<S>("DataGroup", &S::DataGroup, &S::SetDataGroup, 0),
                   Published::Boolean<S>("OldReadFileMode", &S::OldReadFileMode, &S::SetOldReadFileMode, false),
                   ExtCoeffProperty<1>("ExtCoeffA"), ExtCoeffProperty<2>("ExtCoeffB"),
                   ExtCoeffProperty<3>("ExtCoeffC"), ExtCoeffProperty<4>("ExtCoeffD"),
                   TransformationProperty<1>("TransformationA"), TransformationProperty<2>("TransformationB"),
                   TransformationProperty<3>("TransformationC"), TransformationProperty<4>("TransformationD")})
        info.properties.push_back(std::move(p));
    // Defined properties stream through their own read and write functions.
    info.defined = {CoeffsProperty<S>(), ConversionTableProperty()};
    return info;
}

std::vector<TPropertyInfo> TQorSerialData::LinkAndFileProperties()
{
    using S = TQorSerialData;
    // Kept out of PublishedClass, so only a class that adds this list publishes the connection,
    // file keys, ReadOnly and the set events.
    return {
        Published::Reference<S, TQorConnection>("Connection", &S::Connection, &S::SetConnection),
        Published::String<S>("FileSection", &S::FileSection, &S::SetFileSection, ""),
        Published::String<S>("FileKeyName", &S::FileKeyName, &S::SetFileKeyName, ""),
        Published::Boolean<S>("StoreUserValue", &S::StoreUserValue, &S::SetStoreUserValue, true),
        Published::Boolean<S>("ReadOnly", &S::ReadOnly, &S::SetReadOnly, false),
        Published::Event<S, void(TComponent*)>("BeforeSetData", &S::BeforeSetData),
        Published::Event<S, void(TComponent*)>("BeforeGetData", &S::BeforeGetData),
        Published::Event<S, void(TComponent*)>("OnSetData", &S::OnSetData),
        Published::Event<S, void(TComponent*)>("OnGetData", &S::OnGetData),
        Published::Event<S, void(TComponent*, int, bool)>("OnError", &S::OnError),
    };
}
