#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Tests/Harness/SceneHarness.h"
#include "TouchControlsTestSupport.h"

namespace touchtests
{
// An overlay canvas of 400 x 300 carrying the rig, a graphic raycaster, the router and its surface, on
// a settable clock of 1/16 s per frame (exact in binary, so that delays and fades land on whole frames).
// Screen pixels equal world units (the screen's 254 dpi make 100 pixels a centimetre), and a control
// placed at (x, y) is centred on that screen point. Fingers are pointer events handed to the router
// between frames.
class ControlScene : public ::testing::Test
{
protected:
    static constexpr int kScreenWidth = 400;
    static constexpr int kScreenHeight = 300;
    static constexpr float kFrame = 1.0f / 16.0f;

    void SetUp() override;
    void TearDown() override;

    // A child of the canvas with a rect transform of the given size, at depth z and turned by angle
    // degrees about the view axis, carrying a T.
    template<class T>
    scripting::Ref<T> Add(const std::string& name, float x, float y, float width, float height, float z = 0.0f, float angle = 0.0f)
    {
        scripting::Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        Place(object, x, y, width, height, z, angle);
        scripting::Ref<T> control = object->AddComponent<T>();
        EXPECT_TRUE(control);
        return control;
    }
    void Place(const scripting::Ref<QuarnEngine::GameObject>& object, float x, float y, float width, float height, float z, float angle);

    static Ruskel2::RouterPointerEvent Event(int32_t pointerId, float x, float y);
    void Down(int32_t id, float x, float y) { router->OnPointerDown(Event(id, x, y)); }
    void Move(int32_t id, float x, float y) { router->OnPointerMove(Event(id, x, y)); }
    void Up(int32_t id, float x, float y) { router->OnPointerUp(Event(id, x, y)); }
    void Frames(int count) { harness.StepFrames(count); }

    SceneHarness harness;
    ScopedFrameTime clock{kFrame};
    scripting::Ref<QuarnEngine::GameObject> canvasObject;
    scripting::Ref<Ruskel2::InputRig> rig;
    scripting::Ref<Ruskel2::TouchControlRouter> router;
};
} // namespace touchtests
