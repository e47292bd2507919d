#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using scripting::Ref;

namespace
{
// A scene load's progress from the end of its reading until its activation.
constexpr float kPelSceneLoaderReadShare = 0.9f;
// How fast the shown progress follows the load, per second of real time: a load that is through at
// once fills its bar in half a second.
constexpr float kPelSceneLoaderShownPerSecond = 2.0f;

bool PelSceneLoaderBarInScene() { return Object::OperatorBool(Ref<Object>(Object::FindObjectOfType<PelSceneLoaderBar>())); }
} // namespace

PelSceneLoader::PelSceneLoader() = default;
PelSceneLoader::~PelSceneLoader() = default;

void PelSceneLoader::Start()
{
    if (!PelLevel::get_isInExtension())
    {
        PelLog::Write(0, Texts::kLoaderTestMode, Ref<Object>(this));
        m_TestMode = true;
        if (testLevelName.empty())
            PelLog::Write(2, Texts::kLoaderNoTestLevel, Ref<Object>(this));
        else
        {
            const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
            m_TestLevel = configuration ? configuration->FindLevelByName(testLevelName) : nullptr;
            if (!m_TestLevel)
                PelLog::Write(2, Texts::kLoaderNoSuchTestLevel + testLevelName, Ref<Object>(this));
        }
    }
    if (loadAsynchronously)
    {
        if (PelLevel::get_isInExtension() && PelLevel::CanContinueExtension())
            m_Operation = PelLevel::ContinueExtensionAsync();
        else
        {
            PelLog::Write(1, Texts::kLoaderNextLevel, Ref<Object>(this));
            m_Operation = PelLevel::LoadNextLevelAsync();
        }
    }
    // Held from the start: the load may be through before any bar's first frame.
    if (m_Operation && PelSceneLoaderBarInScene())
    {
        m_Operation->set_allowSceneActivation(false);
        m_ActivationHeld = true;
    }
    m_LastRealTime = QuarnEngine::Time::get_realtimeSinceStartup();
}

void PelSceneLoader::AdvanceShownProgress()
{
    // Let go once the shown progress has been complete for a whole frame, so that a bar has drawn it at
    // its end whichever of the two updates first (the activation comes at the start of the next frame
    // and replaces the scene), or when no bar is left to show it.
    if (m_ActivationHeld && (m_ShownProgress >= 1.0f || !PelSceneLoaderBarInScene()))
        ReleaseActivation();
    const float now = QuarnEngine::Time::get_realtimeSinceStartup();
    const float step = std::max(now - m_LastRealTime, 0.0f) * kPelSceneLoaderShownPerSecond;
    m_LastRealTime = now;
    // A read load waits for nothing but its activation, which stands for the rest of the bar.
    const float progress = get_progress();
    m_ShownProgress = std::min(progress >= kPelSceneLoaderReadShare ? 1.0f : progress, m_ShownProgress + step);
}

void PelSceneLoader::ReleaseActivation()
{
    if (!m_ActivationHeld)
        return;
    m_ActivationHeld = false;
    if (m_Operation)
        m_Operation->set_allowSceneActivation(true);
}

void PelSceneLoader::OnDisable() { ReleaseActivation(); }

void PelSceneLoader::Update()
{
    ++m_Frames;
    AdvanceShownProgress();
    if (loadAsynchronously || m_Frames < waitFrames)
        return;
    // The load replaces the scene: asked once, in the frame the count reaches waitFrames.
    if (m_Frames > std::max(waitFrames, 1))
        return;
    if (PelLevel::get_isInExtension() && PelLevel::CanContinueExtension())
        PelLevel::ContinueExtension();
    else
    {
        PelLog::Write(1, Texts::kLoaderNextLevel, Ref<Object>(this));
        PelLevel::LoadNextLevel();
    }
}

float PelSceneLoader::get_progress() { return m_Operation ? m_Operation->get_progress() : 0.0f; }
bool PelSceneLoader::get_isDone() { return m_Operation && m_Operation->get_isDone(); }

PelSceneLoaderBar::PelSceneLoaderBar() = default;
PelSceneLoaderBar::~PelSceneLoaderBar() = default;

void PelSceneLoaderBar::Start()
{
    m_Loader = Object::FindObjectOfType<PelSceneLoader>();
    m_Sprite = GetComponent<PelSprite>();
    if (!Object::OperatorBool(Ref<Object>(m_Loader)) || !Object::OperatorBool(Ref<Object>(m_Sprite)))
        PelLog::Write(1, Texts::kLoaderBarIncomplete, Ref<Object>(this));
}

void PelSceneLoaderBar::Update()
{
    if (!Object::OperatorBool(Ref<Object>(m_Sprite)))
        return;
    m_Sprite->fillValue = Object::OperatorBool(Ref<Object>(m_Loader)) ? m_Loader->get_shownProgress() : 0.0f;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSceneLoader, PelLevelManager::kPelLevelFlowLibrary, "PelSceneLoader", PEL_SCENE_LOADER_FIELDS)
{
    using L = PelLevelManager::PelSceneLoader;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&L::Start>("Start").Method<&L::Update>("Update").Method<&L::OnDisable>("OnDisable");
    c.Property<&L::get_progress>("progress").Property<&L::get_isDone>("isDone").Property<&L::get_isTestMode>("isTestMode");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSceneLoaderBar, PelLevelManager::kPelLevelFlowLibrary, "PelSceneLoaderBar", PEL_SCENE_LOADER_BAR_FIELDS)
{
    using B = PelLevelManager::PelSceneLoaderBar;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&B::Start>("Start").Method<&B::Update>("Update");
}
