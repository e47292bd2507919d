#pragma once
// The UI library on the headless player: an empty scene, objects and components made at run time, and
// script components of the tests' own that note what reaches them in one journal.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/UI/EventReceivers.h"
#include "Scripts/UI/InputModuleBase.h"
#include "Scripts/UI/RaycasterBase.h"
#include "Tests/Harness/SceneHarness.h"

namespace UI
{
class CanvasRenderer;
}
namespace QuarnEngine::UI
{
class Graphic;
}

namespace uitest
{
using scripting::Ref;

// What the test components saw, in order, as "<label>:<what>".
std::vector<std::string>& Journal();

// An input module whose answers the test sets; every call the event system makes is journalled.
class UITestModule : public QuarnEngine::UI::InputModuleBase
{
public:
    void Process() override;
    bool WantsActivation() override;
    void Deactivate() override;
    void Activate() override;
    void Tick() override;
    bool IsSupported() override;
    std::string Describe() override;

    std::string label = "module";
    bool supported = true;
    bool wants = false;
};

// Appends the hits the test gives it, each with this raycaster, this object and the list's length as
// index; the event camera is the camera on the same object, if any.
class UITestRaycaster : public QuarnEngine::UI::RaycasterBase
{
public:
    void Raycast(const Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo, const Ref<QuarnEngine::UI::RaycastResultList>& results) override;
    Ref<QuarnEngine::Camera> GetEventCamera() override;
    int32_t get_sortOrderPriority() override { return sortOrderPriority; }

    std::vector<QuarnEngine::UI::RaycastResultInfo> hits;
    int32_t sortOrderPriority = std::numeric_limits<int32_t>::min();
};

// Journals clicks; throws instead when told to. With an object to relay to, it first sends the click up
// that object's hierarchy itself.
class UITestClickReceiver : public QuarnEngine::ScriptBehaviour, public QuarnEngine::UI::PointerClickReceiver
{
public:
    void OnPointerClick(const Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;

    std::string label = "click";
    bool throws = false;
    Ref<QuarnEngine::GameObject> relay;
};

// Journals select and deselect; with an object to reselect, tries to change the selection from inside
// its select event through the record.
class UITestSelectReceiver : public QuarnEngine::ScriptBehaviour,
                             public QuarnEngine::UI::SelectReceiver,
                             public QuarnEngine::UI::DeselectReceiver
{
public:
    void OnSelect(const Ref<QuarnEngine::UI::BaseEventInfo>& eventInfo) override;
    void OnDeselect(const Ref<QuarnEngine::UI::BaseEventInfo>& eventInfo) override;

    std::string label = "select";
    Ref<QuarnEngine::GameObject> reselect;
};

// The player on an empty scene; the journal cleared and the log checked around each test.
class UISceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The harness opens no view that lays itself out, so the screen manager learns the screen's size
    // (the window the harness opened, landscape) only from this; the test's end forgets it again.
    void LayOutView();
    // A new active game object, under the parent when one is given.
    static Ref<QuarnEngine::GameObject> Make(const std::string& name, const Ref<QuarnEngine::GameObject>& parent = nullptr);
    template<class T>
    static Ref<T> Add(const Ref<QuarnEngine::GameObject>& gameObject)
    {
        Ref<T> component = gameObject->AddComponent<T>();
        EXPECT_TRUE(component) << "could not add " << scripting::ClassOf<T>()->GetFullName();
        return component;
    }
    // The native canvas renderer behind the graphic's.
    static ::UI::CanvasRenderer& NativeRenderer(const Ref<QuarnEngine::UI::Graphic>& graphic);
    // Whether the graphic waits in the rebuild registry's graphic queue.
    static bool Queued(const Ref<QuarnEngine::UI::Graphic>& graphic);

    SceneHarness harness;

private:
    bool m_LaidOut = false;
};
} // namespace uitest
