// The text forms of state-machine values: tagged round trips of every kind, the plain readers with
// the runtime's number form, damaged texts raising the readers' errors, textures as Base64 PNG, and
// the value magnitude.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector4.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace qe = QuarnEngine;

namespace
{
// Adds nothing to the base fixture; it gives these tests a suite name of their own while they use
// the same player, log and object helpers.
class ValueText : public AddOnActionTest
{
};

TEST_F(ValueText, TaggedTextsReadBackAsTheValuesWritten)
{
    // The string contains the mark that also ends a tagged text. A reader that stopped at the
    // first mark would return "a" alone.
    const std::string closing = std::string("a") + PlovanUtils::kClosingMark + "b";
    const scripting::Value string = PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(closing)));
    EXPECT_EQ(string.GetString(), closing);
    EXPECT_EQ(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(int32_t(-7)))).ToInt64(), -7);
    // Small enough to be written with an exponent in the usual short form. The result is brought
    // back to float, since 1.5e-7 as a double is a different number.
    EXPECT_EQ(static_cast<float>(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(1.5e-7f))).ToDouble()), 1.5e-7f);
    for (bool flag : {true, false})
        EXPECT_EQ(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(flag))).GetBoolean(), flag);
    const qe::Vector3 v = scripting::Unbox<qe::Vector3>(
        PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Box(qe::Vector3(1.0f, -2.0f, 3.5f)))));
    // A tolerance of zero is possible because 1, -2 and 3.5 are exact in binary, so any difference
    // comes from the text.
    EXPECT_TRUE(NearVector3(v, qe::Vector3(1.0f, -2.0f, 3.5f), 0.0f));
    const qe::Color c = scripting::Unbox<qe::Color>(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Box(qe::Color(0, 0.5f, 1, 1)))));
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 1.0f);
    // Floats are written with a point whatever the locale.
    EXPECT_EQ(PlovanUtils::ValueToTaggedText(scripting::Value(2.5f)), std::string(PlovanUtils::kFloatTag) + "2.5" + PlovanUtils::kClosingMark);

    const GameObjectRef named = Make("Named");
    // The same object comes back and not a copy, so the pointers are compared. It has to be in the
    // scene while the text is read.
    EXPECT_EQ(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(named))).GetObject(), named.Get());
}

TEST_F(ValueText, TheReadersTakeWhatTheWritersGiveAndTheKindsDefaultForAMissingComponent)
{
    const std::string close(1, PlovanUtils::kClosingMark);
    EXPECT_FALSE(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kBoolTag) + "2" + close).GetBoolean()) << "only 1 is true";
    // Three components where four are needed: the whole vector falls back to its default, so x is
    // 0 and not the 1 that stands first in the text.
    const qe::Vector4 partial = scripting::Unbox<qe::Vector4>(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kVector4Tag) + "1, 2, 3" + close));
    EXPECT_EQ(partial.x, 0.0f);
    // The comma is skipped as a group mark, which leaves -1250.5e-1, that is -125.05. The expected
    // value is a float widened to double, so the reader has to round to float as well.
    EXPECT_EQ(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kFloatTag) + " -1,250.5e-1 " + close).ToDouble(), -125.05f)
        << "blanks around, a sign, a group mark and an exponent";
    EXPECT_EQ(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kIntTag) + " +12 " + close).ToInt64(), 12);
    // An unknown tag and a null text both give a null value and raise nothing, unlike a known tag
    // with a damaged body.
    EXPECT_TRUE(PlovanUtils::ParseTaggedText(std::string("Int")).IsNull()) << "no known tag";
    EXPECT_TRUE(PlovanUtils::ParseTaggedText(nullptr).IsNull());

    struct Case
    {
        const char* text;
        bool expected;
    };
    // The plain reader takes the words in any case and treats every number but zero as true, so -3
    // is true here, while the tagged reader above reads 2 as false.
    for (const Case& c : {Case{"TRUE", true}, Case{"False", false}, Case{"0", false}, Case{"-3", true}})
    {
        const std::string text = c.text;
        EXPECT_EQ(PlovanUtils::ParseValueAsType(&text, scripting::ClassOf<bool>()).GetBoolean(), c.expected) << c.text;
    }
    const std::string plain = "1.25";
    EXPECT_EQ(PlovanUtils::ParseValueOfKind(&plain, 0).ToDouble(), 1.25);
    // For these two kinds the text is handed back unread, although it would parse as a number.
    for (int32_t kind : {9, 10})
        EXPECT_EQ(PlovanUtils::ParseValueOfKind(&plain, kind).GetString(), plain);
    EXPECT_FALSE(PlovanUtils::AlwaysFalse());
}

// Damaged texts raise what the runtime's parsing raises; nothing reads them as a default.
TEST_F(ValueText, DamagedTextsRaiseTheReadersErrors)
{
    // Stands for the exception type, which EXPECT_THROW needs at compile time and a table cannot
    // hold; the switch below turns it back into the type.
    enum Error
    {
        Format,
        Overflow,
        OutOfRange,
    };
    struct Case
    {
        const char* name;
        // The reading is wrapped in a function so that it happens inside EXPECT_THROW and not
        // while the table is being built.
        std::function<scripting::Value()> read;
        Error expected;
    };
    const std::string close(1, PlovanUtils::kClosingMark);
    // The whole text is put together when the case is made and is owned by the inner function,
    // which therefore does not refer to body or close later.
    auto tagged = [&](const char* tag, const char* body) { return [text = std::string(tag) + body + close] { return PlovanUtils::ParseTaggedText(text); }; };
    auto plain = [](const char* text, const scripting::ScriptClass* type) {
        return [text = std::string(text), type] { return PlovanUtils::ParseValueAsType(&text, type); };
    };
    // 4294967296 is 2 to the 32nd, too large even for an unsigned int, and 1e39 lies above the
    // largest float of about 3.4e38. The compound case has its two components, so it reaches the
    // number reader and does not fall back to the default vector.
    const Case cases[] = {
        {"an int that is a word", tagged(PlovanUtils::kIntTag, "seven"), Format},
        {"an int past 32 bits", tagged(PlovanUtils::kIntTag, "4294967296"), Overflow},
        {"a bool body that is no integer", tagged(PlovanUtils::kBoolTag, "yes"), Format},
        {"a float with a comma for a point", tagged(PlovanUtils::kFloatTag, "1.5,0"), Format},
        {"a float past the float range", tagged(PlovanUtils::kFloatTag, "1e39"), Overflow},
        {"a compound component past the float range", tagged(PlovanUtils::kVector2Tag, "1e39, 2"), Overflow},
        {"a texture that is no Base64", tagged(PlovanUtils::kTextureTag, "@@@@"), Format},
        {"a text cut short", [] { return PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kStringTag)); }, OutOfRange},
        {"a game object cut short", [] { return PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kGameObjectTag)); }, OutOfRange},
        {"a bool that is neither word nor integer", plain("maybe", scripting::ClassOf<bool>()), Format},
        {"a plain float that is none", plain("", scripting::ClassOf<float>()), Format},
        {"a plain game object name cut short", plain("Cube", scripting::ClassOf<qe::GameObject>()), OutOfRange},
        {"a magnitude of a text that is no number",
         [] { return scripting::Value(PlovanUtils::ValueMagnitude(scripting::Value(std::string("far")), FsmVariableKind::String, false)); }, Format},
    };
    for (const Case& c : cases)
    {
        switch (c.expected)
        {
        case Format: EXPECT_THROW(c.read(), System::FormatException) << c.name; break;
        case Overflow: EXPECT_THROW(c.read(), System::OverflowException) << c.name; break;
        case OutOfRange: EXPECT_THROW(c.read(), System::ArgumentOutOfRangeException) << c.name; break;
        }
    }
}

TEST_F(ValueText, TexturesTravelAsBase64PngAndBadBytesLeaveANewTexture)
{
    // Six bytes fill two groups of three and need no padding; two bytes leave one place empty,
    // which gives the single equals sign in the next check.
    EXPECT_EQ(PlovanUtils::EncodeBase64(reinterpret_cast<const uint8_t*>("foobar"), 6), "Zm9vYmFy");
    EXPECT_EQ(PlovanUtils::EncodeBase64(reinterpret_cast<const uint8_t*>("fo"), 2), "Zm8=");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PlovanUtils::DecodeBase64("Zm8=", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fo");
    // Padding is accepted only at the end, so the same characters in another order are refused.
    EXPECT_FALSE(PlovanUtils::DecodeBase64("Zm=8", bytes));

    // Width and height differ, so an exchange of the two on the way would show.
    const scripting::Ref<qe::Texture2D> source = qe::Texture2D::New(4, 2, qe::TextureFormat::RGBA32, false);
    const std::string tagged = PlovanUtils::ValueToTaggedText(scripting::Value(source));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It is an ASSERT because reading on makes no sense without the tag.
    ASSERT_EQ(tagged.rfind(PlovanUtils::kTextureTag, 0), 0u);
    auto* read = dynamic_cast<qe::Texture2D*>(PlovanUtils::ParseTaggedText(tagged).GetObject());
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, source.Get()) << "a new texture";
    EXPECT_EQ(read->get_width(), 4);
    EXPECT_EQ(read->get_height(), 2);

    const std::string close(1, PlovanUtils::kClosingMark);
    // The body is valid Base64 whose bytes form no image. That is not an error, whereas a body
    // that is no Base64 at all raises a format error.
    auto* blank = dynamic_cast<qe::Texture2D*>(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kTextureTag) + "AAAA" + close).GetObject());
    ASSERT_NE(blank, nullptr) << "bytes that are no image still give the new texture, as the decoder left it";
}

// The plain text of a texture entry is the texture's name, which only a 2D texture gives.
TEST_F(ValueText, APlainTextureTextIsTheNameOfA2DTextureOnly)
{
    const Ref<FsmInstance> machine = MakeMachine("Textures", {StateSpec{"Idle", {}, {}}});
    Ref<FsmAnyValue> entry = scripting::MakeRef<FsmAnyValue>();
    entry->SetKind(FsmVariableKind::Texture);
    const scripting::Ref<qe::Texture2D> flat = qe::Texture2D::New(4, 4, qe::TextureFormat::RGBA32, false);
    flat->set_name("flat");
    entry->objectValue = flat;
    EXPECT_EQ(PlovanUtils::AnyValueToText(machine.Get(), entry.Get()), "flat");
    // A render texture is a texture too and has a name, but the writer casts to the 2D type, so it
    // raises the cast error instead of giving "target".
    const scripting::Ref<qe::RenderTexture> target = qe::RenderTexture::New(4, 4, 0, qe::RenderTextureFormat::ARGB32, qe::RenderTextureReadWrite::Default);
    target->set_name("target");
    entry->objectValue = target;
    EXPECT_THROW(PlovanUtils::AnyValueToText(machine.Get(), entry.Get()), System::InvalidCastException);
}

TEST_F(ValueText, CapturingCopiesTheNamedVariableIntoTheEntry)
{
    const Ref<FsmInstance> machine = MakeMachine("Vars", {StateSpec{"Idle", {}, {}}});
    Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
    (*floats)[0] = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
    (*floats)[0]->WriteValue(4.5f);
    // Capturing looks the variable up by name in the machine, so it has to be in the machine's set
    // first.
    machine->GetVariableSet()->SetFloatArray(floats);
    // Made while speed is 4.5; the variable becomes 6 afterwards. Reading 6 at the end shows that
    // the capture fetched the present value and did not keep the one from the constructor.
    Ref<FsmAnyValue> entry = scripting::MakeRef<FsmAnyValue>(static_cast<const FsmVariableBase*>((*floats)[0].Get()));
    entry->variableName = "speed";
    entry->useVariable = true;
    (*floats)[0]->WriteValue(6.0f);
    PlovanUtils::CaptureVariableIntoAnyValue(machine.Get(), entry.Get());
    // Switched off so that GetValue gives the entry's own copy. Left on, the 6 could come straight
    // from the variable and the test would say nothing about copying.
    entry->useVariable = false;
    EXPECT_EQ(entry->GetValue().ToDouble(), 6.0);
    // A null machine is accepted and must not throw; that the call returns is the whole check.
    PlovanUtils::CaptureVariableIntoAnyValue(nullptr, entry.Get());
}

TEST_F(ValueText, TheMagnitudeOfAVectorIsItsLength)
{
    const scripting::Value v = scripting::Box(qe::Vector2(3.0f, 4.0f));
    EXPECT_EQ(PlovanUtils::ValueMagnitude(v, FsmVariableKind::Vector2, false), 5.0f);
    // The last argument leaves out the square root: 3 and 4 give 9 + 16 = 25, against the length
    // of 5 above.
    EXPECT_EQ(PlovanUtils::ValueMagnitude(v, FsmVariableKind::Vector2, true), 25.0f);
    // For a rectangle the magnitude is the area, here 2 times 3. A text counts as the number it
    // spells, and a null value as 0.
    EXPECT_EQ(PlovanUtils::ValueMagnitude(scripting::Box(qe::Rect(0, 0, 2, 3)), FsmVariableKind::Rect, false), 6.0f);
    EXPECT_EQ(PlovanUtils::ValueMagnitude(scripting::Value(std::string("2.5")), FsmVariableKind::String, false), 2.5f);
    EXPECT_EQ(PlovanUtils::ValueMagnitude(scripting::Value(), FsmVariableKind::Float, false), 0.0f);
}
} // namespace
