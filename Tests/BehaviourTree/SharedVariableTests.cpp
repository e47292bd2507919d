/*
 * Pins down how shared variables store, compare, convert and print their values, and how the
 * holder classes wrap a variable. The tests drive a variable through its typed path (WriteValue,
 * ReadValue) and its boxed path (SetValue, GetValue), and a counting subclass tallies change
 * notifications so that the rule of either path can be checked. Bound getters and setters are then
 * put in front of the stored value to show which side a read, a comparison and a write use.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/VariableHolder.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Counts change notifications.
template<class Base>
class Counted : public Base
{
public:
    // Grows by one per notification and is not reset, so the numbers the tests expect are running
    // totals.
    int32_t changes = 0;

protected:
    // Does not call the base's version, so anything Base does on a change is left out in these
    // tests.
    void ValueChanged() override { ++changes; }
};
} // namespace

class SharedVariableTest : public BehaviourTreeTest
{
};

TEST_F(SharedVariableTest, IsUnsetOnlyWhenSharedWithoutAName)
{
    struct Case
    {
        bool shared;
        const char* name;
        bool unset;
    };
    // All four combinations of the two inputs, so a check of only one of them fails on some row:
    // testing the name alone would get the unshared, unnamed row wrong.
    const Case cases[] = {{true, "", true}, {true, "speed", false}, {false, "", false}, {false, "speed", false}};
    for (const Case& c : cases)
    {
        Ref<SharedInt> variable = MakeRef<SharedInt>();
        variable->SetIsShared(c.shared);
        variable->SetName(c.name);
        EXPECT_EQ(variable->IsUnset(), c.unset) << c.shared << " '" << c.name << "'";
    }
}

TEST_F(SharedVariableTest, WriteValueNotifiesOnlyWhenTheValueChanges)
{
    Ref<Counted<SharedFloat>> number = MakeRef<Counted<SharedFloat>>();
    number->WriteValue(0.0f); // the value a new variable holds
    EXPECT_EQ(number->changes, 0);
    number->WriteValue(1.5f);
    EXPECT_EQ(number->changes, 1);
    EXPECT_EQ(number->ReadValue(), 1.5f);
    // NaN is unequal to itself under ==, so a plain comparison would notify on this write and
    // again on the next. The count reaching 2 and staying there shows that two NaNs are treated as
    // equal.
    number->WriteValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(number->changes, 2);
    number->WriteValue(std::numeric_limits<float>::quiet_NaN()); // NaN over NaN: unchanged
    EXPECT_EQ(number->changes, 2);

    Ref<Counted<SharedVector3>> vector = MakeRef<Counted<SharedVector3>>();
    // Equal to the zero vector a new variable holds, so it adds nothing and the 1 expected below
    // comes from the 1e-7 difference alone.
    vector->WriteValue(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    vector->WriteValue(QuarnEngine::Vector3(0.0f, 0.0f, 1e-7f)); // exact components, no tolerance
    EXPECT_EQ(vector->changes, 1);

    Ref<Counted<SharedGameObject>> object = MakeRef<Counted<SharedGameObject>>();
    Ref<QuarnEngine::GameObject> live = MakeStandInGameObject(5);
    // From null to the live object counts once, the same reference again adds nothing, and going
    // back to null counts again: 1, 1, 2.
    object->WriteValue(live);
    object->WriteValue(live);
    EXPECT_EQ(object->changes, 1);
    object->WriteValue(nullptr);
    EXPECT_EQ(object->changes, 2);
}

TEST_F(SharedVariableTest, SetValueTakesExactlyTheTypeAndNeverNotifies)
{
    Ref<Counted<SharedFloat>> number = MakeRef<Counted<SharedFloat>>();
    number->WriteValue(2.0f);
    // Written out instead of EXPECT_THROW because the message is checked too: it must name both
    // the offered type and the type the variable holds.
    try
    {
        number->SetValue(scripting::Value(int32_t(3)));
        ADD_FAILURE() << "a boxed int was accepted";
    }
    catch (const System::InvalidCastException& refused)
    {
        EXPECT_NE(refused.GetMessage().find("System.Int32"), std::string::npos) << refused.GetMessage();
        EXPECT_NE(refused.GetMessage().find("System.Single"), std::string::npos) << refused.GetMessage();
    }
    // A float has no null state, so an empty value raises a different exception from a wrong type.
    // Neither refusal may touch the stored 2.0.
    EXPECT_THROW(number->SetValue(scripting::Value()), System::NullReferenceException);
    EXPECT_EQ(number->ReadValue(), 2.0f);

    // A real change, from 2.0 to 4.0, yet the count below stays at 1. Code that relies on the
    // notification has to use WriteValue.
    number->SetValue(scripting::Value(4.0f));
    EXPECT_EQ(number->ReadValue(), 4.0f);
    EXPECT_EQ(number->changes, 1); // the first WriteValue only
    EXPECT_EQ(number->GetValue().GetKind(), scripting::ValueKind::Float32);

    Ref<SharedObject> object = MakeRef<SharedObject>();
    Ref<QuarnEngine::GameObject> live = MakeStandInGameObject(6);
    object->SetValue(scripting::Value(live)); // a derived class is accepted
    EXPECT_EQ(object->ReadValue(), live);
    EXPECT_THROW(object->SetValue(scripting::Value(MakeRef<SharedInt>())), System::InvalidCastException);
    EXPECT_EQ(object->ReadValue(), live);
    // Taken as null here, while the float variable above raises on it: a reference can be null.
    object->SetValue(scripting::Value());
    EXPECT_EQ(object->ReadValue(), nullptr);
}

TEST_F(SharedVariableTest, NewVariablesHoldZeroValuesAndPrintThemselves)
{
    const QuarnEngine::Quaternion rotation = MakeRef<SharedQuaternion>()->ReadValue();
    EXPECT_EQ(rotation.x, 0.0f);
    EXPECT_EQ(rotation.y, 0.0f);
    EXPECT_EQ(rotation.z, 0.0f);
    EXPECT_EQ(rotation.w, 0.0f); // all zero, not the identity
    // Alpha starts at 0 as well, so a color variable that was not written to is fully transparent.
    EXPECT_EQ(MakeRef<SharedColor>()->ReadValue().a, 0.0f);

    EXPECT_EQ(MakeRef<SharedGameObject>()->ToString(), TreeStoredNames::kNullValueText);
    EXPECT_EQ(MakeRef<SharedGameObjectList>()->ToString(), TreeStoredNames::kNullValueText);
    Ref<SharedVector3> vector = MakeRef<SharedVector3>();
    vector->WriteValue(QuarnEngine::Vector3(1.0f, 2.0f, 3.0f));
    // Compared with the vector's own text, so this check follows the vector's format, while the
    // boolean below is pinned to the capitalized .NET spelling.
    EXPECT_EQ(vector->ToString(), QuarnEngine::Vector3(1.0f, 2.0f, 3.0f).ToString());
    Ref<SharedBool> flag = MakeRef<SharedBool>();
    flag->WriteValue(true);
    EXPECT_EQ(flag->ToString(), "True");
}

TEST_F(SharedVariableTest, ATextVariableTellsNoTextFromTheEmptyText)
{
    Ref<Counted<SharedString>> text = MakeRef<Counted<SharedString>>();
    EXPECT_TRUE(text->IsValueNull());
    EXPECT_TRUE(text->GetValue().IsNull());
    EXPECT_EQ(text->ToString(), TreeStoredNames::kNullValueText);
    text->WriteValue("");
    // Counts as a change because a new text variable holds null, not the empty text.
    EXPECT_EQ(text->changes, 1);
    EXPECT_FALSE(text->IsValueNull());
    EXPECT_EQ(text->GetValue().GetKind(), scripting::ValueKind::String);
    EXPECT_EQ(text->ToString(), "");
    text->SetValue(scripting::Value());
    EXPECT_TRUE(text->IsValueNull());
    EXPECT_THROW(text->SetValue(scripting::Value(1.0f)), System::InvalidCastException);
    EXPECT_TRUE(text->IsValueNull());
}

TEST_F(SharedVariableTest, ABoundGetterSuppliesReadsAndItsExceptionsLeaveTheValueAlone)
{
    Ref<Counted<SharedInt>> mapped = MakeRef<Counted<SharedInt>>();
    int32_t property = 7;
    mapped->SetGetter([&property] { return property; });
    EXPECT_EQ(mapped->ReadValue(), 7);
    mapped->WriteValue(9); // no setter: stored, but reads still come from the getter
    EXPECT_EQ(mapped->ReadValue(), 7);
    // WriteValue compares with what the getter reads, not with the stored value: 9 against 7
    // counted as a change, and the write of 7 below will not, although 9 is stored.
    EXPECT_EQ(mapped->changes, 1);
    mapped->SetSetter([&property](const int32_t& value) { property = value; });
    mapped->WriteValue(7); // equal to what the getter reads
    EXPECT_EQ(mapped->changes, 1);
    // With a setter bound the value goes to the property only; the stored value stays 9, which the
    // last check of this test relies on.
    mapped->WriteValue(11);
    EXPECT_EQ(property, 11);
    EXPECT_EQ(mapped->changes, 2);

    mapped->SetGetter([]() -> int32_t { throw System::InvalidOperationException("property gone"); });
    // Unbinds the setter, so the write of 3 would go to the stored value. The comparison reads
    // through the throwing getter first, so nothing is stored or counted.
    mapped->SetSetter({});
    EXPECT_THROW(mapped->WriteValue(3), System::InvalidOperationException);
    EXPECT_EQ(mapped->changes, 2);
    mapped->SetGetter({});
    EXPECT_EQ(mapped->ReadValue(), 9); // the stored value from before, untouched by the failed write
}

TEST_F(SharedVariableTest, HoldersStartWithATextVariableAndFromHolderKeepsTheGivenHolder)
{
    Ref<VariableHolder> holder = MakeRef<VariableHolder>();
    EXPECT_EQ(holder->TypeName, TreeStoredNames::kHolderDefaultTypeName);
    ASSERT_NE(holder->Value, nullptr);
    EXPECT_EQ(holder->Value->GetClass(), scripting::ClassOf<SharedString>());

    Ref<SharedVariableHolder> fresh = MakeRef<SharedVariableHolder>();
    // Made without FromHolder, the variable comes with a holder of its own instead of the null
    // that object variables start with.
    EXPECT_NE(fresh->ReadValue(), nullptr);
    EXPECT_EQ(SharedVariableHolder::FromHolder(holder)->ReadValue(), holder);

    Ref<NamedVariableHolder> named = MakeRef<NamedVariableHolder>();
    named->Name = "speed";
    Ref<SharedNamedVariableHolder> variable = SharedNamedVariableHolder::FromHolder(named);
    EXPECT_EQ(variable->ReadValue(), named);
    EXPECT_EQ(variable->GetValue().GetObject(), named.Get());
    // The text is the holder's class name, not its Name of "speed".
    EXPECT_EQ(variable->ToString(), "Quarn.BehaviourTree.NamedVariableHolder");
}
