/*
 * Exercises tasks that find a component by its class name and then read, write, compare or call
 * its members by name. Turret is a script component registered with the runtime under a set of
 * member names, and the fixture attaches one to a scene object. Tests aim a task at that object
 * with Reflecting, run it, and check the Turret directly or through the task's result variable.
 * Failures are told apart by the text in the log, so tests that check it clear it between steps.
 * Shot counts accumulate within a test, which makes the order of its calls matter.
 */
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Reflection/ReflectionTasks.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Rf = Quarn::BehaviourTree::Tasks::ReflectionTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace ReflectionTestTasks
{
// A script component with a field, a property and overloads for the reflection tasks to reach.
class Turret : public QuarnEngine::ScriptBehaviour
{
public:
    ~Turret() override = default;
    float heat = 1.5f;
    std::string label;
    // Stays null in these tests, which the comparison cases use as their null field.
    Ref<QuarnEngine::GameObject> aim;
    float GetRange() { return m_Range; }
    void SetRange(float value) { m_Range = value; }
    int32_t GetShots() { return m_Shots; }
    // Returns nothing, so the shot count is the evidence that it ran.
    void Fire() { ++m_Shots; }
    // Leaves two traces of a call: the count is added to the shots and the text names both
    // arguments. Load(2, "shell") adds 2 and returns "shell x2".
    std::string Load(int32_t count, std::string kind)
    {
        m_Shots += count;
        return kind + " x" + std::to_string(count);
    }
    // Shares its name with the overload above but begins its result with "float" and leaves the
    // shots alone, so a wrong choice of overload shows up in both.
    std::string Load(float amount) { return "float " + std::to_string(amount); }
    // The offset separates a real call from an echoed argument or an untouched variable: 5 gives
    // 105 and 0 gives 100.
    int32_t Add(int32_t a) { return a + 100; }

private:
    float m_Range = 10.0f;
    int32_t m_Shots = 0;
};
} // namespace ReflectionTestTasks

// The tasks can reach only what is registered here, under the quoted names. Renaming a string
// breaks the lookups in the tests even though the C++ member is unchanged.
SCRIPT_REGISTER_CLASS(ReflectionTestTasks::Turret, "Quarn.BehaviourTree.TaskTests.dll", "Quarn.BehaviourTree.TaskTests", "Turret")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("heat", &ReflectionTestTasks::Turret::heat);
    c.Field("label", &ReflectionTestTasks::Turret::label);
    c.Field("aim", &ReflectionTestTasks::Turret::aim);
    c.Property<&ReflectionTestTasks::Turret::GetRange, &ReflectionTestTasks::Turret::SetRange>("range");
    // Registered with a getter alone, which makes the property read-only.
    c.Property<&ReflectionTestTasks::Turret::GetShots>("shots");
    c.Method<&ReflectionTestTasks::Turret::Fire>("Fire");
    // Taking the address of Load is ambiguous without the cast, because the name is overloaded.
    // Both overloads are registered under one name, which leaves the choice to the parameter types
    // at the call.
    c.Method<static_cast<std::string (ReflectionTestTasks::Turret::*)(int32_t, std::string)>(&ReflectionTestTasks::Turret::Load)>("Load");
    c.Method<static_cast<std::string (ReflectionTestTasks::Turret::*)(float)>(&ReflectionTestTasks::Turret::Load)>("Load");
    c.Method<&ReflectionTestTasks::Turret::Add>("Add");
}

namespace
{
// Must stay equal to the namespace and class name given at registration, joined by a dot.
constexpr const char* kTurretClass = "Quarn.BehaviourTree.TaskTests.Turret";

// RestoreDefaults is not called, so variables other than the target and the component name stay as
// construction left them. Tests rely on this when they leave a value or a parameter out.
template<class T>
Ref<T> Reflecting(const Ref<QuarnEngine::GameObject>& target, const char* componentName)
{
    Ref<T> task = MakeRef<T>();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    task->componentName = SharedString::FromString(componentName);
    return task;
}
} // namespace

class ReflectionTaskTest : public TaskSceneTest
{
protected:
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        object = MakeObject("Tower");
        // The cast gives null if the attached behaviour is not a Turret. The fatal assertion below
        // then ends SetUp, and the test body is skipped instead of running on a null reference.
        turret = Ref<ReflectionTestTasks::Turret>(
            dynamic_cast<ReflectionTestTasks::Turret*>(AttachBehaviour(object, scripting::ClassOf<ReflectionTestTasks::Turret>())));
        ASSERT_NE(turret, nullptr);
    }

    Ref<QuarnEngine::GameObject> object;
    Ref<ReflectionTestTasks::Turret> turret;
};

TEST_F(ReflectionTaskTest, FieldsAndPropertiesAreReadWrittenAndComparedByName)
{
    Ref<Rf::GetFieldValue> getHeat = Reflecting<Rf::GetFieldValue>(object, kTurretClass);
    getHeat->fieldName = SharedString::FromString("heat");
    getHeat->fieldValue = SharedFloat::FromFloat(0);
    EXPECT_EQ(RunTree(getHeat), TaskStatus::Success);
    // The task holds the value as a general variable, so reading the float needs a cast back to
    // SharedFloat. Later checks avoid this by keeping their own typed reference.
    EXPECT_EQ(Ref<SharedFloat>(dynamic_cast<SharedFloat*>(getHeat->fieldValue.Get()))->ReadValue(), 1.5f);

    Ref<Rf::SetFieldValue> setLabel = Reflecting<Rf::SetFieldValue>(object, kTurretClass);
    setLabel->fieldName = SharedString::FromString("label");
    setLabel->fieldValue = SharedString::FromString("north");
    EXPECT_EQ(RunTree(setLabel), TaskStatus::Success);
    // The label "north" and the range of 25 set below remain on the turret, and the comparison
    // cases further down expect them.
    EXPECT_EQ(turret->label, "north");

    Ref<Rf::SetPropertyValue> setRange = Reflecting<Rf::SetPropertyValue>(object, kTurretClass);
    setRange->propertyName = SharedString::FromString("range");
    setRange->propertyValue = SharedFloat::FromFloat(25);
    EXPECT_EQ(RunTree(setRange), TaskStatus::Success);
    EXPECT_EQ(turret->GetRange(), 25.0f);
    Ref<Rf::GetPropertyValue> getRange = Reflecting<Rf::GetPropertyValue>(object, kTurretClass);
    getRange->propertyName = SharedString::FromString("range");
    Ref<SharedFloat> range = SharedFloat::FromFloat(0);
    getRange->propertyValue = range;
    EXPECT_EQ(RunTree(getRange), TaskStatus::Success);
    EXPECT_EQ(range->ReadValue(), 25.0f);

    // A read-only property cannot be set; a member of another name is not there.
    Ref<Rf::SetPropertyValue> setShots = Reflecting<Rf::SetPropertyValue>(object, kTurretClass);
    setShots->propertyName = SharedString::FromString("shots");
    setShots->propertyValue = SharedInt::FromInt(3);
    EXPECT_EQ(RunTree(setShots), TaskStatus::Failure);
    Ref<Rf::GetFieldValue> getMissing = Reflecting<Rf::GetFieldValue>(object, kTurretClass);
    getMissing->fieldName = SharedString::FromString("cooling");
    getMissing->fieldValue = SharedFloat::FromFloat(0);
    EXPECT_EQ(RunTree(getMissing), TaskStatus::Failure);

    // One row of the comparison table. The property flag selects ComparePropertyValue over
    // CompareFieldValue, and member is the name looked up.
    struct Case
    {
        const char* name;
        const char* member;
        bool property;
        Ref<SharedVariable> compareValue;
        TaskStatus expected;
    };
    // A variable that exists but holds no object. This differs from having no variable at all,
    // which makes a compare task warn and fail.
    Ref<SharedGameObject> noObject = SharedGameObject::FromGameObject(nullptr);
    const Case cases[] = {
        {"equal float field", "heat", false, SharedFloat::FromFloat(1.5f), TaskStatus::Success},
        {"different float field", "heat", false, SharedFloat::FromFloat(2.0f), TaskStatus::Failure},
        {"equal text field", "label", false, SharedString::FromString("north"), TaskStatus::Success},
        {"null field against null", "aim", false, noObject, TaskStatus::Success},
        {"null field against an object", "aim", false, SharedGameObject::FromGameObject(object), TaskStatus::Failure},
        {"equal property", "range", true, SharedFloat::FromFloat(25), TaskStatus::Success},
        {"different property", "range", true, SharedFloat::FromFloat(24), TaskStatus::Failure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two compare classes name their member field differently, so each branch fills its
        // own type and hands it over as a TreeTask for a shared check.
        Ref<TreeTask> task;
        if (c.property)
        {
            Ref<Rf::ComparePropertyValue> compare = Reflecting<Rf::ComparePropertyValue>(object, kTurretClass);
            compare->propertyName = SharedString::FromString(c.member);
            compare->compareValue = c.compareValue;
            task = compare;
        }
        else
        {
            Ref<Rf::CompareFieldValue> compare = Reflecting<Rf::CompareFieldValue>(object, kTurretClass);
            compare->fieldName = SharedString::FromString(c.member);
            compare->compareValue = c.compareValue;
            task = compare;
        }
        EXPECT_EQ(RunTree(task), c.expected);
    }
}

TEST_F(ReflectionTaskTest, MissingTypesComponentsAndValueVariablesWarnAndFail)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    Ref<Rf::GetFieldValue> unknownType = Reflecting<Rf::GetFieldValue>(object, "NoSuchComponent");
    unknownType->fieldName = SharedString::FromString("heat");
    unknownType->fieldValue = SharedFloat::FromFloat(0);
    EXPECT_EQ(RunTree(unknownType), TaskStatus::Failure);
    // Fatal because the next line indexes the first message, which would be out of range in an
    // empty log. It also pins the number of messages to exactly one.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "GetFieldValue: no component type has the given name");

    log.messages.clear();
    Ref<Rf::SetFieldValue> notOnTarget = Reflecting<Rf::SetFieldValue>(bare, kTurretClass);
    notOnTarget->fieldName = SharedString::FromString("heat");
    notOnTarget->fieldValue = SharedFloat::FromFloat(9);
    EXPECT_EQ(RunTree(notOnTarget), TaskStatus::Failure);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], std::string("SetFieldValue: the target has no component ") + kTurretClass);
    // The failed write of 9 was aimed at the bare object. The turret on the other object must keep
    // its initial heat.
    EXPECT_EQ(turret->heat, 1.5f);

    // A class that is no component is a type like any other: no target has it as a component.
    log.messages.clear();
    // The name resolves to a type, so the expected message speaks of a missing component and not
    // of an unknown type as in the first step.
    Ref<Rf::GetPropertyValue> noComponent = Reflecting<Rf::GetPropertyValue>(object, "QuarnEngine.GameObject");
    noComponent->propertyName = SharedString::FromString("name");
    noComponent->propertyValue = SharedString::FromString("");
    EXPECT_EQ(RunTree(noComponent), TaskStatus::Failure);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], std::string("GetPropertyValue: the target has no component QuarnEngine.GameObject"));

    log.messages.clear();
    Ref<Rf::ComparePropertyValue> noValue = Reflecting<Rf::ComparePropertyValue>(object, kTurretClass);
    noValue->propertyName = SharedString::FromString("range");
    // compareValue was left out, and the task must report that instead of treating it as a
    // comparison with null.
    EXPECT_EQ(RunTree(noValue), TaskStatus::Failure);
    EXPECT_EQ(log.Count("The task has no variable to compare with"), 1u);
}

// The shot count runs through the whole test: 2 after Load, 3 after the first Fire and 4 after the
// second. The variable sum is likewise reused, holding 105, then 100.
TEST_F(ReflectionTaskTest, InvokeMethodPassesTheLeadingParametersByTheirVariableTypes)
{
    Ref<Rf::InvokeMethod> load = Reflecting<Rf::InvokeMethod>(object, kTurretClass);
    load->methodName = SharedString::FromString("Load");
    load->parameter1 = SharedInt::FromInt(2);
    load->parameter2 = SharedString::FromString("shell");
    // Kept as a typed reference to the variable the task writes, so the text can be read without a
    // cast.
    Ref<SharedString> loaded = SharedString::FromString("");
    load->storeResult = loaded;
    EXPECT_EQ(RunTree(load), TaskStatus::Success);
    EXPECT_EQ(loaded->ReadValue(), "shell x2") << "the overload taking an int and a text";
    EXPECT_EQ(turret->GetShots(), 2);

    // A float where the method takes an int finds no overload: nothing runs.
    Ref<Rf::InvokeMethod> add = Reflecting<Rf::InvokeMethod>(object, kTurretClass);
    add->methodName = SharedString::FromString("Add");
    add->parameter1 = SharedFloat::FromFloat(1);
    EXPECT_EQ(RunTree(add), TaskStatus::Failure);
    // The wording shows that the component was found and the search failed at the method, by name
    // and parameter types together.
    EXPECT_EQ(log.Count("InvokeMethod: no method Add with these parameters on " + std::string(kTurretClass)), 1u);

    // With the second parameter missing only the first is passed: the third is never reached.
    Ref<Rf::InvokeMethod> gap = Reflecting<Rf::InvokeMethod>(object, kTurretClass);
    gap->methodName = SharedString::FromString("Add");
    gap->parameter1 = SharedInt::FromInt(5);
    gap->parameter3 = SharedInt::FromInt(7);
    Ref<SharedInt> sum = SharedInt::FromInt(0);
    gap->storeResult = sum;
    EXPECT_EQ(RunTree(gap), TaskStatus::Success);
    // 5 + 100 = 105. Had the third parameter been passed as well, no registered Add would take two
    // ints and the run would fail.
    EXPECT_EQ(sum->ReadValue(), 105);

    // A variable left None is a parameter like any other: it passes what it holds, typed by its class.
    Ref<Rf::InvokeMethod> unnamed = Reflecting<Rf::InvokeMethod>(object, kTurretClass);
    unnamed->methodName = SharedString::FromString("Add");
    Ref<SharedInt> none = SharedInt::FromInt(0);
    // Shared but without a name is what makes the variable unset, as the assertion confirms before
    // the variable is used.
    none->SetIsShared(true);
    ASSERT_TRUE(none->IsUnset());
    unnamed->parameter1 = none;
    unnamed->storeResult = sum;
    EXPECT_EQ(RunTree(unnamed), TaskStatus::Success);
    // 0 + 100 = 100. The variable held 105 from the previous call, so the change shows that this
    // call took place.
    EXPECT_EQ(sum->ReadValue(), 100);

    // A method without a result returns null, and the variable holds it; one of a value type cannot,
    // and the task raises as for any result the variable does not take, keeping the variable's value.
    Ref<Rf::InvokeMethod> fire = Reflecting<Rf::InvokeMethod>(object, kTurretClass);
    fire->methodName = SharedString::FromString("Fire");
    // Starts with text so that a null afterwards can only come from the task's store.
    Ref<SharedString> emptied = SharedString::FromString("before");
    fire->storeResult = emptied;
    EXPECT_EQ(RunTree(fire), TaskStatus::Success);
    EXPECT_EQ(turret->GetShots(), 3);
    EXPECT_TRUE(emptied->IsValueNull());
    fire->storeResult = sum;
    // Stepped directly so that the exception reaches the assertion. Fire runs before its result is
    // stored, which is why the shots still rise to 4 while sum keeps 100.
    EXPECT_THROW(fire->Step(), System::NullReferenceException);
    EXPECT_EQ(turret->GetShots(), 4);
    EXPECT_EQ(sum->ReadValue(), 100);
}
