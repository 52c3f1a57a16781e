// What every parameter shares: defaults, setters and what they refuse, the
// data code, the observer list and its messages, references and destruction.
#include "link/TQorConnection.h"
#include "params/TLinearTransformation.h"
#include "params/TQorNumber.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The parameter's address as a WPARAM. This is how messages from NotifyData identify which
// parameter sent them.
WPARAM AsParam(const TQorSerialData* p)
{
    return reinterpret_cast<WPARAM>(p);
}

// An array-like kind: marks its data code as an array item, holds nothing.
class TArrayLikeData : public TQorSerialData {
public:
    // The array bit is set at construction, so the data code is 0x100 before anything else is
    // changed. The overrides do nothing, leaving only the data-code bits under test.
    explicit TArrayLikeData(TComponent* owner) : TQorSerialData(owner, 0, sdVector)
    {
        SetDataCodeBits(DataCodeArray, true);
    }
    void SetColumns(int n)
    {
        // The old count field is cleared before the new one is ORed in. Only the low byte of n is
        // kept, so 300 becomes 300 & 0xFF = 44.
        SetDataCodeBits(DataCodeCountMask, false);
        SetDataCodeBits(static_cast<std::uint32_t>(n & 0xFF) << DataCodeCountShift, true);
    }
    void AllocateMemory() override {}
    void DeallocateMemory() override {}
    bool Reload() override { return true; }
    void BackupData() override {}
    void DiscardBackup() override {}
    void RestoreBackup() override {}
    bool Download() override { return false; }
    bool WriteToFile(TCustomIniFile*) override { return false; }
    bool ReadFromFile(TCustomIniFile*) override { return false; }
    void UpdateData(void*) override {}
    bool ResetDefault(bool) override { return false; }
};

TEST(SerialData, NewParameterHasTheDefaults)
{
    TQorNumber n(nullptr);
    EXPECT_EQ(n.Kind(), sdNumber);
    EXPECT_EQ(n.DataCode(), 0u);
    EXPECT_EQ(n.DataLength(), 1);
    EXPECT_EQ(n.DataMask(), 0xFF);
    EXPECT_EQ(n.SerialCode(), 0);
    EXPECT_FALSE(n.Signed());
    EXPECT_EQ(n.Transformation(), ttNone);
    EXPECT_EQ(n.MeasureUnit(), "");
    EXPECT_EQ(n.CoeffA(), 1);
    EXPECT_EQ(n.CoeffB(), 0);
    EXPECT_EQ(n.CoeffC(), 0);
    EXPECT_EQ(n.CoeffD(), 1);
    EXPECT_EQ(n.Precision(), 0);
    EXPECT_EQ(n.ValueMin(), 0);
    EXPECT_EQ(n.ValueMax(), 0);
    EXPECT_FALSE(n.DisableLimits());
    EXPECT_EQ(n.DataGroup(), 0);
    EXPECT_FALSE(n.OldReadFileMode());
    EXPECT_TRUE(n.StoreUserValue());
    EXPECT_FALSE(n.ReadOnly());
    EXPECT_FALSE(n.DataValid());
    EXPECT_TRUE(n.NotifyEnabled());
    EXPECT_FALSE(n.HasConversionTable());
    EXPECT_EQ(n.Connection(), nullptr);
    // Slots 1 to 4 are the valid ones, and all start empty.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(n.GetExtCoeff(i), nullptr);
        EXPECT_EQ(n.GetTransformation(i), nullptr);
    }
}

TEST(SerialData, ArrayKindsMarkTheirDataCode)
{
    TArrayLikeData v(nullptr);
    EXPECT_EQ(v.DataCode(), 0x100u);
    v.SetColumns(300);
    EXPECT_EQ(v.DataCode(), 0x100u | (44u << 12));
    v.SetSerialCode(7);
    v.SetDataLength(2);
    v.SetDataSigned(true);
    // The code traced: 0x100 array bit, 0x200 from length 2, 0x400 from signed, the count 44 at
    // bit 12, and serial code 7 in the low byte.
    EXPECT_EQ(v.DataCode(), 0x100u | 0x200u | 0x400u | (44u << 12) | 7u);
}

TEST(SerialData, DataLengthSetsTheFullMaskAndTheWordBit)
{
    TQorNumber n(nullptr);
    n.SetDefaultValue(7);
    int held = 5;
    // The number reads its value from an external int, held here.
    n.InitData(&held);

    n.SetDataLength(2);
    EXPECT_EQ(n.DataLength(), 2);
    EXPECT_EQ(n.DataMask(), 0xFFFF);
    EXPECT_EQ(n.DataCode() & 0x200u, 0x200u);
    // A length change resets the storage and the default and marks the data invalid, even though
    // held was 5 and the default was 7.
    EXPECT_EQ(n.Value(), 0);
    EXPECT_EQ(n.DefaultValue(), 0);
    EXPECT_FALSE(n.DataValid());

    n.SetDataLength(1);
    EXPECT_EQ(n.DataMask(), 0xFF);
    EXPECT_EQ(n.DataCode() & 0x200u, 0u);

    // Only lengths 1 and 2 are accepted. Any other value leaves the length, and therefore the
    // mask, as it was.
    for (int refused : {0, 3, -1}) {
        n.SetDataLength(refused);
        EXPECT_EQ(n.DataLength(), 1) << refused;
    }
}

// Each case sets the length, then the start mask, then the default 9, and finally requests a new
// mask.
struct TMaskCase {
    int length;
    int start;
    int requested;
    int expected;
};

// Gives gtest a readable description of each case in failure output.
void PrintTo(const TMaskCase& c, std::ostream* os)
{
    *os << c.length << " byte(s), mask " << c.start << " to " << c.requested;
}

class DataMaskSetter : public testing::TestWithParam<TMaskCase> {};

TEST_P(DataMaskSetter, KeepsOneContiguousRunCutToTheWidth)
{
    const TMaskCase& c = GetParam();
    TQorNumber n(nullptr);
    n.SetDataLength(c.length);
    n.SetDataMask(c.start);
    n.SetDefaultValue(9);
    n.SetDataMask(c.requested);
    EXPECT_EQ(n.DataMask(), c.expected);
    // The storage and defaults are only reset when the mask really changes.
    EXPECT_EQ(n.DefaultValue(), c.expected == c.start ? 9 : 0);
}

// The cases traced: 0x1FF is cut to a byte, giving 0xFF. 5 (binary 101) and 0x81 are not one run,
// so they are refused. 0 and 0xE0 are accepted. With two bytes, 0x1FF00 is cut to 0xFF00, and
// 0x0F0F is refused.
INSTANTIATE_TEST_SUITE_P(Cases, DataMaskSetter,
                         testing::Values(TMaskCase{1, 0xFF, 0x1FF, 0xFF}, TMaskCase{1, 0xFF, 5, 0xFF},
                                         TMaskCase{1, 0x07, 0x81, 0x07}, TMaskCase{1, 0xFF, 0, 0},
                                         TMaskCase{1, 0xFF, 0xE0, 0xE0}, TMaskCase{1, 0xFF, 0x60, 0x60},
                                         TMaskCase{1, 0xE0, 0x10, 0x10}, TMaskCase{2, 0xFFFF, 0x1FF00, 0xFF00},
                                         TMaskCase{2, 0xFFFF, 0x0F0F, 0xFFFF}));

TEST(SerialData, SerialCodeKeepsItsLowByte)
{
    // Only the low byte of 300 is kept: 300 - 256 = 44. The data code then carries it in its low
    // byte.
    TQorNumber n(nullptr, 300, -1, -1);
    EXPECT_EQ(n.SerialCode(), 44);
    EXPECT_EQ(n.DataCode(), 44u);
    // A negative code is refused and 44 stays. 0x1A5 is cut to 0xA5.
    n.SetSerialCode(-1);
    EXPECT_EQ(n.SerialCode(), 44);
    n.SetSerialCode(0x1A5);
    EXPECT_EQ(n.SerialCode(), 0xA5);
    EXPECT_EQ(n.DataCode(), 0xA5u);
}

TEST(SerialData, SignedSetsItsBit)
{
    TQorNumber n(nullptr);
    n.SetDataSigned(true);
    EXPECT_EQ(n.DataCode(), 0x400u);
    n.SetDataSigned(false);
    EXPECT_EQ(n.DataCode(), 0u);
}

TEST(SerialData, PrecisionRefusesNegativeValues)
{
    TQorNumber n(nullptr);
    n.SetPrecision(0.5);
    n.SetPrecision(-1);
    n.SetPrecision(std::nan(""));
    // Both -1 and NaN were refused, so the 0.5 set first remains. 0 is accepted.
    EXPECT_EQ(n.Precision(), 0.5);
    n.SetPrecision(0);
    EXPECT_EQ(n.Precision(), 0);
}

TEST(SerialData, LimitsStayOrderedAtRunTime)
{
    TQorNumber n(nullptr);
    n.SetMinValue(5);
    // The maximum starts at 0, so a minimum of 5 would cross it and is refused.
    EXPECT_EQ(n.ValueMin(), 0);
    n.SetMaxValue(10);
    n.SetMinValue(5);
    EXPECT_EQ(n.ValueMin(), 5);
    n.SetMaxValue(3);
    EXPECT_EQ(n.ValueMax(), 10);
    n.SetMinValue(11);
    EXPECT_EQ(n.ValueMin(), 5);
    // A maximum equal to the minimum is accepted: the limits may meet.
    n.SetMaxValue(5);
    EXPECT_EQ(n.ValueMax(), 5);
}

TEST(SerialData, LimitsTakeEitherOrderWhileLoading)
{
    TQorNumber n(nullptr);
    // While loading, the order check is off, so the stored form may list the limits in any order
    // and leave them crossed.
    n.BeginLoading();
    n.SetMinValue(5);
    n.SetMaxValue(2);
    EXPECT_EQ(n.ValueMin(), 5);
    EXPECT_EQ(n.ValueMax(), 2);
}

struct TLimitCase {
    const char* name;
    double min;
    double max;
    bool minFirst;
    double expectedMin;
    double expectedMax;
};

class LimitSetters : public testing::TestWithParam<TLimitCase> {};

// From limits 50..150, one limit is moved onto or across the other.
TEST_P(LimitSetters, MeetButNeverCross)
{
    TQorNumber n(nullptr);
    n.SetMaxValue(150);
    n.SetMinValue(50);
    if (GetParam().minFirst) {
        n.SetMinValue(GetParam().min);
        n.SetMaxValue(GetParam().max);
    } else {
        n.SetMaxValue(GetParam().max);
        n.SetMinValue(GetParam().min);
    }
    EXPECT_EQ(n.ValueMin(), GetParam().expectedMin);
    EXPECT_EQ(n.ValueMax(), GetParam().expectedMax);
}

// The cases traced: 151 over the maximum of 150 is refused, keeping 50. 49 under the minimum of 50
// is refused, keeping 150. Setting both to 100 works in either order, because each step only meets
// the other limit. The last lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(Bounds, LimitSetters,
                         testing::Values(TLimitCase{"MinimumOntoMaximum", 150, 150, true, 150, 150},
                                         TLimitCase{"MaximumOntoMinimum", 50, 50, false, 50, 50},
                                         TLimitCase{"MinimumAcrossMaximum", 151, 150, true, 50, 150},
                                         TLimitCase{"MaximumAcrossMinimum", 50, 49, false, 50, 150},
                                         TLimitCase{"BothToOneValueMaximumFirst", 100, 100, false, 100, 100},
                                         TLimitCase{"BothToOneValueMinimumFirst", 100, 100, true, 100, 100}),
                         [](const testing::TestParamInfo<TLimitCase>& c) { return std::string(c.param.name); });

TEST(SerialData, IndexOutsideOneToFourIsIgnored)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* source = MakeOwned<TQorNumber>(&owner);
    auto* t = MakeOwned<TLinearTransformation>(&owner);
    for (int index : {0, 5, -1}) {
        n->SetExtCoeff(index, source);
        n->SetTransformation(index, t);
        EXPECT_EQ(n->GetExtCoeff(index), nullptr);
        EXPECT_EQ(n->GetTransformation(index), nullptr);
    }
    // Refused indexes also leave the source's observer list untouched. A source gains an observer
    // only when a slot is actually set.
    EXPECT_TRUE(source->Observers().empty());
}

TEST(ExtCoeff, RefusesItselfAndOtherKinds)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* array = MakeOwned<TArrayLikeData>(&owner);
    // A parameter cannot be its own coefficient, and the array kind is refused as a source.
    // Neither refusal adds an observer.
    n->SetExtCoeff(1, n);
    n->SetExtCoeff(2, array);
    EXPECT_EQ(n->GetExtCoeff(1), nullptr);
    EXPECT_EQ(n->GetExtCoeff(2), nullptr);
    EXPECT_TRUE(n->Observers().empty());
    EXPECT_TRUE(array->Observers().empty());
}

TEST(ExtCoeff, RefusesTheSourceThatClosesALoop)
{
    TComponent owner(nullptr);
    auto* a = MakeOwned<TQorNumber>(&owner);
    auto* b = MakeOwned<TQorNumber>(&owner);
    auto* c = MakeOwned<TQorNumber>(&owner);
    b->SetExtCoeff(1, a); // b depends on a
    c->SetExtCoeff(2, b); // c depends on b
    // Each refused source would let a's chain of coefficients lead back to a.
    a->SetExtCoeff(3, b); // would make a depend on itself through b
    a->SetExtCoeff(4, c); // ... and through c and b
    EXPECT_EQ(a->GetExtCoeff(3), nullptr);
    EXPECT_EQ(a->GetExtCoeff(4), nullptr);
    // Converting still ends: no coefficient refers back.
    a->SetTransformationType(ttFormula);
    c->SetTransformationType(ttFormula);
    // With formula conversion on both ends, converting c follows its coefficients and returns,
    // here mapping 3 to 3.
    EXPECT_DOUBLE_EQ(c->ConvertValueToUser(3), 3);
    // A chain without a loop is fine.
    a->SetExtCoeff(1, MakeOwned<TQorNumber>(&owner));
    EXPECT_NE(a->GetExtCoeff(1), nullptr);
}

TEST(ExtCoeff, MovesTheDependentBetweenSources)
{
    TComponent owner(nullptr);
    auto* x = MakeOwned<TQorNumber>(&owner);
    auto* y = MakeOwned<TQorNumber>(&owner);
    auto* z = MakeOwned<TQorNumber>(&owner);
    x->SetExtCoeff(1, y);
    x->SetExtCoeff(2, y);
    // x appears once in y's list, though it uses y in two slots.
    EXPECT_EQ(y->Observers(), std::vector<TComponent*>{x});
    // y still gives coefficient B, so x stays in its list.
    x->SetExtCoeff(1, z);
    EXPECT_EQ(y->Observers(), std::vector<TComponent*>{x});
    EXPECT_EQ(z->Observers(), std::vector<TComponent*>{x});
    // Once no slot refers to y, x leaves y's list.
    x->SetExtCoeff(2, nullptr);
    EXPECT_TRUE(y->Observers().empty());
}

TEST(Observers, ListedOnceAndRemovedQuietly)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* control = new TTestControl(&owner, "Edit");
    auto* other = new TTestControl(&owner, "Other");
    n->AddNotificationList(control);
    n->AddNotificationList(control);
    // Adding a duplicate, removing a non-member and adding null all change nothing.
    n->RemoveNotificationList(other);
    n->AddNotificationList(nullptr);
    EXPECT_EQ(n->Observers(), std::vector<TComponent*>{control});
    // ResetDefault(false) sends one WM_DATACHANGED. After removal, the count stays at one.
    n->ResetDefault(false);
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), 1u);
    n->RemoveNotificationList(control);
    n->ResetDefault(false);
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), 1u);
}

TEST(Observers, ControlsGetTheMessageDependentsPassItOnOthersAreSkipped)
{
    std::vector<std::string> journal;
    TComponent owner(nullptr);
    auto* y = MakeOwned<TQorNumber>(&owner);
    auto* x = MakeOwned<TQorNumber>(&owner);
    auto* controlY = new TTestControl(&owner, "Y", &journal);
    auto* controlX = new TTestControl(&owner, "X", &journal);
    auto* plain = new TComponent(&owner);
    y->AddNotificationList(controlY);
    y->AddNotificationList(plain);
    x->AddNotificationList(controlX);
    x->SetExtCoeff(2, y);

    // y's control hears first. x, as a dependent of y, passes the message on to its own control
    // with y's wParam unchanged. The plain component gets nothing.
    y->NotifyData(WM_DATACHANGED, AsParam(y), 0);
    const std::string named = ":" + std::to_string(AsParam(y));
    EXPECT_EQ(journal, (std::vector<std::string>{"Y" + named, "X" + named}));
    ASSERT_EQ(controlX->messages.size(), 1u);
    EXPECT_EQ(controlX->messages[0].msg, WM_DATACHANGED);
    EXPECT_EQ(controlX->messages[0].lParam, 0);
}

TEST(Observers, AChangeOfTheSourceReachesTheDependentsControls)
{
    TComponent owner(nullptr);
    auto* y = MakeOwned<TQorNumber>(&owner);
    auto* x = MakeOwned<TQorNumber>(&owner);
    auto* controlX = new TTestControl(&owner, "X");
    x->AddNotificationList(controlX);
    x->SetExtCoeff(1, y);
    unsigned char packet[] = {42};
    y->UpdateData(packet);
    ASSERT_EQ(controlX->Of(WM_DATACHANGED).size(), 1u);
    EXPECT_EQ(controlX->Of(WM_DATACHANGED)[0].wParam, AsParam(y));
}

TEST(Observers, NotifySwitchOffSendsNothingAlsoToDependents)
{
    TComponent owner(nullptr);
    auto* y = MakeOwned<TQorNumber>(&owner);
    auto* x = MakeOwned<TQorNumber>(&owner);
    auto* controlY = new TTestControl(&owner, "Y");
    auto* controlX = new TTestControl(&owner, "X");
    y->AddNotificationList(controlY);
    x->AddNotificationList(controlX);
    x->SetExtCoeff(1, y);
    y->EnableNotify(false);
    y->NotifyData(WM_DATACHANGED, AsParam(y), 0);
    y->ResetDefault(false);
    EXPECT_TRUE(controlY->messages.empty());
    EXPECT_TRUE(controlX->messages.empty());
    y->EnableNotify(true);
    y->ResetDefault(false);
    EXPECT_EQ(controlY->messages.size(), 1u);
    EXPECT_EQ(controlX->messages.size(), 1u);
}

TEST(Observers, ALoopOfObservingParametersEnds)
{
    TComponent owner(nullptr);
    auto* a = MakeOwned<TQorNumber>(&owner);
    auto* b = MakeOwned<TQorNumber>(&owner);
    auto* controlA = new TTestControl(&owner, "A");
    auto* controlB = new TTestControl(&owner, "B");
    a->AddNotificationList(controlA);
    // a and b observe each other. Each control still gets exactly one message, so the walk does
    // not go round the loop again.
    a->AddNotificationList(b);
    b->AddNotificationList(controlB);
    b->AddNotificationList(a);
    a->NotifyData(WM_DATACHANGED, AsParam(a), 0);
    EXPECT_EQ(controlA->messages.size(), 1u);
    EXPECT_EQ(controlB->messages.size(), 1u);
}

TEST(Observers, AControlThatRereadsDuringTheMessageIsServedAgain)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* control = new TTestControl(&owner, "Edit");
    n->AddNotificationList(control);
    int depth = 0;
    // The hook re-notifies once, from inside the first delivery. The nested call is delivered too,
    // giving two messages.
    control->onMessage = [&] {
        if (depth++ == 0)
            n->NotifyData(WM_DATACHANGED, AsParam(n), 0);
    };
    n->NotifyData(WM_DATACHANGED, AsParam(n), 0);
    EXPECT_EQ(control->messages.size(), 2u);
}

TEST(Observers, ObserverLeavingDuringTheWalkIsNotCalled)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* first = new TTestControl(&owner, "First");
    auto* second = new TTestControl(&owner, "Second");
    n->AddNotificationList(first);
    n->AddNotificationList(second);
    // The second observer is deleted during the walk. It is not called, and it is gone from the
    // list afterwards.
    first->onMessage = [&] { delete second; };
    n->NotifyData(WM_DATACHANGED, AsParam(n), 0);
    EXPECT_EQ(n->Observers(), std::vector<TComponent*>{first});
}

TEST(Destruction, ReferencesAreClearedWhenTheOtherComponentGoes)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* connection = MakeOwned<TQorConnection>(&owner);
    auto* t = MakeOwned<TLinearTransformation>(&owner);
    auto* source = MakeOwned<TQorNumber>(&owner);
    n->SetConnection(connection);
    // t fills two slots, and both are cleared when t is destroyed.
    n->SetTransformation(1, t);
    n->SetTransformation(2, t);
    n->SetExtCoeff(1, source);

    delete connection;
    EXPECT_EQ(n->Connection(), nullptr);
    delete t;
    EXPECT_EQ(n->GetTransformation(1), nullptr);
    EXPECT_EQ(n->GetTransformation(2), nullptr);
    delete source;
    EXPECT_EQ(n->GetExtCoeff(1), nullptr);
}

TEST(Destruction, ASharedTransformationIsStillWatchedAfterOneSlotLetsGo)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* t = MakeOwned<TLinearTransformation>(&owner);
    n->SetTransformation(1, t);
    n->SetTransformation(2, t);
    // Clearing slot 1 must not stop the number from watching t, since slot 2 still holds it.
    // Deleting t afterwards clears slot 2.
    n->SetTransformation(1, nullptr);
    delete t;
    EXPECT_EQ(n->GetTransformation(2), nullptr);
}

TEST(Destruction, ADependentLeavesItsSourcesList)
{
    TComponent owner(nullptr);
    auto* source = MakeOwned<TQorNumber>(&owner);
    auto* dependent = MakeOwned<TQorNumber>(&owner);
    auto* control = new TTestControl(&owner, "Edit");
    source->AddNotificationList(control);
    dependent->SetExtCoeff(3, source);
    // Destroying the dependent takes it off the source's list. Deleting the control empties the
    // list, and the final ResetDefault then has no one to tell.
    delete dependent;
    EXPECT_EQ(source->Observers(), std::vector<TComponent*>{control});
    delete control;
    EXPECT_TRUE(source->Observers().empty());
    source->ResetDefault(false);
}

TEST(Errors, WithoutALinkComponentTheCodeIsMinusOne)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    std::vector<std::pair<int, bool>> errors;
    n->OnError = [&](TComponent* sender, int code, bool writing) {
        EXPECT_EQ(sender, n);
        errors.emplace_back(code, writing);
    };
    // With no connection, SetData succeeds and OnError is not raised.
    EXPECT_TRUE(n->SetData(3));
    auto* connection = MakeOwned<TQorConnection>(&owner);
    connection->SetDllName("NoSuchLinkLibrary.dll");
    n->SetConnection(connection);
    // A link component with no ECU connected (here not even its library):
    // the value is set in memory as the configuration worked on, no error.
    bool set = false;
    n->OnSetData = [&](TComponent*) { set = true; };
    EXPECT_TRUE(n->SetData(4));
    EXPECT_TRUE(set);
    // With a connection whose library cannot be loaded, OnSetData still fires and the value is
    // set, but OnError is raised once, with code -1 and writing true.
    EXPECT_EQ(errors, (std::vector<std::pair<int, bool>>{{-1, true}}));
    EXPECT_EQ(n->Value(), 4);
}

TEST(Lifecycle, LoadedTakesTheDefaultValueAndTellsTheObservers)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* control = new TTestControl(&owner, "Edit");
    n->AddNotificationList(control);
    n->BeginLoading();
    n->SetTransformationType(ttFormula);
    n->SetCoeffA(0);
    n->SetCoeffB(117000);
    n->SetCoeffC(1);
    n->SetCoeffD(0);
    // The default 1500 is a user value. Loaded converts it to raw through the formula, giving
    // 117000 / 1500 = 78, and notifies observers once.
    n->SetDefaultValue(1500);
    n->Loaded();
    EXPECT_FALSE(n->IsLoading());
    EXPECT_EQ(n->Value(), 78);
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), 1u);
}

TEST(Kinds, TellParametersAndTransformationsApart)
{
    TComponent owner(nullptr);
    auto* n = MakeOwned<TQorNumber>(&owner);
    auto* t = MakeOwned<TLinearTransformation>(&owner);
    EXPECT_TRUE(IsQorSerialData(n));
    EXPECT_FALSE(IsQorSerialData(t));
    // Both kind checks return false for null.
    EXPECT_FALSE(IsQorSerialData(nullptr));
    EXPECT_TRUE(IsQorTransformation(t));
    EXPECT_FALSE(IsQorTransformation(n));
    EXPECT_FALSE(IsQorTransformation(nullptr));
}

} // namespace
