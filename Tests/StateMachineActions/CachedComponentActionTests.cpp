/*
 * Checks how component actions find and remember the component they work on, using a probe action
 * that records each attempt. Entering the state and every later tick go through the same step: the
 * target is resolved afresh, the cache is refreshed with it, and the component is used only if
 * that succeeded. The tests change or destroy the target between frames, then compare the recorded
 * results with the number of lookups and the warnings logged. A last test reads the base class
 * through reflection, which depends on the two class registrations at the end.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"

namespace actiontest
{
using Quarn::StateMachine::Actions::CachedComponentAction;

// A component class of the tests' own, so that objects can have one or not.
class ProbeTarget : public QuarnEngine::ScriptBehaviour
{
public:
    ~ProbeTarget() override = default;
};

// Drives the probe target of its target the way the component actions do: resolve, refresh, work.
class ProbeAction : public CachedComponentAction<ProbeTarget>
{
public:
    ~ProbeAction() override = default;
    Ref<FsmOwnerOrObject> gameObject;
    bool everyFrame = false;
    // One entry for each step, the one on entering included, so a machine stepped n frames while
    // the state is active leaves n + 1 of them.
    std::vector<bool> refreshes;
    // Raw pointers kept only to compare identities. They do not keep a component alive and must
    // not be followed once it may have been destroyed.
    std::vector<ProbeTarget*> worked;

    void Enter() override
    {
        // Does the step once in either case; without everyFrame the action then finishes at once,
        // so it gets no ticks.
        Quarn::StateMachine::Actions::EnterOnceOrEveryFrame(*this, everyFrame, [this] { Step(); });
    }
    void Tick() override { Step(); }

private:
    void Step()
    {
        // The target is resolved in each step and not just on entering, so that a new value in the
        // selector's variable is noticed. It may resolve to null, which the refresh answers with
        // false.
        const bool cached = RefreshCache(Quarn::StateMachine::Actions::ResolveTarget(*this, gameObject.Get()));
        refreshes.push_back(cached);
        // The cached component may be used only after a refresh that returned true in the same
        // step.
        if (cached)
            worked.push_back(GetCachedComponent().Get());
    }
};

class CachedComponentActionTest : public ActionSceneTest
{
protected:
    // A game object of the scene, with a probe target when asked.
    static Ref<QuarnEngine::GameObject> MakeObject(const char* name, bool withTarget)
    {
        Ref<QuarnEngine::GameObject> made = QuarnEngine::GameObject::New(name);
        if (withTarget)
            made->AddComponent<ProbeTarget>();
        return made;
    }
    static Ref<ProbeTarget> TargetOf(const Ref<QuarnEngine::GameObject>& gameObject) { return gameObject->GetComponent<ProbeTarget>(); }
    // Runs the probe in a state of its own on a machine owned by "Host".
    Ref<FsmInstance> Run(const Ref<ProbeAction>& probe)
    {
        // Finishing leads to "Done", so the state's name tells whether the probe is still active.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Probe", {probe}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        StartMachine("Host", machine);
        return machine;
    }
};

TEST_F(CachedComponentActionTest, ATargetWithoutTheComponentWarnsOnEveryRefresh)
{
    Ref<ProbeAction> probe = scripting::MakeRef<ProbeAction>();
    probe->gameObject = ObjectSelector(MakeObject("Bare", false));
    probe->everyFrame = true;
    Ref<FsmInstance> machine = Run(probe);
    harness.StepFrames(2);

    // One refresh on entering and two from the frames. A failed lookup is not remembered, so each
    // of the three searches again and warns again.
    EXPECT_EQ(probe->refreshes, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(probe->worked.empty());
    const std::vector<std::string> warnings = ActionLines(machine.Get(), FsmLogEntryKind::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("Missing component: ProbeTarget on: Bare"), std::string::npos) << warnings[0];
    EXPECT_EQ(probe->GetLookupCount(), 3);
}

TEST_F(CachedComponentActionTest, ANoneOrDestroyedTargetGivesFalseSilentlyAndTheOnceActionStillFinishes)
{
    Ref<ProbeAction> none = scripting::MakeRef<ProbeAction>();
    // The selector itself exists and asks for a specified object, but its variable is none, so
    // there is no object that could lack a component and nothing to warn about.
    none->gameObject = scripting::MakeRef<FsmOwnerOrObject>();
    none->gameObject->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    none->gameObject->SetObjectVariable(NoneVariable<FsmGameObject>());
    Ref<FsmInstance> first = Run(none);
    EXPECT_EQ(none->refreshes, (std::vector<bool>{false}));
    EXPECT_EQ(StateOf(first.Get()), "Done") << "a once action finishes in Enter even without a target";

    Ref<QuarnEngine::GameObject> doomed = MakeObject("Doomed", true);
    Ref<ProbeAction> destroyed = scripting::MakeRef<ProbeAction>();
    destroyed->gameObject = ObjectSelector(doomed);
    destroyed->everyFrame = true;
    Ref<FsmInstance> second = Run(destroyed);
    // The object goes between entering, which found its component, and the next tick, which must
    // not hand out the old one.
    QuarnEngine::Object::DestroyImmediate(doomed);
    harness.StepFrame();
    EXPECT_EQ(destroyed->refreshes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ActionLines(first.Get(), FsmLogEntryKind::Warning).empty());
    EXPECT_TRUE(ActionLines(second.Get(), FsmLogEntryKind::Warning).empty());
}

TEST_F(CachedComponentActionTest, OnlyANewTargetOrAGoneComponentIsLookedUpAgain)
{
    Ref<QuarnEngine::GameObject> left = MakeObject("Left", true);
    Ref<QuarnEngine::GameObject> right = MakeObject("Right", true);
    Ref<ProbeAction> probe = scripting::MakeRef<ProbeAction>();
    probe->gameObject = ObjectSelector(left);
    probe->everyFrame = true;
    Ref<FsmInstance> machine = Run(probe);
    // Entering and three ticks make four refreshes, all served by the one lookup.
    harness.StepFrames(3);
    EXPECT_EQ(probe->GetLookupCount(), 1) << "an unchanged target is not looked up again";
    EXPECT_EQ(probe->worked.back(), TargetOf(left).Get());

    probe->gameObject->GetObjectVariable()->WriteValue(right);
    // The first of the two frames sees the new object and looks it up, the second reuses the
    // result, so the count goes from 1 to 2.
    harness.StepFrames(2);
    EXPECT_EQ(probe->GetLookupCount(), 2);
    EXPECT_EQ(probe->GetCachedGameObject().Get(), right.Get());
    EXPECT_EQ(probe->worked.back(), TargetOf(right).Get());

    // The component goes while its object stays: looked up again, and with none left, a warning.
    QuarnEngine::Object::DestroyImmediate(TargetOf(right));
    harness.StepFrame();
    EXPECT_EQ(probe->GetLookupCount(), 3);
    // The target object is still the cached one here, so comparing objects alone would not be
    // enough; the component has to be checked for being alive as well.
    EXPECT_FALSE(probe->refreshes.back());
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning).size(), 1u);
}

TEST_F(CachedComponentActionTest, TheBaseIsAGenericClassOfTheActionsLibraryWithPrivateCacheFields)
{
    const scripting::ScriptClass* probeClass = scripting::ClassOf<ProbeAction>();
    const scripting::ScriptClass* base = probeClass->GetParent();
    ASSERT_NE(base, nullptr);
    // The part after the backquote is the number of type arguments, followed by the argument's own
    // full name, which comes from the registration of the target class below.
    EXPECT_EQ(base->GetFullName(), "Quarn.StateMachine.Actions.CachedComponentAction`1[Quarn.StateMachine.ActionTests.ProbeTarget]");
    EXPECT_EQ(base->GetParent(), scripting::ClassOf<FsmAction>());
    // The fields are looked up as non-public ones, so making either public would fail here as well
    // as in the check for public fields.
    ASSERT_NE(base->GetField("cachedGameObject", scripting::kBindingInstance | scripting::kBindingNonPublic), nullptr);
    ASSERT_NE(base->GetField("cachedComponent", scripting::kBindingInstance | scripting::kBindingNonPublic), nullptr);
    EXPECT_TRUE(base->GetPublicInstanceFields().empty()) << "the cache is never stored";
}
} // namespace actiontest

SCRIPT_REGISTER_CLASS(actiontest::ProbeTarget, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "ProbeTarget")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}

// The base given here has to be the generic class closed over the probe target; the reflection
// test reads it back as the parent.
SCRIPT_REGISTER_CLASS(actiontest::ProbeAction, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "ProbeAction")
{
    c.Base<Quarn::StateMachine::Actions::CachedComponentAction<actiontest::ProbeTarget>>();
}
