/*
 * Checks a set of state machine variables that keeps one array per variable class: lookup by name,
 * listing, copying, and bulk transfer of values by name or by position. Small templates build the
 * arrays and named variables, which the tests hand to a fresh set through its array setters before
 * querying it. Some lookups go on to a global set when the machine's own set has no match, so
 * tests whose results depend on that install a global set through ScopedGlobalVariables.
 * Comparisons through Get() test identity, which tells the very same variable from another one
 * with equal contents.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Builds the array that the set's setters take. T is deduced from a list of typed references, but
// a list containing nullptr gives the compiler nothing consistent to deduce from, so such calls
// must name the type, as in VariableSetArrayOf<FsmBool>({nullptr}).
template<class T>
Ref<FsmArray<T>> VariableSetArrayOf(std::initializer_list<Ref<T>> variables)
{
    Ref<FsmArray<T>> array = FsmArray<T>::New(static_cast<int32_t>(variables.size()));
    int32_t i = 0;
    for (const Ref<T>& variable : variables)
        (*array)[i++] = variable;
    return array;
}

// Makes a variable with a name and a clear show flag. That is enough for lookups and for the
// source side of ApplyValuesByName, but as a target there it would be skipped.
template<class T>
Ref<T> VariableSetNamed(const char* name)
{
    return MakeRef<T>(FsmNameArg(name));
}

// Makes a named variable with its show flag set, which a target needs before ApplyValuesByName
// will write to it.
template<class T>
Ref<T> VariableSetShown(const char* name)
{
    Ref<T> variable = MakeRef<T>(FsmNameArg(name));
    variable->SetShowInEditor(true);
    return variable;
}

TEST(FsmVariableSet, FreshSetAnswersEmptyArraysAndNoVariables)
{
    // The empty asset the runtime makes when the game ships no globals (no engine runs here to load one).
    ScopedGlobalVariables noGlobals(MakeRef<FsmVariableSet>());
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    EXPECT_EQ(set->GetFloatArray()->Length(), 0);
    EXPECT_EQ(set->GetTextureArray()->Length(), 0);
    EXPECT_EQ(set->GetColorArray()->Length(), 0);
    EXPECT_EQ(set->GetFloatArray().Get(), MakeRef<FsmVariableSet>()->GetFloatArray().Get()) << "one shared empty array";
    EXPECT_EQ(set->GetAllVariables()->Length(), 0);
    // The Get lookups answer null on a miss, whereas the typed Find lookups make a variable.
    // Callers of Get must therefore test the result.
    EXPECT_EQ(set->GetFloatVariable("x"), nullptr);
    EXPECT_EQ(set->GetMaterialVariable("x"), nullptr);
    EXPECT_EQ(set->GetGameObjectVariable("x"), nullptr);
    EXPECT_EQ(set->FindVariable("x"), nullptr);
    EXPECT_EQ(set->LookupAnyVariable("x"), nullptr);
    EXPECT_FALSE(FsmVariableSet::GetGlobalsSyncedThisFrame());
}

TEST(FsmVariableSet, TypedLookupsFallBackToDetachedVariables)
{
    // The empty asset the runtime makes when the game ships no globals (no engine runs here to load one).
    ScopedGlobalVariables noGlobals(MakeRef<FsmVariableSet>());
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    // A miss makes a new variable on each call and does not store it, so a value written to the
    // first result cannot be seen through a second lookup of the same name.
    Ref<FsmString> first = set->FindStringVariable("missing");
    Ref<FsmString> second = set->FindStringVariable("missing");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    for (const Ref<FsmString>& made : {first, second})
    {
        EXPECT_EQ(made->GetName(), "missing");
        EXPECT_TRUE(made->GetUseVariable());
    }
    EXPECT_FALSE(set->Contains(first.Get())) << "a detached variable joins no set";
    // An empty name also yields a variable, but its use-variable flag is clear, while the one made
    // for "missing" has it set.
    EXPECT_FALSE(set->FindStringVariable("")->GetUseVariable());
    // Alpha is the component that matters here: a zeroed colour would have 0, opaque black has 1.
    EXPECT_EQ(set->FindColorVariable("tint")->ReadValue().a, 1.0f) << "a made colour starts black";
    // The material and texture variables made on a miss also start with the general object type,
    // not with Material or Texture.
    EXPECT_EQ(set->FindObjectVariable("o")->GetTypeName(), "QuarnEngine.Object");
    EXPECT_EQ(set->FindMaterialVariable("m")->GetObjectType(), scripting::ClassOf<QuarnEngine::Object>());
    EXPECT_EQ(set->FindTextureVariable("t")->GetTypeName(), "QuarnEngine.Object");
}

TEST(FsmVariableSet, EmptyAndNullNamesMatchOnlyThemselves)
{
    // The empty asset the runtime makes when the game ships no globals (no engine runs here to load one).
    ScopedGlobalVariables noGlobals(MakeRef<FsmVariableSet>());
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    Ref<FsmInteger> emptyNamed = MakeRef<FsmInteger>(FsmNameArg(""));
    // Building from a null pointer leaves the name null, a state distinct from the empty name
    // above. The cast selects the constructor that takes a variable, since a bare nullptr does not
    // say which pointer type is meant.
    Ref<FsmInteger> nullNamed = MakeRef<FsmInteger>(static_cast<const FsmInteger*>(nullptr));
    // The null-named variable stands first on purpose of the check: if null counted as empty, the
    // search for "" would stop there and return the wrong variable.
    set->SetIntegerArray(VariableSetArrayOf({nullNamed, emptyNamed}));
    EXPECT_EQ(set->FindIntegerVariable("").Get(), emptyNamed.Get());
    EXPECT_EQ(set->FindIntegerVariable(std::nullopt).Get(), nullNamed.Get());
    EXPECT_EQ(set->GetIntegerVariable(std::nullopt).Get(), nullNamed.Get());

    // With nothing but a null-named variable in the set, the empty name has no match and the
    // lookup falls through to making a new variable.
    Ref<FsmVariableSet> onlyNull = MakeRef<FsmVariableSet>();
    onlyNull->SetIntegerArray(VariableSetArrayOf({nullNamed}));
    Ref<FsmInteger> made = onlyNull->FindIntegerVariable("");
    EXPECT_NE(made.Get(), nullNamed.Get());
    EXPECT_EQ(made->GetName(), "");
    EXPECT_FALSE(made->GetUseVariable());
}

TEST(FsmVariableSet, LookupAnyVariableSearchesClassesInItsOrder)
{
    // The empty asset the runtime makes when the game ships no globals (no engine runs here to load one).
    ScopedGlobalVariables noGlobals(MakeRef<FsmVariableSet>());
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    // Each name is given to two classes, so one lookup settles one pair: x floats against
    // integers, y game objects against quaternions, z 3-vectors against text, w materials against
    // objects.
    Ref<FsmFloat> floatX = VariableSetNamed<FsmFloat>("x");
    Ref<FsmInteger> intX = VariableSetNamed<FsmInteger>("x");
    Ref<FsmGameObject> gameObjectY = VariableSetNamed<FsmGameObject>("y");
    Ref<FsmQuaternion> quaternionY = VariableSetNamed<FsmQuaternion>("y");
    Ref<FsmString> textZ = VariableSetNamed<FsmString>("z");
    Ref<FsmVector3> vectorZ = VariableSetNamed<FsmVector3>("z");
    Ref<FsmMaterialObject> materialW = VariableSetNamed<FsmMaterialObject>("w");
    Ref<FsmObject> objectW = VariableSetNamed<FsmObject>("w");
    // In each pair the setter of the class that should lose is called first, so a search that
    // followed the order of insertion would fail all four checks.
    set->SetIntegerArray(VariableSetArrayOf({intX}));
    set->SetFloatArray(VariableSetArrayOf({floatX}));
    set->SetQuaternionArray(VariableSetArrayOf({quaternionY}));
    set->SetGameObjectArray(VariableSetArrayOf({gameObjectY}));
    set->SetStringArray(VariableSetArrayOf({textZ}));
    set->SetVector3Array(VariableSetArrayOf({vectorZ}));
    set->SetObjectArray(VariableSetArrayOf({objectW}));
    set->SetMaterialArray(VariableSetArrayOf({materialW}));

    EXPECT_EQ(set->LookupAnyVariable("x").Get(), floatX.Get());
    EXPECT_EQ(set->LookupAnyVariable("y").Get(), gameObjectY.Get());
    EXPECT_EQ(set->LookupAnyVariable("z").Get(), vectorZ.Get()) << "3-vectors come before text";
    EXPECT_EQ(set->LookupAnyVariable("w").Get(), materialW.Get()) << "materials come before objects";
    EXPECT_EQ(set->FindVariable("x").Get(), floatX.Get());
}

TEST(FsmVariableSet, MachineVariablesComeBeforeGlobalOnes)
{
    // The name speed exists in both sets and shows which one wins; gravity and paused exist in the
    // global set alone and show the fallback.
    Ref<FsmVariableSet> globals = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> globalSpeed = VariableSetNamed<FsmFloat>("speed");
    Ref<FsmFloat> globalOnly = VariableSetNamed<FsmFloat>("gravity");
    Ref<FsmBool> globalFlag = VariableSetNamed<FsmBool>("paused");
    globals->SetFloatArray(VariableSetArrayOf({globalSpeed, globalOnly}));
    globals->SetBoolArray(VariableSetArrayOf({globalFlag}));
    Ref<FsmVariableSet> machine = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> machineSpeed = VariableSetNamed<FsmFloat>("speed");
    machine->SetFloatArray(VariableSetArrayOf({machineSpeed}));

    {
        // With the empty asset that stands in for missing globals, nothing global is found.
        ScopedGlobalVariables noGlobals(MakeRef<FsmVariableSet>());
        EXPECT_EQ(machine->LookupAnyVariable("gravity"), nullptr);
        // A typed Find returns a variable even on a miss, so null cannot be the expected result;
        // the check is that this is not the global one.
        EXPECT_NE(machine->FindFloatVariable("gravity").Get(), globalOnly.Get());
    }

    // Installed after the inner block has closed, so the empty global set is no longer in force
    // for the lookups below.
    ScopedGlobalVariables scope(globals);
    EXPECT_EQ(machine->FindFloatVariable("speed").Get(), machineSpeed.Get());
    EXPECT_EQ(machine->LookupAnyVariable("speed").Get(), machineSpeed.Get());
    // The fallback returns the global variable itself, not a copy. A write through this result
    // would change the value for whoever else uses the globals.
    EXPECT_EQ(machine->FindFloatVariable("gravity").Get(), globalOnly.Get());
    EXPECT_EQ(machine->LookupAnyVariable("paused").Get(), globalFlag.Get());
    EXPECT_EQ(machine->FindVariable("paused"), nullptr) << "FindVariable searches the set only";
    EXPECT_EQ(machine->GetFloatVariable("gravity"), nullptr);
    Ref<FsmString> made = machine->FindStringVariable("gravity");
    EXPECT_NE(made, nullptr) << "the global float does not answer a text lookup";
}

TEST(FsmVariableSet, AllVariablesPutColoursLastAndTypedViewsMatchExactly)
{
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    Ref<FsmColor> colour = VariableSetNamed<FsmColor>("c");
    Ref<FsmFloat> number = VariableSetNamed<FsmFloat>("f");
    Ref<FsmTextureObject> texture = VariableSetNamed<FsmTextureObject>("t");
    Ref<FsmObject> object = VariableSetNamed<FsmObject>("o");
    Ref<FsmMaterialObject> material = VariableSetNamed<FsmMaterialObject>("m");
    Ref<FsmRect> rect = VariableSetNamed<FsmRect>("r");
    // Colours are set first here and still come last in the listing, so the order of the setter
    // calls has no influence on it.
    set->SetColorArray(VariableSetArrayOf({colour}));
    set->SetFloatArray(VariableSetArrayOf({number}));
    set->SetTextureArray(VariableSetArrayOf({texture}));
    set->SetObjectArray(VariableSetArrayOf({object}));
    set->SetMaterialArray(VariableSetArrayOf({material}));
    set->SetRectArray(VariableSetArrayOf({rect}));

    Ref<FsmArray<FsmVariableBase>> all = set->GetAllVariables();
    std::vector<std::string> names;
    for (const Ref<FsmVariableBase>& variable : *all)
        names.push_back(variable->GetName());
    // Objects precede materials in this listing, while LookupAnyVariable searches materials before
    // objects. The two orders are separate rules, and one cannot stand in for the other.
    EXPECT_EQ(names, (std::vector<std::string>{"f", "r", "o", "m", "t", "c"}));
    EXPECT_TRUE(set->Contains(texture.Get()));
    EXPECT_FALSE(set->Contains(MakeRef<FsmTextureObject>(FsmNameArg("t")).Get())) << "by reference, not by name";

    Ref<FsmArray<FsmVariableBase>> materials = set->GetVariablesOfType(scripting::ClassOf<FsmMaterialObject>());
    ASSERT_EQ(materials->Length(), 1);
    EXPECT_EQ((*materials)[0].Get(), material.Get());
    // A material variable is also an FsmObject by inheritance, yet it is left out: the class must
    // be equal, not merely derived. By the same rule the common base FsmVariableBase matches
    // nothing.
    Ref<FsmArray<FsmVariableBase>> objects = set->GetVariablesOfType(scripting::ClassOf<FsmObject>());
    ASSERT_EQ(objects->Length(), 1);
    EXPECT_EQ((*objects)[0].Get(), object.Get());
    EXPECT_EQ(set->GetVariablesOfType(scripting::ClassOf<FsmVariableBase>())->Length(), 0);
    // A null class gives an empty array and does not throw.
    EXPECT_EQ(set->GetVariablesOfType(nullptr)->Length(), 0);
}

TEST(FsmVariableSet, CopyMakesNewVariablesWithTheSameData)
{
    Ref<FsmVariableSet> source = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> speed = VariableSetShown<FsmFloat>("speed");
    speed->WriteValue(3.0f);
    speed->SetNetworkSync(true);
    Ref<FsmObject> target = VariableSetNamed<FsmObject>("target");
    // The declared type is narrowed to Texture so that the copy has something other than the
    // default type to carry over.
    target->SetObjectType(scripting::ClassOf<QuarnEngine::Texture>());
    target->WriteValue(MakeStandInObject<QuarnEngine::Texture>(60));
    source->SetFloatArray(VariableSetArrayOf({speed}));
    source->SetObjectArray(VariableSetArrayOf({target}));
    source->SetBoolArray(VariableSetArrayOf<FsmBool>({nullptr}));
    source->SetMaterialArray(VariableSetArrayOf<FsmMaterialObject>({nullptr}));

    Ref<FsmVariableSet> copy = MakeRef<FsmVariableSet>(source.Get());
    Ref<FsmFloat> copiedSpeed = copy->GetFloatVariable("speed");
    ASSERT_TRUE(copiedSpeed);
    EXPECT_NE(copiedSpeed.Get(), speed.Get());
    EXPECT_EQ(copiedSpeed->ReadValue(), 3.0f);
    EXPECT_TRUE(copiedSpeed->GetShowInEditor());
    EXPECT_TRUE(copiedSpeed->GetNetworkSync());
    // Writing 9 to the copy and then reading 3 from the source shows that the two variables share
    // no value.
    copiedSpeed->WriteValue(9.0f);
    EXPECT_EQ(speed->ReadValue(), 3.0f);
    Ref<FsmObject> copiedTarget = copy->GetObjectVariable("target");
    ASSERT_TRUE(copiedTarget);
    EXPECT_EQ(copiedTarget->GetTypeName(), "QuarnEngine.Texture");
    // The variable is new, but it still refers to the object with id 60.
    EXPECT_EQ(copiedTarget->ReadValue()->GetObjectId(), 60);
    // Missing elements become default variables with a null name, in every class.
    EXPECT_TRUE((*copy->GetBoolArray())[0]->IsNameNull());
    EXPECT_TRUE((*copy->GetMaterialArray())[0]->IsNameNull());
    // An array that was never set on the source reads as empty on the copy.
    EXPECT_EQ(copy->GetIntegerArray()->Length(), 0);

    // A null source is accepted and gives a set without variables.
    Ref<FsmVariableSet> fromNull = MakeRef<FsmVariableSet>(static_cast<const FsmVariableSet*>(nullptr));
    EXPECT_EQ(fromNull->GetAllVariables()->Length(), 0);
}

TEST(FsmVariableSet, ApplyValuesByNameWritesShownVariablesOfThatName)
{
    Ref<FsmVariableSet> target = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> shown = VariableSetShown<FsmFloat>("speed");
    Ref<FsmFloat> shownTwin = VariableSetShown<FsmFloat>("speed");
    Ref<FsmFloat> hidden = VariableSetNamed<FsmFloat>("speed");
    Ref<FsmMaterialObject> material = VariableSetShown<FsmMaterialObject>("skin");
    material->WriteValue(MakeStandInObject<QuarnEngine::Material>(70));
    Ref<FsmString> label = VariableSetShown<FsmString>("label");
    // The hidden variable stands between the two shown ones. A walk that ended at the first match,
    // or at a target it may not write, would leave shownTwin at 0.
    target->SetFloatArray(VariableSetArrayOf({shown, hidden, shownTwin}));
    target->SetMaterialArray(VariableSetArrayOf({material}));
    target->SetStringArray(VariableSetArrayOf({label}));

    Ref<FsmVariableSet> source = MakeRef<FsmVariableSet>();
    // Neither source has its show flag set, since the flag matters on the target alone. They are
    // applied in array order, 1 and then 2, so the targets end at 2.
    Ref<FsmFloat> first = VariableSetNamed<FsmFloat>("speed");
    first->WriteValue(1.0f);
    Ref<FsmFloat> second = VariableSetNamed<FsmFloat>("speed");
    second->WriteValue(2.0f);
    // The variable is of the material class but holds a texture, so the name and class match while
    // the value does not fit. The target's earlier material 70 is replaced by null, not kept.
    Ref<FsmMaterialObject> wrongKind = VariableSetNamed<FsmMaterialObject>("skin");
    wrongKind->WriteValue(MakeStandInObject<QuarnEngine::Texture>(71));
    source->SetFloatArray(VariableSetArrayOf({first, second}));
    source->SetMaterialArray(VariableSetArrayOf({wrongKind}));
    source->SetStringArray(VariableSetArrayOf({VariableSetNamed<FsmString>("other")}));

    target->ApplyValuesByName(source.Get());
    EXPECT_EQ(shown->ReadValue(), 2.0f) << "the later source of one name wins";
    EXPECT_EQ(shownTwin->ReadValue(), 2.0f) << "every matching target is written";
    EXPECT_EQ(hidden->ReadValue(), 0.0f) << "a variable whose show flag is clear keeps its value";
    // The qualified call uses the reader of the base class, whatever the derived class declares
    // under that name.
    EXPECT_EQ(material->FsmObject::ReadValue(), nullptr) << "a texture arrives in a material as null";
    // A target without a source of its name keeps its value, and the source named "other", which
    // has no target, is passed over without an error.
    EXPECT_EQ(label->ReadValue(), "");
    EXPECT_TRUE(shown->GetUseVariable()) << "flags and names stay";
    // A null source throws here, whereas ApplyValuesByIndex accepts one and changes nothing.
    EXPECT_THROW(target->ApplyValuesByName(nullptr), System::NullReferenceException);
}

TEST(FsmVariableSet, ApplyValuesByIndexCopiesEveryClassByPosition)
{
    Ref<FsmVariableSet> target = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> a = VariableSetNamed<FsmFloat>("a");
    Ref<FsmFloat> b = VariableSetNamed<FsmFloat>("b");
    Ref<FsmString> text = VariableSetNamed<FsmString>("t");
    Ref<FsmTextureObject> texture = VariableSetNamed<FsmTextureObject>("tex");
    target->SetFloatArray(VariableSetArrayOf({a, b}));
    target->SetStringArray(VariableSetArrayOf({text}));
    target->SetTextureArray(VariableSetArrayOf({texture}));

    Ref<FsmVariableSet> source = MakeRef<FsmVariableSet>();
    // The targets have clear show flags and are written all the same. Pairing goes by class and
    // position: element 0 goes to a, element 1 to b.
    source->SetFloatArray(VariableSetArrayOf({FsmFloat::FromFloat(1.0f), FsmFloat::FromFloat(2.0f)}));
    source->SetStringArray(VariableSetArrayOf({FsmString::FromString("copied")}));
    Ref<FsmTextureObject> wrongKind = MakeRef<FsmTextureObject>();
    wrongKind->WriteValue(MakeStandInObject<QuarnEngine::Material>(80));
    source->SetTextureArray(VariableSetArrayOf({wrongKind}));
    // The target is given a texture beforehand, so a null afterwards proves that it was
    // overwritten and not merely left alone.
    texture->WriteValue(MakeStandInObject<QuarnEngine::Texture>(81));

    target->ApplyValuesByIndex(source.Get());
    EXPECT_EQ(a->ReadValue(), 1.0f);
    EXPECT_EQ(b->ReadValue(), 2.0f);
    EXPECT_EQ(text->ReadValue(), "copied");
    EXPECT_EQ(texture->FsmObject::ReadValue(), nullptr) << "a material arrives in a texture as null";
    // Values move across, names do not.
    EXPECT_EQ(a->GetName(), "a");
    target->ApplyValuesByIndex(nullptr);
    EXPECT_EQ(a->ReadValue(), 1.0f);
}

TEST(FsmVariableSet, ApplyValuesByIndexCopiesUpToTheFirstMissingIndexThenFails)
{
    Ref<FsmVariableSet> target = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> a = FsmFloat::FromFloat(0.0f);
    Ref<FsmFloat> b = FsmFloat::FromFloat(0.0f);
    Ref<FsmInteger> count = FsmInteger::FromInt(0);
    target->SetFloatArray(VariableSetArrayOf({a, b}));
    target->SetIntegerArray(VariableSetArrayOf({count}));

    // Three floats into two: the first two are copied, nothing of the later classes.
    Ref<FsmVariableSet> threeFloats = MakeRef<FsmVariableSet>();
    threeFloats->SetFloatArray(VariableSetArrayOf({FsmFloat::FromFloat(1), FsmFloat::FromFloat(2), FsmFloat::FromFloat(3)}));
    threeFloats->SetIntegerArray(VariableSetArrayOf({FsmInteger::FromInt(5)}));
    // The source's length drives the walk, so index 2 is looked for in a target that ends at index
    // 1. Floats come before integers, which is why count stays 0 instead of becoming 5. The two
    // floats already copied are not rolled back, so a caller that catches the exception holds a
    // partly updated set.
    EXPECT_THROW(target->ApplyValuesByIndex(threeFloats.Get()), System::IndexOutOfRangeException);
    EXPECT_EQ(a->ReadValue(), 1.0f);
    EXPECT_EQ(b->ReadValue(), 2.0f);
    EXPECT_EQ(count->ReadValue(), 0);

    // A shortfall late in the order (no string array here: it counts as empty) comes after the
    // classes before it.
    Ref<FsmVariableSet> extraText = MakeRef<FsmVariableSet>();
    // A source array shorter than the target's is no error: one float against two lets the walk go
    // on to the integers.
    extraText->SetFloatArray(VariableSetArrayOf({FsmFloat::FromFloat(7)}));
    extraText->SetIntegerArray(VariableSetArrayOf({FsmInteger::FromInt(8)}));
    extraText->SetStringArray(VariableSetArrayOf({FsmString::FromString("x")}));
    EXPECT_THROW(target->ApplyValuesByIndex(extraText.Get()), System::IndexOutOfRangeException);
    EXPECT_EQ(a->ReadValue(), 7.0f);
    EXPECT_EQ(count->ReadValue(), 8);

    // A null variable fails when the walk reaches it.
    Ref<FsmVariableSet> withHole = MakeRef<FsmVariableSet>();
    // The float ahead of the null element is copied, giving 9, and count still holds the 8 from
    // the step before. The three parts of this test build on the same target, so their order
    // matters.
    withHole->SetFloatArray(VariableSetArrayOf({FsmFloat::FromFloat(9)}));
    withHole->SetIntegerArray(VariableSetArrayOf<FsmInteger>({nullptr}));
    EXPECT_THROW(target->ApplyValuesByIndex(withHole.Get()), System::NullReferenceException);
    EXPECT_EQ(a->ReadValue(), 9.0f);
    EXPECT_EQ(count->ReadValue(), 8);
}

TEST(FsmVariableSet, NullElementsFailTheWalkThatReachesThem)
{
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    Ref<FsmFloat> before = VariableSetNamed<FsmFloat>("before");
    set->SetFloatArray(VariableSetArrayOf<FsmFloat>({before, nullptr}));
    // The search stops at its match, so the name at index 0 is found without touching the null at
    // index 1. A name that is not there carries the walk on to the null, which throws where a
    // complete array would have given a null result.
    EXPECT_EQ(set->GetFloatVariable("before").Get(), before.Get());
    EXPECT_THROW(set->GetFloatVariable("after"), System::NullReferenceException);
}

TEST(FsmVariableSet, GlobalsSyncedFlagIsClassWide)
{
    FsmVariableSet::SetGlobalsSyncedThisFrame(true);
    EXPECT_TRUE(FsmVariableSet::GetGlobalsSyncedThisFrame());
    // The flag belongs to the class and outlives this test. It has to end up false, because the
    // test of a fresh set expects it clear and may run later in the same process.
    FsmVariableSet::SetGlobalsSyncedThisFrame(false);
    EXPECT_FALSE(FsmVariableSet::GetGlobalsSyncedThisFrame());
    ScopedGlobalVariables scope(MakeRef<FsmVariableSet>());
    // The accessor on the set and the one on the asset class must lead to the same asset.
    EXPECT_EQ(FsmVariableSet::GetGlobalsAsset(), FsmGlobalsAsset::GetInstance());
    EXPECT_NE(FsmGlobalsAsset::GetVariableSet(), nullptr);
}
} // namespace
