// The task-status GUI in the headless player, drawn for real on Mesa's OpenGL ES: a scene's watcher
// component, found by its class name, draws in the player's GUI pass a box over the object whose
// tree runs, and nothing while no behavior manager exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace GameGUIScenes
{
// Runs for ever.
class GameGUIPatrol : public Quarn::BehaviourTree::TreeAction
{
public:
    Quarn::BehaviourTree::TaskStatus Step() override { return Quarn::BehaviourTree::TaskStatus::Running; }
};
} // namespace GameGUIScenes

SCRIPT_REGISTER_CLASS(GameGUIScenes::GameGUIPatrol, "GameGUIScenes.dll", "GameGUIScenes", "GameGUIPatrol")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
}

namespace GameGUISceneTests
{
using namespace Quarn::BehaviourTree;
using scripting::Ref;

constexpr int kWidth = 200;
constexpr int kHeight = 120;
constexpr uint16_t kMainCameraTag = 5;
// An orthographic camera 5 units high each way over 120 pixels: 12 pixels a unit. The guard at
// (-4, 3) is seen at GUI pixel (52, 24), counted from the top left.
constexpr float kGuardX = -4.0f;
constexpr float kGuardY = 3.0f;
constexpr float kGuardGuiX = 52.0f;
constexpr float kGuardGuiY = 24.0f;

MesaBackBuffer g_GameGUIBackBuffer;

GfxDevice* GameGUIMakeDevice()
{
    return MakeMesaDeviceWithBackBuffer(kWidth, kHeight, g_GameGUIBackBuffer);
}

// The drawn area: every pixel that is not the camera's background, in GUI pixels.
struct GameGUIDrawn
{
    int left = kWidth, right = -1, top = kHeight, bottom = -1, count = 0, ink = 0;
};

class GameGUIScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        harness.SetScreen(kWidth / 2, kHeight / 2, 2.0f);
        harness.SetGraphicsDeviceMaker(&GameGUIMakeDevice);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Watch.scene");
            GameObject& cameraObject = scene.AddGameObject("Camera", nullptr, true, 0, kMainCameraTag);
            SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
            auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
            ASSERT_NE(camera, nullptr) << scene.GetError();
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(5.0f);
            camera->SetClearFlags(kCameraClearSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));
            // The guard's tree owner, which does not start by itself.
            GameObject& guard = scene.AddGameObject("Guard");
            SceneWriter::TransformOf(guard).SetLocalPosition(Vector3f(kGuardX, kGuardY, 0.0f));
            Component* tree =
                scene.AddScript(guard, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace, "TreeOwnerBehavior");
            ASSERT_NE(tree, nullptr) << scene.GetError();
            EXPECT_TRUE(scene.SetScriptField(*tree, "StartOnEnable", scripting::Value(false))) << scene.GetError();
            EXPECT_NE(scene.AddScript(scene.AddGameObject("Watcher"), TreeStoredNames::kRuntimeLibrary.assembly,
                                      TreeStoredNames::kRuntimeLibrary.nameSpace, "BehaviorGameGUI"),
                      nullptr)
                << scene.GetError();
        })) << harness.GetError();
        m_Started = true;
        // The view lays itself out over the window, as the shell's view controller has it in the player.
        UpdateScreenSize(kWidth, kHeight, kScreenOrientationLandscape3);
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        ReleaseMesaBackBuffer(g_GameGUIBackBuffer);
        harness.Stop();
    }

    // The tree owner the scene gave the guard.
    static Ref<TreeOwnerBehavior> GuardTree()
    {
        ::GameObject* native = SceneHarness::FindGameObject("Guard");
        auto* wrapper = native != nullptr ? dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)) : nullptr;
        return wrapper != nullptr ? wrapper->GetComponent<TreeOwnerBehavior>() : nullptr;
    }

    // What the last frame drew over the background.
    static GameGUIDrawn Drawn()
    {
        const std::vector<ColorRGBA32> pixels = ReadMesaBackBuffer(g_GameGUIBackBuffer, kWidth, kHeight);
        GameGUIDrawn drawn;
        if (pixels.size() != size_t(kWidth) * kHeight)
            return drawn;
        const ColorRGBA32 background = pixels[0];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                // Rows from the bottom; GUI rows from the top.
                const ColorRGBA32& p = pixels[size_t((kHeight - 1 - y) * kWidth + x)];
                if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) <= 6)
                    continue;
                ++drawn.count;
                drawn.ink += p.r > 150 && p.g > 150 && p.b > 150 ? 1 : 0;
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, x);
                drawn.top = std::min(drawn.top, y);
                drawn.bottom = std::max(drawn.bottom, y);
            }
        return drawn;
    }

    SceneHarness harness;

private:
    MesaContextScope m_Mesa;
    bool m_Started = false;
};

// Before the tree starts no manager exists and nothing is drawn; once starting it made one, the next
// GUI pass draws the box centred under the guard's point, its top half its height below that point,
// with the task's name in it.
TEST_F(GameGUIScene, TheBoxOverARunningTreesOwnerAppearsOnceAManagerExists)
{
    Ref<TreeOwnerBehavior> guard = GuardTree();
    ASSERT_NE(guard, nullptr);
    EXPECT_FALSE(guard->GetStartOnEnable()) << "as stored";
    harness.StepFrames(3);
    EXPECT_EQ(BehaviorManager::Instance(), nullptr);
    EXPECT_EQ(Drawn().count, 0) << "nothing before a manager exists";

    Ref<GameGUIScenes::GameGUIPatrol> patrol = scripting::MakeRef<GameGUIScenes::GameGUIPatrol>();
    patrol->SetDisplayName("Patrol");
    guard->GetSource()->SetTasks(nullptr, patrol, nullptr);
    guard->GetSource()->SetHasLoaded(true);
    guard->StartTree();
    ASSERT_NE(BehaviorManager::Instance(), nullptr);
    ASSERT_TRUE(BehaviorManager::Instance()->IsTreeRunning(guard.Get()));
    harness.StepFrames(2);

    const GameGUIDrawn drawn = Drawn();
    ASSERT_GT(drawn.count, 0) << "the box is drawn";
    const float height = static_cast<float>(drawn.bottom - drawn.top + 1);
    EXPECT_NEAR((drawn.left + drawn.right + 1) * 0.5f, kGuardGuiX, 1.5f) << drawn.left << ".." << drawn.right;
    EXPECT_NEAR(static_cast<float>(drawn.top), kGuardGuiY + height * 0.5f, 1.5f) << drawn.top << ".." << drawn.bottom;
    EXPECT_LT(drawn.bottom, kHeight / 2 + 20) << "over the guard in the upper half, not at its mirror image in the lower";
    EXPECT_GT(drawn.ink, 10) << "the task's name";

    // A stopped tree is no longer shown.
    guard->StopTree(false);
    harness.StepFrames(2);
    EXPECT_EQ(Drawn().count, 0);
}
} // namespace GameGUISceneTests
