// Components read from and written to stored forms: declaration order,
// defaults, references resolved after reading, Loaded(), events by name, and
// the temperature-table parameter through the text and the binary form.
#include "link/LinkClasses.h"
#include "link/TQorConnection.h"
#include "params/ParamClasses.h"
#include "params/TLinearTransformation.h"
#include "params/TQorNumber.h"
#include "platform/FormStreaming.h"
#include "platform/TextForm.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A module holding a connection and one tabled parameter. ConversionTable opens with its count,
// 48. Then come 48 values that the test reads back as ECU-side table entries, then 48 user-side
// degrees running from -55 to 180 in steps of 5. Coeffs lists A, B, C and D. ValueMin, DataMask
// and Type are absent, so they load with their defaults.
const char* const TemperatureForm = R"(object Module: TComponent
  object QorConnection: TQorConnection
    DllName = 'NoSuchLinkLibrary.dll'
    AutoLoadLibrary = False
  end
  object TEMPERATURA_PER_CAMBIO: TQorNumber
    Transformation = ttNonLinearTabled
    MeasureUnit = '°C'
    Precision = 1.0
    ValueMax = 40.0
    RowIndex = -1
    ColIndex = -1
    ByAddress = True
    Address = 224
    DefaultValue = 25.0
    Connection = QorConnection
    FileSection = 'CONFIGURAZIONE'
    FileKeyName = 'TEMPERATURA PER CAMBIO'
    Coeffs = (5.0 0.0 -5.0 1275.0)
    ConversionTable = (48 97.578 67.65 47.538 33.831 24.359 17.753 13.067 9.7228 7.3007 5.5361 4.2332 3.266
      2.5392 1.9902 1.5709 1.2492 1.0 0.805 0.65326 0.5329 0.4371 0.36 0.299 0.2493 0.2088 0.1757 0.148 0.1262
      0.1076 0.09215 0.07922 0.0683 0.05924 0.05153 0.04492 0.0392 0.0343 0.03018 0.02665 0.023594 0.0209 0.0186
      0.0166 0.01486 0.01332 0.01198 0.01079 0.00974 -55.0 -50.0 -45.0 -40.0 -35.0 -30.0 -25.0 -20.0 -15.0 -10.0
      -5.0 0.0 5.0 10.0 15.0 20.0 25.0 30.0 35.0 40.0 45.0 50.0 55.0 60.0 65.0 70.0 75.0 80.0 85.0 90.0 95.0 100.0
      105.0 110.0 115.0 120.0 125.0 130.0 135.0 140.0 145.0 150.0 155.0 160.0 165.0 170.0 175.0 180.0)
  end
end
)";

// Each test gets a registry with the link and parameter classes registered, an unowned root, and
// an error string for the last message.
class FormStreaming : public testing::Test {
protected:
    FormStreaming()
    {
        RegisterLinkClasses(classes);
        RegisterParamClasses(classes);
    }

    // The error is cleared first, so any message found afterwards came from this load. Forms
    // without events can leave methods null.
    bool LoadText(const std::string& text, TComponent& into, const TMethodTable* methods = nullptr)
    {
        error.clear();
        return LoadTextForm(text, into, classes, methods, error);
    }

    // The save failure is recorded with EXPECT because gtest's ASSERT macros need a void function.
    // Whatever text was produced is still returned.
    std::string SaveText(const TComponent& from)
    {
        std::string text;
        EXPECT_TRUE(SaveTextForm(from, classes, text, error)) << error;
        return text;
    }

    // Returns null when the name is absent or the component has another class.
    template <class T>
    T* Find(const TComponent& in, const char* name)
    {
        return dynamic_cast<T*>(in.FindComponent(name));
    }

    TClassRegistry classes;
    TComponent root{nullptr};
    std::string error;
};

// Called on the loaded root and on the copies made through text and binary, so both paths must
// keep every value. The checks on ValueMin, DataMask and Type confirm the defaults, since the form
// omits them. An ASSERT failure here returns only from this helper.
void ExpectTemperatureParameter(TComponent& root)
{
    auto* t = dynamic_cast<TQorNumber*>(root.FindComponent("TEMPERATURA_PER_CAMBIO"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Transformation(), ttNonLinearTabled);
    // The literal is split in two so that the hex escape does not absorb the following C.
    EXPECT_EQ(t->MeasureUnit(), "\xC2\xB0" "C");
    EXPECT_EQ(t->Precision(), 1.0);
    EXPECT_EQ(t->ValueMin(), 0.0);
    EXPECT_EQ(t->ValueMax(), 40.0);
    EXPECT_EQ(t->DataMask(), 0xFF);
    EXPECT_EQ(t->Type(), ntSingle);
    EXPECT_TRUE(t->ByAddress());
    EXPECT_EQ(t->Address(), 224);
    EXPECT_EQ(t->DefaultValue(), 25.0);
    // The connection is resolved to the very component that this root owns, not to a copy.
    EXPECT_EQ(t->Connection(), root.FindComponent("QorConnection"));
    EXPECT_EQ(t->FileSection(), "CONFIGURAZIONE");
    EXPECT_EQ(t->FileKeyName(), "TEMPERATURA PER CAMBIO");
    EXPECT_EQ(t->CoeffA(), 5.0);
    EXPECT_EQ(t->CoeffC(), -5.0);
    EXPECT_EQ(t->CoeffD(), 1275.0);
    ASSERT_EQ(t->ConversionTableCount(), 48);
    const std::vector<double> degrees = TemperatureDegrees();
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(t->GetEcuTableValue(i), TemperatureRatios()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(t->GetUserTableValue(i), degrees[static_cast<std::size_t>(i)]);
    }
    // Loaded() took the default: 25 degrees is raw 128.
    EXPECT_FALSE(t->IsLoading());
    EXPECT_EQ(t->Value(), 128);
}

TEST_F(FormStreaming, TemperatureParameterThroughTheTextForm)
{
    ASSERT_TRUE(LoadText(TemperatureForm, root)) << error;
    ExpectTemperatureParameter(root);
    auto* connection = Find<TQorConnection>(root, "QorConnection");
    EXPECT_EQ(connection->DllName(), "NoSuchLinkLibrary.dll");
    EXPECT_FALSE(connection->AutoLoadLibrary());

    // The texts are compared as parsed trees, so layout such as how the long table wraps across
    // lines does not matter. Reloading the written text and saving it again must then reproduce it
    // character for character.
    const std::string written = SaveText(root);
    TFormObject original, again;
    ASSERT_TRUE(ParseTextForm(TemperatureForm, original, error));
    ASSERT_TRUE(ParseTextForm(written, again, error));
    EXPECT_EQ(again, original) << written;

    TComponent copy(nullptr);
    ASSERT_TRUE(LoadText(written, copy)) << error;
    ExpectTemperatureParameter(copy);
    EXPECT_EQ(SaveText(copy), written);
}

// Saving the binary form of a loaded copy must give the same bytes again. Because the copy's text
// also matches the original's, the binary path loses nothing that the text shows.
TEST_F(FormStreaming, TemperatureParameterThroughTheBinaryForm)
{
    ASSERT_TRUE(LoadText(TemperatureForm, root)) << error;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(SaveBinaryForm(root, classes, data, error)) << error;

    TComponent copy(nullptr);
    ASSERT_TRUE(LoadBinaryForm(data, copy, classes, nullptr, error)) << error;
    ExpectTemperatureParameter(copy);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(SaveBinaryForm(copy, classes, again, error)) << error;
    EXPECT_EQ(again, data);
    EXPECT_EQ(SaveText(copy), SaveText(root));
}

// A fresh number writes RowIndex and ColIndex at -1, as well as Coeffs and an empty
// ConversionTable. The title says every other property sits at its default and is left out.
TEST_F(FormStreaming, DefaultsAreLeftOutButCoeffsAndTableAreAlwaysWritten)
{
    auto* n = MakeOwned<TQorNumber>(&root);
    n->SetName("N");
    root.SetName("Module");
    EXPECT_EQ(SaveText(root), "object Module: TComponent\n"
                              "  object N: TQorNumber\n"
                              "    RowIndex = -1\n"
                              "    ColIndex = -1\n"
                              "    Coeffs = (1.0 0.0 0.0 1.0)\n"
                              "    ConversionTable = (0)\n"
                              "  end\n"
                              "end\n");
}

TEST_F(FormStreaming, PropertiesApplyInDeclarationOrder)
{
    // The mask is given first, yet the length (which installs the full mask) goes first.
    ASSERT_TRUE(LoadText("object M: TComponent\n"
                         "  object N: TQorNumber\n"
                         "    DataMask = 65280\n"
                         "    ValueMin = 20.0\n"
                         "    ValueMax = 10.0\n"
                         "    DataLength = 2\n"
                         "  end\n"
                         "end\n",
                         root))
        << error;
    auto* n = Find<TQorNumber>(root, "N");
    EXPECT_EQ(n->DataLength(), 2);
    // If properties were applied in text order, the full mask that DataLength installs would
    // replace 0xFF00.
    EXPECT_EQ(n->DataMask(), 0xFF00);
    // Both limits are taken as stored, in either order.
    EXPECT_EQ(n->ValueMin(), 20.0);
    EXPECT_EQ(n->ValueMax(), 10.0);
}

// Each case gives a data length and a mask set in that order. The flag says whether the saved text
// must contain a DataMask line.
struct TMaskCase {
    const char* name;
    int length;
    int mask;
    bool written; // the mask appears in the form
};

class MaskThroughForms : public FormStreaming, public testing::WithParamInterface<TMaskCase> {};

// The length is set before the mask because setting the length installs the full mask. The ASSERT
// confirms that the setter kept the mask as given.
TEST_P(MaskThroughForms, SurvivesTheTextAndTheBinaryForm)
{
    auto* n = MakeOwned<TQorNumber>(&root);
    n->SetName("N");
    root.SetName("Module");
    n->SetDataLength(GetParam().length);
    n->SetDataMask(GetParam().mask);
    ASSERT_EQ(n->DataMask(), GetParam().mask);

    const std::string text = SaveText(root);
    // The search includes the trailing newline, so only the whole number matches.
    EXPECT_EQ(text.find("DataMask = " + std::to_string(GetParam().mask) + "\n") != std::string::npos,
              GetParam().written)
        << text;
    TComponent fromText(nullptr);
    ASSERT_TRUE(LoadText(text, fromText)) << error;
    EXPECT_EQ(Find<TQorNumber>(fromText, "N")->DataMask(), GetParam().mask);
    EXPECT_EQ(Find<TQorNumber>(fromText, "N")->DataLength(), GetParam().length);

    std::vector<std::uint8_t> data;
    ASSERT_TRUE(SaveBinaryForm(root, classes, data, error)) << error;
    TComponent fromBinary(nullptr);
    ASSERT_TRUE(LoadBinaryForm(data, fromBinary, classes, nullptr, error)) << error;
    EXPECT_EQ(Find<TQorNumber>(fromBinary, "N")->DataMask(), GetParam().mask);
}

// Only the one-byte mask 0xFF is left out, which matches the default 0xFF seen in the temperature
// form. For two bytes even 0xFFFF is written, and 0 is kept as a real mask.
INSTANTIATE_TEST_SUITE_P(Masks, MaskThroughForms,
                         testing::Values(TMaskCase{"OneByteFull", 1, 0xFF, false},
                                         TMaskCase{"OneBytePartial", 1, 0x60, true},
                                         TMaskCase{"TwoBytesFull", 2, 0xFFFF, true},
                                         TMaskCase{"TwoBytesLowByte", 2, 0xFF, true},
                                         TMaskCase{"TwoBytesHighByte", 2, 0xFF00, true},
                                         TMaskCase{"TwoBytesNone", 2, 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A table count of 0 loads as no table at all. The coefficients still load, and saving still
// writes (0).
TEST_F(FormStreaming, AnEmptyTableStaysAbsent)
{
    ASSERT_TRUE(LoadText("object M: TComponent\n"
                         "  object N: TQorNumber\n"
                         "    Transformation = ttTabled\n"
                         "    Coeffs = (1 0 0 32)\n"
                         "    ConversionTable = (0)\n"
                         "  end\n"
                         "end\n",
                         root))
        << error;
    auto* n = Find<TQorNumber>(root, "N");
    EXPECT_FALSE(n->HasConversionTable());
    EXPECT_EQ(n->CoeffD(), 32.0);
    EXPECT_EQ(n->ConvertValueToUser(32), -10000001.0);
    EXPECT_NE(SaveText(root).find("ConversionTable = (0)\n"), std::string::npos);
}

// Speed names Cylinders and Scale before the form creates them, so the names are held until the
// whole form has been read. Resolving also puts Speed on Cylinders' observer list. The written
// text keeps the references as names in the same order.
TEST_F(FormStreaming, ReferencesResolveAfterTheWholeForm)
{
    // The source and the transformation are named before they are read.
    ASSERT_TRUE(LoadText("object M: TComponent\n"
                         "  object Speed: TQorNumber\n"
                         "    Transformation = ttFormula\n"
                         "    ExtCoeffB = Cylinders\n"
                         "    TransformationB = Scale\n"
                         "    Coeffs = (0.0 117000.0 1.0 0.0)\n"
                         "  end\n"
                         "  object Cylinders: TQorNumber\n"
                         "    DefaultValue = 4.0\n"
                         "  end\n"
                         "  object Scale: TLinearTransformation\n"
                         "    Coeffs = (29250.0 0.0 0.0 1.0)\n"
                         "  end\n"
                         "end\n",
                         root))
        << error;
    auto* speed = Find<TQorNumber>(root, "Speed");
    auto* cylinders = Find<TQorNumber>(root, "Cylinders");
    auto* scale = Find<TLinearTransformation>(root, "Scale");
    EXPECT_EQ(speed->GetExtCoeff(2), cylinders);
    EXPECT_EQ(speed->GetTransformation(2), scale);
    EXPECT_EQ(scale->CoeffA(), 29250.0);
    EXPECT_EQ(cylinders->Observers(), std::vector<TComponent*>{speed});
    // B = 29250 * 4 = 117000: raw 78 is 1500.
    EXPECT_DOUBLE_EQ(speed->ConvertValueToUser(78), 1500);

    const std::string written = SaveText(root);
    EXPECT_NE(written.find("    ExtCoeffB = Cylinders\n    TransformationB = Scale\n"), std::string::npos) << written;
    TComponent copy(nullptr);
    ASSERT_TRUE(LoadText(written, copy)) << error;
    EXPECT_EQ(SaveText(copy), written);
}

// Event values are looked up by name in the method table given to the load, and the handler's
// signature must match the event. Saving writes the bound names back, so the text comes out
// unchanged.
TEST_F(FormStreaming, EventsBindToTheRootsMethodsByName)
{
    std::vector<std::string> calls;
    TMethodTable methods;
    methods.Add<void(TComponent*)>("RowSetData", [&](TComponent* sender) { calls.push_back(sender->Name()); });
    methods.Add<void(TComponent*, int, bool)>("RowError", [&](TComponent*, int code, bool) {
        calls.push_back("error " + std::to_string(code));
    });
    const std::string text = "object M: TComponent\n"
                             "  object N: TQorNumber\n"
                             "    RowIndex = -1\n"
                             "    ColIndex = -1\n"
                             "    OnSetData = RowSetData\n"
                             "    OnError = RowError\n"
                             "    Coeffs = (1.0 0.0 0.0 1.0)\n"
                             "    ConversionTable = (0)\n"
                             "  end\n"
                             "end\n";
    ASSERT_TRUE(LoadText(text, root, &methods)) << error;
    auto* n = Find<TQorNumber>(root, "N");
    EXPECT_TRUE(n->SetData(3));
    EXPECT_EQ(calls, std::vector<std::string>{"error -1"});
    n->OnSetData(n);
    EXPECT_EQ(calls, (std::vector<std::string>{"error -1", "N"}));
    EXPECT_EQ(SaveText(root), text);

    // An event set in code has no name to write.
    n->OnGetData = [](TComponent*) {};
    EXPECT_EQ(SaveText(root), text);
}

// A bad form, together with a piece of text that the error message must contain.
struct TBadForm {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const TBadForm& c, std::ostream* os)
{
    *os << c.name;
}

class FormStreamingError : public FormStreaming, public testing::WithParamInterface<TBadForm> {};

// A failed load must leave the root holding only the component it had before, and that component
// must not be left loading. So whatever a failed load created is removed again.
TEST_P(FormStreamingError, IsRefusedAndCreatesNothing)
{
    TMethodTable methods;
    methods.Add<void(TComponent*)>("Known", [](TComponent*) {});
    auto* existing = MakeOwned<TQorNumber>(&root);
    existing->SetName("Existing");
    EXPECT_FALSE(LoadText(GetParam().text, root, &methods));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Components(0), existing);
    EXPECT_FALSE(existing->IsLoading());
}

// TQorSerialData is registered as a class in the chain below, yet it is refused here, so that
// class cannot be created from a form. Known takes only a sender, so it cannot be bound to
// OnError, which also takes a code and a flag. Existing is a TQorNumber, so it is refused as a
// Connection and as a TLinearTransformation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormStreamingError,
    testing::Values(
        TBadForm{"WrongRootClass", "object M: TQorNumber\nend\n", "not a TComponent"},
        TBadForm{"UnknownClass", "object M: TComponent\n object X: TNoSuchClass\n end\nend\n", "no class TNoSuchClass"},
        TBadForm{"AbstractClass", "object M: TComponent\n object X: TQorSerialData\n end\nend\n", "no class"},
        TBadForm{"UnknownProperty", "object M: TComponent\n object X: TQorNumber\n  Colour = 3\n end\nend\n",
                 "has no property Colour"},
        TBadForm{"WrongValueKind", "object M: TComponent\n object X: TQorNumber\n  DataMask = 'x'\n end\nend\n",
                 "bad value for X.DataMask"},
        TBadForm{"UnknownEnumeration",
                 "object M: TComponent\n object X: TQorNumber\n  Transformation = ttCubic\n end\nend\n",
                 "bad value for X.Transformation"},
        TBadForm{"ShortCoeffs", "object M: TComponent\n object X: TQorNumber\n  Coeffs = (1 2 3)\n end\nend\n",
                 "bad value for X.Coeffs"},
        TBadForm{"ShortTable",
                 "object M: TComponent\n object X: TQorNumber\n  ConversionTable = (2 1 2 3)\n end\nend\n",
                 "bad value for X.ConversionTable"},
        TBadForm{"UnresolvedReference",
                 "object M: TComponent\n object X: TQorNumber\n  Connection = Nowhere\n end\nend\n",
                 "names no component Nowhere"},
        TBadForm{"WrongReferenceKind",
                 "object M: TComponent\n object X: TQorNumber\n  Connection = Existing\n end\nend\n",
                 "cannot refer to Existing"},
        TBadForm{"UnknownMethod", "object M: TComponent\n object X: TQorNumber\n  OnSetData = Unknown\n end\nend\n",
                 "bad value for X.OnSetData"},
        TBadForm{"MethodOfAnotherKind",
                 "object M: TComponent\n object X: TQorNumber\n  OnError = Known\n end\nend\n",
                 "bad value for X.OnError"},
        TBadForm{"DuplicateName", "object M: TComponent\n object X: TQorNumber\n end\n object X: TQorNumber\n end\nend\n",
                 "two components named X"},
        TBadForm{"ExistingOfAnotherClass",
                 "object M: TComponent\n object Existing: TLinearTransformation\n end\nend\n",
                 "Existing is a TQorNumber"}),
    [](const auto& p) { return std::string(p.param.name); });

// A component that the root already owns under the form's name is reused, so no duplicate is
// created. The root takes the form's name, M.
TEST_F(FormStreaming, AComponentTheRootOwnsIsReadAgainByName)
{
    auto* existing = MakeOwned<TQorNumber>(&root);
    existing->SetName("N");
    ASSERT_TRUE(LoadText("object M: TComponent\n  object N: TQorNumber\n    Address = 7\n  end\nend\n", root))
        << error;
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(existing->Address(), 7);
    EXPECT_EQ(root.Name(), "M");
}

// Three failures are checked in turn: an unnamed child, a reference to a component outside the
// form, and a class the registry lacks. The connection is cleared before the third check, so only
// the class error remains. The text stays empty after each failure.
TEST_F(FormStreaming, SavingNeedsNamesRegisteredClassesAndReferencesInsideTheForm)
{
    root.SetName("M");
    auto* n = MakeOwned<TQorNumber>(&root);
    std::string text;
    EXPECT_FALSE(SaveTextForm(root, classes, text, error));
    EXPECT_NE(error.find("without a name"), std::string::npos) << error;

    n->SetName("N");
    TQorConnection outside(nullptr);
    outside.SetName("Elsewhere");
    n->SetConnection(&outside);
    error.clear();
    EXPECT_FALSE(SaveTextForm(root, classes, text, error));
    EXPECT_NE(error.find("not part of the form"), std::string::npos) << error;
    n->SetConnection(nullptr);

    TClassRegistry bare;
    error.clear();
    EXPECT_FALSE(SaveTextForm(root, bare, text, error));
    EXPECT_NE(error.find("no class TQorNumber"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
}

// Chain is found from a lowercase name and lists the base class first. Registering a class whose
// parent is unknown fails and leaves no trace of that class.
TEST(ClassRegistry, KnowsChainsAndRefusesUnknownParents)
{
    TClassRegistry classes;
    RegisterParamClasses(classes);
    const auto chain = classes.Chain("tqornumber");
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->name, "TComponent");
    EXPECT_EQ(chain[1]->name, "TQorSerialData");
    EXPECT_EQ(chain[2]->name, "TQorNumber");
    TClassInfo orphan;
    orphan.name = "TOrphan";
    orphan.parent = "TNoSuchParent";
    EXPECT_FALSE(classes.Register(orphan));
    EXPECT_EQ(classes.Find("TOrphan"), nullptr);
    EXPECT_TRUE(classes.Chain("TOrphan").empty());
}

} // namespace
