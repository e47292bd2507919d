// The movement demo controllers in a running scene: the selector's controls, stepping through the
// demonstrations in both directions, the delayed start of each tree and its cancelling, the companion
// trees, and how each demonstration sets the scene and puts it back.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Demo/MovementDemoController.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Harness/FakeModules.h"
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
    void SetUp() override
    {
        TirrowSceneTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
        const bool navigationMesh = std::is_same_v<Controller, NavMeshDemoController>;
        const int32_t count = navigationMesh ? 16 : 11;
        companion = navigationMesh ? 16 : 11;
        agent = QuarnEngine::GameObject::New("Agent");
        for (int32_t group = 0; group < count; ++group)
            trees.push_back(AddTree(agent, group));
        GameObjectRef cameraObject = QuarnEngine::GameObject::New("Main camera");
        cameraObject->set_tag("MainCamera");
        camera = cameraObject->AddComponent<QuarnEngine::Camera>();
        trees.push_back(AddTree(cameraObject, companion));
        target = QuarnEngine::GameObject::New("Target");
        for (int g = 0; g < 3; ++g)
        {
            groups.push_back(QuarnEngine::GameObject::New("Group " + std::to_string(g + 1)));
            for (int c = 0; c < 2; ++c)
            {
                GameObjectRef child = QuarnEngine::GameObject::New("Member");
                child->get_transform()->SetParent(groups.back()->get_transform());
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
        harness.StepFrame();
    }
    void TearDown() override
    {
        fakes.reset();
        TirrowSceneTest::TearDown();
    }

    static Ref<TreeOwnerBehavior> AddTree(const GameObjectRef& owner, int32_t group)
    {
        Ref<TreeOwnerBehavior> tree(owner->AddComponent<Quarn::BehaviourTree::Tasks::BehaviorTree>().Get());
        tree->SetStartOnEnable(false);
        tree->SetGroup(group);
        tree->GetSource()->SetTasks(nullptr, scripting::MakeRef<Quarn::BehaviourTree::Tasks::Idle>(), nullptr);
        tree->GetSource()->SetHasLoaded(true);
        return tree;
    }
    // The groups whose trees run.
    std::vector<int32_t> Running() const
    {
        std::vector<int32_t> running;
        for (const Ref<TreeOwnerBehavior>& tree : trees)
            if (tree->GetExecutionStatus() == TaskStatus::Running)
                running.push_back(tree->GetGroupNumber());
        return running;
    }
    // One GUI pass, pressing the button with the label first when one is given.
    std::vector<FakeGUI::Control> Gui(const char* press = nullptr)
    {
        FakeGUI& gui = fakes->GUI();
        gui.controls.clear();
        if (press != nullptr)
            gui.PressButton(press);
        gui.SendOnGUI(7);
        return gui.controls;
    }
    std::string ShownTitle()
    {
        for (const FakeGUI::Control& control : Gui())
            if (control.member == "GUILayout.Box")
                return control.text;
        return "";
    }
    bool ActiveList(const Ref<GameObjectArray>& list) const { return (*list)[0]->get_activeSelf() && (*list)[1]->get_activeSelf(); }
    bool HiddenList(const Ref<GameObjectArray>& list) const { return !(*list)[0]->get_activeSelf() && !(*list)[1]->get_activeSelf(); }
    bool GroupShown(int g) const
    {
        const Ref<QuarnEngine::Transform> parent = groups[static_cast<size_t>(g)]->get_transform();
        return parent->GetChild(0)->get_gameObject()->get_activeSelf() && parent->GetChild(1)->get_gameObject()->get_activeSelf();
    }

    std::unique_ptr<HarnessFakes> fakes;
    int32_t companion = 0;
    GameObjectRef agent;
    GameObjectRef target;
    Ref<QuarnEngine::Camera> camera;
    std::vector<GameObjectRef> groups;
    std::vector<Ref<TreeOwnerBehavior>> trees;
    Ref<Controller> controller;
};

// Frames of 0.02 s: the wait of half a second, then the frame in which the started tree first ticks.
constexpr int kWaitFrames = 25;
constexpr int kStartFrames = kWaitFrames + 2;

using TirrowDemoTest = MovementDemoTest<TirrowDemoController>;
using NavMeshDemoTest = MovementDemoTest<NavMeshDemoController>;

TEST_F(TirrowDemoTest, TheSelectorShowsTheTitleBetweenTwoButtonsAndTheDescriptionBelow)
{
    const std::vector<FakeGUI::Control> controls = Gui();
    std::vector<std::string> members;
    for (const FakeGUI::Control& control : controls)
        members.push_back(control.member + (control.text.empty() ? "" : " " + control.text));
    ASSERT_EQ(members.size(), 8u);
    EXPECT_EQ(members[0], "GUILayout.BeginVertical");
    EXPECT_EQ(members[1], "GUILayout.BeginHorizontal");
    EXPECT_EQ(members[2], "GUILayout.Button <-");
    EXPECT_EQ(members[3], "GUILayout.Box Seek");
    EXPECT_EQ(members[4], "GUILayout.Button ->");
    EXPECT_EQ(members[5], "GUILayout.EndHorizontal");
    EXPECT_EQ(members[6].rfind("GUILayout.Label The agent seeks", 0), 0u) << members[6];
    EXPECT_EQ(members[7], "GUILayout.EndVertical");
    ASSERT_EQ(controls[0].options.size(), 1u);
    EXPECT_EQ(controls[0].options[0].kind, QuarnEngine::GUILayoutSizeOption::kFixedWidth);
    EXPECT_EQ(controls[0].options[0].value, 300.0f);
    ASSERT_EQ(controls[3].options.size(), 1u);
    EXPECT_EQ(controls[3].options[0].value, 220.0f);

    EXPECT_EQ(controller->Title(9), "Leader Follow") << "words spaced, first letter raised";
}

TEST_F(TirrowDemoTest, StartingHidesTheGroupsShowsTheFirstDemonstrationAndStartsItsTreeHalfASecondLater)
{
    for (int g = 0; g < 3; ++g)
        EXPECT_FALSE(groups[static_cast<size_t>(g)]->get_transform()->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_EQ(target->get_transform()->get_position(), Vector3(20, 20, 0));
    EXPECT_EQ(agent->get_transform()->get_position(), Vector3(-20, -20, 0));
    EXPECT_TRUE(ActiveList(controller->listA));
    EXPECT_TRUE(HiddenList(controller->listB));
    EXPECT_EQ(controller->GetTrees()->Count(), 12);

    harness.StepFrames(kWaitFrames - 1);
    EXPECT_TRUE(Running().empty());
    harness.StepFrames(kStartFrames - kWaitFrames + 1);
    EXPECT_EQ(Running(), (std::vector<int32_t>{0}));
}

TEST_F(TirrowDemoTest, TheButtonsWrapAroundAndAQuickSecondChangeCancelsThePendingStart)
{
    harness.StepFrames(kStartFrames);
    Gui("<-");
    EXPECT_EQ(controller->GetSelected(), 10) << "back from the first is the last";
    EXPECT_EQ(ShownTitle(), "Queue");
    EXPECT_TRUE(Running().empty()) << "the previous tree stopped";
    EXPECT_FALSE(target->get_activeSelf());
    EXPECT_EQ(target->get_transform()->get_position(), Vector3(45, 0, 0)) << "moved but left hidden";
    EXPECT_FALSE(agent->get_activeSelf());
    EXPECT_TRUE(GroupShown(2));

    Gui("->");
    EXPECT_EQ(controller->GetSelected(), 0) << "forward from the last is the first";
    EXPECT_FALSE(GroupShown(2)) << "the scene is put back";
    harness.StepFrames(10);
    Gui("->");
    harness.StepFrames(kStartFrames);
    EXPECT_EQ(Running(), (std::vector<int32_t>{1})) << "only the newest start comes";
}

TEST_F(TirrowDemoTest, TheLeaderDemonstrationRunsItsCompanionTreeAndLeavingStopsBoth)
{
    for (int i = 0; i < 9; ++i)
        Gui("->");
    EXPECT_EQ(controller->GetSelected(), 9);
    EXPECT_TRUE(HiddenList(controller->listA));
    EXPECT_TRUE(ActiveList(controller->listB));
    EXPECT_TRUE(GroupShown(1));
    EXPECT_EQ(agent->get_transform()->get_position(), Vector3(0, -20, 0));
    harness.StepFrames(kStartFrames);
    EXPECT_EQ(Running(), (std::vector<int32_t>{9, 11}));

    // A member moved during the run is put back where it started.
    const Ref<QuarnEngine::Transform> member = groups[1]->get_transform()->GetChild(1);
    member->set_position(Vector3(30, 30, 0));
    Gui("->");
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(member->get_position(), Vector3(1, 1, 0));
    EXPECT_FALSE(member->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(ActiveList(controller->listA));
}

TEST_F(NavMeshDemoTest, TheNavigationMeshSceneMovesTheCameraAndHidesBothListsAtEveryReset)
{
    EXPECT_TRUE(HiddenList(controller->listA));
    EXPECT_TRUE(HiddenList(controller->listB));
    EXPECT_EQ(camera->get_transform()->get_position(), Vector3(0, 90, 0));
    EXPECT_EQ(agent->get_transform()->get_rotation().y, QuarnEngine::Quaternion::Euler(0, 180, 0).y);

    Gui("<-");
    Gui("<-");
    EXPECT_EQ(controller->GetSelected(), 14);
    EXPECT_EQ(camera->get_transform()->get_position(), Vector3(0, 90, -150));
    EXPECT_TRUE(ActiveList(controller->listB));
    harness.StepFrames(kStartFrames);
    EXPECT_EQ(Running(), (std::vector<int32_t>{14, 16}));

    for (int i = 0; i < 8; ++i)
        Gui("->");
    EXPECT_EQ(controller->GetSelected(), 6);
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(camera->get_transform()->get_position(), Vector3(0, 90, 0));
    EXPECT_TRUE(ActiveList(controller->listA));
    EXPECT_TRUE(HiddenList(controller->listB));
    EXPECT_EQ(ShownTitle(), "Patrol");
}
} // namespace
} // namespace tirrowtest
