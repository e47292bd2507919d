// The text forms of state-machine values: tagged round trips of every kind, the plain readers with
// their invariant floats, damaged texts giving defaults instead of throwing, textures as Base64 PNG,
// and the value magnitude.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Rect.h"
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
class ValueText : public AddOnActionTest
{
};

TEST_F(ValueText, TaggedTextsReadBackAsTheValuesWritten)
{
    const std::string closing = std::string("a") + PlovanUtils::kClosingMark + "b";
    const scripting::Value string = PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(closing)));
    EXPECT_EQ(string.GetString(), closing);
    EXPECT_EQ(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(int32_t(-7)))).ToInt64(), -7);
    EXPECT_EQ(static_cast<float>(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(1.5e-7f))).ToDouble()), 1.5e-7f);
    for (bool flag : {true, false})
        EXPECT_EQ(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(flag))).GetBoolean(), flag);
    const qe::Vector3 v = scripting::Unbox<qe::Vector3>(
        PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Box(qe::Vector3(1.0f, -2.0f, 3.5f)))));
    EXPECT_TRUE(NearVector3(v, qe::Vector3(1.0f, -2.0f, 3.5f), 0.0f));
    const qe::Color c = scripting::Unbox<qe::Color>(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Box(qe::Color(0, 0.5f, 1, 1)))));
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 1.0f);
    // Floats are written with a point whatever the locale.
    EXPECT_EQ(PlovanUtils::ValueToTaggedText(scripting::Value(2.5f)), std::string(PlovanUtils::kFloatTag) + "2.5" + PlovanUtils::kClosingMark);

    const GameObjectRef named = Make("Named");
    EXPECT_EQ(PlovanUtils::ParseTaggedText(PlovanUtils::ValueToTaggedText(scripting::Value(named))).GetObject(), named.Get());
}

TEST_F(ValueText, DamagedTextsGiveTheKindsDefaultAndNeverThrow)
{
    const std::string close(1, PlovanUtils::kClosingMark);
    EXPECT_FALSE(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kBoolTag) + "2" + close).GetBoolean()) << "only 1 is true";
    const qe::Vector4 partial = scripting::Unbox<qe::Vector4>(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kVector4Tag) + "1, 2, 3" + close));
    EXPECT_EQ(partial.x, 0.0f);
    EXPECT_EQ(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kIntTag) + "seven" + close).ToInt64(), 0);
    EXPECT_EQ(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kFloatTag) + "1,5" + close).ToDouble(), 0.0) << "no culture's comma";
    EXPECT_TRUE(PlovanUtils::ParseTaggedText(std::string("Int")).IsNull()) << "no known tag";
    EXPECT_TRUE(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kStringTag)).IsNull()) << "cut short";
    EXPECT_TRUE(PlovanUtils::ParseTaggedText(nullptr).IsNull());

    struct Case
    {
        const char* text;
        bool expected;
    };
    for (const Case& c : {Case{"TRUE", true}, Case{"False", false}, Case{"0", false}, Case{"-3", true}, Case{"maybe", false}})
    {
        const std::string text = c.text;
        EXPECT_EQ(PlovanUtils::ParseValueAsType(&text, scripting::ClassOf<bool>()).GetBoolean(), c.expected) << c.text;
    }
    const std::string plain = "1.25";
    EXPECT_EQ(PlovanUtils::ParseValueOfKind(&plain, 0).ToDouble(), 1.25);
    for (int32_t kind : {9, 10})
        EXPECT_EQ(PlovanUtils::ParseValueOfKind(&plain, kind).GetString(), plain);
}

TEST_F(ValueText, TexturesTravelAsBase64PngAndBadBytesLeaveANewTexture)
{
    EXPECT_EQ(PlovanUtils::EncodeBase64(reinterpret_cast<const uint8_t*>("foobar"), 6), "Zm9vYmFy");
    EXPECT_EQ(PlovanUtils::EncodeBase64(reinterpret_cast<const uint8_t*>("fo"), 2), "Zm8=");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PlovanUtils::DecodeBase64("Zm8=", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fo");
    EXPECT_FALSE(PlovanUtils::DecodeBase64("Zm=8", bytes));

    const scripting::Ref<qe::Texture2D> source = qe::Texture2D::New(4, 2, qe::TextureFormat::RGBA32, false);
    const std::string tagged = PlovanUtils::ValueToTaggedText(scripting::Value(source));
    ASSERT_EQ(tagged.rfind(PlovanUtils::kTextureTag, 0), 0u);
    auto* read = dynamic_cast<qe::Texture2D*>(PlovanUtils::ParseTaggedText(tagged).GetObject());
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, source.Get()) << "a new texture";
    EXPECT_EQ(read->get_width(), 4);
    EXPECT_EQ(read->get_height(), 2);

    const std::string close(1, PlovanUtils::kClosingMark);
    EXPECT_TRUE(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kTextureTag) + "@@@@" + close).IsNull());
    auto* blank = dynamic_cast<qe::Texture2D*>(PlovanUtils::ParseTaggedText(std::string(PlovanUtils::kTextureTag) + "AAAA" + close).GetObject());
    ASSERT_NE(blank, nullptr) << "bytes that are no image still give the new texture, as the decoder left it";
}

TEST_F(ValueText, CapturingCopiesTheNamedVariableIntoTheEntry)
{
    const Ref<FsmInstance> machine = MakeMachine("Vars", {StateSpec{"Idle", {}, {}}});
    Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
    (*floats)[0] = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
    (*floats)[0]->WriteValue(4.5f);
    machine->GetVariableSet()->SetFloatArray(floats);
    Ref<FsmAnyValue> entry = scripting::MakeRef<FsmAnyValue>(static_cast<const FsmVariableBase*>((*floats)[0].Get()));
    entry->variableName = "speed";
    entry->useVariable = true;
    (*floats)[0]->WriteValue(6.0f);
    PlovanUtils::CaptureVariableIntoAnyValue(machine.Get(), entry.Get());
    entry->useVariable = false;
    EXPECT_EQ(entry->GetValue().ToDouble(), 6.0);
    PlovanUtils::CaptureVariableIntoAnyValue(nullptr, entry.Get());
}

TEST_F(ValueText, TheMagnitudeOfAVectorIsItsLength)
{
    const scripting::Value v = scripting::Box(qe::Vector2(3.0f, 4.0f));
    EXPECT_EQ(PlovanUtils::ValueMagnitude(v, FsmVariableKind::Vector2, false), 5.0f);
    EXPECT_EQ(PlovanUtils::ValueMagnitude(v, FsmVariableKind::Vector2, true), 25.0f);
    EXPECT_EQ(PlovanUtils::ValueMagnitude(scripting::Box(qe::Rect(0, 0, 2, 3)), FsmVariableKind::Rect, false), 6.0f);
    EXPECT_EQ(PlovanUtils::ValueMagnitude(scripting::Value(std::string("2.5")), FsmVariableKind::String, false), 2.5f);
    EXPECT_EQ(PlovanUtils::ValueMagnitude(scripting::Value(), FsmVariableKind::Float, false), 0.0f);
}
} // namespace
