#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelDelayedActions.h"

namespace scripting
{
class ScriptProperty;
}

namespace PelLevelManager
{
enum class PelLoadingMode : int32_t
{
    Synchronous = 0,
    Asynchronous = 1,
};

enum class PelWhenLoaded : int32_t
{
    Immediately = 0,
    AfterDelay = 1,
    OnInput = 2,
};

enum class PelLoadingState : int32_t
{
    Waiting = 0,
    Loading = 1,
    Loaded = 2,
};

using PelLoadingObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;
using PelLoadingNameList = scripting::List<std::string>;

#define PEL_PERSISTENT_LOADING_SCREEN_FIELDS(FIELD)                                                       \
    FIELD(public, bool, testMode, false)                                                                  \
    FIELD(public, std::string, testLevelName, )                                                           \
    FIELD(public, PelLoadingMode, loadingMode, PelLoadingMode::Synchronous)                               \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, progressBar, )                                 \
    FIELD(public, bool, smoothProgress, true)                                                             \
    FIELD(public, float, smoothSpeed, 0.4f)                                                               \
    FIELD(public, float, startDelay, 2.0f)                                                                \
    FIELD(public, PelWhenLoaded, whenLoaded, PelWhenLoaded::Immediately)                                  \
    FIELD(public, bool, restoreTimeScale, true)                                                           \
    FIELD(public, float, waitTime, 3.0f)                                                                  \
    FIELD(public, bool, waitForFullBar, false)                                                            \
    FIELD(public, scripting::Ref<PelLoadingObjectList>, showWhenLoaded, PelLoadingObjectList::New())      \
    FIELD(public, scripting::Ref<PelLoadingObjectList>, hideWhenLoaded, PelLoadingObjectList::New())      \
    FIELD(public, scripting::Ref<PelLoadingNameList>, keepObjectNames, PelLoadingNameList::New())         \
    FIELD(public, scripting::Ref<PelMessageTarget>, onLoaded, scripting::MakeRef<PelMessageTarget>())     \
    FIELD(public, scripting::Ref<PelMessageTarget>, onFinished, scripting::MakeRef<PelMessageTarget>())

// The screen of a loading scene in an extension: after a short real-time delay it continues the
// extension (normally into the level), shows the progress on a bar object, and then hands over at
// once or keeps its scene's root objects alive across the load until a delay has passed or the
// player touches the screen, freezing game time meanwhile. Started directly with testMode on, it
// simulates the load with scripted progress. All its timing is real time.
//
// The bar object's value is a PelSprite's fill, or the float property of one of two bar component
// types (found by name). A bar object without either is reported once and counts as full for
// waitForFullBar. The screen finishes once and is idle after that. A stored mode or state outside its
// values raises once where it is examined; the screen stays where it is.
class PelPersistentLoadingScreen final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelPersistentLoadingScreen, PEL_PERSISTENT_LOADING_SCREEN_FIELDS);
    using LoadingMode = PelLoadingMode;
    using WhenLoaded = PelWhenLoaded;
    using State = PelLoadingState;

    PelPersistentLoadingScreen();
    ~PelPersistentLoadingScreen() override;

    void OnEnable() { CheckEnvironment(); }
    void Start();
    void Update();

    float get_progress();
    void set_progress(float value);
    bool get_isDone();
    void set_isDone(bool done) { m_SimulatedDone = done; }
    float get_targetProgress() const { return m_TargetProgress; }
    void set_targetProgress(float value) { m_TargetProgress = value; }
    PelLoadingMode get_loadingMode() const { return loadingMode; }
    PelLoadingState get_state() const { return m_State; }
    void set_state(PelLoadingState state) { m_State = state; }
    bool get_isRunning() const { return m_Running; }
    bool get_isFinished() const { return m_Finished; }
    const scripting::Ref<PelDelayedActions>& get_delayedActions() const { return m_DelayedActions; }
    void LoadTestLevel() { LoadTestLevel(loadingMode == PelLoadingMode::Asynchronous); }

    // Whether the scene is one of a before- or after-scene of an extension of the active configuration.
    static bool IsExtensionScene(const std::string& sceneName);
    // The same for the loaded scene.
    static bool IsExtensionScene();

    // The bar's value (a missing object reads as full; one without a bar component logs an error each
    // time and reads as 0), and writing it.
    float GetBarValue();
    void SetBarValue(float value);

private:
    void CheckEnvironment();
    void BeginLoading();
    void EnterLoaded();
    void Finish();
    void Persist();
    void UpdateBar();
    void LoadTestLevel(bool asynchronously);
    [[noreturn]] void RaiseBadValue(const char* name, const char* what, int32_t value);
    scripting::Ref<QuarnEngine::Component> FindBarComponent();
    // The bar component's float property; a missing one fails as a null reference, one of another
    // type as an invalid cast.
    static const scripting::ScriptProperty& BarProperty(const scripting::Ref<QuarnEngine::Component>& bar);

    scripting::Ref<scripting::IEnumerator> LoadSynchronously();
    scripting::Ref<scripting::IEnumerator> LoadAsynchronously();
    scripting::Ref<scripting::IEnumerator> EndAtOnce();

    PelLoadingState m_State = PelLoadingState::Waiting;
    scripting::Ref<PelDelayedActions> m_DelayedActions;
    float m_StartTime = 0.0f;
    float m_LastRealTime = 0.0f;
    float m_FrameDelta = 0.0f;
    bool m_Running = false;
    scripting::Ref<PelLoadingObjectList> m_PersistedRoots;
    scripting::Ref<QuarnEngine::AsyncOperation> m_LoadingOperation;
    bool m_Initialized = false;
    bool m_SimulatedDone = false;
    float m_SimulatedProgress = 0.0f;
    float m_LoadedTime = 0.0f;
    float m_TargetProgress = 0.0f;
    bool m_Finished = false;
};
} // namespace PelLevelManager
