/*
 * Builds the canvas scene that the control tests run on, places objects in it and makes the
 * pointer events sent to its router. SetUp has to succeed before Place, which parents to the
 * canvas made there. Place and Event use the same screen pixels, so an event at a control's (x, y)
 * lands on its centre.
 */
#include "ControlSceneSupport.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Kits/TouchControls/TouchRouterSurface.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace touchtests
{
void ControlScene::SetUp()
{
    harness.SetScreen(kScreenWidth, kScreenHeight, 1.0f, 254.0f);
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    LayOutView(harness);
    canvasObject = QuarnEngine::GameObject::New("Canvas");
    canvasObject->AddComponent<QuarnEngine::RectTransform>();
    rig = canvasObject->AddComponent<Ruskel2::InputRig>();
    rig->captureAllPointers = false;
    rig->autoHideTouchControlsWhenIdle = false;
    canvasObject->AddComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
    canvasObject->AddComponent<QuarnEngine::UI::GraphicRaycaster>();
    router = canvasObject->AddComponent<Ruskel2::TouchControlRouter>();
    canvasObject->AddComponent<QuarnEngine::CanvasRenderer>();
    canvasObject->AddComponent<Ruskel2::TouchRouterSurface>();
    ASSERT_TRUE(router);
    harness.StepFrames(3);
}

void ControlScene::TearDown()
{
    // The references are dropped before the harness stops, so the fixture holds no scene object
    // past the player's end.
    router = nullptr;
    rig = nullptr;
    canvasObject = nullptr;
    harness.Stop();
}

void ControlScene::Place(const scripting::Ref<QuarnEngine::GameObject>& object, float x, float y, float width, float height, float z, float angle)
{
    scripting::Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
    object->get_transform()->SetParent(canvasObject->get_transform());
    rect->set_sizeDelta(QuarnEngine::Vector2(width, height));
    // The anchored position counts from the middle of the canvas: x = 200 on the 400 wide screen
    // becomes 0.
    rect->set_anchoredPosition(QuarnEngine::Vector2(x - kScreenWidth / 2.0f, y - kScreenHeight / 2.0f));
    // Only z is replaced. The position is read back after the anchored one is set, so x and y are
    // kept.
    QuarnEngine::Vector3 local = object->get_transform()->get_localPosition();
    local.z = z;
    object->get_transform()->set_localPosition(local);
    if (angle != 0.0f)
        object->get_transform()->set_localRotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, angle));
}

Ruskel2::RouterPointerEvent ControlScene::Event(int32_t pointerId, float x, float y)
{
    Ruskel2::RouterPointerEvent info;
    info.pointerId = pointerId;
    info.position = QuarnEngine::Vector2(x, y);
    return info;
}
} // namespace touchtests
