#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerScreenServices.h"

#include "Platform/Shell/LocationService.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/PlayerLifecycle/HardwareReport.h"
#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"
#include "Runtime/PlayerLifecycle/PlayerFailureStop.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/PlayerLifecycle/PluginMessageDelivery.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/BuiltinTimeValues.h"
#include "Runtime/Shaders/GraphicsCapsError.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Web/WebStreamDecompression.h"

const char* const kPlayerEngineVersion = "5.1.2p3 (65486b59c7a9)";

namespace
{
EngineAssemblyFunction g_EngineAssembly = nullptr;
bool g_EngineAssembled = false;
bool g_EngineGraphicsInitialized = false;
// InitializeEngine ran since the last shutdown: the engine's services and objects are this start's.
bool g_EngineInitialized = false;
}

void InitFromCommandLine(int argc, const char* const* argv)
{
    if (!IsEngineCoreStarted())
        StartEngineCore(argc, argv);
}

void ProcessTeardown()
{
    if (IsEngineCoreStarted())
        StopEngineCore();
}

void SetEngineAssembly(EngineAssemblyFunction assemble) { g_EngineAssembly = assemble; }

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundleFolder)
{
    // Only nothing at the name is no mainData. One that is there but cannot be opened (no read
    // permission, in it or on the way to it, or a folder in its place) is told with the file layer's
    // reason: nothing of it is read, so nothing of it can read as damage. A file in the data folder's
    // place holds no mainData either, but what is wrong is the folder.
    const std::string dataPath = ToAbsolutePath(dataFolder);
    const std::string mainData = JoinPath(dataPath, "mainData");
    const FileReadFailure unopened = FileOpenFailure(mainData);
    if (unopened.missing && FileExists(dataPath))
    {
        LogPrintf("The player's data folder '%s' is not a folder\n", EscapeStoredText(dataPath).c_str());
        return false;
    }
    if (unopened.missing)
    {
        LogPrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    if (!unopened.reason.empty())
    {
        LogPrintf("The player's data file '%s' %s\n", EscapeStoredText(mainData).c_str(), unopened.reason.c_str());
        return false;
    }
    if (GetPersistentManagerPtr() == nullptr)
        CreatePersistentManager();
    SetCurrentDirectory(dataFolder);
    PersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap("library/quarn default resources", JoinPath(bundleFolder, "Data/quarn default resources"));
    // The second built-in file is known under its lower-cased name.
    std::string builtinExtra = "Resources/quarn_builtin_extra";
    LowercaseInPlace(builtinExtra);
    persistent.SetPathRemap(builtinExtra, "Resources/quarn_builtin_extra");
    if (!InitializeEngine())
    {
        LogPrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // From here on an object of the bundle's data that cannot be read stops the player.
    ClearPlayerFailureStop();
    WatchPlayerDataFolder(dataFolder);
    const std::string error = PreloadGlobalManagers("mainData");
    if (!error.empty())
    {
        // What the reader found wrong with the file, when it could not open it, then the managers' line.
        const std::string damage = DescribeDamagedPlayerDataFile(JoinPath(ToAbsolutePath(dataFolder), "mainData"), 0);
        if (!damage.empty())
            LogPrintf("%s\n", damage.c_str());
        LogPrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    // The levels' files are opened once now, so that a damaged or missing one is told before anything
    // starts instead of leaving the player waiting on a level that never loads.
    CheckPlayerLevelFiles(dataFolder);
    GetEngineHookTable()->afterSettingsLoaded.Invoke();
    return true;
}

bool InitializeEngine()
{
    if (g_EngineAssembly == nullptr)
    {
        ErrorString("The engine cannot start: the program installed no engine assembly");
        return false;
    }
    g_EngineInitialized = true;
    if (!IsBatchDeleteThreadRunning())
        StartBatchDeleteThread();
    StartEngineServices();
    // The class and module lists register once per process.
    if (!g_EngineAssembled)
    {
        g_EngineAssembled = true;
        g_EngineAssembly();
    }
    FillGlobalManagerClassIDs();
    // The immediate-mode GUI's dispatcher and state, when the program has the GUI.
    if (PlayerLoopHooks::Hook createGUI = GetPlayerLoopHooks().createGUIManager)
        createGUI();
    // The temporary render-texture pool, then the platform's screen manager.
    StartScreenServices();
    // Downloads that are web streams unpack while they download; the frame publishes their levels.
    InstallWebStreamDecompression();
    GetPlayerLoopHooks().integrateAllWebStreams = &IntegrateAllWebStreams;
    SetScreenshotSceneRenderer(&PlayerRenderScreenshotScene);
    // The shell's deferred notices ("OnApplicationPause") reach the scripts from here on.
    InstallShellEventBroadcast();
    // Messages plugins send to script objects arrive once per frame from here on.
    InstallPluginMessageDelivery();
    // Compass headings turn with the content as the motion sensors' readings do.
    SetLocationContentOrientationQuery(&GetMotionContentOrientation);
    return true;
}

bool InitializeEngineGraphics()
{
    if (g_EngineGraphicsInitialized)
        return true;
    LogPrintf("Initialize engine version: %s\n", kPlayerEngineVersion);
    // The built-in resource table, then the two shaders any draw may need: the error shader, whose
    // run-time shader stands in for every shader that cannot run, and the clear shader. Graphics
    // shut-down empties the table; a later start fills it again.
    DefaultResourceTable& builtins = GetDefaultResourceTable();
    if (builtins.GetEntries().empty())
        builtins.RegisterBuiltins();
    GetErrorShader();
    GetClearShader();
    if (PlayerLoopHooks::Hook loadShaders = GetPlayerLoopHooks().loadAlwaysIncludedShaders)
        loadShaders();
    // Nothing is drawn into a render texture before the first frame: the back buffer is the target.
    RenderTexture::SetActive(nullptr);
    g_EngineGraphicsInitialized = true;
    GetEngineHookTable()->gfxInitialized.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized() { return g_EngineGraphicsInitialized; }
void ClearEngineGraphicsInitialized() { g_EngineGraphicsInitialized = false; }
bool IsEngineInitialized() { return g_EngineInitialized; }
void ClearEngineInitialized() { g_EngineInitialized = false; }

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        LogPrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string unsupported = GetGraphicsCapsError(GetGraphicsCaps());
    if (!unsupported.empty())
    {
        LogPrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        return false;
    }
    SendHardwareReport(GetHardwareReportHolder());
    // The instance-ID floors rise inside the load, once the whole table is in place.
    const std::string error = PlayerLoadGlobalManagers("mainData");
    if (!error.empty())
    {
        LogPrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    SetBuiltinTimeValues(-1.0f);
    return true;
}

void LoadFirstScene()
{
    ResetCurrentLevel(0);
    if (TimeManager* time = GetTimeManager())
        time->ResetTime(true);
    LoadSceneOperation* operation = CreateLoadSceneOperation("mainData", "sharedassets0.assets", 0, kLoadMainData, true);
    GetPreloadManager().CompleteAllOperations();
    if (operation != nullptr)
        operation->Release();
}

void PlayerStartFirstScene()
{
    // The scene-manager slots are filled (missing managers made from code) before the scene loads.
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        CollectManagersAfterSceneLoad(queue);
    }
    LoadFirstScene();
    // A scene whose data was found damaged while it loaded stays unwoken, and no script starts on it.
    if (IsPlayerDataDamaged())
        return;
    if (RuntimeInitializeOnLoadManager* methods = GetRuntimeInitializeOnLoadManager())
        methods->ExecuteMethods();
}
