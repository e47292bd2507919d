/*
 * Tests the small records that describe a send target, an owner-or-object choice, a method call, a
 * layout option, a curve and a property access. Most tests look at three things: the values a new
 * record starts with, which parts a copy shares with its source, and what a null or unmatched
 * input does. The property tests go further and drive real members of the sample classes Lamp and
 * Fan, which are registered with the script runtime so that their members can be found by name. A
 * property record has to know its target's type before a path can be resolved, and its reads and
 * writes then go through the parameter variable that matches the member's type.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"
#include "Scripts/StateMachine/FsmLayoutArg.h"
#include "Scripts/StateMachine/FsmMethodCall.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmPropertyAccess.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace recordsample
{
// The member written by name in the property tests: the text "Right" has to become the value 1 in
// a Lamp.
enum class Facing : int32_t
{
    Left = 0,
    Right = 1,
};

// An engine object whose members a property record reads and writes.
class Lamp : public QuarnEngine::Object
{
public:
    bool lit = false;
    QuarnEngine::Vector3 offset;
    Facing facing = Facing::Left;
    Ref<QuarnEngine::Object> attached;
    // Label and position go through accessors, while lit, offset, facing and attached are plain
    // fields, so paths through both sorts of member can be tested. The backing members are public
    // so that a test can change or check them without using the property.
    std::string get_label() const { return m_Label; }
    void set_label(std::string label) { m_Label = std::move(label); }
    QuarnEngine::Vector3 get_position() const { return m_Position; }
    void set_position(QuarnEngine::Vector3 value) { m_Position = value; }
    std::string m_Label = "lamp";
    QuarnEngine::Vector3 m_Position;
};

// Shares no registered member of its own with Lamp: "speed" resolves here and not there, which
// makes a change of target type visible in the tests.
class Fan : public QuarnEngine::Object
{
public:
    float speed = 0.0f;
};
} // namespace recordsample

SCRIPT_REGISTER_CLASS(recordsample::Facing, "Quarn.Tests.Records.dll", "RecordSample", "Facing")
{
    c.Item("Left", recordsample::Facing::Left);
    c.Item("Right", recordsample::Facing::Right);
}
// The strings given here, not the C++ names, are what a property path is matched against.
// Namespace and class name together give the full name "RecordSample.Lamp" that a record stores as
// its target type name.
SCRIPT_REGISTER_CLASS(recordsample::Lamp, "Quarn.Tests.Records.dll", "RecordSample", "Lamp")
{
    c.Base<QuarnEngine::Object>();
    c.Field("lit", &recordsample::Lamp::lit);
    c.Field("offset", &recordsample::Lamp::offset);
    c.Field("facing", &recordsample::Lamp::facing);
    c.Field("attached", &recordsample::Lamp::attached);
    c.Property<&recordsample::Lamp::get_label, &recordsample::Lamp::set_label>("label");
    // The getter returns the vector by value, so a path that goes on into it, such as
    // "position.x", works on a copy that must be handed back to the setter.
    c.Property<&recordsample::Lamp::get_position, &recordsample::Lamp::set_position>("position");
}
SCRIPT_REGISTER_CLASS(recordsample::Fan, "Quarn.Tests.Records.dll", "RecordSample", "Fan")
{
    c.Base<QuarnEngine::Object>();
    c.Field("speed", &recordsample::Fan::speed);
}

namespace
{
// A new send target, and one reset to its defaults, is the sender itself with no selector.
TEST(FsmSendTarget, NewAndResetTargetsAreTheSenderWithoutASelector)
{
    // Give the used target values that differ from the defaults, so that the checks below can tell
    // a reset from a call that does nothing.
    Ref<FsmSendTarget> used = MakeRef<FsmSendTarget>();
    used->targetObject = MakeRef<FsmOwnerOrObject>();
    used->excludeSelf->WriteValue(true);
    used->machineName->WriteValue("brain");
    used->machineComponent = MakeStandInObject<QuarnEngine::Component>(5);
    used->ResetDefaults();
    for (const Ref<FsmSendTarget>& target : {MakeRef<FsmSendTarget>(), used})
    {
        EXPECT_EQ(target->targetObject, nullptr);
        EXPECT_FALSE(target->excludeSelf->ReadValue());
        EXPECT_FALSE(target->includeChildren->ReadValue());
        EXPECT_EQ(target->machineName->ReadValue(), "");
        EXPECT_FALSE(target->machineName->GetUseVariable());
        EXPECT_EQ(target->machineComponent, nullptr);
    }
    // The kind is checked for a new target and not for the reset one.
    EXPECT_EQ(MakeRef<FsmSendTarget>()->kind, FsmSendTargetKind::Self);
}

TEST(FsmSendTarget, CopySharesTheComponentOnly)
{
    Ref<FsmSendTarget> source = MakeRef<FsmSendTarget>();
    source->kind = FsmSendTargetKind::GameObjectFsm;
    source->machineName->WriteValue("brain");
    source->targetObject = MakeRef<FsmOwnerOrObject>();
    // Move the selector off its default mode; otherwise a copy that made a fresh selector would
    // pass the SelectsOwner check below as well.
    source->targetObject->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    source->machineComponent = MakeStandInObject<QuarnEngine::Component>(3);
    Ref<FsmSendTarget> copy = MakeRef<FsmSendTarget>(source.Get());
    EXPECT_EQ(copy->kind, FsmSendTargetKind::GameObjectFsm);
    EXPECT_EQ(copy->machineComponent.Get(), source->machineComponent.Get());
    EXPECT_NE(copy->excludeSelf.Get(), source->excludeSelf.Get());
    EXPECT_NE(copy->targetObject.Get(), source->targetObject.Get());
    EXPECT_EQ(copy->machineName->ReadValue(), "brain");
    EXPECT_FALSE(copy->targetObject->SelectsOwner());
    // Different pointers alone would not rule out shared storage, so write through the copy and
    // look at the source.
    copy->excludeSelf->WriteValue(true);
    EXPECT_FALSE(source->excludeSelf->ReadValue());

    // A null selector is not copied as null: the copy gets a selector in owner mode. Its object
    // variable is null, unlike that of a selector made by the default constructor, so code using
    // such a copy must check the variable first.
    source->targetObject = nullptr;
    Ref<FsmSendTarget> copyWithoutSelector = MakeRef<FsmSendTarget>(source.Get());
    ASSERT_TRUE(copyWithoutSelector->targetObject);
    EXPECT_TRUE(copyWithoutSelector->targetObject->SelectsOwner());
    EXPECT_EQ(copyWithoutSelector->targetObject->GetObjectVariable(), nullptr);

    // The cast gives the null a pointer type, which selects the copying constructor.
    EXPECT_THROW(MakeRef<FsmSendTarget>(static_cast<const FsmSendTarget*>(nullptr)), System::NullReferenceException);
}

TEST(FsmOwnerOrObject, OnlyModeZeroSelectsTheOwner)
{
    Ref<FsmOwnerOrObject> selector = MakeRef<FsmOwnerOrObject>();
    EXPECT_TRUE(selector->SelectsOwner());
    ASSERT_TRUE(selector->GetObjectVariable());
    EXPECT_FALSE(selector->GetObjectVariable()->GetUseVariable());
    // The modes are cast from plain integers to show that the test is for zero and not for a list
    // of known modes. The loop leaves the selector at -1, and the copy made below must carry that
    // same -1 over unchanged.
    for (int32_t mode : {1, 5, -1})
    {
        selector->SetMode(static_cast<FsmOwnerOrObjectMode>(mode));
        EXPECT_FALSE(selector->SelectsOwner()) << mode;
    }
    selector->GetObjectVariable()->WriteValue(MakeStandInObject<QuarnEngine::GameObject>(4));
    Ref<FsmOwnerOrObject> copy = MakeRef<FsmOwnerOrObject>(selector.Get());
    EXPECT_EQ(static_cast<int32_t>(copy->GetMode()), -1);
    EXPECT_NE(copy->GetObjectVariable().Get(), selector->GetObjectVariable().Get());
    // The variable is new but its value is the same game object, recognised by its id 4.
    EXPECT_EQ(copy->GetObjectVariable()->ReadValue()->GetObjectId(), 4);
}

TEST(FsmMethodCall, NewCallHasNoArgumentTypeAndDefaultArguments)
{
    Ref<FsmMethodCall> call = MakeRef<FsmMethodCall>();
    EXPECT_EQ(call->methodName, "");
    EXPECT_EQ(call->parameterType, "") << "no argument chosen (text slots hold no null)";
    const QuarnEngine::Color colour = call->colorParameter->ReadValue();
    // The default colour has alpha 1, while the default quaternion has w 0 and so is not the
    // identity rotation, whose w is 1.
    EXPECT_EQ(colour.r, 0.0f);
    EXPECT_EQ(colour.a, 1.0f);
    EXPECT_EQ(call->quaternionParameter->ReadValue().w, 0.0f);
    EXPECT_EQ(call->objectParameter, nullptr);
    EXPECT_FALSE(call->gameObjectParameter->GetUseVariable());
}

TEST(FsmMethodCall, CopySharesTheObjectArgumentButNotTheVariables)
{
    Ref<FsmMethodCall> source = MakeRef<FsmMethodCall>();
    source->methodName = "Open";
    source->parameterType = "float";
    source->floatParameter->WriteValue(2.0f);
    source->objectParameter = MakeStandInObject<QuarnEngine::Material>(8);
    Ref<FsmMethodCall> copy = MakeRef<FsmMethodCall>(source.Get());
    EXPECT_EQ(copy->methodName, "Open");
    EXPECT_EQ(copy->parameterType, "float");
    // The object argument is a direct reference and is shared, whereas the float argument sits in
    // a variable that is made anew with the value 2.
    EXPECT_EQ(copy->objectParameter.Get(), source->objectParameter.Get());
    EXPECT_NE(copy->floatParameter.Get(), source->floatParameter.Get());
    EXPECT_EQ(copy->floatParameter->ReadValue(), 2.0f);
    // After this write the copy holds 3 and the source must still hold 2.
    copy->floatParameter->WriteValue(3.0f);
    EXPECT_EQ(source->floatParameter->ReadValue(), 2.0f);

    copy->ResetParameters();
    EXPECT_EQ(copy->objectParameter, nullptr);
    EXPECT_EQ(copy->methodName, "Open") << "the names stay";
    EXPECT_THROW(MakeRef<FsmMethodCall>(static_cast<const FsmMethodCall*>(nullptr)), System::NullReferenceException);
}

TEST(FsmLayoutArg, EachKindMakesItsOptionFromTheCurrentValue)
{
    // Kinds 0 to 5 take their number from the float variable and kinds 6 and 7 from the bool. Both
    // inputs are set each time, so an option built from the wrong one shows up as 1 instead of
    // 120, or the reverse.
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        Ref<FsmLayoutArg> arg = MakeRef<FsmLayoutArg>();
        arg->kind = static_cast<FsmLayoutOptionKind>(kind);
        Ref<FsmFloat> bound = MakeRef<FsmFloat>(FsmNameArg("width"));
        arg->SetFloatVariable(bound);
        // Written after binding, so the 120 can reach the option only if the argument keeps the
        // variable itself and not the value it had when bound.
        bound->WriteValue(120.0f);
        arg->boolValue->WriteValue(true);
        Ref<QuarnEngine::GUILayoutSizeOption> option = scripting::RefCast<QuarnEngine::GUILayoutSizeOption>(arg->GetLayoutOption());
        ASSERT_TRUE(option) << kind;
        EXPECT_EQ(option->kind, kind) << "the layout's option maker of the same kind";
        if (kind < 6)
            EXPECT_EQ(option->value.ToDouble(), 120.0) << "the bound variable's value at the call";
        else
            EXPECT_EQ(option->value.ToDouble(), 1.0) << "expanding, from the bool value";
    }
    // The values just outside the range 0 to 7 give a null option and no exception, so a caller
    // has to expect null.
    for (int32_t kind : {8, -1})
    {
        Ref<FsmLayoutArg> arg = MakeRef<FsmLayoutArg>();
        arg->kind = static_cast<FsmLayoutOptionKind>(kind);
        EXPECT_EQ(arg->GetLayoutOption(), nullptr) << kind;
    }
    // The kind stays at its default, which reads the float variable; with that variable null, the
    // call fails where an unknown kind would return null.
    Ref<FsmLayoutArg> missing = MakeRef<FsmLayoutArg>();
    missing->SetFloatVariable(nullptr);
    EXPECT_THROW(missing->GetLayoutOption(), System::NullReferenceException);
}

TEST(FsmLayoutArg, CopyAndResetMakeNewVariables)
{
    Ref<FsmLayoutArg> source = MakeRef<FsmLayoutArg>();
    source->kind = FsmLayoutOptionKind::ExpandHeight;
    source->boolValue->WriteValue(true);
    Ref<FsmLayoutArg> copy = MakeRef<FsmLayoutArg>(source.Get());
    EXPECT_EQ(copy->kind, FsmLayoutOptionKind::ExpandHeight);
    EXPECT_NE(copy->boolValue.Get(), source->boolValue.Get());
    EXPECT_TRUE(copy->boolValue->ReadValue());
    // Resetting replaces the values and leaves the kind, so the argument still makes the same sort
    // of option afterwards.
    copy->ResetValues();
    EXPECT_FALSE(copy->boolValue->ReadValue());
    EXPECT_EQ(copy->kind, FsmLayoutOptionKind::ExpandHeight);
    EXPECT_THROW(MakeRef<FsmLayoutArg>(static_cast<const FsmLayoutArg*>(nullptr)), System::NullReferenceException);
}

TEST(FsmCurveHolder, NewHolderHasItsOwnEmptyCurve)
{
    // A curve's native part is made through the engine's bindings.
    EnsureEngineLogBindings();
    Ref<FsmCurveHolder> first = MakeRef<FsmCurveHolder>();
    Ref<FsmCurveHolder> second = MakeRef<FsmCurveHolder>();
    Ref<QuarnEngine::AnimationCurve> curve = scripting::RefCast<QuarnEngine::AnimationCurve>(first->curve);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->get_length(), 0);
    // Two holders must not share a curve, or keys added through one would appear in the other.
    EXPECT_NE(first->curve.Get(), second->curve.Get());
}

// A property record on a live lamp.
Ref<FsmPropertyAccess> PropertyRecordOn(const Ref<QuarnEngine::Object>& target, const char* path)
{
    // The order matters: the target is set first so that Initialise can take the type from it, and
    // the path comes last because it is resolved against that type.
    Ref<FsmPropertyAccess> record = MakeRef<FsmPropertyAccess>();
    record->targetObject->WriteValue(target);
    record->Initialise();
    record->SetPropertyName(path);
    return record;
}

TEST(FsmPropertyAccess, WritesAndReadsMembersByKind)
{
    Ref<recordsample::Lamp> lamp = MakeStandInObject<recordsample::Lamp>(100);
    Ref<FsmPropertyAccess> lit = PropertyRecordOn(lamp, "lit");
    EXPECT_EQ(lit->propertyType, scripting::ClassOf<bool>());
    lit->boolParameter->WriteValue(true);
    lit->WriteToTarget();
    EXPECT_TRUE(lamp->lit);
    // The parameter still holds true from the write, so it can become false only if the read
    // really fetches the member.
    lamp->lit = false;
    lit->ReadFromTarget();
    EXPECT_FALSE(lit->boolParameter->ReadValue());

    Ref<FsmPropertyAccess> label = PropertyRecordOn(lamp, "label");
    label->ReadFromTarget();
    EXPECT_EQ(label->stringParameter->ReadValue(), "lamp");
    // Clear the backing text directly; the parameter holds "lamp" at this point, so an empty
    // result shows that the read replaced it.
    lamp->m_Label.clear();
    label->ReadFromTarget();
    EXPECT_EQ(label->stringParameter->ReadValue(), "") << "an empty text reads as empty";
    label->stringParameter->WriteValue("desk lamp");
    label->WriteToTarget();
    EXPECT_EQ(lamp->m_Label, "desk lamp");

    Ref<FsmPropertyAccess> x = PropertyRecordOn(lamp, "position.x");
    EXPECT_EQ(x->propertyType, scripting::ClassOf<float>()) << "a property, then a field of its vector";
    // The lamp's vector starts apart from this value; the write has to get the vector, set x to
    // 2.5 in that copy and pass the whole vector to set_position.
    x->floatParameter->WriteValue(2.5f);
    x->WriteToTarget();
    EXPECT_EQ(lamp->m_Position.x, 2.5f) << "the vector is written back through the property";

    Ref<FsmPropertyAccess> facing = PropertyRecordOn(lamp, "facing");
    // An enumeration member has no parameter of its own kind: its value travels as the member's
    // name in the string parameter.
    facing->stringParameter->WriteValue("Right");
    facing->WriteToTarget();
    EXPECT_EQ(lamp->facing, recordsample::Facing::Right);
    facing->stringParameter->WriteValue("right");
    EXPECT_THROW(facing->WriteToTarget(), System::ArgumentException) << "member names match exactly";
    // The lamp still faces Right after the failed write. Had the read converted that value, the
    // parameter would now say "Right" and not the "right" left in it.
    facing->ReadFromTarget();
    EXPECT_EQ(facing->stringParameter->ReadValue(), "right") << "enumerations are not read";

    Ref<FsmPropertyAccess> attached = PropertyRecordOn(lamp, "attached");
    attached->objectParameter->WriteValue(MakeStandInObject<QuarnEngine::Material>(101));
    attached->WriteToTarget();
    EXPECT_EQ(lamp->attached->GetObjectId(), 101);
    // The slot holds object 101 from the write before, so a null afterwards comes from this write
    // and is not a leftover.
    attached->objectParameter->WriteValue(MakeStandInObject<QuarnEngine::Material>(102, false));
    attached->WriteToTarget();
    EXPECT_EQ(lamp->attached, nullptr) << "a destroyed object is written as null";
}

TEST(FsmPropertyAccess, UnsetVariableWritesNothing)
{
    Ref<recordsample::Lamp> lamp = MakeStandInObject<recordsample::Lamp>(110);
    Ref<FsmPropertyAccess> lit = PropertyRecordOn(lamp, "lit");
    // A variable that is flagged as used but has an empty name counts as unset. Its value true
    // must then not reach the lamp, whose lit stays at its initial false.
    lit->boolParameter = MakeRef<FsmBool>(FsmNameArg(""));
    lit->boolParameter->SetUseVariable(true);
    lit->boolParameter->WriteValue(true);
    lit->WriteToTarget();
    EXPECT_FALSE(lamp->lit);
}

TEST(FsmPropertyAccess, UnresolvablePathClearsTheRecord)
{
    Ref<recordsample::Lamp> lamp = MakeStandInObject<recordsample::Lamp>(120);
    Ref<FsmPropertyAccess> record = PropertyRecordOn(lamp, "lit");
    record->boolParameter->WriteValue(true);
    // Lamp has no such member. The record drops its name and type and resets its parameters, so
    // the true set above is gone and the write below has nothing to act on.
    record->SetPropertyName("brightness");
    EXPECT_EQ(record->propertyName, "");
    EXPECT_EQ(record->propertyType, nullptr);
    EXPECT_FALSE(record->boolParameter->ReadValue());
    record->WriteToTarget();
    EXPECT_FALSE(lamp->lit);
}

TEST(FsmPropertyAccess, NewTargetOfAnotherTypeResolvesThePathAgain)
{
    Ref<recordsample::Lamp> lamp = MakeStandInObject<recordsample::Lamp>(130);
    Ref<FsmPropertyAccess> record = PropertyRecordOn(lamp, "lit");
    EXPECT_EQ(record->targetType, scripting::ClassOf<recordsample::Lamp>());
    EXPECT_EQ(record->targetTypeName, "RecordSample.Lamp");

    Ref<recordsample::Fan> fan = MakeStandInObject<recordsample::Fan>(131);
    record->targetObject->WriteValue(fan);
    // The name is assigned directly, without SetPropertyName, so the path is still the one
    // resolved for Lamp until the write notices that the target is now a Fan.
    record->propertyName = "speed";
    // Set before the path is resolved again: the 9 arriving in the fan shows that a successful
    // resolve during access keeps the parameter values, unlike the failed one in SetPropertyName.
    record->floatParameter->WriteValue(9.0f);
    record->WriteToTarget();
    EXPECT_EQ(record->targetType, scripting::ClassOf<recordsample::Fan>());
    EXPECT_EQ(record->propertyType, scripting::ClassOf<float>());
    EXPECT_EQ(fan->speed, 9.0f);

    // No live target: nothing is read or written.
    record->targetObject->WriteValue(nullptr);
    // The fan's speed is 9, so a parameter still at 1 shows that the read stopped before touching
    // any member.
    record->floatParameter->WriteValue(1.0f);
    record->ReadFromTarget();
    EXPECT_EQ(record->floatParameter->ReadValue(), 1.0f);
}

TEST(FsmPropertyAccess, TypeOfABoundTargetComesFromTheVariable)
{
    Ref<FsmPropertyAccess> record = MakeRef<FsmPropertyAccess>();
    // This variable never receives an object; its declared object type is all the record has to go
    // on, which lets a path be chosen before a target exists.
    Ref<FsmObject> machineVariable = MakeRef<FsmObject>(FsmNameArg("lamp"));
    machineVariable->SetObjectType(scripting::ClassOf<recordsample::Lamp>());
    record->targetObject = machineVariable;
    record->Initialise();
    EXPECT_EQ(record->targetType, scripting::ClassOf<recordsample::Lamp>());
    record->SetPropertyName("attached");
    EXPECT_EQ(record->propertyType, scripting::ClassOf<QuarnEngine::Object>());
    // Resolving also passes the member's declared type on to the object parameter.
    EXPECT_EQ(record->objectParameter->GetObjectType(), scripting::ClassOf<QuarnEngine::Object>());

    // The variable's declared type changing re-resolves on the next access.
    machineVariable->SetObjectType(scripting::ClassOf<recordsample::Fan>());
    record->propertyName = "speed";
    // There is no object to read from here, yet the access still updates the target type to Fan:
    // the type check comes before the check for a live target.
    record->ReadFromTarget();
    EXPECT_EQ(record->targetType, scripting::ClassOf<recordsample::Fan>());
}

TEST(FsmPropertyAccess, ReadOfAValueOfTheWrongTypeIsAnInvalidCast)
{
    Ref<recordsample::Lamp> lamp = MakeStandInObject<recordsample::Lamp>(140);
    Ref<FsmPropertyAccess> record = PropertyRecordOn(lamp, "attached");
    lamp->attached = MakeStandInObject<QuarnEngine::Texture>(141);
    // Declared as a material, the member now holds a texture.
    record->propertyType = scripting::ClassOf<QuarnEngine::Material>();
    EXPECT_THROW(record->ReadFromTarget(), System::InvalidCastException);
    // A null has no type that could mismatch, so the same read now passes and stores null.
    lamp->attached = nullptr;
    record->ReadFromTarget();
    // The qualified call runs FsmObject's own ReadValue on the material variable.
    EXPECT_EQ(record->materialParameter->FsmObject::ReadValue(), nullptr);
}

TEST(FsmPropertyAccess, CopyTakesPersistentDataWithNewVariables)
{
    Ref<recordsample::Lamp> lamp = MakeStandInObject<recordsample::Lamp>(150);
    Ref<FsmPropertyAccess> source = PropertyRecordOn(lamp, "lit");
    // Set in the record but not written, so the lamp is still unlit when the copy is made.
    source->boolParameter->WriteValue(true);
    source->setterFlag = true;
    Ref<FsmPropertyAccess> copy = MakeRef<FsmPropertyAccess>(source.Get());
    EXPECT_EQ(copy->propertyName, "lit");
    EXPECT_EQ(copy->targetType, source->targetType);
    EXPECT_TRUE(copy->setterFlag);
    EXPECT_NE(copy->boolParameter.Get(), source->boolParameter.Get());
    EXPECT_TRUE(copy->boolParameter->ReadValue());
    EXPECT_NE(copy->targetObject.Get(), source->targetObject.Get());
    // The resolved path is working state and is not copied. The copy's first access has to
    // initialise it and resolve "lit" again from the copied name and type.
    EXPECT_FALSE(copy->IsInitialised());
    EXPECT_FALSE(copy->GetMemberPath().has_value());
    // The source never wrote to the lamp, so lit turning true is the work of the copy, whose new
    // target variable still refers to the same lamp.
    copy->WriteToTarget();
    EXPECT_TRUE(lamp->lit);
    EXPECT_THROW(MakeRef<FsmPropertyAccess>(static_cast<const FsmPropertyAccess*>(nullptr)), System::NullReferenceException);
}
} // namespace
