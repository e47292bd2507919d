// The movement demo controllers in a running scene: the selector's controls, stepping through the
// demonstrations in both directions, the delayed start of each tree and its cancelling, the companion
// trees, and how each demonstration sets the scene and puts it back.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Demo/MovementDemoController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/AnimationClip.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/Transform.h"
#include "GUIPassTestSupport.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Support/ScriptedAudio.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::TaskStatus;
using Quarn::BehaviourTree::TreeOwnerBehavior;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// A demo scene: the agent carrying one idle tree per demonstration, the main camera carrying the
// companion tree, the target, three groups of two children and two lists of two objects.
template<class Controller>
class MovementDemoTest : public TirrowSceneTest
{
protected:
    // Builds all that the controller refers to first, then adds the controller and fills its
    // fields, and steps a frame last. The fields must be set before that frame, because the
    // controller starts up in it and the tests look at the scene it has set by then.
    void SetUp() override
    {
        TirrowSceneTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
        const bool navigationMesh = std::is_same_v<Controller, NavMeshDemoController>;
        // The demonstrations are numbered from 0, and the companion tree takes the next free
        // group: 0 to 15 with companion 16 for the navigation mesh, 0 to 10 with companion 11
        // otherwise.
        const int32_t count = navigationMesh ? 16 : 11;
        companion = navigationMesh ? 16 : 11;
        agent = QuarnEngine::GameObject::New("Agent");
        for (int32_t group = 0; group < count; ++group)
            trees.push_back(AddTree(agent, group));
        GameObjectRef cameraObject = QuarnEngine::GameObject::New("Main camera");
        cameraObject->set_tag("MainCamera");
        camera = cameraObject->AddComponent<QuarnEngine::Camera>();
        // The companion goes in last and has the highest group, so the vector stays in ascending
        // group order.
        trees.push_back(AddTree(cameraObject, companion));
        target = QuarnEngine::GameObject::New("Target");
        for (int g = 0; g < 3; ++g)
        {
            groups.push_back(QuarnEngine::GameObject::New("Group " + std::to_string(g + 1)));
            for (int c = 0; c < 2; ++c)
            {
                GameObjectRef child = QuarnEngine::GameObject::New("Member");
                child->get_transform()->SetParent(groups.back()->get_transform());
                // Gives the members distinct start positions that a test can recognise later: the
                // second child of the second group stands at (1, 1, 0).
                child->get_transform()->set_position(Vector3(float(g), float(c), 0));
            }
        }
        const auto list = [](const char* name) {
            Ref<GameObjectArray> objects = GameObjectArray::New(2);
            (*objects)[0] = QuarnEngine::GameObject::New(std::string(name) + " 1");
            (*objects)[1] = QuarnEngine::GameObject::New(std::string(name) + " 2");
            return objects;
        };
        controller = QuarnEngine::GameObject::New("Demo")->AddComponent<Controller>();
        controller->targetObject = target;
        controller->agentObject = agent;
        controller->firstGroup = groups[0];
        controller->secondGroup = groups[1];
        controller->thirdGroup = groups[2];
        controller->listA = list("A");
        controller->listB = list("B");
        // The controller's start falls in this frame, so the half-second wait for the first tree
        // is already pending when a test body begins.
        harness.StepFrame();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the fakes were made after the base scene and go
        // before it.
        fakes.reset();
        TirrowSceneTest::TearDown();
    }

    // Makes a tree that does nothing until the controller starts it. The Idle task keeps a started
    // tree in the Running state, so Running() can still see it many frames later; a task that
    // finished would drop out of that list.
    static Ref<TreeOwnerBehavior> AddTree(const GameObjectRef& owner, int32_t group)
    {
        Ref<TreeOwnerBehavior> tree(owner->AddComponent<Quarn::BehaviourTree::Tasks::BehaviorTree>().Get());
        // Without this the trees could start by themselves, and Running() would no longer tell
        // which ones the controller had started.
        tree->SetStartOnEnable(false);
        tree->SetGroup(group);
        tree->GetSource()->SetTasks(nullptr, scripting::MakeRef<Quarn::BehaviourTree::Tasks::Idle>(), nullptr);
        // The tasks are put in by hand, so the source is marked as loaded here as well.
        tree->GetSource()->SetHasLoaded(true);
        return tree;
    }
    // The groups whose trees run.
    std::vector<int32_t> Running() const
    {
        // Keeps the order of the trees vector, so the tests can compare with a plain ascending
        // list such as {9, 11}, the companion last.
        std::vector<int32_t> running;
        for (const Ref<TreeOwnerBehavior>& tree : trees)
            if (tree->GetExecutionStatus() == TaskStatus::Running)
                running.push_back(tree->GetGroupNumber());
        return running;
    }
    // The selector's row in the controller's automatic layout: its two buttons around the title box.
    scripting::Ref<QuarnEngine::GUILayoutItemGroup> SelectorRow()
    {
        // Walks from the layout root to its first item, the column, and on to the column's first
        // item, the row. A missing level gives null instead of an index into an empty list, and
        // the callers assert on the result.
        const scripting::Ref<QuarnEngine::GUILayoutItemGroup> root = guipasstest::LayoutRootOf(controller.Get());
        if (!root || root->items.empty())
            return nullptr;
        auto column = scripting::RefCast<QuarnEngine::GUILayoutItemGroup>(root->items[0]);
        if (!column || column->items.empty())
            return nullptr;
        return scripting::RefCast<QuarnEngine::GUILayoutItemGroup>(column->items[0]);
    }
    // One frame with the GUI pass, or, given a button's label, a tap on that button in the real GUI.
    void Gui(const char* press = nullptr)
    {
        if (press == nullptr)
        {
            harness.StepFrame();
            return;
        }
        const scripting::Ref<QuarnEngine::GUILayoutItemGroup> row = SelectorRow();
        // A fatal assertion in a helper leaves the helper, not the test, so after a failure here
        // the test goes on without the tap.
        ASSERT_TRUE(row && row->items.size() == 3u) << "the selector's row is laid out";
        // The row holds the left button, the title box and the right button, in that order. Every
        // label other than "<-" therefore taps item 2, the right one.
        guipasstest::TapOn(harness, row->items[std::string(press) == "<-" ? 0 : 2]->rect);
    }
    // Whether the GUI drew the text in the next frame.
    bool Shown(const std::string& text)
    {
        // Each call steps the scene, so it also uses up some of a pending half-second wait. The
        // match is on the whole text, not on a part of it.
        const std::vector<std::string> drawn = guipasstest::DrawnTextsOfAFrame(harness);
        return std::find(drawn.begin(), drawn.end(), text) != drawn.end();
    }
    // ActiveList and HiddenList are not opposites: with one object on and the other off both are
    // false. Tests therefore expect the one they mean to be true instead of negating the other.
    bool ActiveList(const Ref<GameObjectArray>& list) const { return (*list)[0]->get_activeSelf() && (*list)[1]->get_activeSelf(); }
    bool HiddenList(const Ref<GameObjectArray>& list) const { return !(*list)[0]->get_activeSelf() && !(*list)[1]->get_activeSelf(); }
    bool GroupShown(int g) const
    {
        // Looks at the children's own flags, not at the group object, since it is the members that
        // are switched on and off.
        const Ref<QuarnEngine::Transform> parent = groups[static_cast<size_t>(g)]->get_transform();
        return parent->GetChild(0)->get_gameObject()->get_activeSelf() && parent->GetChild(1)->get_gameObject()->get_activeSelf();
    }

    std::unique_ptr<HarnessFakes> fakes;
    // The group number of the tree on the camera, which equals the number of demonstrations.
    int32_t companion = 0;
    GameObjectRef agent;
    GameObjectRef target;
    Ref<QuarnEngine::Camera> camera;
    std::vector<GameObjectRef> groups;
    // The agent's trees at the index of their group, followed by the camera's companion tree.
    std::vector<Ref<TreeOwnerBehavior>> trees;
    Ref<Controller> controller;
};

// Frames of 0.02 s: the wait of half a second, then the frame in which the started tree first ticks.
constexpr int kWaitFrames = 25;
// 0.5 s at 0.02 s a frame is 25 frames, and two more make 27. The tests step this many after a
// change of demonstration too, because a change begins a new wait.
constexpr int kStartFrames = kWaitFrames + 2;

using TirrowDemoTest = MovementDemoTest<TirrowDemoController>;
using NavMeshDemoTest = MovementDemoTest<NavMeshDemoController>;

// Checks the same GUI twice: the drawn texts show what the user reads, and the layout tree shows
// how the items are arranged and styled.
TEST_F(TirrowDemoTest, TheSelectorShowsTheTitleBetweenTwoButtonsAndTheDescriptionBelow)
{
    const std::vector<std::string> drawn = guipasstest::DrawnTextsOfAFrame(harness);
    const auto drew = [&](const std::string& text) { return std::find(drawn.begin(), drawn.end(), text) != drawn.end(); };
    EXPECT_TRUE(drew("<-"));
    EXPECT_TRUE(drew("Seek"));
    EXPECT_TRUE(drew("->"));
    // rfind with position 0 tests for a prefix, so the rest of the description may be reworded
    // without breaking this.
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const std::string& text) { return text.rfind("The agent seeks", 0) == 0; }))
        << "the description";

    // A column 300 wide holds the row of the two buttons around the 220 wide title box, then the description.
    const scripting::Ref<QuarnEngine::GUILayoutItemGroup> root = guipasstest::LayoutRootOf(controller.Get());
    // Fatal checks guard the pointers and counts that the following lines read through; the plain
    // expectations let the test go on.
    ASSERT_TRUE(root);
    ASSERT_EQ(root->items.size(), 1u);
    auto column = scripting::RefCast<QuarnEngine::GUILayoutItemGroup>(root->items[0]);
    ASSERT_TRUE(column);
    EXPECT_TRUE(column->vertical);
    EXPECT_EQ(column->rect.width, 300.0f);
    ASSERT_EQ(column->items.size(), 2u);
    const scripting::Ref<QuarnEngine::GUILayoutItemGroup> row = SelectorRow();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->vertical);
    ASSERT_EQ(row->items.size(), 3u);
    EXPECT_EQ(guipasstest::StyleNameOf(row->items[0]), "button");
    EXPECT_EQ(guipasstest::StyleNameOf(row->items[1]), "box");
    EXPECT_EQ(row->items[1]->rect.width, 220.0f);
    EXPECT_EQ(guipasstest::StyleNameOf(row->items[2]), "button");
    EXPECT_EQ(guipasstest::StyleNameOf(column->items[1]), "label");
    // At or below the row's bottom edge is enough, so the spacing between the two is not pinned
    // down.
    EXPECT_GE(column->items[1]->rect.y, row->rect.y + row->rect.height) << "the description is below the row";

    // Asked for by index while demonstration 0 is still selected.
    EXPECT_EQ(controller->Title(9), "Leader Follow") << "words spaced, first letter raised";
}

TEST_F(TirrowDemoTest, StartingHidesTheGroupsShowsTheFirstDemonstrationAndStartsItsTreeHalfASecondLater)
{
    // The first member stands for its whole group here.
    for (int g = 0; g < 3; ++g)
        EXPECT_FALSE(groups[static_cast<size_t>(g)]->get_transform()->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(target->get_activeSelf());
    // SetUp places neither the target nor the agent, so both positions come from the controller.
    EXPECT_EQ(target->get_transform()->get_position(), Vector3(20, 20, 0));
    EXPECT_EQ(agent->get_transform()->get_position(), Vector3(-20, -20, 0));
    EXPECT_TRUE(ActiveList(controller->listA));
    EXPECT_TRUE(HiddenList(controller->listB));
    // The agent's eleven trees and the companion on the camera.
    EXPECT_EQ(controller->GetTrees()->Count(), 12);

    // 24 frames are 0.48 s, just short of the wait, so nothing may run yet.
    harness.StepFrames(kWaitFrames - 1);
    EXPECT_TRUE(Running().empty());
    // 27 - 25 + 1 = 3 more frames bring the total to kStartFrames. The companion, group 11, must
    // stay idle for this demonstration.
    harness.StepFrames(kStartFrames - kWaitFrames + 1);
    EXPECT_EQ(Running(), (std::vector<int32_t>{0}));
}

TEST_F(TirrowDemoTest, TheButtonsWrapAroundAndAQuickSecondChangeCancelsThePendingStart)
{
    // Lets the first tree really start, so the change that follows has a running tree to stop.
    harness.StepFrames(kStartFrames);
    Gui("<-");
    EXPECT_EQ(controller->GetSelected(), 10) << "back from the first is the last";
    EXPECT_TRUE(Shown("Queue"));
    EXPECT_TRUE(Running().empty()) << "the previous tree stopped";
    EXPECT_FALSE(target->get_activeSelf());
    // The position is set even though this demonstration hides the target, so a check of the
    // active flag alone would miss it.
    EXPECT_EQ(target->get_transform()->get_position(), Vector3(45, 0, 0)) << "moved but left hidden";
    EXPECT_FALSE(agent->get_activeSelf());
    EXPECT_TRUE(GroupShown(2));

    Gui("->");
    EXPECT_EQ(controller->GetSelected(), 0) << "forward from the last is the first";
    EXPECT_FALSE(GroupShown(2)) << "the scene is put back";
    // 10 frames are 0.2 s, so the start of demonstration 0 is still pending when the next tap
    // comes. Were it not cancelled, it would fall due within the 27 frames below and group 0 would
    // be listed beside group 1.
    harness.StepFrames(10);
    Gui("->");
    harness.StepFrames(kStartFrames);
    EXPECT_EQ(Running(), (std::vector<int32_t>{1})) << "only the newest start comes";
}

TEST_F(TirrowDemoTest, TheLeaderDemonstrationRunsItsCompanionTreeAndLeavingStopsBoth)
{
    // Nine taps lead from 0 to 9. The trees passed on the way must not turn up in the Running()
    // check below.
    for (int i = 0; i < 9; ++i)
        Gui("->");
    EXPECT_EQ(controller->GetSelected(), 9);
    EXPECT_TRUE(HiddenList(controller->listA));
    EXPECT_TRUE(ActiveList(controller->listB));
    EXPECT_TRUE(GroupShown(1));
    EXPECT_EQ(agent->get_transform()->get_position(), Vector3(0, -20, 0));
    harness.StepFrames(kStartFrames);
    // Group 11 is the companion on the camera; it starts together with the agent's tree for this
    // demonstration.
    EXPECT_EQ(Running(), (std::vector<int32_t>{9, 11}));

    // A member moved during the run is put back where it started.
    const Ref<QuarnEngine::Transform> member = groups[1]->get_transform()->GetChild(1);
    member->set_position(Vector3(30, 30, 0));
    // On to demonstration 10, which leaves the second group hidden, so both the position and the
    // active flag of its member can be checked.
    Gui("->");
    EXPECT_TRUE(Running().empty());
    // (1, 1, 0) is the place SetUp gave the second member of the second group.
    EXPECT_EQ(member->get_position(), Vector3(1, 1, 0));
    EXPECT_FALSE(member->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(ActiveList(controller->listA));
}

TEST_F(NavMeshDemoTest, TheNavigationMeshSceneMovesTheCameraAndHidesBothListsAtEveryReset)
{
    EXPECT_TRUE(HiddenList(controller->listA));
    EXPECT_TRUE(HiddenList(controller->listB));
    EXPECT_EQ(camera->get_transform()->get_position(), Vector3(0, 90, 0));
    // One component is enough: a half turn about y has a quaternion y of about 1, while no turn
    // has 0. The expected value goes through the same Euler call, so exact equality can be asked
    // for.
    EXPECT_EQ(agent->get_transform()->get_rotation().y, QuarnEngine::Quaternion::Euler(0, 180, 0).y);

    // Two steps back from 0 wrap to 15 and then reach 14.
    Gui("<-");
    Gui("<-");
    EXPECT_EQ(controller->GetSelected(), 14);
    EXPECT_EQ(camera->get_transform()->get_position(), Vector3(0, 90, -150));
    EXPECT_TRUE(ActiveList(controller->listB));
    harness.StepFrames(kStartFrames);
    // The companion has group 16 in this scene, one past the last demonstration.
    EXPECT_EQ(Running(), (std::vector<int32_t>{14, 16}));

    // Eight steps forward from 14 pass 15, wrap to 0 and end at 6.
    for (int i = 0; i < 8; ++i)
        Gui("->");
    EXPECT_EQ(controller->GetSelected(), 6);
    EXPECT_TRUE(Running().empty());
    // The shift to z -150 belongs to demonstration 14 and must be gone again here.
    EXPECT_EQ(camera->get_transform()->get_position(), Vector3(0, 90, 0));
    EXPECT_TRUE(ActiveList(controller->listA));
    EXPECT_TRUE(HiddenList(controller->listB));
    EXPECT_TRUE(Shown("Patrol"));
}
// The target's legacy animation plays the row's clip from its start and stops at every reset; the
// demonstration that listens offers a third button, which plays the target's sound.
TEST_F(NavMeshDemoTest, TheTargetPlaysTheRowsClipAndOneDemonstrationOffersItsSound)
{
    // Added after the controller has started, so the test relies on the animation being looked up
    // when the demonstration changes.
    const Ref<QuarnEngine::Animation> animation = target->AddComponent<QuarnEngine::Animation>();
    // Takes the names from the controller's own table, so each row finds its clip and the test
    // keeps no second list.
    for (const char* name : MovementDemoController::kClipNames)
    {
        Ref<QuarnEngine::AnimationClip> clip = QuarnEngine::AnimationClip::New();
        // The flag is set on the native clip before AddClip, because the legacy Animation
        // component works with legacy clips.
        static_cast<::AnimationClip*>(clip->nativePtr)->SetLegacy(true);
        animation->AddClip(clip, name);
    }
    ScriptedAudio audio;
    const Ref<QuarnEngine::AudioSource> sound = target->AddComponent<QuarnEngine::AudioSource>();
    // Must not play by itself, or the check before the tap on the sound button would mean nothing.
    sound->set_playOnAwake(false);
    ::AudioClip& noise = audio.MakeClip(std::vector<float>(ScriptedAudio::kRate, 0.2f));
    // The wrapper comes back as a general scripting type, hence the cast down to the script-side
    // clip.
    sound->set_clip(Ref<QuarnEngine::AudioClip>(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&noise))));

    Gui("->");
    Gui("->");
    ASSERT_EQ(controller->GetSelected(), 2);
    EXPECT_TRUE(animation->IsPlaying("Straight")) << "animation 1";
    // Gives "Straight" 0.2 s of play, so the next change stops a clip that is well under way.
    harness.StepFrames(10);
    Gui("->");
    EXPECT_FALSE(animation->IsPlaying("Straight")) << "leaving stops it";
    EXPECT_TRUE(animation->IsPlaying("Circle"));
    // Below 0.05 s there is room for at most two frames of 0.02 s, so the clip cannot have started
    // much earlier than this change.
    EXPECT_LT(animation->get_Item("Circle")->get_time(), 0.05f) << "from its start";

    // Index 6 hides the target: no clip plays.
    for (int i = 0; i < 3; ++i)
        Gui("->");
    EXPECT_FALSE(animation->get_isPlaying());

    const auto soundButtonShown = [&] { return Shown(MovementDemoController::kSoundLabel); };
    EXPECT_FALSE(soundButtonShown());
    // Steps to the index the controller itself names. The selection wraps, so going forward
    // reaches it from wherever the test stands.
    while (controller->GetSelected() != MovementDemoController::kSoundDemonstration)
        Gui("->");
    EXPECT_TRUE(soundButtonShown());
    EXPECT_TRUE(animation->IsPlaying("ZigZag")) << "animation 3";
    // The button is the column's third item, below the description.
    const scripting::Ref<QuarnEngine::GUILayoutItemGroup> root = guipasstest::LayoutRootOf(controller.Get());
    ASSERT_TRUE(root && !root->items.empty());
    auto column = scripting::RefCast<QuarnEngine::GUILayoutItemGroup>(root->items[0]);
    // Row, description and sound button; the count is asserted before item 2 is read.
    ASSERT_TRUE(column && column->items.size() == 3u);
    EXPECT_EQ(guipasstest::StyleNameOf(column->items[2]), "button");
    // Silent right up to the tap, so the tap is what starts the sound.
    EXPECT_FALSE(sound->get_isPlaying());
    guipasstest::TapOn(harness, column->items[2]->rect);
    EXPECT_TRUE(sound->get_isPlaying());
    Gui("->");
    EXPECT_FALSE(soundButtonShown());
    // The source goes before the audio it plays on.
    QuarnEngine::Object::DestroyImmediate(sound);
}
} // namespace
} // namespace tirrowtest
