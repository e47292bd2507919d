#pragma once
// The add-on actions' tests: the standard actions' machines on the running player, with objects,
// cameras and renderers made through the script API, a screen of a chosen size, and tolerant
// comparisons of the engine's value types.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

class HarnessFakes;

namespace actiontest
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;

class AddOnActionTest : public StandardActionTest
{
protected:
    AddOnActionTest();
    ~AddOnActionTest() override;
    void SetUp() override;
    void TearDown() override;

    // The screen the player starts with, in pixels (a scale of 1), set before SetUp runs.
    void UseScreen(int width, int height)
    {
        m_ScreenWidth = width;
        m_ScreenHeight = height;
    }

    static GameObjectRef Make(const std::string& name, const QuarnEngine::Vector3& position = QuarnEngine::Vector3(0.0f, 0.0f, 0.0f),
                              const GameObjectRef& parent = nullptr);
    // A camera on a new object at the position looking along +z; tagged main camera when asked.
    static Ref<QuarnEngine::Camera> MakeCamera(const std::string& name, bool main, const QuarnEngine::Vector3& position, bool orthographic);
    // A box of the size drawn by a mesh renderer, centred on the object's position.
    static Ref<QuarnEngine::Renderer> MakeBox(const std::string& name, const QuarnEngine::Vector3& position, const QuarnEngine::Vector3& size);
    // A component of the native class added by name, as scenes add one.
    static bool AddNative(const GameObjectRef& gameObject, const char* className);

    // The debug lines and other stand-ins; made on first use.
    HarnessFakes& Fakes();

    // The test's UI canvas, made on first use: a game object "Canvas" with a RectTransform (none when
    // bare) and a Canvas.
    const GameObjectRef& UiCanvas(bool bare = false);
    // A new game object of the name with a RectTransform, under the parent or else under the canvas.
    GameObjectRef MakeUiObject(const std::string& name, const GameObjectRef& parent = nullptr, bool bareCanvas = false);

private:
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    std::unique_ptr<HarnessFakes> m_Fakes;
    GameObjectRef m_UiCanvas;
};

::testing::AssertionResult NearVector2(const QuarnEngine::Vector2& actual, const QuarnEngine::Vector2& expected, float tolerance = 1e-4f);
::testing::AssertionResult NearVector3(const QuarnEngine::Vector3& actual, const QuarnEngine::Vector3& expected, float tolerance = 1e-4f);
// Equal rotations (q and -q are one rotation).
::testing::AssertionResult SameRotation(const QuarnEngine::Quaternion& actual, const QuarnEngine::Quaternion& expected, float tolerance = 1e-4f);
} // namespace actiontest
