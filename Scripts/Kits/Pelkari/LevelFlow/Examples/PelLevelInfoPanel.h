#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PelLevelManager
{
class PelSprite;
class PelText;

using PelChoiceSpriteArray = scripting::Array<scripting::Ref<PelSprite>>;

#define PEL_LEVEL_INFO_PANEL_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<PelText>, levelNameText, )                    \
    FIELD(public, scripting::Ref<PelText>, argumentsText, )                    \
    FIELD(public, scripting::Ref<PelSprite>, backButton, )                     \
    FIELD(public, scripting::Ref<PelSprite>, winSprite, )                      \
    FIELD(public, scripting::Ref<PelSprite>, loseSprite, )                     \
    FIELD(public, scripting::Ref<PelChoiceSpriteArray>, choiceSprites, )

// The example level's panel: the level's name and arguments, a back button to the menu, and the result
// animation when one of the choice sprites is chosen. Sprites it is not given are left out.
class PelLevelInfoPanel final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelLevelInfoPanel, PEL_LEVEL_INFO_PANEL_FIELDS);
    PelLevelInfoPanel();
    ~PelLevelInfoPanel() override;

    void Start();
    void OnBackPressed(scripting::Ref<PelSprite> sprite);
    // The menu level when the configuration has one; else the current group's first level of type 0.
    static void BackToMenu();
    void ShowResult(const scripting::Ref<PelSprite>& chosen, bool won);
};

#define PEL_SCORE_SCREEN_FIELDS(FIELD)                                         \
    FIELD(public, int32_t, score, 0)                                           \
    FIELD(public, bool, won, false)

// A choice of score on the example level: chosen, it stores the stars and rank the score reaches,
// shows the result on the tagged panel, and 2.2 seconds later goes on (the extension, the group's
// next level or the menu when won; the menu otherwise).
class PelScoreScreen final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelScoreScreen, PEL_SCORE_SCREEN_FIELDS);
    static constexpr float kContinueSeconds = 2.2f;
    PelScoreScreen();
    ~PelScoreScreen() override;

    void Start();
    void OnChosen(scripting::Ref<PelSprite> sprite);
    const scripting::Ref<PelLevelInfoPanel>& get_panel() const { return m_Panel; }

private:
    scripting::Ref<scripting::IEnumerator> ContinueRoutine();
    scripting::Ref<PelLevelInfoPanel> m_Panel;
};
} // namespace PelLevelManager
