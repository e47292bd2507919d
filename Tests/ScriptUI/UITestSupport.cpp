/*
 * Runs UI tests on a headless player started with an empty scene, and gives them script components
 * that write what reaches them to a shared journal. SetUp empties the journal before the player
 * starts, and TearDown empties it again after the player has stopped. LayOutView is an optional
 * step once the player runs; it leaves a flag that tells TearDown to undo the screen state. The
 * components take their answers from fields the test sets beforehand. The registrations at the end
 * tell the script runtime their bases and interfaces, which have to match the C++ declarations.
 */
#include "UITestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace uitest
{
std::vector<std::string>& Journal()
{
    // Made on first use and shared by the whole test program, so entries would carry over from
    // test to test if the fixture didn't clear it.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

void UITestModule::Process() { Journal().push_back(label + ":Process"); }
// Answers from the field without a journal entry, as IsSupported does, so expected sequences need
// no entries for these two questions.
bool UITestModule::WantsActivation() { return wants; }
void UITestModule::Deactivate() { Journal().push_back(label + ":Deactivate"); }
void UITestModule::Activate() { Journal().push_back(label + ":Activate"); }
void UITestModule::Tick() { Journal().push_back(label + ":Tick"); }
bool UITestModule::IsSupported() { return supported; }
std::string UITestModule::Describe() { return "module " + label; }

void UITestRaycaster::Raycast(const Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo, const Ref<QuarnEngine::UI::RaycastResultList>& results)
{
    // Works on a copy, because three of its fields are overwritten. The hits the test supplied
    // stay as they were for the next raycast.
    for (QuarnEngine::UI::RaycastResultInfo hit : hits)
    {
        hit.raycaster = Ref<QuarnEngine::UI::RaycasterBase>(this);
        hit.set_gameObject(get_gameObject());
        // Taken before the add: with two results already in the list, the first hit here gets
        // index 2 and the next one 3.
        hit.index = static_cast<float>(results->Count());
        results->Add(hit);
    }
}

Ref<QuarnEngine::Camera> UITestRaycaster::GetEventCamera()
{
    return GetComponent<QuarnEngine::Camera>();
}

void UITestClickReceiver::OnPointerClick(const Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo)
{
    // Comes before the relay and the journal, so a receiver that throws leaves no entry.
    if (throws)
        throw System::InvalidOperationException(label + " failed");
    if (relay)
    {
        // The nested dispatch finishes before this receiver writes anything. If "a" relays to an
        // object "Target" whose own receiver is "b", the journal reads "b:click", "a:relayed to
        // Target", "a:click".
        Ref<QuarnEngine::GameObject> handler = QuarnEngine::UI::EventDispatch::DispatchUpHierarchy<QuarnEngine::UI::PointerClickReceiver>(
            relay, eventInfo, QuarnEngine::UI::EventDispatch::PointerClickFunction());
        Journal().push_back(label + ":relayed to " + (handler ? handler->get_name() : std::string("none")));
    }
    Journal().push_back(label + ":click");
}

void UITestSelectReceiver::OnSelect(const Ref<QuarnEngine::UI::BaseEventInfo>& eventInfo)
{
    Journal().push_back(label + ":select");
    // The select entry is already written, so whatever the attempt causes is journalled after it.
    if (reselect)
        eventInfo->SetSelectedObject(reselect);
}

void UITestSelectReceiver::OnDeselect(const Ref<QuarnEngine::UI::BaseEventInfo>& eventInfo)
{
    Journal().push_back(label + ":deselect");
}

void UISceneTest::SetUp()
{
    Journal().clear();
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void UISceneTest::LayOutView()
{
    int width = 0;
    int height = 0;
    harness.Backend().DrawableSize(&width, &height);
    ASSERT_GT(width, 0);
    // Set only once the size has proved usable, and before the screen manager is told, so that
    // TearDown resets just the state that was really changed.
    m_LaidOut = true;
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
}

::UI::CanvasRenderer& UISceneTest::NativeRenderer(const Ref<QuarnEngine::UI::Graphic>& graphic)
{
    // Goes from the graphic's script-side renderer to the native object cached in it. The graphic
    // must have a live renderer, as the pointer is dereferenced without a test.
    return *static_cast<::UI::CanvasRenderer*>(GetWrapperCachedPtr(graphic->GetCanvasRenderer().Get()));
}

bool UISceneTest::Queued(const Ref<QuarnEngine::UI::Graphic>& graphic)
{
    return QuarnEngine::UI::CanvasRebuildRegistry::instance().GraphicQueue().Contains(Ref<QuarnEngine::UI::CanvasElement>(graphic));
}

void UISceneTest::TearDown()
{
    harness.Stop();
    if (m_LaidOut)
        ResetShellScreenState();
    Journal().clear();
}

Ref<QuarnEngine::GameObject> UISceneTest::Make(const std::string& name, const Ref<QuarnEngine::GameObject>& parent)
{
    Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New(name);
    if (parent)
        gameObject->get_transform()->SetParent(parent->get_transform());
    return gameObject;
}
} // namespace uitest

SCRIPT_REGISTER_CLASS(uitest::UITestModule, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestModule") { c.Base<QuarnEngine::UI::InputModuleBase>(); }
SCRIPT_REGISTER_CLASS(uitest::UITestRaycaster, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestRaycaster") { c.Base<QuarnEngine::UI::RaycasterBase>(); }
SCRIPT_REGISTER_CLASS(uitest::UITestClickReceiver, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestClickReceiver")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::PointerClickReceiver>();
}
SCRIPT_REGISTER_CLASS(uitest::UITestSelectReceiver, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestSelectReceiver")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::SelectReceiver>();
    c.Implements<QuarnEngine::UI::DeselectReceiver>();
}
