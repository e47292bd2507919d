/*
 * Runs a loading scene as a small state machine that Update steps each frame: Waiting until the
 * start delay has passed, Loading while an operation or a flag reports the end, then Loaded until
 * Finish. CheckEnvironment decides once, on enabling, whether the screen runs at all. BeginLoading
 * starts a coroutine that either continues the real extension or queues scripted progress, and
 * both report back through get_progress and get_isDone. Root objects kept by Persist before the
 * load are the ones Finish destroys afterwards. Timing uses real time, because the screen may
 * itself set the time scale to 0.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelPersistentLoadingScreen.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelScene.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using QuarnEngine::Time;
using scripting::Ref;

namespace
{
// A plain test of a Ref tells only whether it is set; engine objects go through the engine's own
// operator, so that one already destroyed counts as absent.
bool PelLoadingAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// Names must match exactly. A null list or a null entry counts as no match.
bool PelLoadingListHasScene(const Ref<PelExtensionSceneList>& scenes, const std::string& sceneName)
{
    for (int32_t i = 0; scenes && i < scenes->Count(); ++i)
        if ((*scenes)[i] && (*scenes)[i]->sceneName == sceneName)
            return true;
    return false;
}
} // namespace

// Both lists are created here because Update, Persist and Finish use them without a null test.
PelPersistentLoadingScreen::PelPersistentLoadingScreen()
    : m_DelayedActions(scripting::MakeRef<PelDelayedActions>()), m_PersistedRoots(PelLoadingObjectList::New())
{
}
PelPersistentLoadingScreen::~PelPersistentLoadingScreen() = default;

// Looks through the extensions of the active configuration, not just the one in progress, so a
// match alone does not mean an extension is running; CheckEnvironment asks get_isInExtension as
// well.
bool PelPersistentLoadingScreen::IsExtensionScene(const std::string& sceneName)
{
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    if (!configuration || !configuration->extensions)
        return false;
    for (int32_t i = 0; i < configuration->extensions->Count(); ++i)
    {
        const Ref<PelLevelExtension>& extension = (*configuration->extensions)[i];
        if (extension && (PelLoadingListHasScene(extension->scenesBefore, sceneName) || PelLoadingListHasScene(extension->scenesAfter, sceneName)))
            return true;
    }
    return false;
}

bool PelPersistentLoadingScreen::IsExtensionScene() { return IsExtensionScene(QuarnEngine::Application::get_loadedLevelName()); }

// Leaves m_Running false on each refusal, which keeps Update idle for good: m_Initialized is set
// first, so disabling and enabling the component again does not repeat the decision.
void PelPersistentLoadingScreen::CheckEnvironment()
{
    if (m_Initialized)
        return;
    m_Initialized = true;
    // Simulation is allowed only while no extension is known. With a known one the checks below
    // apply even in test mode.
    if (testMode && !PelLevel::get_isExtensionKnown())
    {
        PelLog::Write(0, Texts::kScreenTestMode, Ref<Object>(this));
        m_Running = true;
        return;
    }
    if (!IsExtensionScene() || !PelLevel::get_isInExtension())
    {
        PelLog::Write(0, Texts::kScreenNotInExtension, Ref<Object>(this));
        return;
    }
    if (!PelLevel::CanContinueExtension())
    {
        PelLog::Write(2, Texts::kScreenCannotContinue, Ref<Object>(this));
        return;
    }
    // A real extension is waiting to be continued, so test mode is dropped; left on, the
    // coroutines would simulate the load and never continue the extension.
    if (testMode)
    {
        PelLog::Write(0, Texts::kScreenTestModeOff, Ref<Object>(this));
        testMode = false;
    }
    m_Running = true;
}

// startDelay counts from here rather than from OnEnable.
void PelPersistentLoadingScreen::Start() { m_StartTime = Time::get_realtimeSinceStartup(); }

// A synchronous load has no operation, so outside test mode it reads 0 until Update sets the
// target to 1 on completion.
float PelPersistentLoadingScreen::get_progress()
{
    if (testMode)
        return m_SimulatedProgress;
    return m_LoadingOperation ? m_LoadingOperation->get_progress() : 0.0f;
}

void PelPersistentLoadingScreen::set_progress(float value)
{
    if (testMode)
        m_SimulatedProgress = value;
    else
        PelLog::Write(1, Texts::kScreenProgressOutsideTest, Ref<Object>(this));
}

// An operation, once present, outranks the flag. The flag serves simulated loads and the real
// synchronous one.
bool PelPersistentLoadingScreen::get_isDone() { return m_LoadingOperation ? m_LoadingOperation->get_isDone() : m_SimulatedDone; }

void PelPersistentLoadingScreen::RaiseBadValue(const char* name, const char* what, int32_t value)
{
    throw System::ArgumentOutOfRangeException(name, std::string(what) + std::to_string(value));
}

void PelPersistentLoadingScreen::Update()
{
    if (!m_Running || m_Finished)
        return;
    const float now = Time::get_realtimeSinceStartup();
    m_FrameDelta = 0.0f;
    // Zero marks the first running frame. Its delta stays 0, otherwise the whole time since
    // startup would be fed to the delayed actions and the bar.
    if (m_LastRealTime != 0.0f)
    {
        m_FrameDelta = now - m_LastRealTime;
        // Runs before the state switch, so progress set by a due callback is seen in this same
        // frame.
        m_DelayedActions->Update(m_FrameDelta);
    }
    m_LastRealTime = now;

    switch (m_State)
    {
    case PelLoadingState::Waiting:
        // Strictly greater: with a delay of 2, a frame at exactly 2.0 seconds still waits.
        if (startDelay < now - m_StartTime)
            BeginLoading();
        break;
    case PelLoadingState::Loading:
        m_TargetProgress = get_progress();
        if (get_isDone())
        {
            m_TargetProgress = 1.0f;
            // Rewritten each frame while a full bar is awaited, so waitTime counts from the moment
            // the bar is full, not from the end of the load.
            m_LoadedTime = now;
            // The exact comparison works because UpdateBar writes the target itself on its last
            // step. The bar is moved after this switch, so a bar filled in this frame is noticed
            // in the next.
            if (!waitForFullBar || GetBarValue() == 1.0f)
                EnterLoaded();
        }
        break;
    case PelLoadingState::Loaded:
        switch (whenLoaded)
        {
        case PelWhenLoaded::Immediately:
            // Without waitForFullBar, BeginLoading kept no roots in this mode, so there are none
            // to clear away here.
            if (waitForFullBar)
                Finish();
            break;
        case PelWhenLoaded::AfterDelay:
            if (now - m_LoadedTime >= waitTime)
                Finish();
            break;
        case PelWhenLoaded::OnInput:
            if (QuarnEngine::Input::GetMouseButton(0) || QuarnEngine::Input::get_touchCount() >= 1)
                Finish();
            break;
        default: RaiseBadValue("whenLoaded", Texts::kScreenBadWhenLoaded, static_cast<int32_t>(whenLoaded)); return;
        }
        break;
    default: RaiseBadValue("state", Texts::kScreenBadState, static_cast<int32_t>(m_State)); return;
    }
    // The finish may have destroyed this component's own object.
    if (!m_Finished)
        UpdateBar();
}

// Objects must be persisted before the coroutine starts the load, or the scene change would take
// them, this component included.
void PelPersistentLoadingScreen::BeginLoading()
{
    // Each value is examined in its step: a bad one fails there, with the screen already loading.
    m_State = PelLoadingState::Loading;
    switch (whenLoaded)
    {
    case PelWhenLoaded::Immediately:
        if (waitForFullBar)
            Persist();
        break;
    case PelWhenLoaded::AfterDelay:
    case PelWhenLoaded::OnInput:
        Persist();
        // Freezes the game while the screen waits over the new level. The delays here are
        // unaffected because they are measured with realtimeSinceStartup.
        Time::set_timeScale(0.0f);
        break;
    default: return RaiseBadValue("whenLoaded", Texts::kScreenBadWhenLoaded, static_cast<int32_t>(whenLoaded));
    }
    switch (loadingMode)
    {
    case PelLoadingMode::Synchronous: StartCoroutine(LoadSynchronously()); break;
    case PelLoadingMode::Asynchronous: StartCoroutine(LoadAsynchronously()); break;
    default: return RaiseBadValue("loadingMode", Texts::kScreenBadLoadingMode, static_cast<int32_t>(loadingMode));
    }
}

// Keeps every parentless object found, not just the screen's own; children stay with their root.
// The list records what Finish has to remove.
void PelPersistentLoadingScreen::Persist()
{
    m_PersistedRoots->Clear();
    const auto transforms = Object::FindObjectsOfType<QuarnEngine::Transform>();
    for (int32_t i = 0; transforms && i < transforms->Length(); ++i)
    {
        const Ref<QuarnEngine::Transform>& transform = (*transforms)[i];
        if (!transform || PelLoadingAlive(Ref<Object>(transform->get_parent())))
            continue;
        const Ref<QuarnEngine::GameObject> root = transform->get_gameObject();
        m_PersistedRoots->Add(root);
        Object::DontDestroyOnLoad(Ref<Object>(root));
    }
}

// Ends without a step of its own. The load coroutines yield on it before they continue the
// extension.
Ref<scripting::IEnumerator> PelPersistentLoadingScreen::EndAtOnce() { co_return; }

Ref<scripting::IEnumerator> PelPersistentLoadingScreen::LoadSynchronously()
{
    if (testMode)
    {
        // Without an operation, get_isDone reads this flag, so the simulated load ends when the
        // callback fires.
        m_DelayedActions->Add(PelDelayedCallback::FromFunction([this]() { m_SimulatedDone = true; }), 1.5f);
        co_return;
    }
    co_yield StartCoroutine(EndAtOnce());
    PelLevel::ContinueExtension();
    // There is no operation to ask in this mode; without the flag the screen would stay in
    // Loading.
    m_SimulatedDone = true;
}

Ref<scripting::IEnumerator> PelPersistentLoadingScreen::LoadAsynchronously()
{
    if (testMode)
    {
        set_progress(0.1f);
        const float steps[] = {0.3f, 0.4f, 0.6f, 0.9f};
        // step is captured by value because the callbacks run from Update long after this loop has
        // ended.
        for (float step : steps)
            m_DelayedActions->Add(PelDelayedCallback::FromFunction([this, step]() { set_progress(step); }), 1.0f);
        m_DelayedActions->Add(PelDelayedCallback::FromFunction([this]() {
                                  set_progress(1.0f);
                                  m_SimulatedDone = true;
                              }),
                              1.0f);
        co_return;
    }
    co_yield StartCoroutine(EndAtOnce());
    // Until this is assigned, progress reads 0 and the load counts as not done.
    m_LoadingOperation = PelLevel::ContinueExtensionAsync();
}

// The state changes before the notice, so receivers of onLoaded already see Loaded.
void PelPersistentLoadingScreen::EnterLoaded()
{
    m_State = PelLoadingState::Loaded;
    onLoaded->Send();
    if (testMode && !testLevelName.empty())
        LoadTestLevel(loadingMode == PelLoadingMode::Asynchronous);
    // The hide and show lists serve the modes that keep the screen up for a delay or for input.
    if (whenLoaded == PelWhenLoaded::Immediately)
        return;
    for (int32_t i = 0; hideWhenLoaded && i < hideWhenLoaded->Count(); ++i)
        if (PelLoadingAlive(Ref<Object>((*hideWhenLoaded)[i])))
            PelObjectUtil::SetActive((*hideWhenLoaded)[i], false);
    // Shown after hiding, so an object in both lists ends up active.
    for (int32_t i = 0; showWhenLoaded && i < showWhenLoaded->Count(); ++i)
        if (PelLoadingAlive(Ref<Object>((*showWhenLoaded)[i])))
            PelObjectUtil::SetActive((*showWhenLoaded)[i], true);
}

// Extension scenes go through PelLevel, others straight to the engine. Only the asynchronous calls
// keep an operation, which get_isDone then reads.
void PelPersistentLoadingScreen::LoadTestLevel(bool asynchronously)
{
    if (IsExtensionScene(testLevelName))
    {
        if (asynchronously)
            m_LoadingOperation = PelLevel::LoadLevelByNameAsync(testLevelName);
        else
            PelLevel::LoadLevelByName(testLevelName);
    }
    else if (asynchronously)
        m_LoadingOperation = QuarnEngine::Application::LoadLevelAsync(testLevelName.c_str(), -1, false, false);
    else
        QuarnEngine::Application::LoadLevelAsync(testLevelName.c_str(), -1, false, true);
}

void PelPersistentLoadingScreen::Finish()
{
    // Once. Testing the finishing condition again on every later frame would send the finished notice
    // again each frame and put the time scale back to 1 each frame, so a screen kept across the load
    // would say it finished over and over and the game could never slow or pause time again.
    m_Finished = true;
    onFinished->Send();
    // Holds its own reference to the list, since one of the roots destroyed in the loop may carry
    // this component.
    const Ref<PelLoadingObjectList> roots = m_PersistedRoots;
    for (int32_t i = 0; i < roots->Count(); ++i)
    {
        const Ref<QuarnEngine::GameObject>& root = (*roots)[i];
        if (!PelLoadingAlive(Ref<Object>(root)))
            continue;
        const std::string name = root->get_name();
        // Names are compared exactly, and several roots sharing a listed name are all kept. With
        // no list, every surviving root is destroyed.
        if (!keepObjectNames || !keepObjectNames->Contains(name))
            Object::Destroy(Ref<Object>(root));
    }
    // Sets 1 whatever the scale was before loading. With restoreTimeScale off, a scale frozen by
    // BeginLoading stays 0 until other code changes it.
    if (restoreTimeScale)
        Time::set_timeScale(1.0f);
}

// ---- The bar ----

Ref<QuarnEngine::Component> PelPersistentLoadingScreen::FindBarComponent()
{
    // The first live component in the order of the names wins. Callers must have checked
    // progressBar first.
    for (const char* typeName : Texts::kBarTypeNames)
    {
        const Ref<QuarnEngine::Component> component = progressBar->GetComponentByName(typeName);
        if (PelLoadingAlive(Ref<Object>(component)))
            return component;
    }
    return nullptr;
}

const scripting::ScriptProperty& PelPersistentLoadingScreen::BarProperty(const Ref<QuarnEngine::Component>& bar)
{
    const scripting::ScriptProperty* property = bar->GetClass()->GetProperty(Texts::kBarProperty);
    if (property == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (property->GetType() != scripting::ClassOf<float>())
        throw System::InvalidCastException(std::string("Specified cast is not valid: ") + Texts::kBarProperty + " is no float");
    return *property;
}

float PelPersistentLoadingScreen::GetBarValue()
{
    // Reading as full lets a screen without a bar pass the waitForFullBar test as soon as the load
    // is done.
    if (!PelLoadingAlive(Ref<Object>(progressBar)))
        return 1.0f;
    const Ref<PelSprite> sprite = progressBar->GetComponent<PelSprite>();
    if (PelLoadingAlive(Ref<Object>(sprite)))
        return sprite->fillValue;
    const Ref<QuarnEngine::Component> bar = FindBarComponent();
    if (!bar)
    {
        PelLog::Write(2, Texts::kScreenUnusableBar, Ref<Object>(progressBar));
        return 0.0f;
    }
    return static_cast<float>(BarProperty(bar).GetValue(bar.Get()).ToDouble());
}

void PelPersistentLoadingScreen::SetBarValue(float value)
{
    if (!PelLoadingAlive(Ref<Object>(progressBar)))
        return;
    // A sprite takes precedence over the named bar types, in the same order as GetBarValue, so
    // reading and writing reach the same value.
    const Ref<PelSprite> sprite = progressBar->GetComponent<PelSprite>();
    if (PelLoadingAlive(Ref<Object>(sprite)))
    {
        sprite->fillValue = value;
        return;
    }
    const Ref<QuarnEngine::Component> bar = FindBarComponent();
    if (!bar)
    {
        PelLog::Write(2, Texts::kScreenUnusableBar, Ref<Object>(progressBar));
        return;
    }
    BarProperty(bar).SetValue(bar.Get(), scripting::Value(value));
}

void PelPersistentLoadingScreen::UpdateBar()
{
    const float target = m_TargetProgress;
    const float current = GetBarValue();
    // Only growth is smoothed; a lower target is shown at once.
    if (target < current || !smoothProgress)
    {
        SetBarValue(target);
        return;
    }
    const float diff = target - current;
    if (diff == 0.0f)
        return;
    const float step = smoothSpeed * (diff > 0.0f ? 1.0f : -1.0f) * m_FrameDelta;
    // Lands exactly on the target instead of passing it. With speed 0.4 and a frame of 0.05 s the
    // step is 0.02: a bar at 0.5 heading for 0.6 goes to 0.52, while one at 0.59 has only 0.01
    // left and is set to 0.6.
    SetBarValue(std::fabs(step) <= std::fabs(diff) ? current + step : target);
}
} // namespace PelLevelManager

// The runtime knows the enum by the short name given here, nested in the screen's class, not by
// its C++ name.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelLoadingMode, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "LoadingMode")
{
    using E = PelLevelManager::PelLoadingMode;
    c.NestedIn<PelLevelManager::PelPersistentLoadingScreen>();
    c.Item("Synchronous", E::Synchronous).Item("Asynchronous", E::Asynchronous);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelWhenLoaded, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "WhenLoaded")
{
    using E = PelLevelManager::PelWhenLoaded;
    c.NestedIn<PelLevelManager::PelPersistentLoadingScreen>();
    c.Item("Immediately", E::Immediately).Item("AfterDelay", E::AfterDelay).Item("OnInput", E::OnInput);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLoadingState, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "State")
{
    using E = PelLevelManager::PelLoadingState;
    c.NestedIn<PelLevelManager::PelPersistentLoadingScreen>();
    c.Item("Waiting", E::Waiting).Item("Loading", E::Loading).Item("Loaded", E::Loaded);
}

// The casts pick one overload each: LoadTestLevel is exposed only in its form without arguments,
// IsExtensionScene in both forms under one name. Setting isDone writes the simulated flag, and
// state is exposed without its setter.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPersistentLoadingScreen, PelLevelManager::kPelLevelFlowLibrary, "PelPersistentLoadingScreen",
                               PEL_PERSISTENT_LOADING_SCREEN_FIELDS)
{
    using S = PelLevelManager::PelPersistentLoadingScreen;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&S::OnEnable>("OnEnable").Method<&S::Start>("Start").Method<&S::Update>("Update");
    c.Method<static_cast<void (S::*)()>(&S::LoadTestLevel)>("LoadTestLevel");
    c.Method<static_cast<bool (*)(const std::string&)>(&S::IsExtensionScene)>("IsExtensionScene");
    c.Method<static_cast<bool (*)()>(&S::IsExtensionScene)>("IsExtensionScene");
    c.Property<&S::get_progress, &S::set_progress>("progress").Property<&S::get_isDone, &S::set_isDone>("isDone");
    c.Property<&S::get_targetProgress, &S::set_targetProgress>("targetProgress").Property<&S::get_state>("state");
}
