#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

// The small components the level flow's example scenes play through it with: finishing a level by a
// tap or a click, going back to the menu level, a text box, the current group's statistics and a
// profile reset. A missing main camera, sprite or text sprite is warned about once; the component then
// does nothing.
namespace PelLevelManager
{
class PelSprite;
class PelText;

#define PEL_LEVEL_FINISH_TRIGGER_FIELDS(FIELD)                               \
    FIELD(public, int32_t, starCount, 0)                                     \
    FIELD(public, bool, markCompleted, false)

// Finishes the level when its object's collider is tapped or clicked: stores the stars (and the
// completion) of the current level, then loads the menu level.
class PelLevelFinishTrigger final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelLevelFinishTrigger, PEL_LEVEL_FINISH_TRIGGER_FIELDS);
    PelLevelFinishTrigger();
    ~PelLevelFinishTrigger() override;
    void Update();
    void Finish();

private:
    void TestScreenPoint(QuarnEngine::Vector2 point);
    bool m_NoCameraReported = false;
};

#define PEL_TEXT_BOX_FIELDS(FIELD) FIELD(public, std::string, text, )

// A box with its text in the immediate-mode GUI's automatic layout.
class PelTextBox final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelTextBox, PEL_TEXT_BOX_FIELDS);
    PelTextBox();
    ~PelTextBox() override;
    void OnGUI();
};

#define PEL_LOAD_LEVEL_ON_CLICK_FIELDS(FIELD)

// Clicked (the button released over its object), loads the menu level; labels itself below the object.
class PelLoadLevelOnClick final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelLoadLevelOnClick, PEL_LOAD_LEVEL_ON_CLICK_FIELDS);
    PelLoadLevelOnClick();
    ~PelLoadLevelOnClick() override;
    void OnMouseUpAsButton();
    void OnGUI();

private:
    bool m_NoCameraReported = false;
};

#define PEL_GROUP_STATS_TEXT_FIELDS(FIELD)

// At start, the text sprite on its object shows the current group's playable levels, how many are
// unlocked, its star slots and the stars earned.
class PelGroupStatsText final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelGroupStatsText, PEL_GROUP_STATS_TEXT_FIELDS);
    PelGroupStatsText();
    ~PelGroupStatsText() override;
    void Start();
};

#define PEL_RESET_PROFILE_BUTTON_FIELDS(FIELD) FIELD(public, bool, resetKeyEnabled, false)

// A sprite that grows while the mouse is over it and, pressed, resets the profile and reloads the
// level; with the key enabled, pressing R does the same (once per press).
class PelResetProfileButton final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelResetProfileButton, PEL_RESET_PROFILE_BUTTON_FIELDS);
    static constexpr int32_t kResetKey = 114;
    PelResetProfileButton();
    ~PelResetProfileButton() override;
    void Start();
    void Update();
    static void ResetProfile();

private:
    void OnEnter(scripting::Ref<PelSprite> sprite);
    void OnExit(scripting::Ref<PelSprite> sprite);
    void OnPressed(scripting::Ref<PelSprite> sprite);
};

#define PEL_COMPLETE_LEVEL_ON_CLICK_FIELDS(FIELD) FIELD(public, int32_t, score, 100)

// Clicked, completes the current level with its score and loads the menu level; labels itself with the
// score below the object.
class PelCompleteLevelOnClick final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelCompleteLevelOnClick, PEL_COMPLETE_LEVEL_ON_CLICK_FIELDS);
    PelCompleteLevelOnClick();
    ~PelCompleteLevelOnClick() override;
    void OnMouseUpAsButton();
    void OnGUI();

private:
    bool m_NoCameraReported = false;
};
} // namespace PelLevelManager
