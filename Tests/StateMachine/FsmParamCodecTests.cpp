/*
 * Checks the byte runs in which action parameters are stored, in both directions, along with the
 * failures on damaged input. A variable is written as its value, one flag byte and its name, and
 * read back either as a new variable or as the one of that name in the current machine. That
 * machine is class-wide state of the codec, so tests that read named runs set it first through a
 * scope object that clears it again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmParamCodec.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Takes int so that the expected bytes can be listed as plain numbers or characters; each is cut
// to its low eight bits.
FsmBytes CodecTestBytes(std::initializer_list<int> values)
{
    FsmBytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// Appends the text as raw bytes with neither length nor terminator, just as a run ends with its
// name. The first argument is a copy, so the caller's bytes stay unchanged.
FsmBytes CodecTestConcat(FsmBytes a, const std::string& text)
{
    a.insert(a.end(), text.begin(), text.end());
    return a;
}

// A machine whose variable set holds the named variables the tests bind to.
Ref<FsmInstance> CodecTestMachine(const Ref<FsmColor>& colour, const Ref<FsmFloat>& number)
{
    EnsureEngineLogBindings();
    Ref<FsmInstance> machine = MakeRef<FsmInstance>();
    Ref<FsmVariableSet> variables = MakeRef<FsmVariableSet>();
    Ref<FsmArray<FsmColor>> colours = FsmArray<FsmColor>::New(1);
    (*colours)[0] = colour;
    variables->SetColorArray(colours);
    Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
    (*floats)[0] = number;
    variables->SetFloatArray(floats);
    machine->SetVariableSet(variables);
    return machine;
}

// Clears the machine even when a failed assertion returns early, so the codec never keeps a
// pointer to a released machine. It sets null and not the previous machine, so scopes must not be
// nested.
struct CodecCurrentMachineScope
{
    explicit CodecCurrentMachineScope(FsmInstance* machine) { FsmParamCodec::SetCurrentMachine(machine); }
    ~CodecCurrentMachineScope() { FsmParamCodec::SetCurrentMachine(nullptr); }
};
} // namespace

TEST(FsmParamCodec, VariableRunsAreValueFlagAndName)
{
    Ref<FsmFloat> unnamed = FsmFloat::FromFloat(1.5f);
    // Giving the variable a name is enough to have its flag written as 1; the test does not set
    // the use flag itself.
    Ref<FsmInteger> named = MakeRef<FsmInteger>(FsmNameArg("hp"));
    named->WriteValue(-2);
    Ref<FsmColor> red = FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Values are little-endian: 1.5 is 0x3FC00000 and gives 00 00 C0 3F, followed by flag 0 and no
    // name. A null variable is written as a default value: a 2-vector takes 9 zero bytes, two
    // floats of 4 and the flag, while a null colour still has an alpha of 1.
    struct Case
    {
        const char* what;
        FsmBytes actual;
        FsmBytes expected;
    } cases[] = {
        {"unnamed float 1.5", FsmParamCodec::FloatVariableToBytes(unnamed.Get()), CodecTestBytes({0x00, 0x00, 0xC0, 0x3F, 0x00})},
        {"null bool", FsmParamCodec::BoolVariableToBytes(nullptr), CodecTestBytes({0x00, 0x00})},
        {"named integer", FsmParamCodec::IntegerVariableToBytes(named.Get()),
         CodecTestConcat(CodecTestBytes({0xFE, 0xFF, 0xFF, 0xFF, 0x01}), "hp")},
        {"null colour is black", FsmParamCodec::ColorVariableToBytes(nullptr),
         CodecTestBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00})},
        {"red", FsmParamCodec::ColorVariableToBytes(red.Get()),
         CodecTestBytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00})},
        {"null 2-vector", FsmParamCodec::Vector2VariableToBytes(nullptr), FsmBytes(9, 0)},
        {"plain int", FsmParamCodec::IntToBytes(258), CodecTestBytes({0x02, 0x01, 0x00, 0x00})},
        {"true", FsmParamCodec::BoolToBytes(true), CodecTestBytes({0x01})},
        {"null text", FsmParamCodec::TextToBytes(std::string()), FsmBytes()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // A null event gives no value at all, which differs from the empty run that an empty text
    // gives.
    EXPECT_FALSE(FsmParamCodec::NameToBytes(static_cast<const FsmNamedEvent*>(nullptr)).has_value());
}

TEST(FsmParamCodec, UnnamedRunGivesANewVariableAndANamedOneTheMachinesOwn)
{
    Ref<FsmColor> tint = MakeRef<FsmColor>(FsmNameArg("tint"));
    Ref<FsmFloat> speed = MakeRef<FsmFloat>(FsmNameArg("speed"));
    Ref<FsmInstance> machine = CodecTestMachine(tint, speed);
    CodecCurrentMachineScope scope(machine.Get());

    Ref<FsmColor> source = FsmColor::FromColor(0.25f, 0.5f, 0.75f, 1.0f);
    // A set flag without a name is a valid combination: it has to survive the round trip, but it
    // must not bind the result to a machine variable.
    source->SetUseVariable(true);
    const FsmBytes run = FsmParamCodec::ColorVariableToBytes(source.Get());
    // Four floats of 4 bytes and one flag byte; whatever follows the 17th byte is the name.
    ASSERT_EQ(run.size(), 17u);
    Ref<FsmColor> decoded = FsmParamCodec::BytesToColorVariable(run, 0, 17);
    EXPECT_NE(decoded.Get(), tint.Get());
    EXPECT_EQ(decoded->ReadValue().g, 0.5f);
    EXPECT_EQ(decoded->ReadValue().b, 0.75f);
    EXPECT_TRUE(decoded->GetUseVariable());
    EXPECT_TRUE(decoded->GetName().empty());

    // Whatever the value bytes hold, a name binds the machine's variable; runs may sit anywhere.
    FsmBytes padded = CodecTestBytes({9, 9, 9});
    // The filler would be a nonsense colour, so getting back tint itself shows that the name alone
    // decides. The run is 17 + 4 = 21 bytes long and starts at offset 3.
    const FsmBytes named = CodecTestConcat(FsmBytes(17, 0xAB), "tint");
    padded.insert(padded.end(), named.begin(), named.end());
    EXPECT_EQ(FsmParamCodec::BytesToColorVariable(padded, 3, static_cast<int32_t>(named.size())).Get(), tint.Get());

    const FsmBytes speedRun = FsmParamCodec::FloatVariableToBytes(speed.Get());
    EXPECT_EQ(FsmParamCodec::BytesToFloatVariable(speedRun, 0, static_cast<int32_t>(speedRun.size())).Get(), speed.Get());
    // A name the machine does not have gives a detached variable of that name.
    const FsmBytes other = CodecTestConcat(FsmBytes(5, 0), "other");
    // The flag byte in the run is 0, yet the variable reports that it is used as one: the name
    // outweighs the stored flag.
    Ref<FsmFloat> detached = FsmParamCodec::BytesToFloatVariable(other, 0, static_cast<int32_t>(other.size()));
    EXPECT_EQ(detached->GetName(), "other");
    EXPECT_TRUE(detached->GetUseVariable());
}

TEST(FsmParamCodec, DamagedRunsFailWithArgumentErrors)
{
    CodecCurrentMachineScope scope(nullptr);
    // Four bytes are one too few for each read below: a 4-byte number at offset 1 ends at 5, text
    // of 3 at offset 2 ends at 5 too, and a float variable needs 5 for value and flag. A 3-vector
    // would need 12.
    const FsmBytes four = CodecTestBytes({1, 2, 3, 4});
    EXPECT_THROW(FsmParamCodec::BytesToFloat(four, 1), System::ArgumentException);
    EXPECT_THROW(FsmParamCodec::BytesToInt(four, -1), System::ArgumentException);
    EXPECT_THROW(FsmParamCodec::BytesToVector3(four, 0), System::ArgumentException);
    EXPECT_THROW(FsmParamCodec::BytesToText(four, 2, 3), System::ArgumentException);
    // A run shorter than its value and flag, or longer than the bytes.
    EXPECT_THROW(FsmParamCodec::BytesToFloatVariable(four, 0, 4), System::ArgumentException);
    EXPECT_THROW(FsmParamCodec::BytesToBoolVariable(four, 2, 5), System::ArgumentException);
    // A named run with no machine to bind it.
    const FsmBytes named = CodecTestConcat(CodecTestBytes({0, 1}), "x");
    EXPECT_THROW(FsmParamCodec::BytesToBoolVariable(named, 0, 3), System::NullReferenceException);
}

TEST(FsmParamCodec, TextsAndEvents)
{
    EnsureEngineLogBindings();
    const FsmBytes none;
    // A length of 0 is answered before the offset is looked at, so offset 50 in an empty array is
    // not an error.
    EXPECT_EQ(FsmParamCodec::BytesToText(none, 50, 0), "");
    EXPECT_EQ(FsmParamCodec::BytesToAllText(none), "");
    const FsmBytes word = FsmParamCodec::TextToBytes("h\xC3\xA9llo");
    EXPECT_EQ(FsmParamCodec::BytesToText(word, 0, static_cast<int32_t>(word.size())), "h\xC3\xA9llo");
    // A stray continuation byte decodes to the replacement character.
    const FsmBytes bad = CodecTestBytes({'a', 0x80, 'b'});
    // The literal is split in two because b is a hex digit: written together, the last escape
    // would swallow it and stand for another character.
    EXPECT_EQ(FsmParamCodec::BytesToAllText(bad), "a\xEF\xBF\xBD" "b");

    // An empty run means no event, and gives null instead of an event with an empty name.
    EXPECT_FALSE(FsmParamCodec::BytesToEvent(word, 0, 0));
    const std::string fresh = "CODEC TEST EVENT";
    // The test proves that decoding registers the event, which it can do only if the name is
    // unknown beforehand.
    ASSERT_FALSE(FsmNamedEvent::EventExists(fresh));
    const FsmBytes name = FsmParamCodec::TextToBytes(fresh);
    Ref<FsmNamedEvent> event = FsmParamCodec::BytesToEvent(name, 0, static_cast<int32_t>(name.size()));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetName(), fresh);
    EXPECT_TRUE(FsmNamedEvent::EventExists(fresh));
}

// Texture and material objects must report their own kind and not the general Object. An event is
// a script object but no variable, so it gets None, as null does.
TEST(FsmParamCodec, KindOfIsTheExactClass)
{
    EnsureEngineLogBindings();
    Ref<FsmNamedEvent> event = MakeRef<FsmNamedEvent>(std::string("codec kind"));
    struct Case
    {
        Ref<scripting::ScriptObject> object;
        FsmVariableKind kind;
    } cases[] = {
        {MakeRef<FsmTextureObject>(), FsmVariableKind::Texture},
        {MakeRef<FsmMaterialObject>(), FsmVariableKind::Material},
        {MakeRef<FsmObject>(), FsmVariableKind::Object},
        {MakeRef<FsmFloat>(), FsmVariableKind::Float},
        {MakeRef<FsmQuaternion>(), FsmVariableKind::Quaternion},
        {event, FsmVariableKind::None},
        {nullptr, FsmVariableKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FsmParamCodec::KindOf(c.object.Get()), c.kind);
}

// A number without a member, here 99, does not fail but becomes the first member, whose raw value
// is -1. A class that is no enum at all, such as float, is refused with an exception.
TEST(FsmParamCodec, EnumValueOfFallsBackToTheFirstMember)
{
    const scripting::ScriptClass* kinds = scripting::ClassOf<FsmVariableKind>();
    EXPECT_EQ(FsmParamCodec::EnumValueOf(kinds, 7).GetRawInteger(), 7);
    EXPECT_EQ(FsmParamCodec::EnumValueOf(kinds, 99).GetRawInteger(), -1);
    EXPECT_EQ(FsmParamCodec::EnumValueOf(kinds, 99).GetClass(), kinds);
    EXPECT_THROW(FsmParamCodec::EnumValueOf(scripting::ClassOf<float>(), 0), System::InvalidCastException);
}

TEST(FsmParamCodec, ReadAllBytesReadsTheWholeStreamAndKeepsItsPosition)
{
    // Covers an empty stream, a short one, exactly 4096 bytes, one byte more, and a length that
    // takes more than two such blocks.
    for (size_t size : {size_t(0), size_t(10), size_t(4096), size_t(4097), size_t(9000)})
    {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7 + 1);
        std::istringstream stream(content);
        // Starts in the middle, at 5 for 10 bytes: the result must still begin at byte 0, and the
        // stream must stand at 5 again afterwards.
        const std::streamoff position = static_cast<std::streamoff>(size / 2);
        stream.seekg(position);
        const FsmBytes bytes = FsmParamCodec::ReadAllBytes(stream);
        EXPECT_EQ(bytes.size(), size);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << size;
        EXPECT_EQ(static_cast<std::streamoff>(stream.tellg()), position) << size;
        // Reading to the end leaves the end-of-file state set, which has to be cleared before the
        // position can be restored and the caller can read on.
        EXPECT_TRUE(stream.good()) << size;
    }
}
