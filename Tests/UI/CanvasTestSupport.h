#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"

// The classes every canvas test program's fixture stands on, the canvas classes over the object model
// and the tests' own, registered once per process by whichever fixture sets up first.
void EnsureCanvasTestClasses();

// The canvas classes over the object model as engine start-up registers them, a null device, and a
// screen and camera window of 800 x 600. Everything a test made is destroyed afterwards.
class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a RectTransform, below `parent` when one is given.
    GameObject& MakeRectObject(const char* name, GameObject* parent = nullptr);
    // The same with an enabled canvas of that render mode.
    UI::Canvas& MakeCanvas(const char* name, int32_t renderMode, GameObject* parent = nullptr);
    UI::CanvasGroup& AddGroup(GameObject& gameObject, float alpha, bool ignoreParentGroups = false);
    // An active game object with a Transform and an enabled camera.
    Camera& MakeCamera(const char* name = "Camera");
    void SetScreenSize(int width, int height);

    std::unique_ptr<NullGfxDevice> device;
};

Transform& TransformOf(Component& component);

// Destroys every live object, game objects as whole hierarchies first.
void DestroyUITestObjects();
