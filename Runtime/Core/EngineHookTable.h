#pragma once
#include "Runtime/Core/CallbackArray.h"

// Fixed points of the engine's life that other areas and optional modules attach functions to, without
// the code that owns the point knowing them. The owner of a point runs its list (Invoke); registrants add
// themselves when their manager or module is created and take themselves out when it is destroyed.
// Main thread only. The list number (the member's position, 0 to 20) is what error reports name.

class AwakeFromLoadQueue;
class Camera;
struct IndexList;
struct RendererCullData;

using EngineHookFunction = void (*)();
// The file just loaded, the queue of the objects it brought, and the load mode.
using LoadedObjectsHookFunction = void (*)(const char* path, AwakeFromLoadQueue& loadedObjects, int loadMode);
using CameraHookFunction = void (*)(Camera& camera);
// The five visible-index lists and the five renderer lists of one culling pass (arrays of five).
using CullingHookFunction = void (*)(const IndexList* visibleIndexLists, const RendererCullData* rendererLists);

struct EngineHookTable
{
    // 0: level loading, after the loaded level's objects are awake, before the time manager is reset.
    CallbackArray<EngineHookFunction> levelLoaded{0};
    // 1: reserved for the animation module and the cloud web-services manager; nothing runs it.
    CallbackArray<EngineHookFunction> scriptClassesChanged{1};
    // 2: level loading, after the previous level's objects are destroyed (the physics worlds reset).
    CallbackArray<EngineHookFunction> worldDestroyed{2};
    // 3: level and global-manager loading, before the loaded objects are woken.
    CallbackArray<LoadedObjectsHookFunction> beforeLoadedObjectsAwake{3};
    // 4: the same loads, after the loaded objects are woken.
    CallbackArray<LoadedObjectsHookFunction> afterLoadedObjectsAwake{4};
    // 5: level loading, after the load has finished, before the temporary render textures are collected.
    CallbackArray<EngineHookFunction> afterLevelLoad{5};
    CallbackArray<EngineHookFunction> unused6{6};
    // 7: engine initialisation without graphics, after the settings have loaded.
    CallbackArray<EngineHookFunction> afterSettingsLoaded{7};
    // 8: start-up, before the graphics device is created.
    CallbackArray<EngineHookFunction> beforeGfxDeviceCreated{8};
    // 9: engine graphics initialisation, after the device is set up.
    CallbackArray<EngineHookFunction> gfxInitialized{9};
    CallbackArray<EngineHookFunction> unused10{10};
    CallbackArray<EngineHookFunction> unused11{11};
    CallbackArray<EngineHookFunction> unused12{12};
    CallbackArray<EngineHookFunction> unused13{13};
    // 14: player shutdown.
    CallbackArray<EngineHookFunction> playerShutdown{14};
    CallbackArray<EngineHookFunction> unused15{15};
    // 16 and 17: registered into by the global-illumination runtime, the cloud web-services manager and
    // the sound manager; nothing runs them.
    CallbackArray<EngineHookFunction> reserved16{16};
    CallbackArray<EngineHookFunction> reserved17{17};
    // 18: Camera::Render, after the camera's culling and before its "OnPreRender" message.
    CallbackArray<CameraHookFunction> cameraPreRender{18};
    // 19: Camera::StandaloneRender (a camera rendered outside the frame's camera pass).
    CallbackArray<CameraHookFunction> cameraStandaloneRender{19};
    // 20: camera culling after the scene culling finished, and shadow-caster culling for each light.
    CallbackArray<CullingHookFunction> sceneCullingFinished{20};
};

constexpr int kEngineHookListCount = 21;

// The process's table: it exists for the whole process and starts empty. Never null.
EngineHookTable* GetEngineHookTable();
