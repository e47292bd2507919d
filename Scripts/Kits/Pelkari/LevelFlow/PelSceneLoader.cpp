#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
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
}

void PelSceneLoader::Update()
{
    ++m_Frames;
    if (loadAsynchronously || m_Frames < waitFrames)
        return;
    // Asked once, in the frame the count reaches waitFrames. The load replaces the scene before the next
    // update; when it does not (the scene failed to load), asking again in each later frame would do
    // harm: each request moves the extension's progress (or the current level) on by one, so the
    // later frames would step through the scenes after it and load one the player was never meant to
    // reach.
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
    m_Sprite->fillValue = Object::OperatorBool(Ref<Object>(m_Loader)) ? m_Loader->get_progress() : 0.0f;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSceneLoader, PelLevelManager::kPelLevelFlowLibrary, "PelSceneLoader", PEL_SCENE_LOADER_FIELDS)
{
    using L = PelLevelManager::PelSceneLoader;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&L::Start>("Start").Method<&L::Update>("Update");
    c.Property<&L::get_progress>("progress").Property<&L::get_isDone>("isDone").Property<&L::get_isTestMode>("isTestMode");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSceneLoaderBar, PelLevelManager::kPelLevelFlowLibrary, "PelSceneLoaderBar", PEL_SCENE_LOADER_BAR_FIELDS)
{
    using B = PelLevelManager::PelSceneLoaderBar;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&B::Start>("Start").Method<&B::Update>("Update");
}
