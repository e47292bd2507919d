/*
 * Shows a level's name, arguments and result, and lets a score sprite end the level. The score
 * screen finds the panel by tag at its start; when its sprite is chosen it stores stars, rank and
 * completion, has the panel play the result, and starts a coroutine that waits before it moves on.
 * The won flag set by the choice is read again after that wait to pick the next level or the way
 * back to the menu.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelLevelInfoPanel.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelExampleTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace PelLevelManager
{
namespace ExampleTexts = PelExampleTexts;
namespace Keys = GlidraKit::GlidraKeys;
using QuarnEngine::Color;
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// The first two eases go to the sprites' own animations, the third to the Glidra tweens.
constexpr int32_t kPanelFadeEase = 21;
constexpr int32_t kPanelMoveEase = 13;
constexpr int32_t kPanelTweenEase = 9;
const Color kPanelClear(1.0f, 1.0f, 1.0f, 0.0f);
const Color kPanelOpaque(1.0f, 1.0f, 1.0f, 1.0f);

bool PelPanelAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// The sprites on the objects below the sprite's own (not its own).
std::vector<Ref<PelSprite>> PelPanelSpritesBelow(const Ref<PelSprite>& sprite)
{
    // Walks the tree with a stack of transforms. Just the children of each visited transform are
    // searched for sprites, which is what keeps the starting object's own sprites out of the
    // result.
    std::vector<Ref<PelSprite>> found;
    std::vector<Ref<QuarnEngine::Transform>> pending{sprite->get_transform()};
    while (!pending.empty())
    {
        // Copied before the pop, which destroys the stack's element.
        const Ref<QuarnEngine::Transform> at = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < at->get_childCount(); ++i)
        {
            const Ref<QuarnEngine::Transform> child = at->GetChild(i);
            pending.push_back(child);
            // One object can carry several sprites, and the array may be null.
            const auto sprites = child->get_gameObject()->GetComponents<PelSprite>();
            for (int32_t s = 0; sprites && s < sprites->Length(); ++s)
                if (PelPanelAlive(Ref<Object>((*sprites)[s])))
                    found.push_back((*sprites)[s]);
        }
    }
    return found;
}

void PelPanelFadeOut(const Ref<PelSprite>& sprite)
{
    if (!PelPanelAlive(Ref<Object>(sprite)))
        return;
    // Input goes off at once, not at the end of the fade, so a sprite that is fading can't be
    // pressed any more.
    sprite->inputFlags = 0;
    sprite->AnimateTint(kPanelFadeEase, kPanelClear, 1.0f);
}

// The colour tween of the result: the sprite's tint to clear, reported to the sprite's tint step.
void PelPanelColorTween(const Ref<PelSprite>& sprite)
{
    // Starts from the tint at the time of the call, waits 1.5 seconds and runs for 0.5, so it ends
    // 2 seconds after the choice. Each step is reported by method name, so renaming the sprite's
    // method means changing the text too.
    GlidraKit::Glidra::ValueTo(sprite->get_gameObject(),
                               GlidraKit::Glidra::MakeArgs({Keys::kFrom, scripting::Box(sprite->tint), Keys::kTo, scripting::Box(kPanelClear),
                                                            Keys::kDelay, 1.5f, Keys::kDuration, 0.5f, Keys::kEaseType, kPanelTweenEase,
                                                            Keys::kOnUpdate, ExampleTexts::kColorReportMethod}));
}
} // namespace

PelLevelInfoPanel::PelLevelInfoPanel() = default;
PelLevelInfoPanel::~PelLevelInfoPanel() = default;

// The texts and the button are optional: a field left empty is skipped.
void PelLevelInfoPanel::Start()
{
    if (PelPanelAlive(Ref<Object>(levelNameText)))
        levelNameText->text = std::string(ExampleTexts::kLevelNamePrefix) + PelLevel::get_currentLevelName() + ExampleTexts::kLevelNameSuffix;
    const std::string arguments = PelLevel::get_arguments();
    // With no arguments the text keeps what the scene gave it, and the prefix is not shown alone.
    if (!arguments.empty() && PelPanelAlive(Ref<Object>(argumentsText)))
        argumentsText->text = ExampleTexts::kArgumentsPrefix + arguments;
    if (PelPanelAlive(Ref<Object>(backButton)))
    {
        const auto handler = PelSpriteEventHandler::Bind<&PelLevelInfoPanel::OnBackPressed>(this);
        // One handler serves both events. The tap handler is set, the mouse handler is added to
        // those already there.
        backButton->set_onTap(handler);
        backButton->add_onMouseDown(handler);
    }
}

void PelLevelInfoPanel::OnBackPressed(Ref<PelSprite>) { BackToMenu(); }

// Prefers the level with the menu's name; failing that, takes the level of type Other with the
// lowest order in the current group. It is static, so the score screen can use it without a panel.
void PelLevelInfoPanel::BackToMenu()
{
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    if (configuration && configuration->FindLevelByName(ExampleTexts::kMenuLevelName))
    {
        PelLevel::LoadLevelByName(ExampleTexts::kMenuLevelName);
        return;
    }
    // Without a configuration the group is null too, which keeps the loop below from touching the
    // configuration.
    const Ref<PelConfigurationGroup> group = configuration ? configuration->FindGroupByName(PelLevel::get_currentGroupName()) : nullptr;
    Ref<PelConfigurationLevel> first;
    for (int32_t i = 0; group && configuration->levels && i < configuration->levels->Count(); ++i)
    {
        const Ref<PelConfigurationLevel>& level = (*configuration->levels)[i];
        // The strict comparison keeps the earlier entry on a tie: with orders 5, 2 and 2 the
        // second level is taken.
        if (level && level->groupId == group->id && level->type == PelLevelType::Other && (!first || level->order < first->order))
            first = level;
    }
    if (!first)
    {
        PelLog::Write(2, ExampleTexts::kNoMenuLevel);
        return;
    }
    PelLevel::LoadLevelByName(first->name);
}

// Fades out the texts, the back button and the choices not taken, fades in the result sprite, and
// sends the chosen sprite to its parent's origin before it grows and fades.
void PelLevelInfoPanel::ShowResult(const Ref<PelSprite>& chosen, bool won)
{
    PelPanelFadeOut(Ref<PelSprite>(levelNameText));
    PelPanelFadeOut(Ref<PelSprite>(argumentsText));
    PelPanelFadeOut(backButton);
    const Ref<PelSprite> result = won ? winSprite : loseSprite;
    if (PelPanelAlive(Ref<Object>(result)))
    {
        // Cleared before it is made visible, or the sprite could show in its full tint before the
        // fade in starts.
        result->tint = kPanelClear;
        result->visible = true;
        result->AnimateTint(kPanelFadeEase, kPanelOpaque, 1.0f);
    }
    for (int32_t i = 0; choiceSprites && i < choiceSprites->Length(); ++i)
    {
        const Ref<PelSprite>& choice = (*choiceSprites)[i];
        if (!PelPanelAlive(Ref<Object>(choice)))
            continue;
        // Gathered once per choice, for both the input switch and the fade.
        const std::vector<Ref<PelSprite>> below = PelPanelSpritesBelow(choice);
        // Done for the chosen sprite as well, before the test below skips it, so that no choice
        // takes input while the result plays.
        choice->inputFlags = 0;
        for (const Ref<PelSprite>& sprite : below)
            sprite->inputFlags = 0;
        // The chosen one must not get this fade: it stays visible while it moves and has its own
        // delayed colour tween below.
        if (choice.Get() == chosen.Get())
            continue;
        choice->AnimateTint(kPanelFadeEase, kPanelClear, 1.0f);
        for (const Ref<PelSprite>& sprite : below)
            sprite->AnimateTint(kPanelFadeEase, kPanelClear, 1.0f);
    }
    if (!PelPanelAlive(Ref<Object>(chosen)))
        return;
    chosen->AnimateLocalPosition(kPanelMoveEase, Vector3(0.0f, 0.0f, 0.0f), 1.0f);
    // Same delay and duration as the colour tween, so the sprite grows to scale 7 while it
    // vanishes.
    GlidraKit::Glidra::ScaleTo(chosen->get_gameObject(), GlidraKit::Glidra::MakeArgs({Keys::kScale, scripting::Box(Vector3(7.0f, 7.0f, 7.0f)), Keys::kDelay,
                                                                                     1.5f, Keys::kDuration, 0.5f, Keys::kEaseType, kPanelTweenEase}));
    PelPanelColorTween(chosen);
    // The scale reaches the objects below through their parent, but a tint belongs to one sprite,
    // so each needs its own tween.
    for (const Ref<PelSprite>& sprite : PelPanelSpritesBelow(chosen))
        PelPanelColorTween(sprite);
}

// ---- PelScoreScreen ----

PelScoreScreen::PelScoreScreen() = default;
PelScoreScreen::~PelScoreScreen() = default;

void PelScoreScreen::Start()
{
    const Ref<QuarnEngine::GameObject> tagged = QuarnEngine::GameObject::FindGameObjectWithTag(ExampleTexts::kPanelTag);
    // The tag leads to the object; the panel component must be on that object itself, not on a
    // child.
    m_Panel = PelPanelAlive(Ref<Object>(tagged)) ? tagged->GetComponent<PelLevelInfoPanel>() : nullptr;
    if (!PelPanelAlive(Ref<Object>(m_Panel)))
    {
        // Leaves a plain null, which is what OnChosen tests for.
        m_Panel = nullptr;
        PelLog::Write(1, ExampleTexts::kNoPanel, Ref<Object>(this));
        return;
    }
    const Ref<PelSprite> sprite = GetComponent<PelSprite>();
    if (!PelPanelAlive(Ref<Object>(sprite)))
    {
        PelLog::Write(1, ExampleTexts::kNoSprite, Ref<Object>(this));
        return;
    }
    // Bound last, after both lookups: if the panel or the sprite is missing, choosing does nothing
    // and the level does not move on.
    const auto handler = PelSpriteEventHandler::Bind<&PelScoreScreen::OnChosen>(this);
    sprite->set_onTap(handler);
    sprite->add_onMouseUp(handler);
}

// Rates the score, stores the outcome, shows it and starts the wait.
void PelScoreScreen::OnChosen(Ref<PelSprite> sprite)
{
    const std::string level = PelLevel::get_currentLevelName();
    // Must stay in rising order, as the loop stops at the first threshold missed and each pass
    // overwrites the rank. A score of 160 stores "star1" and "star2" and ends with "Silver";
    // exactly 100 earns the first star, 99 nothing.
    const int32_t thresholds[3] = {100, 150, 200};
    for (int32_t i = 0; i < 3; ++i)
    {
        if (score < thresholds[i])
            break;
        PelLevelProfile::SetLevelBoolean(level, ExampleTexts::kStarNames[i], true);
        PelLevelProfile::SetLevelString(level, ExampleTexts::kRankProperty, ExampleTexts::kRankTexts[i]);
        PelLevelProfile::SetCompleted(level, true);
        // Raised here but not set back to false, so a score below 100 leaves the flag as it was.
        won = true;
    }
    if (m_Panel)
        m_Panel->ShowResult(sprite, won);
    StartCoroutine(ContinueRoutine());
}

// Waits, then picks the way on: a lost level goes back to the menu, a won one continues its
// extension if it is in one that can go on, else takes the group's next level, else the menu. The
// order matters, since an extension comes before the group's own sequence.
Ref<scripting::IEnumerator> PelScoreScreen::ContinueRoutine()
{
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(kContinueSeconds);
    if (!won)
        PelLevelInfoPanel::BackToMenu();
    else if (PelLevel::get_isInExtension() && PelLevel::CanContinueExtension())
        PelLevel::ContinueExtension();
    else if (PelLevel::HasNextLevelInGroup(PelLevelType::Level))
        PelLevel::LoadNextLevelInGroup(PelLevelType::Level);
    else
        PelLevelInfoPanel::BackToMenu();
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelInfoPanel, PelLevelManager::kPelLevelFlowLibrary, "PelLevelInfoPanel", PEL_LEVEL_INFO_PANEL_FIELDS)
{
    using P = PelLevelManager::PelLevelInfoPanel;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&P::Start>("Start").Method<&P::OnBackPressed>("OnBackPressed").Method<&P::BackToMenu>("BackToMenu").Method<&P::ShowResult>("ShowResult");
}

// ContinueRoutine has no script name, because OnChosen hands the coroutine to the engine directly.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelScoreScreen, PelLevelManager::kPelLevelFlowLibrary, "PelScoreScreen", PEL_SCORE_SCREEN_FIELDS)
{
    using S = PelLevelManager::PelScoreScreen;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&S::Start>("Start").Method<&S::OnChosen>("OnChosen");
}
