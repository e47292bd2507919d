#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

class RenderTexture;

// The camera classes over the object model as engine start-up registers them (the graphics settings'
// class start-up makes the registry), a null device and an 800 x 600 window. Everything a test made
// is destroyed afterwards, and the registry is left with empty lists.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform and an enabled camera at that depth.
    Camera& MakeCamera(float depth = 0.0f, const char* name = "Camera");
    // A render texture of that size, not created yet.
    RenderTexture& MakeRenderTexture(int width, int height);
    CameraRegistry& Registry() { return GetCameraRegistry(); }

    std::unique_ptr<NullGfxDevice> device;
};
