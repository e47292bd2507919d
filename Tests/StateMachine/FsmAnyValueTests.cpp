/*
 * Checks FsmAnyValue, which keeps a value of one chosen kind in plain fields such as floatValue
 * and vectorValue, and can also bind or make a typed variable of the matching class. Values move
 * both ways: TakeValueFrom and RefreshFromVariable fill the fields from a variable, ApplyValueTo
 * writes the fields to one, and SetValue stores a boxed value and passes it on to the variable.
 * The kind decides which field, variable class and value type apply, so the tests set it before
 * they store or read. Making the variable is delayed until it is asked for, so asking is itself a
 * change of state.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Lines of the capture holding the text (the registry may log its own lines when first built).
size_t AnyValueLinesWith(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    // A message adds one however often the text occurs in it, so the result is a number of lines,
    // not of matches.
    for (const std::string& message : log.messages)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST(FsmAnyValue, NewValueIsAFloatWithoutVariableUntilAsked)
{
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    EXPECT_EQ(value->GetKind(), FsmVariableKind::Float);
    // Reads the field, not GetVariable: the getter would make the variable and hide that there was
    // none.
    EXPECT_EQ(value->variable, nullptr);
    Ref<FsmFloat> made = scripting::RefCast<FsmFloat>(value->GetVariable());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetName(), "");
    EXPECT_FALSE(made->GetUseVariable());
    // The second call has to hand back the same object, or a value written to the first one would
    // be lost to later readers.
    EXPECT_EQ(value->GetVariable().Get(), made.Get()) << "made once";
}

TEST(FsmAnyValue, KindOfEachVariableClass)
{
    struct Case
    {
        // Null is a legal entry and stands for kind None.
        Ref<FsmVariableBase> variable;
        FsmVariableKind kind;
    };
    const Case cases[] = {
        {MakeRef<FsmFloat>(), FsmVariableKind::Float},           {MakeRef<FsmInteger>(), FsmVariableKind::Integer},
        {MakeRef<FsmBool>(), FsmVariableKind::Bool},             {MakeRef<FsmGameObject>(), FsmVariableKind::GameObject},
        {MakeRef<FsmString>(), FsmVariableKind::String},         {MakeRef<FsmVector2>(), FsmVariableKind::Vector2},
        {MakeRef<FsmVector3>(), FsmVariableKind::Vector3},       {MakeRef<FsmColor>(), FsmVariableKind::Color},
        {MakeRef<FsmRect>(), FsmVariableKind::Rect},             {MakeRef<FsmMaterialObject>(), FsmVariableKind::Material},
        {MakeRef<FsmTextureObject>(), FsmVariableKind::Texture}, {MakeRef<FsmQuaternion>(), FsmVariableKind::Quaternion},
        {MakeRef<FsmObject>(), FsmVariableKind::Object},         {nullptr, FsmVariableKind::None},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FsmVariableKindOf(c.variable.Get()), c.kind) << static_cast<int>(c.kind);
        // The null row has no variable class to make again, so only the lookup above applies to
        // it.
        if (!c.variable)
            continue;
        // The kind made again from the kind is a variable of the same class.
        Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
        // A new value already has kind Float. Without this step through None, the Float row would
        // only set the kind the value already has.
        value->SetKind(FsmVariableKind::None);
        value->SetKind(c.kind);
        EXPECT_EQ(FsmVariableKindOf(value->GetVariable().Get()), c.kind);
    }
}

TEST(FsmAnyValue, ColourAlphaIsNotKept)
{
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    value->SetKind(FsmVariableKind::Color);
    // Alpha goes in as 0.5 and has to read back as 1, while red comes through unchanged.
    value->SetColor(QuarnEngine::Color(1, 0, 0, 0.5f));
    const QuarnEngine::Color back = value->GetColor();
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.a, 1.0f);
    // The target starts with an alpha of 0.25, so reading 1 afterwards shows that ApplyValueTo
    // writes alpha too and does not leave the target's own.
    Ref<FsmColor> target = FsmColor::FromColor(0, 0, 0, 0.25f);
    value->ApplyValueTo(target.Get());
    EXPECT_EQ(target->ReadValue().a, 1.0f);
    EXPECT_EQ(target->ReadValue().r, 1.0f);
    // The same rule holds on the boxed path: SetValue with alpha 0.5 gives a box with alpha 1.
    value->SetValue(scripting::Box(QuarnEngine::Color(0, 1, 0, 0.5f)));
    EXPECT_EQ(scripting::Unbox<QuarnEngine::Color>(value->GetValue()).a, 1.0f);
}

TEST(FsmAnyValue, SetValueOfNullStoresEachKindsDefault)
{
    struct Case
    {
        FsmVariableKind kind;
        std::string expected;
    };
    // Not every default is all zeros: a colour becomes opaque white and a rotation becomes (0, 0,
    // 0, 1). Kind None has no row because SetValue of null throws there, as
    // UnsupportedKindsAndKindNone checks.
    const Case cases[] = {
        {FsmVariableKind::Float, "0"},
        {FsmVariableKind::Integer, "0"},
        {FsmVariableKind::Bool, "False"},
        {FsmVariableKind::Vector2, QuarnEngine::Vector2(0, 0).ToString()},
        {FsmVariableKind::Vector3, QuarnEngine::Vector3(0, 0, 0).ToString()},
        {FsmVariableKind::Color, QuarnEngine::Color(1, 1, 1, 1).ToString()},
        {FsmVariableKind::Rect, QuarnEngine::Rect(0, 0, 0, 0).ToString()},
        {FsmVariableKind::Quaternion, QuarnEngine::Quaternion(0, 0, 0, 1).ToString()},
        {FsmVariableKind::String, ""},
        {FsmVariableKind::GameObject, FsmStoredNames::kNoneText},
        {FsmVariableKind::Object, FsmStoredNames::kNoneText},
    };
    for (const Case& c : cases)
    {
        Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
        value->SetKind(c.kind);
        // Every field gets something other than its default, so one that SetValue failed to reset
        // for its kind would show up as a 7 in the text.
        value->vectorValue = QuarnEngine::Vector4(7, 7, 7, 7);
        value->floatValue = 7;
        value->intValue = 7;
        value->boolValue = true;
        value->stringValue = "seven";
        value->objectValue = MakeStandInObject<QuarnEngine::GameObject>(7);
        value->SetValue(scripting::Value());
        // The typed variable was there, so it took the value too.
        EXPECT_EQ(value->ValueText(), c.expected) << static_cast<int>(c.kind);
    }
    // Looks at the stored components themselves, where the table above compares text: w has to be
    // 1 with x at 0.
    Ref<FsmAnyValue> rotation = MakeRef<FsmAnyValue>();
    rotation->SetKind(FsmVariableKind::Quaternion);
    rotation->SetValue(scripting::Value());
    EXPECT_EQ(rotation->vectorValue.w, 1.0f);
    EXPECT_EQ(rotation->vectorValue.x, 0.0f);
}

// There is no conversion between value types, not even a widening one: an int 3 offered to a Float
// value throws and does not become 3.0.
TEST(FsmAnyValue, SetValueNeedsTheExactValueType)
{
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    // Caught by hand because the message matters as well as the type: it has to name both the type
    // offered and the type wanted.
    try
    {
        value->SetValue(scripting::Value(int32_t(3)));
        ADD_FAILURE() << "no exception";
    }
    catch (const System::InvalidCastException& error)
    {
        EXPECT_NE(error.GetMessage().find("System.Int32"), std::string::npos) << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("System.Single"), std::string::npos) << error.GetMessage();
    }
    value->SetValue(scripting::Value(2.5f));
    EXPECT_EQ(value->floatValue, 2.5f);
    EXPECT_EQ(scripting::Unbox<float>(value->GetValue()), 2.5f);

    value->SetKind(FsmVariableKind::Vector3);
    // A shorter vector is not padded out to three components; it is refused like any other type.
    EXPECT_THROW(value->SetValue(scripting::Box(QuarnEngine::Vector2(1, 2))), System::InvalidCastException);
    value->SetValue(scripting::Box(QuarnEngine::Vector3(1, 2, 3)));
    EXPECT_EQ(scripting::Unbox<QuarnEngine::Vector3>(value->GetValue()).z, 3.0f);
}

// Unlike the value kinds, the object and string kinds do not throw on a value of the wrong class.
// They store null or an empty string in its place.
TEST(FsmAnyValue, ObjectKindsKeepOnlyTheirClass)
{
    const Ref<QuarnEngine::Object> material = MakeStandInObject<QuarnEngine::Material>(11);
    const Ref<QuarnEngine::Object> texture = MakeStandInObject<QuarnEngine::Texture2D>(12);
    const Ref<QuarnEngine::Object> gameObject = MakeStandInObject<QuarnEngine::GameObject>(13);
    struct Case
    {
        FsmVariableKind kind;
        Ref<QuarnEngine::Object> offered;
        bool kept;
    };
    // The Texture row offers a Texture2D and keeps it, so a subclass of the kind's class is
    // accepted. Kind Object takes the same texture.
    const Case cases[] = {
        {FsmVariableKind::GameObject, gameObject, true}, {FsmVariableKind::GameObject, material, false},
        {FsmVariableKind::Material, material, true},     {FsmVariableKind::Material, texture, false},
        {FsmVariableKind::Texture, texture, true},       {FsmVariableKind::Texture, gameObject, false},
        {FsmVariableKind::Object, texture, true},
    };
    for (const Case& c : cases)
    {
        Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
        value->SetKind(c.kind);
        // Object 99 is there beforehand so that a refused offer is seen to clear the field, not
        // just to leave it alone.
        value->objectValue = MakeStandInObject<QuarnEngine::Object>(99);
        value->SetValue(scripting::Value(c.offered));
        EXPECT_EQ(value->objectValue == c.offered, c.kept) << static_cast<int>(c.kind) << " " << c.offered->GetObjectId();
        if (!c.kept)
        {
            EXPECT_EQ(value->objectValue, nullptr);
        }
    }
    Ref<FsmAnyValue> text = MakeRef<FsmAnyValue>();
    text->SetKind(FsmVariableKind::String);
    // An int offered to a String value is neither formatted as "4" nor refused with an exception;
    // the text becomes empty.
    text->SetValue(scripting::Value(int32_t(4)));
    EXPECT_EQ(text->stringValue, "");
    text->SetValue(scripting::Value("four"));
    EXPECT_EQ(text->stringValue, "four");
    EXPECT_EQ(scripting::RefCast<FsmString>(text->GetVariable())->ReadValue(), "four");

    // The value type of an object kind is the held object's class.
    Ref<FsmAnyValue> object = MakeRef<FsmAnyValue>();
    object->SetKind(FsmVariableKind::Object);
    // With no object held there is no class to report, so asking for the type throws. Callers need
    // to set an object first.
    EXPECT_THROW(object->GetValueType(), System::NullReferenceException);
    object->objectValue = texture;
    EXPECT_EQ(object->GetValueType(), scripting::ClassOf<QuarnEngine::Texture2D>());
}

TEST(FsmAnyValue, BoundVariableIsReadAndWritten)
{
    Ref<FsmInteger> machineVariable = MakeRef<FsmInteger>(FsmNameArg("lives"));
    machineVariable->WriteValue(3);
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    // Binding takes over the variable's kind, value, name and use flag in one step, so the Float
    // kind the value started with is replaced.
    value->SetVariable(machineVariable);
    EXPECT_EQ(value->GetKind(), FsmVariableKind::Integer);
    EXPECT_EQ(value->intValue, 3);
    EXPECT_EQ(value->GetName(), "lives");
    EXPECT_TRUE(value->GetUseVariable());
    EXPECT_EQ(value->GetVariable().Get(), machineVariable.Get());

    // Here the field is set directly, so ApplyValueTo is what carries the 5 over to the machine's
    // variable. SetValue below needs no such second call.
    value->intValue = 5;
    value->ApplyValueTo(value->GetVariable().Get());
    EXPECT_EQ(machineVariable->ReadValue(), 5);
    value->SetValue(scripting::Value(int32_t(8)));
    EXPECT_EQ(machineVariable->ReadValue(), 8) << "SetValue writes through to the bound variable";
    machineVariable->WriteValue(1);
    // The other direction: after the variable was changed from outside, the refresh brings the 1
    // back into the field.
    value->RefreshFromVariable();
    EXPECT_EQ(value->intValue, 1);
    EXPECT_EQ(value->ToString(), "lives: 1");

    // Unbinding with null sets the kind to None. GetVariable then returns null and makes nothing,
    // and the value and its type read as null without an exception.
    value->SetVariable(nullptr);
    EXPECT_EQ(value->GetKind(), FsmVariableKind::None);
    EXPECT_EQ(value->GetVariable(), nullptr);
    EXPECT_EQ(value->GetValue().IsNull(), true);
    EXPECT_EQ(value->GetValueType(), nullptr);
}

TEST(FsmAnyValue, VariableOfAnotherClassIsAnInvalidCast)
{
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    value->SetKind(FsmVariableKind::Bool);
    Ref<FsmFloat> wrong = MakeRef<FsmFloat>();
    // The class of the variable has to match the kind in both directions; a float is not read as a
    // bool or written from one.
    EXPECT_THROW(value->TakeValueFrom(wrong.Get()), System::InvalidCastException);
    EXPECT_THROW(value->ApplyValueTo(wrong.Get()), System::InvalidCastException);
    // An object kind takes a subclass as the object class.
    value->SetKind(FsmVariableKind::Object);
    Ref<FsmMaterialObject> material = MakeRef<FsmMaterialObject>();
    // The material variable holds a texture here, and kind Object takes over whatever object it
    // finds, which the id 5 confirms.
    material->WriteValue(MakeStandInObject<QuarnEngine::Texture>(5));
    value->TakeValueFrom(material.Get());
    EXPECT_EQ(value->objectValue->GetObjectId(), 5);
    // Null and kind None do nothing.
    value->TakeValueFrom(nullptr);
    value->SetKind(FsmVariableKind::None);
    // The float variable that made this call throw under kind Bool is ignored under None, because
    // no value is there to write.
    value->ApplyValueTo(wrong.Get());
}

TEST(FsmAnyValue, UnsupportedKindsAndKindNone)
{
    EnsureEngineLogBindings();
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    // Written straight to the field, so SetKind plays no part. Each operation below then has to
    // refuse the kind by itself.
    value->kind = static_cast<FsmVariableKind>(13);
    EXPECT_THROW(value->CreateVariable(), System::NotSupportedException);
    EXPECT_THROW(value->GetValueType(), System::NotSupportedException);
    EXPECT_THROW(value->GetValue(), System::NotSupportedException);
    EXPECT_THROW(value->SetValue(scripting::Value(1.0f)), System::NotSupportedException);
    EXPECT_THROW(value->TakeValueFrom(MakeRef<FsmFloat>().Get()), System::NotSupportedException);
    EXPECT_THROW(value->ApplyValueTo(MakeRef<FsmFloat>().Get()), System::NotSupportedException);

    Ref<FsmAnyValue> none = MakeRef<FsmAnyValue>();
    none->SetKind(FsmVariableKind::None);
    // Under None a null value throws, while the float below only logs an error naming its type and
    // leaves the fields as they were.
    EXPECT_THROW(none->SetValue(scripting::Value()), System::NullReferenceException);
    // The capture starts after the kind was set, so the one expected line can only come from the
    // SetValue that follows.
    LogCapture log;
    none->SetValue(scripting::Value(2.0f));
    EXPECT_EQ(AnyValueLinesWith(log, "System.Single"), 1u) << "one error line naming the value's type";
    EXPECT_EQ(none->floatValue, 0.0f);
    EXPECT_EQ(none->ValueText(), FsmStoredNames::kNoneText);
}

TEST(FsmAnyValue, CopiesTakeTheValueButNotTheVariable)
{
    Ref<FsmVector3> position = FsmVector3::FromVector3(1, 2, 3);
    position->SetName("where");
    // The cast selects the constructor that copies from a variable. Another one, used further
    // down, copies from an FsmAnyValue.
    Ref<FsmAnyValue> fromVariable = MakeRef<FsmAnyValue>(static_cast<const FsmVariableBase*>(position.Get()));
    EXPECT_EQ(fromVariable->GetKind(), FsmVariableKind::Vector3);
    EXPECT_EQ(fromVariable->GetName(), "where");
    // Giving the variable a name with SetName did not turn on its use flag, and the copy carries
    // the flag over as it was.
    EXPECT_FALSE(fromVariable->GetUseVariable());
    EXPECT_EQ(fromVariable->GetVector3().z, 3.0f);
    EXPECT_EQ(fromVariable->vectorValue.w, 0.0f);
    // The copy makes a variable of its own, so writing through it does not reach the one it was
    // copied from.
    EXPECT_NE(fromVariable->GetVariable().Get(), position.Get());

    Ref<FsmAnyValue> source = MakeRef<FsmAnyValue>();
    source->SetVariable(position);
    Ref<FsmAnyValue> copy = MakeRef<FsmAnyValue>(source.Get());
    // The source is bound to the variable but its copy is not; only kind, value and name come
    // across.
    EXPECT_EQ(copy->variable, nullptr);
    EXPECT_EQ(copy->GetKind(), FsmVariableKind::Vector3);
    EXPECT_EQ(copy->GetVector3().y, 2.0f);
    EXPECT_EQ(copy->GetName(), "where");

    // Copying is not free of effects on the source: a source without a variable makes one during
    // the copy, with its 4.0 intact.
    Ref<FsmAnyValue> noVariableYet = MakeRef<FsmAnyValue>();
    noVariableYet->floatValue = 4.0f;
    Ref<FsmAnyValue> copyOfFresh = MakeRef<FsmAnyValue>(noVariableYet.Get());
    EXPECT_EQ(copyOfFresh->floatValue, 4.0f);
    EXPECT_NE(noVariableYet->variable, nullptr) << "the source made its variable to copy from";

    // Typed nulls are needed to say which of the two constructors is meant. Both throw.
    EXPECT_THROW(MakeRef<FsmAnyValue>(static_cast<FsmAnyValue*>(nullptr)), System::NullReferenceException);
    EXPECT_THROW(MakeRef<FsmAnyValue>(static_cast<const FsmVariableBase*>(nullptr)), System::NullReferenceException);
}

TEST(FsmAnyValue, MadeVariableTakesNameFlagAndValues)
{
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    value->variableName = "target";
    value->useVariable = false;
    // Set before the kind, so the variable made later has a value to pick up, or to reject if its
    // class does not fit.
    value->objectValue = MakeStandInObject<QuarnEngine::Material>(21);
    value->SetKind(FsmVariableKind::GameObject);
    Ref<FsmGameObject> made = scripting::RefCast<FsmGameObject>(value->GetVariable());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ReadValue(), nullptr) << "a material is not a game object";
    EXPECT_EQ(made->GetName(), "target");
    EXPECT_FALSE(made->GetUseVariable()) << "the any-value's flag wins over the named constructor's";
    // The material survived the time as a GameObject: that variable read null, but objectValue was
    // not cleared, so number 21 turns up again here.
    value->SetKind(FsmVariableKind::Material);
    Ref<FsmMaterialObject> material = scripting::RefCast<FsmMaterialObject>(value->GetVariable());
    ASSERT_TRUE(material);
    EXPECT_EQ(material->ReadValue()->GetObjectId(), 21);
    EXPECT_EQ(material->GetTypeName(), "QuarnEngine.Object");
    EXPECT_TRUE(value->IsUnset() == false);
    // Being unset takes both conditions: the value should use a variable, and no variable name is
    // given. With the flag off it counted as set.
    value->useVariable = true;
    value->variableName.clear();
    EXPECT_TRUE(value->IsUnset());
    EXPECT_EQ(value->ToString(), FsmStoredNames::kNoneText);
}

TEST(FsmAnyValue, LogDebugWritesKindAndFlag)
{
    EnsureEngineLogBindings();
    Ref<FsmAnyValue> value = MakeRef<FsmAnyValue>();
    value->SetKind(FsmVariableKind::Rect);
    LogCapture log;
    value->LogDebug();
    EXPECT_EQ(AnyValueLinesWith(log, "Rect"), 1u);
    // The use flag of a new value is false, and that is the word expected in the line.
    EXPECT_EQ(AnyValueLinesWith(log, "False"), 1u);
}
} // namespace
