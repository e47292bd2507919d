// The event system on the headless player: the active slot, the modules it drives each frame, the
// guarded selection and the order of raycast results.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Scripts/Engine/Camera.h"
#include "Scripts/UI/BaseEventInfo.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "UITestSupport.h"

namespace uitest
{
using QuarnEngine::GameObject;
using QuarnEngine::UI::EventSystem;
using QuarnEngine::UI::PointerEventInfo;
using QuarnEngine::UI::RaycastResultInfo;
using QuarnEngine::UI::RaycastResultList;
using Lines = std::vector<std::string>;

using EventSystemTest = UISceneTest;

namespace
{
// The journal since the last call.
Lines EventSystemTakeJournal()
{
    Lines lines = Journal();
    Journal().clear();
    return lines;
}
} // namespace

TEST_F(EventSystemTest, OnlyTheFirstEnabledSystemIsActiveAndDisablingItLeavesNone)
{
    Ref<GameObject> first = Make("First");
    Ref<EventSystem> firstSystem = Add<EventSystem>(first);
    Add<UITestModule>(first)->label = "A";
    Ref<GameObject> second = Make("Second");
    Ref<EventSystem> secondSystem = Add<EventSystem>(second);
    Add<UITestModule>(second)->label = "B";
    ASSERT_EQ(EventSystem::GetActiveSystem(), firstSystem);

    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Tick", "A:Activate"}));

    firstSystem->set_enabled(false);
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Deactivate"}));
    EXPECT_FALSE(EventSystem::GetActiveSystem());
    EXPECT_EQ(firstSystem->GetCurrentInputModule(), nullptr);
    harness.StepFrames(2);
    EXPECT_TRUE(EventSystemTakeJournal().empty()) << "the second system is enabled but not active: its Update does nothing";

    // Enabling an event system again fills the slot.
    secondSystem->set_enabled(false);
    secondSystem->set_enabled(true);
    EXPECT_EQ(EventSystem::GetActiveSystem(), secondSystem);
    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"B:Tick", "B:Activate"}));
}

TEST_F(EventSystemTest, TheFirstModuleThatWantsActivationTakesOverAndTheSwitchFrameProcessesNothing)
{
    Ref<GameObject> object = Make("Events");
    Ref<EventSystem> system = Add<EventSystem>(object);
    Ref<UITestModule> a = Add<UITestModule>(object);
    a->label = "A";
    Ref<UITestModule> b = Add<UITestModule>(object);
    b->label = "B";
    ASSERT_EQ(system->GetInputModules()->Count(), 2);

    // Neither wants activation: the fallback makes the first supported one current.
    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Tick", "B:Tick", "A:Activate"}));
    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Tick", "B:Tick", "A:Process"}));

    // B wants activation: A is deactivated before B is activated, and nothing processes this frame.
    b->wants = true;
    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Tick", "B:Tick", "A:Deactivate", "B:Activate"}));
    EXPECT_EQ(system->GetCurrentInputModule(), b);
    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Tick", "B:Tick", "B:Process"}));

    // The current module stops being supported: with no other module wanting activation it stays current.
    b->wants = false;
    b->supported = false;
    harness.StepFrame();
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"A:Tick", "B:Tick", "B:Process"}));

    // A disabled module leaves the list at once.
    a->set_enabled(false);
    EXPECT_EQ(system->GetInputModules()->Count(), 1);
    EXPECT_EQ(system->Describe(), "Selected: \n\n\nmodule B");
}

TEST_F(EventSystemTest, SelectionSendsDeselectAndSelectOnceAndRefusesAChangeFromInsideOne)
{
    Ref<EventSystem> system = Add<EventSystem>(Make("Events"));
    Ref<GameObject> first = Make("First");
    Add<UITestSelectReceiver>(first)->label = "first";
    Ref<GameObject> second = Make("Second");
    Ref<UITestSelectReceiver> secondReceiver = Add<UITestSelectReceiver>(second);
    secondReceiver->label = "second";

    system->SetSelectedGameObject(first);
    system->SetSelectedGameObject(first);
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"first:select"}));

    // The second object's receiver tries to select the first again from inside its select event.
    secondReceiver->reselect = first;
    harness.Log().ExpectError("Cannot select First while a selection change is under way.");
    system->SetSelectedGameObject(second);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"first:deselect", "second:select"}));
    EXPECT_EQ(system->GetSelectedGameObject(), second);
    EXPECT_FALSE(system->IsSelecting());

    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(EventSystemTakeJournal(), (Lines{"second:deselect"}));
    EXPECT_EQ(system->GetSelectedGameObject(), nullptr);
}

// Hits of test raycasters, identified by worldPosition.x, in the order EventSystem::RaycastAll leaves them.
TEST_F(EventSystemTest, RaycastResultsFollowCameraDepthThenPriorityThenSortingThenDistanceThenIndex)
{
    constexpr int32_t kNoCamera = -1000;
    constexpr int32_t kBaseDefault = std::numeric_limits<int32_t>::min();
    struct Hit
    {
        float id;
        int32_t sortingLayer, sortingOrder, depth;
        float distance;
    };
    struct Raycaster
    {
        int32_t cameraDepth; // kNoCamera: none
        int32_t sortOrderPriority;
        std::vector<Hit> hits;
    };
    struct Case
    {
        const char* what;
        std::vector<Raycaster> raycasters;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"the deeper camera's hits first, before priority, sorting and distance",
         {{0, 5, {{1, 9, 9, 9, 0.0f}}}, {1, kBaseDefault, {{2, 0, 0, 0, 50.0f}}}},
         {2, 1}},
        {"sorting layer 7 before 3 whatever the distances", {{kNoCamera, kBaseDefault, {{1, 3, 0, 0, 1.0f}, {2, 7, 0, 0, 100.0f}}}}, {2, 1}},
        {"priority 5 before the base default at equal camera depths",
         {{0, kBaseDefault, {{1, 0, 0, 0, 1.0f}}}, {0, 5, {{2, 0, 0, 0, 9.0f}}}},
         {2, 1}},
        {"sorting order, then depth, before distance",
         {{kNoCamera, kBaseDefault, {{1, 0, 0, 4, 1.0f}, {2, 0, 0, 6, 5.0f}, {3, 0, 2, 0, 9.0f}}}},
         {3, 2, 1}},
        {"at equal keys the nearer, then the one appended first",
         {{kNoCamera, kBaseDefault, {{1, 0, 0, 0, 4.0f}, {2, 0, 0, 0, 2.0f}, {3, 0, 0, 0, 2.0f}}}},
         {2, 3, 1}},
    };
    Ref<EventSystem> system = Add<EventSystem>(Make("Events"));
    Ref<PointerEventInfo> pointer = scripting::MakeRef<PointerEventInfo>(system);
    Ref<RaycastResultList> results = RaycastResultList::New();
    results->Add(RaycastResultInfo()); // cleared by the call
    for (const Case& c : cases)
    {
        std::vector<Ref<GameObject>> made;
        for (const Raycaster& r : c.raycasters)
        {
            Ref<GameObject> object = Make("Raycaster");
            if (r.cameraDepth != kNoCamera)
                Add<QuarnEngine::Camera>(object)->set_depth(static_cast<float>(r.cameraDepth));
            Ref<UITestRaycaster> raycaster = Add<UITestRaycaster>(object);
            raycaster->sortOrderPriority = r.sortOrderPriority;
            for (const Hit& h : r.hits)
            {
                RaycastResultInfo hit;
                hit.worldPosition.x = h.id;
                hit.sortingLayer = h.sortingLayer;
                hit.sortingOrder = h.sortingOrder;
                hit.depth = h.depth;
                hit.distance = h.distance;
                raycaster->hits.push_back(hit);
            }
            made.push_back(object);
        }
        system->RaycastAll(pointer, results);
        std::vector<float> order;
        for (const RaycastResultInfo& result : results->Items())
            order.push_back(result.worldPosition.x);
        EXPECT_EQ(order, c.expected) << c.what;
        for (const Ref<GameObject>& object : made)
            QuarnEngine::Object::DestroyImmediate(object);
    }
}

TEST_F(EventSystemTest, RaycastAllSkipsRaycastersThatAreNotActive)
{
    Ref<EventSystem> system = Add<EventSystem>(Make("Events"));
    Ref<GameObject> object = Make("Raycaster");
    Ref<UITestRaycaster> raycaster = Add<UITestRaycaster>(object);
    raycaster->hits.resize(1);
    Ref<RaycastResultList> results = RaycastResultList::New();
    Ref<PointerEventInfo> pointer = scripting::MakeRef<PointerEventInfo>(system);

    system->RaycastAll(pointer, results);
    EXPECT_EQ(results->Count(), 1);
    object->SetActive(false);
    system->RaycastAll(pointer, results);
    EXPECT_EQ(results->Count(), 0);
    QuarnEngine::Object::DestroyImmediate(object);
}
} // namespace uitest

namespace uitest
{
// An event system stored with a scene: its fields read back and it becomes the active system when the
// scene wakes.
TEST(EventSystemScene, AStoredEventSystemKeepsItsSettingsAndBecomesActive)
{
    Journal().clear();
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        ::GameObject& events = scene.AddGameObject("Events");
        ::Component* system = scene.AddScript(events, "QuarnEngine.UI.dll", "QuarnEngine.UI", "EventSystem");
        ASSERT_NE(system, nullptr) << scene.GetError();
        ASSERT_TRUE(scene.SetScriptField(*system, "m_DragThreshold", scripting::Value(int32_t{12}))) << scene.GetError();
        ASSERT_TRUE(scene.SetScriptField(*system, "m_SendNavigationEvents", scripting::Value(false))) << scene.GetError();
        ASSERT_NE(scene.AddScript(events, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestModule"), nullptr) << scene.GetError();
    })) << harness.GetError();

    Ref<EventSystem> active = EventSystem::GetActiveSystem();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->get_gameObject()->get_name(), "Events");
    EXPECT_EQ(active->GetDragThreshold(), 12);
    EXPECT_FALSE(active->GetSendNavigationEvents());
    EXPECT_EQ(active->GetInputModules()->Count(), 1);
    harness.StepFrame();
    EXPECT_EQ(Journal(), (Lines{"module:Tick", "module:Activate"}));
    active = nullptr;
    harness.Stop();
    EXPECT_FALSE(EventSystem::GetActiveSystem()) << "the system leaves the slot when the player shuts down";
    Journal().clear();
}
} // namespace uitest
