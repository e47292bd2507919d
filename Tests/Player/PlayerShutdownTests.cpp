/*
 * Checks what quitting and cleaning up do to live objects, global managers and the modules' hooks.
 * PrepareQuit is tested by counting the listeners and hooks it reaches, CleanupAllObjects and
 * CleanupEngine by what is left afterwards in the object list, the manager slots, the cursor
 * registry and the stored identities. The last test records each module step with the number of
 * objects alive at that moment, while a screenshot writer is held back to show that shutdown waits
 * for it. Hooks, slots and objects are global, so the fixture restores them after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/CursorManager.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerScreenServices.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedIdentifiers.h"
#include "Tests/Support/TemporaryFolder.h"
#include "LevelTestSupport.h"
#include "SettingsTestSupport.h"

namespace
{
// The audio, network and screen quit hooks share this counter, so one call to each adds up to 3.
int g_ShutdownModuleQuits = 0;
void ShutdownNoteModuleQuit() { ++g_ShutdownModuleQuits; }

class PlayerShutdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        LevelListener::s_QuitsReceived = 0;
        g_ShutdownModuleQuits = 0;
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks.audioApplicationQuit = &ShutdownNoteModuleQuit;
        hooks.legacyNetworkQuit = &ShutdownNoteModuleQuit;
        hooks.screenManagerQuit = &ShutdownNoteModuleQuit;
        m_SavedDataFolder = ApplicationDataFolder();
    }
    void TearDown() override
    {
        // A test's screenshots go to an application folder of its own: the one before comes back, or
        // the folder above the temporary one (the system's shared one) would take what is kept beside
        // it, the vendor identifier among them.
        SetApplicationDataFolder(m_SavedDataFolder);
        GetPlayerLoopHooks() = PlayerLoopHooks();
        // The slots are emptied before the objects are destroyed, so the table holds no pointer to
        // a deleted manager.
        for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        DestroyAllLiveObjects();
    }
    // Makes a manager and puts it into its slot, which is where the shutdown code looks for it.
    // The class must derive from GameManager, as the cast is unchecked.
    static GameManager* MakeManager(int32_t classID, int32_t slot)
    {
        auto* manager = static_cast<GameManager*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(slot, manager);
        return manager;
    }
    // Asks for the base class Object, so managers, game objects and components are all counted.
    // The vector is filled as a side effect and then dropped.
    static size_t LiveObjects()
    {
        std::vector<Object*> objects;
        return FindObjectsOfClass(ClassIDs::Object, &objects, false);
    }

private:
    std::string m_SavedDataFolder;
};

TEST_F(PlayerShutdownTest, QuitIsAnnouncedOnceToEveryGameObjectAndTheModules)
{
    MakeManager(ClassIDs::PlayerSettings, kPlayerSettingsSlot);
    auto* input = static_cast<InputManager*>(MakeManager(ClassIDs::InputManager, kInputManagerSlot));
    CreateGameObject("First", "Transform", "LevelListener", nullptr);
    CreateGameObject("Second", "Transform", "LevelListener", nullptr);
    // An inactive game object hears it too.
    CreateGameObjectWithHideFlags("Asleep", false, 0, "Transform", "LevelListener", nullptr);
    EXPECT_TRUE(PrepareQuit(true));
    EXPECT_EQ(LevelListener::s_QuitsReceived, 3);
    EXPECT_EQ(g_ShutdownModuleQuits, 3);
    EXPECT_TRUE(input->ShouldQuit());
}

TEST_F(PlayerShutdownTest, QuitBeforeTheEngineStartedAnnouncesNothing)
{
    CreateGameObject("Early", "Transform", "LevelListener", nullptr);
    // No manager has been put into a slot, which is what stands for an engine that has not
    // started. The call still answers true, so the quit may go ahead, but neither the listener nor
    // the hooks hear of it.
    EXPECT_TRUE(PrepareQuit(true));
    EXPECT_EQ(LevelListener::s_QuitsReceived, 0);
    EXPECT_EQ(g_ShutdownModuleQuits, 0);
}

TEST_F(PlayerShutdownTest, CleanupDestroysEveryObjectWithTheManagersLast)
{
    MakeManager(ClassIDs::PlayerSettings, kPlayerSettingsSlot);
    MakeManager(ClassIDs::InputManager, kInputManagerSlot);
    MakeManager(ClassIDs::BuildSettings, kBuildSettingsSlot);
    CreateGameObject("Scene", "Transform", "LevelListener", nullptr);
    // A game object kept across loads goes in the second pass.
    GameObject* kept = CreateGameObject("Kept", "Transform", nullptr, nullptr);
    kept->SetHideFlags(4);
    ASSERT_GT(LiveObjects(), 0u);
    CleanupAllObjects();
    EXPECT_EQ(LiveObjects(), 0u);
    // Destroying the managers is not enough: a slot that kept its pointer would lead later code to
    // freed memory.
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        EXPECT_EQ(GetGlobalManager(slot), nullptr) << slot;
}

TEST_F(PlayerShutdownTest, CleanupEndsTheCursorRegistryWithItsRememberedCursors)
{
    const CursorTexture texture{7, 3};
    SetDefaultCursor(&texture, 1.0f, 2.0f);
    SetCursor(&texture, 0, 4.0f, 5.0f);
    // One remembered cursor here makes the 0 after the cleanup meaningful.
    ASSERT_EQ(GetRememberedCursorCount(), 1u);
    CleanupEngine();
    // Asking again makes a new, empty registry.
    EXPECT_EQ(GetRememberedCursorCount(), 0u);
    EXPECT_EQ(GetDefaultCursor().texture, 0);
    EXPECT_EQ(GetCurrentCursor().texture, 0);
    // The questions above made a registry again, so it is removed before the next test.
    DestroyCursorManager();
}

TEST_F(PlayerShutdownTest, CleanupForgetsWhichStoredObjectEachManagerWas)
{
    CreatePersistentManager();
    // The destructor runs when the test body is left, also when a failed ASSERT returns early, so
    // the persistent manager does not outlive this test.
    struct ManagerGoesAtTheEnd
    {
        ~ManagerGoesAtTheEnd() { CleanupPersistentManager(); }
    } managerGoes;
    PersistentManager& persistent = GetPersistentManager();
    // A stored object whose instance ID no object left by another test holds.
    int64_t pathID = 0;
    int32_t stored = 0;
    // Path IDs are tried from 1 upwards until one maps to an instance ID with no live object. The
    // manager below is created under exactly that ID, which therefore has to be free.
    do
        stored = persistent.PathAndPathIDToInstanceID("mainData", ++pathID);
    while (InstanceIDMapFind(stored) != nullptr);
    auto* manager = static_cast<GameManager*>(ProduceObject(ClassIDs::BuildSettings, stored, kMemBaseObject, kCreateObjectDefault));
    ASSERT_EQ(InstanceIDMapFind(stored), manager);
    manager->SetPersistent(true);
    SetGlobalManager(kBuildSettingsSlot, manager);
    CleanupAllObjects();
    GlobalIdentifier identifier;
    // The link must be gone in both directions: the old instance ID no longer leads to a stored
    // object, and the stored object is given another instance ID when it is asked for again.
    EXPECT_FALSE(persistent.InstanceIDToGlobalIdentifier(stored, identifier));
    // The stored object behind the deleted manager is a new object from now on.
    EXPECT_NE(persistent.PathAndPathIDToInstanceID("mainData", pathID), stored);
}

std::vector<std::string> g_ShutdownSteps;
// Runs parallel to g_ShutdownSteps: entry i is the number of objects alive when step i ran.
std::vector<size_t> g_ShutdownLiveObjects;
std::atomic<bool> g_ShutdownMaterialsReleased{false};
std::atomic<bool> g_ShutdownShotWritten{false};
std::mutex g_ShutdownMutex;
std::condition_variable g_ShutdownChanged;

void ShutdownNoteStep(const char* step)
{
    std::vector<Object*> objects;
    g_ShutdownSteps.push_back(step);
    g_ShutdownLiveObjects.push_back(FindObjectsOfClass(ClassIDs::Object, &objects, false));
}

// Reads back a frame of one colour.
class ShutdownScreenDevice : public NullGfxDevice
{
public:
    bool CopyDisplayToImage(int, int, int width, int height, void* pixels) override
    {
        // Four bytes per pixel, so the 2 by 2 window below needs 16 bytes at scale 1. Casting the
        // width first makes the whole product a size_t.
        std::memset(pixels, 0x40, static_cast<size_t>(width) * height * 4);
        return true;
    }
};
bool ShutdownWindow(Rectf* rect)
{
    *rect = Rectf(0, 0, 2, 2);
    return true;
}

bool g_ShutdownScreenServicesDuringObjects = false;

TEST_F(PlayerShutdownTest, CleanupRunsTheModulesStepsInOrderAndWaitsForTheScreenshotWriter)
{
    g_ShutdownSteps.clear();
    g_ShutdownLiveObjects.clear();
    g_ShutdownMaterialsReleased = false;
    g_ShutdownShotWritten = false;
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.illuminationClear = [] { ShutdownNoteStep("illumination"); };
    hooks.textReleaseCachedData = [] { ShutdownNoteStep("text"); };
    hooks.releaseTemporaryRenderTextures = [] { ShutdownNoteStep("temporary textures"); };
    hooks.releaseMaterialEngineData = [] {
        ShutdownNoteStep("materials");
        // Looked up inside the hook because the answer changes later: both services must still
        // exist at this step, yet both are gone when CleanupEngine returns.
        g_ShutdownScreenServicesDuringObjects = GetScreenManagerPtr() != nullptr && GetTemporaryRenderTexturePool() != nullptr;
        {
            // The flag is set under the mutex the writer waits with. Otherwise it could change
            // between the writer's check and its going to sleep, and the notification would be
            // missed.
            std::lock_guard<std::mutex> lock(g_ShutdownMutex);
            g_ShutdownMaterialsReleased = true;
        }
        g_ShutdownChanged.notify_all();
    };
    hooks.releaseBlitResources = [] { ShutdownNoteStep("blit resources"); };
    hooks.destroyTemporaryRenderTexturePool = [] { ShutdownNoteStep("texture pool"); };
    hooks.destroyGUIManager = [] { ShutdownNoteStep("gui"); };
    hooks.releaseBuiltinShaders = [] { ShutdownNoteStep("builtin shaders"); };

    // A screenshot still being written when the objects go: its writer holds on until then.
    TemporaryFolder folder("shutdown-shot");
    SetApplicationDataFolder(folder.Path());
    SetGfxDevice(new ShutdownScreenDevice);
    ScreenshotCameraHooks cameras;
    cameras.getWindowRect = &ShutdownWindow;
    SetScreenshotCameraHooks(cameras);
    ScreenshotGraphicsHooks graphics;
    graphics.writePNGFile = [](const ImageView&, const char*) {
        std::unique_lock<std::mutex> lock(g_ShutdownMutex);
        // Waiting with a condition also covers a flag that was set before the writer got here, in
        // which case it does not sleep.
        g_ShutdownChanged.wait(lock, [] { return g_ShutdownMaterialsReleased.load(); });
        g_ShutdownShotWritten = true;
        return true;
    };
    SetScreenshotGraphicsHooks(graphics);
    ASSERT_TRUE(RequestScreenshot("last.png", 1));
    // The writer must run beside this thread: it waits for a flag that is set during the cleanup
    // further down, so a write done inside this call would never return.
    CaptureScreenshotNow();

    MakeManager(ClassIDs::PlayerSettings, kPlayerSettingsSlot);
    CreateGameObject("Scene", "Transform", nullptr, nullptr);
    InitializeEngineGraphics();
    StartScreenServices();
    // Cleared last, so a true value afterwards can come just from the hook run by this cleanup.
    g_ShutdownScreenServicesDuringObjects = false;
    CleanupEngine();
    EXPECT_TRUE(g_ShutdownShotWritten) << "the shutdown went on while the writer still ran";
    // The screen manager and the texture pool outlive the objects and go after them.
    EXPECT_TRUE(g_ShutdownScreenServicesDuringObjects);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(GetTemporaryRenderTexturePool(), nullptr);
    EXPECT_FALSE(IsEngineGraphicsInitialized());
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);

    const std::vector<std::string> order{"illumination", "text", "temporary textures", "materials", "blit resources",
                                         "texture pool", "gui", "builtin shaders"};
    EXPECT_EQ(g_ShutdownSteps, order);
    // Guards the indexed reads below, which would go out of bounds if a step were missing.
    ASSERT_EQ(g_ShutdownLiveObjects.size(), order.size());
    // The three are the player settings, the game object and its Transform.
    EXPECT_EQ(g_ShutdownLiveObjects[0], 3u) << "nothing is destroyed before the illumination is cleared";
    EXPECT_EQ(g_ShutdownLiveObjects[1], 1u) << "only the player settings are left once the scene is gone";
    // Index 3 is the materials step: by then the managers are destroyed as well, so engine data of
    // materials is released with no object left to use it.
    EXPECT_EQ(g_ShutdownLiveObjects[3], 0u);
    // TearDown resets the loop hooks but not these two sets, so they are put back here. The writer
    // would otherwise stay installed for later tests.
    SetScreenshotCameraHooks(ScreenshotCameraHooks());
    SetScreenshotGraphicsHooks(ScreenshotGraphicsHooks());
}
}
