#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PelLevelManager
{
class PelConfigurationLevel;
class PelSprite;

#define PEL_SCENE_LOADER_FIELDS(FIELD)                                       \
    FIELD(public, int32_t, waitFrames, 3)                                    \
    FIELD(public, bool, loadAsynchronously, false)                           \
    FIELD(public, std::string, testLevelName, )

// The mover of an in-between scene of an extension (a loading scene): it continues the extension, or
// loads the next level outside one, after a few frames or in the background from the start. Started
// directly, outside any extension, it reports a test mode and looks up its test level.
class PelSceneLoader final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSceneLoader, PEL_SCENE_LOADER_FIELDS);
    PelSceneLoader();
    ~PelSceneLoader() override;

    void Start();
    void Update();
    // The background load's progress (0 to 1), 0 without one.
    float get_progress();
    bool get_isDone();
    bool get_isTestMode() const { return m_TestMode; }
    const scripting::Ref<PelConfigurationLevel>& get_testLevel() const { return m_TestLevel; }

private:
    scripting::Ref<PelConfigurationLevel> m_TestLevel;
    scripting::Ref<QuarnEngine::AsyncOperation> m_Operation;
    int32_t m_Frames = 0;
    bool m_TestMode = false;
};

#define PEL_SCENE_LOADER_BAR_FIELDS(FIELD)

// Shows the scene loader's background progress as the fill of the sprite on its object, every frame.
class PelSceneLoaderBar final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSceneLoaderBar, PEL_SCENE_LOADER_BAR_FIELDS);
    PelSceneLoaderBar();
    ~PelSceneLoaderBar() override;

    void Start();
    void Update();

private:
    scripting::Ref<PelSceneLoader> m_Loader;
    scripting::Ref<PelSprite> m_Sprite;
};
} // namespace PelLevelManager
