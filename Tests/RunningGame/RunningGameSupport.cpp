/*
 * Runs the demo level inside a GoogleTest fixture and gives tests ways to look at it: objects by
 * name, pixels, and screen rectangles. SetUp opens a Mesa context, points the preferences at a
 * temporary file and starts the player; TearDown undoes this in reverse. The device maker and the
 * fixture share the file-level back buffer and its size, so the size is written before a start and
 * the surfaces are released before the next one. The free functions below the fixture compare
 * colours and rectangles, and read the loaded scene at the moment they are called.
 */
#include "RunningGameSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"

namespace runninggame
{
namespace
{
// Handed to the device maker at each start, read by ReadPixels and emptied by StopLevel. There is
// one for the whole process, so one run must be stopped before another starts.
MesaBackBuffer g_RunningGameBackBuffer;
// The back buffer's size for the next device: the device maker takes no arguments.
int g_RunningGameDeviceWidth = 1136;
int g_RunningGameDeviceHeight = 640;

GfxDevice* RunningGameMakeDevice()
{
    return MakeMesaDeviceWithBackBuffer(g_RunningGameDeviceWidth, g_RunningGameDeviceHeight, g_RunningGameBackBuffer);
}
} // namespace

void RunningGameTest::SetUp()
{
    if (!mesa.Open())
    {
        QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
    }
    // The profiles the level flow keeps go to a file of the test's own.
    m_PreviousPrefsPath = DefaultsStore::StandardPath();
    // The path changes before the delete; the other way round, PrefsDeleteAll would clear the
    // store that was in use before the test.
    DefaultsStore::SetStandardPath(PrefsPath());
    PrefsDeleteAll();
    StartLevel();
}

void RunningGameTest::TearDown()
{
    StopLevel();
    // GoogleTest calls TearDown even when SetUp ended early. The saved path is then still empty,
    // and the store, which was never redirected, is left alone.
    if (!m_PreviousPrefsPath.empty())
    {
        PrefsDeleteAll();
        DefaultsStore::SetStandardPath(m_PreviousPrefsPath);
    }
}

void RunningGameTest::RestartLevel()
{
    // Stopping first releases the old surfaces while the shared back buffer still points at them.
    // m_DataFolder repeats whichever folder the last start used, also one a test chose itself.
    StopLevel();
    StartLevelFrom(m_DataFolder);
}

void RunningGameTest::StartLevelFrom(const std::string& dataFolder)
{
    m_DataFolder = dataFolder;
    const PlayerScreen screen = ScreenToPlay();
    // Points become pixels, 568 x 2.0 = 1136 by default. Rounding keeps a fractional scale from
    // losing a pixel to truncation.
    m_PixelWidth = static_cast<int>(std::lround(screen.width * screen.scale));
    m_PixelHeight = static_cast<int>(std::lround(screen.height * screen.scale));
    g_RunningGameDeviceWidth = m_PixelWidth;
    g_RunningGameDeviceHeight = m_PixelHeight;
    harness.SetScreen(screen.width, screen.height, screen.scale, kScreenDpi);
    harness.SetGraphicsDeviceMaker(&RunningGameMakeDevice);
    harness.SetFrameTime(kFrameTime);
    ExpectSelectionScreenDotErrors(harness);
    // A failed ASSERT leaves only this function, so a caller with more to do has to check
    // HasFatalFailure.
    ASSERT_TRUE(harness.StartFromDataFolder(dataFolder)) << harness.GetError();
    // The view lays itself out over the window, as the shell's view controller has it in the player.
    int width = 0, height = 0;
    harness.Backend().DrawableSize(&width, &height);
    ASSERT_EQ(width, m_PixelWidth);
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height),
                     width >= height ? kScreenOrientationLandscape3 : kScreenOrientationPortrait);
    // A test that stays on the selection screen begins here, before any frame has been stepped by
    // this function.
    if (!StartsOnDemoLevel())
        return;
    ASSERT_TRUE(EnterDemoLevel(harness)) << harness.Log().Printed();
}

void ExpectSelectionScreenDotErrors(SceneHarness& harness) { harness.Log().ExpectError(PelLevelManager::PelTexts::kSpriteWithoutPanel); }

bool EnterDemoLevel(SceneHarness& harness)
{
    // One frame of the selection screen, then the level API's load, as a player's choice makes it: the
    // loading scene first, which loads the level in the background.
    harness.StepFrame();
    PelLevelManager::PelLevel::LoadLevelByName(DemoSelectLayout::kDemoLevelName);
    // The name is checked before each step, so no extra frame runs once the level is in. The
    // return reads it again, so a load finishing on the very last frame still counts.
    for (int frame = 0; frame < kMostLoadingFrames && QuarnEngine::Application::get_loadedLevelName() != DemoSelectLayout::kDemoLevelScene; ++frame)
        harness.StepFrame();
    return QuarnEngine::Application::get_loadedLevelName() == DemoSelectLayout::kDemoLevelScene;
}

void RunningGameTest::StopLevel()
{
    // Either can be null when a start failed early; then there are no surfaces to give back.
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_RunningGameBackBuffer.color != nullptr)
    {
        // The device goes back to its own targets before the surfaces are destroyed, so it is not
        // left drawing into them. All of this needs the device, hence it comes before
        // harness.Stop.
        device->RestoreBackBufferTargets();
        device->DestroyTargetSurface(g_RunningGameBackBuffer.color);
        device->DestroyTargetSurface(g_RunningGameBackBuffer.depth);
    }
    // With the pointers cleared, a second StopLevel, as in TearDown after a failed restart, does
    // not destroy the surfaces twice.
    g_RunningGameBackBuffer.color = g_RunningGameBackBuffer.depth = nullptr;
    harness.Stop();
}

std::vector<ColorRGBA32> RunningGameTest::ReadPixels()
{
    return ReadMesaBackBuffer(g_RunningGameBackBuffer, m_PixelWidth, m_PixelHeight);
}

bool RunningGameTest::ScreenPixelOf(const Vector3f& world, int& x, int& y)
{
    ::GameObject* holder = SceneHarness::FindGameObject(DemoLevelLayout::kCameraName);
    auto* camera = holder != nullptr ? dynamic_cast<Camera*>(holder->FindComponentOfClass(ClassIDs::Camera)) : nullptr;
    if (camera == nullptr)
        return false;
    bool ok = false;
    const Vector3f screen = camera->WorldToScreenPoint(world, &ok);
    // floor, not a bare cast: -0.4 becomes -1 and is rejected below, where a cast would give
    // column 0. Without a camera x and y stay untouched, but for an off-screen point they are
    // still written.
    x = static_cast<int>(std::floor(screen.x));
    y = static_cast<int>(std::floor(screen.y));
    return ok && x >= 0 && y >= 0 && x < m_PixelWidth && y < m_PixelHeight;
}

scripting::Ref<QuarnEngine::GameObject> RunningGameTest::Object(const std::string& name)
{
    return QuarnEngine::GameObject::Find(name);
}

scripting::Ref<Quarn::StateMachine::PlovanFSM> RunningGameTest::Machine(const std::string& objectName, const std::string& machineName)
{
    scripting::Ref<QuarnEngine::GameObject> owner = Object(objectName);
    if (!owner)
        return nullptr;
    const auto machines = owner->GetComponents<Quarn::StateMachine::PlovanFSM>();
    // An object may carry several machines; the first with the name wins.
    for (const scripting::Ref<Quarn::StateMachine::PlovanFSM>& machine : *machines)
        if (machine && machine->GetMachineName() == machineName)
            return machine;
    return nullptr;
}

std::string RunningGameTest::StateOf(const std::string& objectName, const std::string& machineName)
{
    scripting::Ref<Quarn::StateMachine::PlovanFSM> machine = Machine(objectName, machineName);
    return machine ? machine->GetActiveStateName() : std::string("(no machine)");
}

scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> RunningGameTest::Tree(const std::string& objectName)
{
    scripting::Ref<QuarnEngine::GameObject> owner = Object(objectName);
    return owner ? owner->GetComponent<Quarn::BehaviourTree::TreeOwnerBehavior>() : nullptr;
}

scripting::Ref<Wobblix::WobblixBody> RunningGameTest::PlayerBody()
{
    scripting::Ref<QuarnEngine::GameObject> player = Object(DemoLevelLayout::kPlayerName);
    return player ? player->GetComponent<Wobblix::WobblixBody>() : nullptr;
}

Vector3f RunningGameTest::PlayerPosition()
{
    scripting::Ref<Wobblix::WobblixBody> body = PlayerBody();
    // NaN rather than zeros, which could pass for a real place; every ordered comparison with NaN
    // is false.
    if (!body || !body->get_centralPoint())
        return Vector3f(NAN, NAN, NAN);
    const QuarnEngine::Vector3 p = body->get_centralPoint()->get_transform()->get_position();
    return Vector3f(p.x, p.y, p.z);
}

bool SameColor(ColorRGBA32 actual, ColorRGBA32 expected, int tolerance)
{
    // The channels widen to int before subtracting, so 10 - 12 is -2 and not a wrapped value.
    // Alpha is not compared.
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

bool ShowsImage(ColorRGBA32 pixel, DemoImage image, int tolerance)
{
    const std::vector<uint8_t> texels = DrawDemoImage(image);
    const ColorRGBA32 back = DemoLevelLayout::kBackgroundColor;
    for (size_t i = 0; i + 3 < texels.size(); i += 4)
    {
        const float a = texels[i + 3] / 255.0f;
        // Mostly transparent texels would mix to nearly the background, and bare background would
        // then count as the image. Alpha 127 is skipped, 128 is kept.
        if (a < 0.5f)
            continue;
        // With alpha 153 (0.6), 200 over 100 gives 120 + 40 = 160.
        auto mix = [a](uint8_t over, uint8_t under) { return static_cast<uint8_t>(std::lround(over * a + under * (1.0f - a))); };
        if (SameColor(pixel, ColorRGBA32{mix(texels[i], back.r), mix(texels[i + 1], back.g), mix(texels[i + 2], back.b), 255}, tolerance))
            return true;
    }
    return false;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    // Strict comparisons: rectangles that only share an edge do not overlap. The all-zero
    // rectangle of a missing object therefore overlaps nothing whose left and bottom are zero or
    // more.
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string Describe(const ScreenRect& rect)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%.1f..%.1f by %.1f..%.1f", rect.left, rect.right, rect.bottom, rect.top);
    return text;
}

ScreenRect ScreenRectOf(const std::string& objectName)
{
    scripting::Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::Find(objectName);
    scripting::Ref<QuarnEngine::RectTransform> rect = object ? object->GetComponent<QuarnEngine::RectTransform>() : nullptr;
    if (!rect)
        return {0, 0, 0, 0};
    auto corners = QuarnEngine::RectTransform::CornerArray::New(4);
    rect->FillWorldCorners(corners);
    // Corner 0 supplies left and bottom, the diagonally opposite corner 2 right and top.
    return {(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
}

std::vector<Cover> LevelCovers()
{
    using Wobblix::WobblixDemoController;
    // A missing object stays in the list under its name, with an all-zero rectangle.
    std::vector<Cover> covers = {{"the float button", ScreenRectOf(DemoLevelLayout::kButtonName)},
                                 {"the energy bar", ScreenRectOf(DemoLevelLayout::kEnergyBarName)},
                                 {"the score", ScreenRectOf(DemoLevelLayout::kScoreName)}};
    // In GUI pixels from the top left.
    const float top = static_cast<float>(QuarnEngine::Screen::get_height()) - WobblixDemoController::kButtonY;
    covers.push_back({"the reference-points button",
                      {WobblixDemoController::kButtonX, top - WobblixDemoController::kButtonHeight,
                       WobblixDemoController::kButtonX + WobblixDemoController::kButtonWidth, top}});
    return covers;
}

std::string Describe(ColorRGBA32 color)
{
    char text[32];
    std::snprintf(text, sizeof(text), "(%d,%d,%d)", color.r, color.g, color.b);
    return text;
}
} // namespace runninggame
