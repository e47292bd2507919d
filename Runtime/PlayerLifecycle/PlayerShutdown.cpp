#include "Runtime/PlayerLifecycle/PlayerShutdown.h"

#include <vector>

#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CursorManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/PlayerLifecycle/HardwareReport.h"
#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/PlayerLifecycle/PlayerScreenServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
EngineDisassemblyFunction g_EngineDisassembly = nullptr;

// A hide-flag value of 4 marks objects the scene does not own.
constexpr uint32_t kShutdownDontSaveFlag = 4;

void ShutdownCall(PlayerLoopHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

std::vector<int32_t> ShutdownInstanceIDsOfClass(int32_t classID)
{
    std::vector<Object*> objects;
    FindObjectsOfClass(classID, &objects, true);
    std::vector<int32_t> instanceIDs;
    instanceIDs.reserve(objects.size());
    for (Object* object : objects)
        instanceIDs.push_back(object->GetInstanceID());
    return instanceIDs;
}

// Holds the persistent manager's lock, when there is a manager, for one stretch of the deletions.
class ShutdownPersistentLock
{
public:
    ShutdownPersistentLock() : m_Manager(GetPersistentManagerPtr())
    {
        if (m_Manager != nullptr)
            m_Manager->Lock();
    }
    ~ShutdownPersistentLock()
    {
        if (m_Manager != nullptr)
            m_Manager->Unlock();
    }
    ShutdownPersistentLock(const ShutdownPersistentLock&) = delete;
    ShutdownPersistentLock& operator=(const ShutdownPersistentLock&) = delete;

private:
    PersistentManager* m_Manager;
};

// Objects are looked up again before each deletion: deleting one may take others along.
void ShutdownDeleteObjects(bool (*select)(Object&))
{
    for (int32_t instanceID : ShutdownInstanceIDsOfClass(ClassIDs::Object))
        if (Object* object = InstanceIDMapFind(instanceID); object != nullptr && select(*object))
            DeleteObjectInternal(object);
}
}

void SetEngineDisassembly(EngineDisassemblyFunction disassemble) { g_EngineDisassembly = disassemble; }

bool PrepareQuit(bool)
{
    if (GetPlayerSettings() == nullptr)
        return true;
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(true);
    MessagePayload data;
    SendMessageToEveryone(EngineMessages::OnApplicationQuit, data);
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.audioApplicationQuit != nullptr)
        hooks.audioApplicationQuit();
    if (hooks.legacyNetworkQuit != nullptr)
        hooks.legacyNetworkQuit();
    if (hooks.screenManagerQuit != nullptr)
        hooks.screenManagerQuit();
    StopPreloadManager();
    return true;
}

void CleanupAllObjects()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    ShutdownCall(hooks.illuminationClear);
    const std::vector<int32_t> gameObjects = ShutdownInstanceIDsOfClass(ClassIDs::GameObject);
    for (bool keptOnesToo : {false, true})
        for (int32_t instanceID : gameObjects)
            if (Object* object = InstanceIDMapFind(instanceID);
                object != nullptr && !object->IsPersistent() && (keptOnesToo || object->GetHideFlags() != kShutdownDontSaveFlag))
                DestroyObjectChecked(object, false);
    // The destroyed hierarchies' components are freed on the batch-delete thread, and their
    // destructors still reach the assets and managers deleted below (an animation's states, the 2D
    // world of a rigid body): those go only once the thread has freed everything handed to it.
    WaitForBatchDeletes();
    ShutdownCall(hooks.textReleaseCachedData);
    ShutdownCall(hooks.releaseTemporaryRenderTextures);

    // From here on objects are deleted outright, under the persistent manager's lock. It is let go
    // while this thread waits for the batch-delete thread, whose destructors may want it too.
    {
        ShutdownPersistentLock lock;
        ShutdownDeleteObjects([](Object& object) {
            return !IsDerivedFrom(object.GetClassID(), ClassIDs::GameManager) && object.GetHideFlags() != kShutdownDontSaveFlag;
        });
        ShutdownDeleteObjects([](Object& object) { return !IsDerivedFrom(object.GetClassID(), ClassIDs::GameManager); });
    }
    WaitForBatchDeletes();
    {
        ShutdownPersistentLock lock;
        PersistentManager* persistent = GetPersistentManagerPtr();
        // Slot 0, the player settings, stays to the end: other managers read it while they go. Each
        // manager's file identity goes before it does, so that nothing still asking the persistent
        // manager finds a stored object behind a deleted one.
        for (int32_t slot = kGlobalManagerSlotCount - 1; slot >= 1; --slot)
            if (GameManager* manager = GetGlobalManager(slot))
            {
                if (persistent != nullptr)
                    persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
                SetGlobalManager(slot, nullptr);
                DeleteObjectInternal(manager);
            }
        SetGlobalManager(0, nullptr);
        ShutdownDeleteObjects([](Object&) { return true; });
        ShutdownCall(hooks.releaseMaterialEngineData);
    }
    // The writer may still be encoding the last screenshot; it must end before the engine does.
    WaitForScreenshotWriter();
}

void CleanupEngineGraphics()
{
    if (!IsEngineGraphicsInitialized())
        return;
    // The shared default (the error shader's run-time shader) goes while the device that built its
    // programs still exists; then the built-in objects still alive, and the table.
    Shader::ReleaseDefaultShader();
    ShutdownCall(GetPlayerLoopHooks().releaseBuiltinShaders);
    GetDefaultResourceTable().UnloadAll();
    // The built-in textures went with the objects; the next graphics start makes a new set. The
    // global shader values start afresh too: their texture entries keep the addresses of the device's
    // built-in vectors, which go with the device.
    ForgetBuiltinTextures();
    if (GetGlobalShaderStatePtr() != nullptr)
    {
        DestroyGlobalShaderState();
        CreateGlobalShaderState();
    }
    ClearEngineGraphicsInitialized();
}

void CleanupEngine()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DrainGpuWork();
    CleanupAllObjects();
    if (g_EngineDisassembly != nullptr)
        g_EngineDisassembly();
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    ShutdownCall(hooks.releaseBlitResources);
    ShutdownCall(hooks.destroyTemporaryRenderTexturePool);
    // The pool knows its textures by instance ID, so those the objects' deletion took are passed over.
    DestroyTemporaryRenderTexturePool();
    ShutdownCall(hooks.destroyGUIManager);
    CleanupEngineGraphics();
    // The cursor registry with its remembered cursors, which name textures that are gone now.
    DestroyCursorManager();
    // The screen manager, and the player-loop slots it and the pool filled.
    StopScreenServices();
    // The graphics device is the last of the engine's singletons here: it goes while its context lives.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        SetGfxDevice(nullptr);
        delete device;
    }
}

bool PlayerShutdown(bool quitting)
{
    StorePlayerPause(2);
    if (!PrepareQuit(quitting))
    {
        StorePlayerPause(0);
        return false;
    }
    GetEngineHookTable()->playerShutdown.Invoke();
    ReleasePreloadManager();
    PrefsFlushAtEnd();
    // A start that failed before the engine's own (a data folder without mainData, a data file that
    // cannot be opened) set up none of its objects, managers or services: what stands in the object
    // table then is not this run's, but what its makers left (a test's objects made after an earlier
    // run ended, whose wrappers that run's script runtime took with it), and is theirs to free.
    if (IsEngineInitialized())
        CleanupEngine();
    ClearEngineInitialized();
    if (scripting::IsScriptRuntimeInitialized())
        ShutdownScriptRuntime();
    ShutdownTouches();
    // Workers go first, then the persistent manager with the reader.
    StopEngineServices();
    ReleaseHardwareReport();
    StopWatchingPlayerDataFolder();
    return true;
}
