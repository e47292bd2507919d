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
//
// A background load is usually through within a frame or two, which would show its bar at 0.9 for a
// frame and replace the scene at once. So the loader also keeps a shown progress that follows the
// load's progress at a steady rate of real time, never ahead of it until the load is read (0.9, where
// a scene load waits for its activation) and then on to 1; while a PelSceneLoaderBar is in the scene
// (it shows that progress), the loaded level waits to be activated until the shown progress has been
// 1 for a frame, so that the bar is seen at its end before the level replaces it.
class PelSceneLoader final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSceneLoader, PEL_SCENE_LOADER_FIELDS);
    PelSceneLoader();
    ~PelSceneLoader() override;

    void Start();
    void Update();
    // A loader that goes (disabled or destroyed with its scene left in place) lets a held load go.
    void OnDisable();
    float get_progress();
    // What a bar shows of the progress (see above).
    float get_shownProgress() const { return m_ShownProgress; }
    bool get_isDone();
    bool get_isTestMode() const { return m_TestMode; }
    const scripting::Ref<PelConfigurationLevel>& get_testLevel() const { return m_TestLevel; }

private:
    void AdvanceShownProgress();
    void ReleaseActivation();

    scripting::Ref<PelConfigurationLevel> m_TestLevel;
    scripting::Ref<QuarnEngine::AsyncOperation> m_Operation;
    int32_t m_Frames = 0;
    bool m_TestMode = false;
    float m_ShownProgress = 0.0f;
    float m_LastRealTime = 0.0f;
    bool m_ActivationHeld = false;
};

#define PEL_SCENE_LOADER_BAR_FIELDS(FIELD)

// Shows the scene loader's background progress (its shown progress) as the fill of the sprite on its
// object.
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
