// References that script components keep to machines and their variables, on machine components of
// the running player: a machine found by object and name or given, resolved once with one error when
// there is none; variable sources of each kind; and a variable reference bound by name, handing out
// the variable of each kind, the same object on every call, and none with an error for a wrong kind.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/StateMachine/Actions/Events/PlovanFsmReference.h"
#include "Scripts/StateMachine/Actions/Events/PlovanVariableReference.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
// Two machines share one object so that a lookup must choose by name. The variable set is created
// with the fixture and given to Legs in SetUp; tests fill that same set afterwards, and the
// machine sees the change because it refers to the set itself.
class FsmReferences : public AddOnActionTest
{
protected:
    // An object with two machines, "Brain" and "Legs"; Legs holds the variables given.
    void SetUp() override
    {
        AddOnActionTest::SetUp();
        holder = Make("Walker");
        brain = AddMachineTo(holder, MakeMachine("Brain", {{"Idle", {}, {}}}));
        const Ref<FsmInstance> legsMachine = MakeMachine("Legs", {{"Idle", {}, {}}});
        legsMachine->SetVariableSet(legsVariables);
        legs = AddMachineTo(holder, legsMachine);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // components without checking them again.
        ASSERT_TRUE(brain && legs);
    }
    // The log keeps earlier lines, so callers take a count before and after and compare the
    // difference.
    size_t LogCount(const std::string& fragment) { return harness.Log().CountContaining(fragment); }

    Ref<FsmVariableSet> legsVariables = scripting::MakeRef<FsmVariableSet>();
    GameObjectRef holder;
    Ref<PlovanFSM> brain;
    Ref<PlovanFSM> legs;
};

// The second call is as important as the first: it must give the same pointer, also when that is
// null, without another lookup or error.
TEST_F(FsmReferences, AMachineReferenceFindsItsComponentOnceAndReportsAMissingOneOnce)
{
    // Combines the reference kind with what is available to it: an object to search, a machine
    // name, and a stored component.
    struct Case
    {
        const char* label;
        int32_t kind;
        bool onObject;
        const char* fsmName;
        bool storeLegs;
        const char* found; // the machine name found, or "" for none
        bool error;
    };
    // Kinds 0 and 1 search the object, and kind 0 without an object falls back on the stored
    // component. The given kind ignores object and name: with Brain named and Legs stored it gives
    // Legs, and with nothing stored it gives none without an error, unlike a failed search.
    const Case cases[] = {
        {"by object and name", 0, true, "Legs", false, "Legs", false},
        {"by object, kind 1", 1, true, "Brain", false, "Brain", false},
        {"an unknown name", 1, true, "Arms", false, "", true},
        {"no object and nothing stored", 0, false, "Legs", false, "", true},
        {"no object, a component stored", 0, false, "", true, "Legs", false},
        {"given", PlovanFsmReference::kGivenComponent, true, "Brain", true, "Legs", false},
        {"given as none", PlovanFsmReference::kGivenComponent, true, "Brain", false, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.error)
            harness.Log().ExpectError(PlovanFsmReference::kNotFoundText);
        // Cases run against the same log: the second failing case already finds the first one's
        // error there, so only the increase counts.
        const size_t before = LogCount(PlovanFsmReference::kNotFoundText);
        Ref<PlovanFsmReference> reference = scripting::MakeRef<PlovanFsmReference>(c.kind);
        if (c.onObject)
            reference->gameObject = holder;
        reference->fsmName = c.fsmName;
        if (c.storeLegs)
            reference->SetFsm(legs.Get());
        // The lookup happens here and not when the fields are set, so object, name and component
        // all have to be in place by now.
        PlovanFSM* first = reference->GetFsm();
        PlovanFSM* second = reference->GetFsm();
        EXPECT_EQ(first, second);
        // A missing machine is turned into an empty name so that one comparison covers both
        // outcomes and a null pointer is not followed.
        EXPECT_EQ(first != nullptr ? first->GetMachineName() : std::string(), c.found);
        EXPECT_EQ(LogCount(PlovanFsmReference::kNotFoundText) - before, c.error ? 1u : 0u) << "resolved once";
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}

// Sets are compared by address: a source must hand out the machine's own set, since a copy would
// not show later changes.
TEST_F(FsmReferences, AVariableSourceTakesTheVariablesOfItsKind)
{
    struct Case
    {
        const char* label;
        PlovanVariableSourceKind kind;
        bool onObject;
        bool givenLegs;
        FsmVariableSet* expected;
        // The lookup made on first use and the forced one each log a warning in the given
        // component case, which makes two; the other cases log none.
        size_t warnings; // after two forced resolutions
    };
    // A source that finds nothing gives a null set and stays quiet about it, both for a missing
    // object and for a missing component.
    const Case cases[] = {
        {"owner", PlovanVariableSourceKind::Owner, true, false, legsVariables.Get(), 0},
        {"game object", PlovanVariableSourceKind::GameObject, true, false, legsVariables.Get(), 0},
        {"game object, none there", PlovanVariableSourceKind::GameObject, false, false, nullptr, 0},
        {"global variables, nothing else given", PlovanVariableSourceKind::GlobalVariables, false, false, FsmGlobalsAsset::GetVariableSet(), 0},
        {"given component", PlovanVariableSourceKind::FsmComponent, false, true, legsVariables.Get(), 2},
        {"given component missing", PlovanVariableSourceKind::FsmComponent, true, false, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const size_t before = LogCount(PlovanVariableSource::kGivenComponentText);
        Ref<PlovanVariableSource> source = scripting::MakeRef<PlovanVariableSource>(c.kind);
        if (c.onObject)
            source->gameObject = holder;
        // Set in every case, because Brain sits on the same object and only the name leads to the
        // machine with the variables.
        source->fsmName = "Legs";
        if (c.givenLegs)
            source->SetFsm(legs.Get());
        // The first question to the source triggers its lookup; the call after it uses that result
        // and adds no second warning.
        EXPECT_EQ(source->HasVariables(), c.expected != nullptr);
        EXPECT_EQ(source->GetVariableSet(), c.expected);
        // Passing true repeats the lookup although a result is already held, and it must arrive at
        // the same set.
        source->Resolve(true);
        EXPECT_EQ(source->GetVariableSet(), c.expected) << "forced again";
        EXPECT_EQ(LogCount(PlovanVariableSource::kGivenComponentText) - before, c.warnings) << "one warning per resolution";
        EXPECT_FALSE(source->ToString().empty());
    }
    // Warnings are counted above; here it matters that no case logged an error, not even those
    // that find nothing.
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// A variable of each kind, named after it, in the Legs machine; a reference declared with the kind
// binds to it and its getter hands it out (the same object twice); another kind's getter logs an
// error and gives none.
TEST_F(FsmReferences, EachTypedGetterHandsOutTheBoundVariableAndRefusesOtherKinds)
{
    // The names must match the enum names of the declared kinds, because the loop below looks each
    // variable up by that name: the integer is called "Int", not "Integer".
    legsVariables->SetFloatArray(ArrayOf<FsmFloat>({scripting::MakeRef<FsmFloat>(FsmNameArg("Float"))}));
    legsVariables->SetIntegerArray(ArrayOf<FsmInteger>({scripting::MakeRef<FsmInteger>(FsmNameArg("Int"))}));
    legsVariables->SetBoolArray(ArrayOf<FsmBool>({scripting::MakeRef<FsmBool>(FsmNameArg("Bool"))}));
    legsVariables->SetGameObjectArray(ArrayOf<FsmGameObject>({scripting::MakeRef<FsmGameObject>(FsmNameArg("GameObject"))}));
    legsVariables->SetStringArray(ArrayOf<FsmString>({scripting::MakeRef<FsmString>(FsmNameArg("String"))}));
    legsVariables->SetVector2Array(ArrayOf<FsmVector2>({scripting::MakeRef<FsmVector2>(FsmNameArg("Vector2"))}));
    legsVariables->SetVector3Array(ArrayOf<FsmVector3>({scripting::MakeRef<FsmVector3>(FsmNameArg("Vector3"))}));
    legsVariables->SetColorArray(ArrayOf<FsmColor>({scripting::MakeRef<FsmColor>(FsmNameArg("Color"))}));
    legsVariables->SetRectArray(ArrayOf<FsmRect>({scripting::MakeRef<FsmRect>(FsmNameArg("Rect"))}));
    legsVariables->SetMaterialArray(ArrayOf<FsmMaterialObject>({scripting::MakeRef<FsmMaterialObject>(FsmNameArg("Material"))}));
    legsVariables->SetTextureArray(ArrayOf<FsmTextureObject>({scripting::MakeRef<FsmTextureObject>(FsmNameArg("Texture"))}));
    legsVariables->SetQuaternionArray(ArrayOf<FsmQuaternion>({scripting::MakeRef<FsmQuaternion>(FsmNameArg("Quaternion"))}));
    legsVariables->SetObjectArray(ArrayOf<FsmObject>({scripting::MakeRef<FsmObject>(FsmNameArg("Object"))}));
    using Getter = std::function<FsmVariableBase*(PlovanVariableReference&)>;
    // The getters return thirteen different pointer types; wrapping each in a function that
    // returns the base type lets one table and one loop cover them.
    struct Case
    {
        PlovanDeclaredKind declared;
        Getter get;
    };
    const Case cases[] = {
        {PlovanDeclaredKind::Float, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmFloat(); }},
        {PlovanDeclaredKind::Int, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmInteger(); }},
        {PlovanDeclaredKind::Bool, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmBool(); }},
        {PlovanDeclaredKind::GameObject, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmGameObject(); }},
        {PlovanDeclaredKind::String, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmString(); }},
        {PlovanDeclaredKind::Vector2, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmVector2(); }},
        {PlovanDeclaredKind::Vector3, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmVector3(); }},
        {PlovanDeclaredKind::Color, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmColor(); }},
        {PlovanDeclaredKind::Rect, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmRect(); }},
        {PlovanDeclaredKind::Material, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmMaterial(); }},
        {PlovanDeclaredKind::Texture, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmTexture(); }},
        {PlovanDeclaredKind::Quaternion, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmQuaternion(); }},
        {PlovanDeclaredKind::Object, [](PlovanVariableReference& r) -> FsmVariableBase* { return r.GetFsmObject(); }},
    };
    // One source serves all thirteen references, so binding a reference must leave it usable for
    // the next one.
    Ref<PlovanVariableSource> source = scripting::MakeRef<PlovanVariableSource>(PlovanVariableSourceKind::GameObject);
    source->gameObject = holder;
    source->fsmName = "Legs";
    const size_t count = std::size(cases);
    for (size_t i = 0; i < count; ++i)
    {
        const Case& c = cases[i];
        // Used both as the name to bind and as the label of the pass, for instance "Float" for the
        // Float kind.
        const std::string name = scripting::ClassOf<PlovanDeclaredKind>()->GetEnumName(static_cast<int64_t>(c.declared));
        SCOPED_TRACE(name);
        // The name comes from the default when the reference names none.
        Ref<PlovanVariableReference> reference = scripting::MakeRef<PlovanVariableReference>(c.declared, name);
        // An ASSERT, since nothing below has a meaning when the reference is not bound.
        ASSERT_TRUE(reference->Bind(source.Get()));
        // Binding sets the kind from the declared one; the typed getters judge by it whether they
        // may answer.
        EXPECT_EQ(reference->kind, PlovanVariableReference::DeclaredKindToKind(c.declared));
        FsmVariableBase* got = c.get(*reference);
        ASSERT_NE(got, nullptr);
        // Same address, not just equal contents, so a value written through the reference arrives
        // in the machine.
        EXPECT_EQ(got, reference->GetVariable()) << "the machine's own variable";
        EXPECT_TRUE(got->HasName(name));
        EXPECT_EQ(c.get(*reference), got) << "kept after the first call";
        // The next kind's getter refuses, with an error on each call.
        const Case& other = cases[(i + 1) % count];
        // The pairing wraps round: for the last of the thirteen, index 12, (12 + 1) % 13 is 0 and
        // the Float getter is the one that must refuse. The error is expected before the calls
        // that log it.
        harness.Log().ExpectError("Variable reference: ");
        // The matching getter has already kept its variable by now, and that must not make another
        // kind's getter hand it out.
        EXPECT_EQ(other.get(*reference), nullptr);
        EXPECT_EQ(other.get(*reference), nullptr);
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}

// Follows one reference through several bindings, then one without a declared kind, then one whose
// source has nothing to offer.
TEST_F(FsmReferences, BindingFindsTheNameOrNothingAndAnyKindGetsNoVariable)
{
    // Held in a local so that the same object can go into both arrays and be compared by address.
    const Ref<FsmFloat> speed = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
    legsVariables->SetFloatArray(ArrayOf<FsmFloat>({speed}));
    Ref<PlovanVariableSource> source = scripting::MakeRef<PlovanVariableSource>(PlovanVariableSourceKind::FsmComponent);
    source->SetFsm(legs.Get());

    // The given name wins over the default.
    Ref<PlovanVariableReference> named = scripting::MakeRef<PlovanVariableReference>(PlovanDeclaredKind::Float, "missing");
    // The set holds no variable called "missing", so the binding can succeed only through this
    // name.
    named->variableName = "speed";
    EXPECT_TRUE(named->Bind(source.Get()));
    EXPECT_EQ(named->GetFsmFloat(), speed.Get());
    // Bound again to another name, the getter keeps what it found first.
    legsVariables->SetFloatArray(ArrayOf<FsmFloat>({speed, scripting::MakeRef<FsmFloat>(FsmNameArg("pace"))}));
    named->variableName = "pace";
    // The source was resolved before "pace" existed. Binding still finds it, because the name is
    // searched in the machine's current set.
    EXPECT_TRUE(named->Bind(source.Get()));
    // The variable from the latest binding and the one kept by the typed getter may differ: here
    // GetVariable gives pace while GetFsmFloat still gives speed.
    EXPECT_TRUE(named->GetVariable()->HasName("pace"));
    EXPECT_EQ(named->GetFsmFloat(), speed.Get());
    named->variableName = "nothing here";
    EXPECT_FALSE(named->Bind(source.Get()));
    // A failed binding also takes back the kind that the earlier successful one had set.
    EXPECT_EQ(named->kind, FsmVariableKind::None);

    // Any binds, but no getter accepts its unset kind.
    Ref<PlovanVariableReference> any = scripting::MakeRef<PlovanVariableReference>("speed");
    EXPECT_TRUE(any->Bind(source.Get()));
    // The variable is found by name alone and is available untyped, although it is a float and the
    // float getter refuses it.
    EXPECT_EQ(any->GetVariable(), speed.Get());
    EXPECT_EQ(any->kind, FsmVariableKind::None);
    harness.Log().ExpectError("Variable reference: ");
    EXPECT_EQ(any->GetFsmFloat(), nullptr);

    // A source without variables, and no source.
    Ref<PlovanVariableSource> empty = scripting::MakeRef<PlovanVariableSource>(PlovanVariableSourceKind::FsmComponent);
    Ref<PlovanVariableReference> unbound = scripting::MakeRef<PlovanVariableReference>(PlovanDeclaredKind::Float, "speed");
    EXPECT_FALSE(unbound->Bind(empty.Get()));
    // A null source counts as a failed binding, with the same result as a source without
    // variables.
    EXPECT_FALSE(unbound->Bind(nullptr));
    EXPECT_EQ(unbound->kind, FsmVariableKind::None);
    EXPECT_EQ(unbound->GetFsmFloat(), nullptr);
    // Covers the whole test: the only errors allowed are those that begin with the text expected
    // above.
    EXPECT_TRUE(harness.Log().CheckErrors());

    // Declared kinds outside 1 to 13 stand for no variable kind.
    for (int32_t declared : {0, 14, -1})
        EXPECT_EQ(PlovanVariableReference::DeclaredKindToKind(static_cast<PlovanDeclaredKind>(declared)), FsmVariableKind::None) << declared;
}
} // namespace
