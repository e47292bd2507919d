// The audio manager's animator-state behaviours on a character whose Animator runs a controller built
// in code: the animator itself calls them as it enters and leaves its states.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/AnimatorStateBehaviours.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"
#include "Scripts/Kits/Sonvane/EventSounds.h"
#include "SonvaneTestSupport.h"
#include "Tests/Support/AnimatorControllerBuilder.h"
#include "Tests/Support/ControllerConstantBuilder.h"

using namespace Sonvane;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;
using sonvanetest::GameObjectRef;

namespace SonvaneAnimatorStateScripts
{
// Registers for the named custom events and keeps each one received with its origin.
class EventLog final : public scripting::ScriptObject, public CustomEventReceiver
{
public:
    // One delivered event. The origin is stored by value, so it keeps the position at the moment
    // of sending even when the character moves on later.
    struct Received
    {
        std::string name;
        Vector3 origin;
    };
    // Makes one response per name and sets only its event name. This list is what the log hands
    // out when asked for the responses it has, so it must be complete before the log is added as a
    // receiver.
    explicit EventLog(const std::vector<std::string>& names) : responses(EventResponseList::New())
    {
        for (const std::string& name : names)
        {
            Ref<EventResponse> response = MakeRef<EventResponse>();
            response->customEventName = name;
            responses->Add(response);
        }
    }
    void ValidateCustomEventNames() override {}
    void ReceiveCustomEvent(const std::string& eventName, Vector3 origin) override { received.push_back({eventName, origin}); }
    bool HandlesCustomEvent(const std::string&) override { return true; }
    // The test adds and removes the log on the manager itself, together with a transform, so the
    // two registration hooks have nothing to do.
    void RegisterAsReceiver() override {}
    void UnregisterAsReceiver() override {}
    Ref<EventResponseList> ReceivedEventResponses() override { return responses; }

    Ref<EventResponseList> responses;
    // Kept in order of arrival, which lets the test tell the enter event at index 0 from the exit
    // event at index 1.
    std::vector<Received> received;
};
} // namespace SonvaneAnimatorStateScripts

// Ties the C++ class to an assembly, namespace and class name of the script side. It stands
// outside the namespaces and so spells out the full class name.
SCRIPT_REGISTER_CLASS(SonvaneAnimatorStateScripts::EventLog, "QuarnEngineTests.dll", "SonvaneAnimatorStateScripts", "EventLog") {}

namespace
{
// Idle and Run without motion; the trigger Go crosses from Idle to Run at once.
AnimatorController* SonvaneStateController()
{
    skeletaltest::ControllerSpec spec;
    spec.parameters = {{"Go", kValueTypeTrigger}};
    skeletaltest::StateSpec idle;
    idle.name = "Idle";
    skeletaltest::TransitionSpec go;
    // The destination is an index into the machine's state list below, where Idle is 0 and Run is
    // 1. Reordering that list would redirect the transition.
    go.destination = 1;
    go.conditions = {skeletaltest::ConditionSpec{1, "Go", 0.0f}};
    idle.transitions = {go};
    skeletaltest::StateSpec run;
    run.name = "Run";
    skeletaltest::StateMachineSpec machine;
    // SonvaneAttach builds its state paths from this same layer name; if the two differed, the
    // behaviours would be keyed to a state that does not exist.
    machine.name = "Base Layer";
    machine.states = {idle, run};
    spec.stateMachines = {machine};
    return skeletaltest::MakeAnimatorController(spec);
}

// Puts the behaviour objects (in this order) on one state of the base layer.
void SonvaneAttach(AnimatorController& controller, const std::string& state, const std::vector<Ref<QuarnEngine::StateMachineBehaviour>>& behaviours)
{
    StateMachineBehaviourVectorDescription& description = controller.GetDescription();
    StateRange range;
    // The start is taken before the indices are added. With two behaviours on Idle and then one on
    // Run, Idle gets start 0 and count 2, and Run gets start 2 and count 1.
    range.m_StartIndex = uint32_t(description.m_StateMachineBehaviourIndices.size());
    range.m_Count = uint32_t(behaviours.size());
    for (const Ref<QuarnEngine::StateMachineBehaviour>& behaviour : behaviours)
    {
        // The controller keeps the instance IDs of the native objects, and the index list refers
        // to them by position. The ID is added first, so its position is the new size minus 1.
        controller.GetBehaviours().emplace_back(behaviour->nativePtr->GetInstanceID());
        description.m_StateMachineBehaviourIndices.push_back(uint32_t(controller.GetBehaviours().size() - 1));
    }
    StateKey key;
    // The key is the ID of the full path, layer name and state, together with layer 0, the only
    // layer of this controller.
    key.m_StateID = skeletaltest::StateFullPath("Base Layer", state);
    key.m_LayerIndex = 0;
    description.m_StateMachineBehaviourRanges.emplace_back(key, range);
    // State IDs do not follow the order of attachment, so the ranges are sorted by key again after
    // each addition. Moving them is harmless because every range carries its own start index and
    // count.
    std::sort(description.m_StateMachineBehaviourRanges.begin(), description.m_StateMachineBehaviourRanges.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

class SonvaneAnimatorStates : public sonvanetest::SonvaneSceneTest
{
protected:
    // A character at the position whose Animator takes the controller in the next frame.
    Ref<QuarnEngine::Animator> Character(AnimatorController& controller, const Vector3& position)
    {
        GameObjectRef character = QuarnEngine::GameObject::New("Character");
        // The position is set before the animator gets its controller, so the first state is
        // entered with the character already in place.
        character->get_transform()->set_position(position);
        auto* native = static_cast<GameObject*>(character->nativePtr);
        // The component is added on the native side and can be refused. The method then returns an
        // empty reference, which the tests check before they use it.
        auto* animator = static_cast<Animator*>(AddComponentValidated(*native, ClassIDs::Animator, nullptr, nullptr));
        if (animator == nullptr)
            return nullptr;
        animator->SetRuntimeAnimatorController(&controller);
        // The controller is set on the native component, but the tests move and trigger it through
        // the script class, so its wrapper is fetched or created and cast to that class.
        return scripting::RefCast<QuarnEngine::Animator>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(animator)));
    }
    static Vector3 PositionOf(const std::string& group)
    {
        // Reads the first variation of the group, which must exist. Every group in these tests has
        // exactly one, so its position is the position of the sound.
        return (*SonvaneManager::VariationsOfGroup(group))[0]->variation->OwnTransform()->get_position();
    }
};

TEST_F(SonvaneAnimatorStates, EnteringAndLeavingStatesPlaysTheirGroupsAtOrWithTheAnimatorAndFiresTheirEventsFromIt)
{
    // The sounds last 5 seconds, much longer than the frames run here, so a voice that was started
    // is still playing when it is counted.
    ManagerWith({{"Hum", {{"Hum 1", 5.0f}}}, {"HumEnd", {{"HumEnd 1", 5.0f}}}, {"Thud", {{"Thud 1", 5.0f}}}});
    SonvaneManager::CreateCustomEvent("Began", static_cast<int32_t>(CustomEventReceiveMode::Always), false, 0.0f);
    SonvaneManager::CreateCustomEvent("Ended", static_cast<int32_t>(CustomEventReceiveMode::Always), false, 0.0f);
    Ref<SonvaneAnimatorStateScripts::EventLog> events = MakeRef<SonvaneAnimatorStateScripts::EventLog>(std::vector<std::string>{"Began", "Ended"});
    GameObjectRef listener = QuarnEngine::GameObject::New("Listener");
    SonvaneManager::AddCustomEventReceiver(*events, listener->get_transform());

    const Ref<AnimatorStateSounds> following = QuarnEngine::ScriptableObject::New<AnimatorStateSounds>();
    // Only this behaviour follows the animator; the one for Run leaves the option at its default.
    // Moving the character after each entry separates the two: the first sound moves along, the
    // other stays.
    following->followAnimatorObject = true;
    following->enterSoundGroup = "Hum";
    following->exitSoundGroup = "HumEnd";
    const Ref<AnimatorStateCustomEvents> custom = QuarnEngine::ScriptableObject::New<AnimatorStateCustomEvents>();
    custom->enterCustomEvent = "Began";
    custom->exitCustomEvent = "Ended";
    const Ref<AnimatorStateSounds> placed = QuarnEngine::ScriptableObject::New<AnimatorStateSounds>();
    placed->enterSoundGroup = "Thud";
    AnimatorController* controller = SonvaneStateController();
    ASSERT_NE(controller, nullptr);
    // Two behaviours share one state, so entering and leaving Idle has to reach both of them, each
    // with its own group or event.
    SonvaneAttach(*controller, "Idle", {following, custom});
    SonvaneAttach(*controller, "Run", {placed});
    Ref<QuarnEngine::Animator> animator = Character(*controller, Vector3(3.0f, 1.0f, 0.0f));
    ASSERT_TRUE(animator);
    Frames(2);

    ASSERT_EQ(PlayingVariations("Hum").size(), 1u);
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(PositionOf("Hum"), Vector3(3.0f, 1.0f, 0.0f)));
    // The size is asserted because the next lines read the first element, which would be out of
    // range if no event had come.
    ASSERT_EQ(events->received.size(), 1u);
    EXPECT_EQ(events->received[0].name, "Began");
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(events->received[0].origin, Vector3(3.0f, 1.0f, 0.0f)));
    // The move comes while Idle is still current. It shows that the sound follows, and it also
    // sets the place the exit event and the next sound must report when the state changes.
    animator->get_transform()->set_position(Vector3(-2.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(PositionOf("Hum"), Vector3(-2.0f, 0.0f, 0.0f))) << "it follows the animator";

    animator->SetTrigger("Go");
    Frames(2);
    EXPECT_EQ(PlayingVariations("HumEnd").size(), 1u) << "the exit group of the state left";
    ASSERT_EQ(events->received.size(), 2u);
    EXPECT_EQ(events->received[1].name, "Ended");
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(events->received[1].origin, Vector3(-2.0f, 0.0f, 0.0f)));
    ASSERT_EQ(PlayingVariations("Thud").size(), 1u);
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(PositionOf("Thud"), Vector3(-2.0f, 0.0f, 0.0f)));
    animator->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(QuarnEngine::Vector3::OperatorEqual(PositionOf("Thud"), Vector3(-2.0f, 0.0f, 0.0f))) << "played at the transform, not following";
    // The log is taken off the manager while the local reference still keeps it alive, so the
    // manager is not left with a receiver that is gone.
    SonvaneManager::RemoveCustomEventReceiver(*events);
}
// The event sounds watch their Animator: the response of a state plays as the Animator enters it and not
// again while it stays there. Deactivating the object stops the watch; enabling it again restarts it.
TEST_F(SonvaneAnimatorStates, EventSoundsPlayTheResponseOfAStateTheAnimatorEnters)
{
    ManagerWith({{"Hum", {{"Hum 1", 5.0f}}}, {"Thud", {{"Thud 1", 5.0f}}}});
    AnimatorController* controller = SonvaneStateController();
    ASSERT_NE(controller, nullptr);
    Ref<QuarnEngine::Animator> animator = Character(*controller, Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(animator);
    const GameObjectRef character = animator->get_gameObject();
    // The responses are in place before the component wakes up and picks the ones it watches.
    character->SetActive(false);
    const Ref<EventSounds> sounds = character->AddComponent<EventSounds>();
    // Builds a response that is switched on for one animator state and has a single action playing
    // the given group. The state name must match one in the controller.
    const auto stateResponse = [](const std::string& state, const std::string& group) {
        Ref<EventResponse> response = MakeRef<EventResponse>();
        response->animatorStateActive = true;
        response->animatorStateName = state;
        // Frames are recorded with every play.
        response->repeatLimitMode = 1;
        Ref<EventResponseAction> action = MakeRef<EventResponseAction>();
        action->soundGroupName = group;
        response->actions->Add(action);
        return response;
    };
    const Ref<EventResponse> idle = stateResponse("Idle", "Hum");
    const Ref<EventResponse> run = stateResponse("Run", "Thud");
    sounds->animatorStateResponses->Add(idle);
    sounds->animatorStateResponses->Add(run);
    character->SetActive(true);
    // Confirms that the responses were picked up when the object became active. Without this, the
    // checks below could fail for a reason that has nothing to do with the animator.
    ASSERT_TRUE(sounds->HasAnimatorResponses());

    Frames(2);
    EXPECT_EQ(PlayingVariations("Hum").size(), 1u);
    // The frame of the play is remembered, because counting voices alone would not reveal a second
    // play. If the response ran again while Idle stayed current, this number would change.
    const int32_t played = idle->lastPlayedFrame;
    EXPECT_GT(played, 0);
    EXPECT_TRUE(idle->stateWasCurrent);
    Frames(3);
    EXPECT_EQ(idle->lastPlayedFrame, played) << "once while the state stays current";
    EXPECT_TRUE(PlayingVariations("Thud").empty());

    character->SetActive(false);
    Frames(1);
    character->SetActive(true);
    // The trigger is set only after the object is active again, so the change to Run happens under
    // the restarted watch and its response has to come from there.
    animator->SetTrigger("Go");
    Frames(3);
    EXPECT_EQ(PlayingVariations("Thud").size(), 1u) << "the watch restarted with the component";
    // The flag belongs to the state that is current now: it is set for Run and has to be cleared
    // for Idle, so that a later return to Idle would count as entering it again.
    EXPECT_TRUE(run->stateWasCurrent);
    EXPECT_FALSE(idle->stateWasCurrent);
}
} // namespace
