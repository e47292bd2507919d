// The slots through which a lower layer of the engine calls up into a higher one are empty until their
// owners install them. Each is checked here after the player's own start-up, the way the program
// runs it: a slot that only tests fill leaves the program without the behaviour behind it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/LocationService.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/PluginMessageQueue.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "PlayerScenario.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ComponentScriptHooks.h"
#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Bindings/GameServicesBindings.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Effects/IntermediateRenderer.h"
#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/MeshCollisionShapes.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Navigation/NavAllocHooks.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Renderers/SkinningPose.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Web/WebStreamJob.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

namespace
{
// One row of the table below: a label and a check. Not each check is a plain comparison with null.
// The engine clock is handed out as a reference and so exists in any case; its row asks whether it
// is still the settable kind. The primitive services and the thread start gate must be one
// particular object or function. A row that joins several conditions passes only if all of them
// hold, so a half-filled set of hooks counts as empty.
struct WiredSlot
{
    // Printed between quotes in the child's output when the check fails, and the only clue there
    // to which slot was left empty. The labels contain spaces, and the quotes keep neighbouring
    // ones apart. They point at string literals, so nothing has to own or free them, and a new row
    // should have a label that no other row uses.
    const char* name;
    // A function and not a stored result, because the table is set up before the player has
    // started, when a value read at once would describe the slots too early. The slot is looked up
    // each time the check is called. A plain function pointer accepts only lambdas that capture
    // nothing, so a check has to reach its slot through a global or static accessor, as the rows
    // do.
    bool (*installed)();
};

// Every slot the player's start-up fills, by its owner's name for it.
const WiredSlot kWiredSlots[] = {
    {"primitive services", [] { return GetPrimitiveServices() == &GetRendererPrimitiveServices(); }},
    {"persistence hooks", [] { return GetPersistenceHooks() != nullptr; }},
    {"persistent object model", [] { return GetPersistentObjectModel() != nullptr; }},
    {"object reference hooks", [] { return GetObjectReferenceHooks().localIdentifierToInstanceID != nullptr; }},
    {"scripting wrapper hooks", [] { return GetScriptingWrapperHooks() != nullptr; }},
    {"script component hooks", [] { return GetScriptComponentHooks() != nullptr; }},
    {"component script hooks", [] { return GetComponentScriptHooks() != nullptr; }},
    {"rect transform hooks", [] { return GetRectTransformHooks() != nullptr; }},
    {"rect transform sprites", [] { return GetRectTransformSpriteQuery() != nullptr; }},
    // The time manager's clock; without one the engine reads a stopped clock of settable values.
    {"engine clock", [] { return dynamic_cast<const SettableEngineClock*>(&GetEngineClock()) == nullptr; }},
    {"script asset queries", [] { return GetScriptAssetQueries().getClass != nullptr; }},
    {"coroutine operation hooks", [] { return GetCoroutineOperationHooks() != nullptr; }},
    {"remote-call registration hook", [] { return GetRPCRegistrationHook() != nullptr; }},
    {"damaged cache file handler", [] { return GetCorruptedFileHandler() != nullptr; }},
    {"pending texture uploads", [] { return GetPendingTextureUploadsFunction() != nullptr; }},
    {"material marking", [] { return GetUnusedAssetTraceFunction(ClassIDs::Material) != nullptr; }},
    {"mesh renderer marking", [] { return GetUnusedAssetTraceFunction(ClassIDs::MeshRenderer) != nullptr; }},
    {"mesh filter marking", [] { return GetUnusedAssetTraceFunction(ClassIDs::MeshFilter) != nullptr; }},
    {"box collider marking", [] { return GetUnusedAssetTraceFunction(ClassIDs::BoxCollider) != nullptr; }},
    {"mesh collider marking", [] { return GetUnusedAssetTraceFunction(ClassIDs::MeshCollider) != nullptr; }},
    {"always-included shaders", [] { return GetPlayerLoopHooks().loadAlwaysIncludedShaders != nullptr; }},
    {"screenshot camera hooks", [] { return GetScreenshotCameraHooks().getCameras != nullptr && GetScreenshotCameraHooks().getWindowRect != nullptr; }},
    {"screenshot graphics hooks", [] { return GetScreenshotGraphicsHooks().writePNGFile != nullptr; }},
    {"screenshot scene renderer", [] { return GetScreenshotSceneRenderer() != nullptr; }},
    {"grab-pass backend", [] { return GetGrabPassBackend() != nullptr; }},
    {"temporary texture camera size", [] { return GetTemporaryTextureCameraSize() != nullptr; }},
    {"back-buffer read origin", [] { return GetBackBufferReadOrigin() != nullptr; }},
    {"sprite of a game object", [] { return GetSpriteOfGameObjectLookup() != nullptr; }},
    {"autorotation recheck", [] { return GetAutorotationRecheck() != nullptr; }},
    {"pending renderer flush", [] { return GetPendingRendererFlush() != nullptr; }},
    {"intermediate batch drawer", [] { return GetIntermediateBatchDrawer() != nullptr; }},
    {"GUI layer renderer", [] { return GetCameraGUILayerRenderer() != nullptr; }},
    {"script image filters", [] { return ScriptBehaviour::GetImageFilterHooks().addImageFilter != nullptr; }},
    {"scripts' GUI list", [] { return ScriptBehaviour::GetGUIList() != nullptr; }},
    {"legacy clip changes", [] { return AnimationClip::GetStateHook() != nullptr; }},
    {"legacy network scripts", [] { return NetworkView::GetRemoteCallInvoker() != nullptr && NetworkManager::GetInstantiateNotifier() != nullptr; }},
    {"procedural materials", [] { return Material::GetProceduralCloneRoutine() != nullptr && GetProceduralTextureReloadRoutine() != nullptr; }},
    {"pooled name strings", [] { return GetPooledNameCommonStrings() != nullptr; }},
    {"skinning pose", [] { return GetSkinningPoseCallback() != nullptr; }},
    {"mesh collision shapes", [] { return GetMeshCollisionShapeFactory() != nullptr; }},
    {"navigation allocation", [] { return GetNavAllocHooks().allocate != nullptr; }},
    {"dynamic batch kernels", [] { return GetDynamicBatchKernels().transformMeshVertices != nullptr; }},
    {"graphics resource reloaders",
     [] {
         // Taken by reference, so the three tests in the next statement read the live set of
         // reloaders, and read it once instead of calling the accessor for each member.
         const GraphicsResourceReloaders& reloaders = GetGraphicsResourceReloaders();
         // The three belong together: textures, shaders and render textures each need their own
         // way back. With the first two set and recreateAllRenderTextures null the answer is
         // false, and the report names the row as a whole, not the member that is missing. Whoever
         // looks into such a failure has to check all three.
         return reloaders.reuploadAllTextures != nullptr && reloaders.reloadAllShaders != nullptr && reloaders.recreateAllRenderTextures != nullptr;
     }},
    {"device queries", [] { return GetGfxDeviceQueries().hasDevice != nullptr; }},
    {"web requests", [] { return GetWWWFactory() != nullptr; }},
    {"web stream jobs", [] { return GetWebStreamJobFactory() != nullptr; }},
    {"display binding hooks", [] { return GetDisplayBindingHooks().isDisplayAvailable != nullptr; }},
    {"game services bridge", [] { return GetGameCenterBridge() != nullptr; }},
    {"deferred shell events", [] { return GetDeferredShellEventActions().sendMessageToAllActiveGameObjects != nullptr; }},
    {"plugin message receiver", [] { return PluginMessageQueue::GetReceiver() != nullptr; }},
    {"on-screen keyboard", [] { return GetOnScreenKeyboardProvider() != nullptr; }},
    {"shell screen backend", [] { return GetShellScreenBackend() != nullptr; }},
    {"physics", [] { return GetIPhysics() != nullptr; }},
    {"2D physics", [] { return GetIPhysics2D() != nullptr; }},
    {"audio", [] { return GetIAudio() != nullptr; }},
    {"particles", [] { return GetIParticleSystem() != nullptr; }},
    {"animation", [] { return GetIAnimation() != nullptr; }},
    {"text rendering", [] { return GetITextRendering() != nullptr; }},
    {"scene raycast", [] { return GetIRaycast() != nullptr; }},
    {"animation state network", [] { return GetIAnimationStateNetworkProvider() != nullptr; }},
    {"player loop: cameras", [] { return GetPlayerLoopHooks().renderOnscreenCameras != nullptr && GetPlayerLoopHooks().renderOffscreenCameras != nullptr; }},
    {"player loop: physics", [] { return GetPlayerLoopHooks().physicsSimulate != nullptr && GetPlayerLoopHooks().physics2DSimulate != nullptr; }},
    {"player loop: audio", [] { return GetPlayerLoopHooks().audioUpdate != nullptr && GetPlayerLoopHooks().audioSetPause != nullptr; }},
    {"player loop: canvases", [] { return GetPlayerLoopHooks().canvasRenderOverlay != nullptr; }},
    {"player loop: GUI", [] { return GetPlayerLoopHooks().guiRepaint != nullptr && GetPlayerLoopHooks().guiProcessInputEvents != nullptr; }},
    {"player loop: particles", [] { return GetPlayerLoopHooks().particlesBeginUpdate != nullptr && GetPlayerLoopHooks().legacyParticlesUpdate != nullptr; }},
    {"player loop: animators", [] { return GetPlayerLoopHooks().animatorFrameFirstPass != nullptr && GetPlayerLoopHooks().animationUpdate != nullptr; }},
    {"player loop: text meshes", [] { return GetPlayerLoopHooks().textMeshCacheTrim != nullptr; }},
    {"player loop: web streams", [] { return GetPlayerLoopHooks().integrateAllWebStreams != nullptr; }},
    {"player loop: plugin messages", [] { return GetPlayerLoopHooks().deliverPluginMessages != nullptr; }},
    {"player loop: game services", [] { return GetPlayerLoopHooks().deliverGameCenterCallback != nullptr; }},
    {"player loop: frame pacing", [] { return GetPlayerLoopHooks().vSyncCount != nullptr && GetPlayerLoopHooks().screenRefreshRate != nullptr; }},
    {"level load: keyboard", [] { return GetLevelLoadModules().hideKeyboard != nullptr; }},
    {"level load: quality level", [] { return GetLevelLoadModules().applyQualityLevel != nullptr; }},
    {"level load: temporary textures", [] { return GetLevelLoadModules().releaseUnusedTemporaryRenderTextures != nullptr; }},
    // The setting that makes chosen thread starts fail reaches the threads through it.
    {"thread start gate", [] { return GetThreadStartGate() == &EnvironmentThreadStartGate; }},
};
} // namespace

// On a window system with OpenGL ES contexts, so that the views and displays start as in the player.
TEST(StartUpWiringDeathTest, ThePlayersStartUpFillsEverySlotItsEngineCallsUpThrough)
{
    // An empty string means that the contexts this test needs can be had; other text says what is
    // missing. The probe stands before the death test, so that a machine without OpenGL ES is told
    // apart from a start-up that left slots empty. As the threadsafe style runs the test again
    // from its top in the child, the probe takes place there as well and has to give the same
    // answer.
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        // The reason lives only as long as this if statement, so it has to be used here. Going on
        // without contexts would start a graphics run that this machine cannot give, and its
        // failure would say nothing about the slots.
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    // The child is started as a new process that runs only this test, so a slot that another test
    // in this program filled earlier cannot hide one that the player's start-up leaves empty. That
    // is the point of the whole check, and it holds only if the style is set before EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The slots are read while the run is still alive, after one step, because ending it may empty
    // some again; the shell screen backend, for one, is let go with its application. The loop
    // collects all empty slots before reporting, so one run names them all. With none, the line is
    // "empty slots:." and the pattern matches. With physics and audio missing it would read "empty
    // slots: 'physics' 'audio'." and the full stop no longer follows the colon. The closing
    // "scenario: done" and code 0 show that the player also shut down in order.
    EXPECT_EXIT(
        {
            playerscenario::PrepareChild();
            playerscenario::GraphicsRun run(playerscenario::WriteBundle(nullptr, false), 2);
            run.application.Step();
            std::string empty;
            for (const WiredSlot& slot : kWiredSlots)
                if (!slot.installed())
                    empty += std::string(" '") + slot.name + "'";
            std::fprintf(stderr, "empty slots:%s.\n", empty.c_str());
            run.Finish();
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0), "empty slots:\\.\n(.*\n)*scenario: done\n");
}
