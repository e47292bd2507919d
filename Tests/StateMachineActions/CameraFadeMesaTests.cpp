// A screen fade drawn for real on Mesa's OpenGL ES through the player's GUI pass: the state machines'
// overlay fills the screen over the camera's clear colour, and the back buffer is read after the frame.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Camera/CameraFadeActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/StateMachine/PlovanGUI.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;

// The back buffer's size in pixels. The harness is given half of each with a scale of 2, so 32 x
// 24 points cover the same 64 x 48 pixels.
constexpr int kFadeMesaWidth = 64;
constexpr int kFadeMesaHeight = 48;

// Global because the harness takes the device maker as a plain function pointer, which cannot
// carry the fixture along. The maker fills it, and the fixture reads from it and clears it.
MesaBackBuffer g_FadeMesaBackBuffer;

GfxDevice* FadeMesaMakeDevice() { return MakeMesaDeviceWithBackBuffer(kFadeMesaWidth, kFadeMesaHeight, g_FadeMesaBackBuffer); }

// Starts a player with a single camera and no other objects, drawing into a back buffer that can
// be read, so each pixel is the camera's clear colour with the overlay blended over it.
class CameraFadeMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a usable context the test ends before the player is started, and m_Started stays
        // false so that TearDown has nothing to undo.
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        harness.SetScreen(kFadeMesaWidth / 2, kFadeMesaHeight / 2, 2.0f);
        // The maker has to be in place before Start, which creates the device.
        harness.SetGraphicsDeviceMaker(&FadeMesaMakeDevice);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Fade.scene");
            GameObject& cameraObject = scene.AddGameObject("Camera");
            SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
            auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
            // A fatal assertion only leaves the function it stands in, here the lambda, so a
            // missing camera is not used but Start itself still goes on.
            ASSERT_NE(camera, nullptr) << scene.GetError();
            camera->SetClearFlags(kCameraClearSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
        })) << harness.GetError();
        m_Started = true;
        UpdateScreenSize(kFadeMesaWidth, kFadeMesaHeight, kScreenOrientationLandscape3);
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        // The list is copied first, so disabling a component cannot disturb the loop even if it
        // changes the list.
        const std::vector<scripting::Ref<PlovanFSM>> components = PlovanFSM::AllComponents()->Items();
        for (const scripting::Ref<PlovanFSM>& component : components)
            if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_FadeMesaBackBuffer.color != nullptr)
        {
            // The surfaces go while the device still exists, and the device is turned back to its
            // own targets first so that it does not keep drawing into destroyed ones.
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_FadeMesaBackBuffer.color);
            device->DestroyTargetSurface(g_FadeMesaBackBuffer.depth);
        }
        g_FadeMesaBackBuffer.color = g_FadeMesaBackBuffer.depth = nullptr;
        harness.Stop();
        // The overlay's class state outlives the player and is reset last, once nothing is left
        // that could use it.
        PlovanGUI::ResetClassState();
    }
    std::vector<ColorRGBA32> ReadPixels() { return ReadMesaBackBuffer(g_FadeMesaBackBuffer, kFadeMesaWidth, kFadeMesaHeight); }

    SceneHarness harness;

private:
    // Members are destroyed in reverse order, so this context goes before the harness does. The
    // player is therefore stopped in TearDown, while the context is still open.
    MesaContextScope m_Mesa;
    bool m_Started = false;
};

std::string FadeMesaDescribe(const ColorRGBA32& p)
{
    return std::to_string(p.r) + "/" + std::to_string(p.g) + "/" + std::to_string(p.b);
}
} // namespace

// Half-way through a fade to black the whole screen shows the clear colour at half brightness.
TEST_F(CameraFadeMesa, AFadeToBlackHalfWayThroughShowsTheSceneAtHalfBrightness)
{
    // Three frames run before the fade exists, so its time starts in a player that is already
    // drawing.
    harness.SetFrameTime(0.1);
    harness.StepFrames(3);
    // The overlay does the drawing of fades, so it has to exist before the frames that should show
    // one.
    PlovanGUI::Instance();
    scripting::Ref<FadeToColor> fade = scripting::MakeRef<FadeToColor>();
    fade->RestoreDefaults();
    scripting::Ref<FsmInstance> machine = fsmtest::MakeMachine("Fade", {{"Fading", {fade}, {}}});
    scripting::Ref<PlovanFSM> component = QuarnEngine::GameObject::New("Fader")->AddComponent<PlovanFSM>();
    // The machine is attached and initialised before it is enabled and started, and the fade
    // counts its time from that start.
    component->SetMachine(machine);
    component->InitMachine();
    machine->OnEnable();
    machine->Start();
    // Five frames of 0.1 s are half of the restored 1 s, so black covers the scene with an alpha
    // of 0.5. If that is not so, the pixels mean nothing and the test stops.
    harness.StepFrames(5);
    ASSERT_NEAR(fade->GetDrawnColor().a, 0.5f, 1e-4f);

    const std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), size_t(kFadeMesaWidth) * kFadeMesaHeight);
    // The first and last pixels are opposite corners. The middle one is 1536 + 32 = 1568, which is
    // row 24, column 32, so a fade that covers only part of the screen is noticed.
    for (const size_t i : {size_t(0), pixels.size() / 2 + kFadeMesaWidth / 2, pixels.size() - 1})
    {
        // The clear colour 0.8, 0.6, 0.4 is 204, 153, 102 in bytes, and half of that is 102, about
        // 77, and 51. The margin of 3 allows for rounding in blending and conversion.
        const ColorRGBA32 p = pixels[i];
        EXPECT_TRUE(std::abs(p.r - 102) <= 3 && std::abs(p.g - 77) <= 3 && std::abs(p.b - 51) <= 3) << i << ": " << FadeMesaDescribe(p);
    }
}
