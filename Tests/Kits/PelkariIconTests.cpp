// Level screens on the sprite GUI: the layout base driven by a row of icons (numbering, taps that focus
// and activate, the delayed load, focus messages, the back key, the first view, the icon queries), the
// icons' locks and unlocks, and the layout lookup.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLayoutSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
namespace Texts = PelLevelFlowTexts;

// Needs no scene: the conversions depend on their arguments and two fields of the layout.
TEST(PelkariLayoutNumbers, LettersRomanAndOffsetsNumberTheIcons)
{
    // Numbers count from zero and there is no digit for zero, so 25 is "Z" and 26 is "AA", not
    // "BA". One letter covers 0 to 25 and two letters cover 26 to 701, which makes 702 the first
    // with three. The pairs sit on both sides of these borders.
    const struct
    {
        int32_t number;
        const char* letters;
    } letters[] = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {675, "YZ"}, {676, "ZA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : letters)
        EXPECT_EQ(PelIconLayout::ToLetters(c.number), c.letters) << c.number;

    Ref<PelRowLayout> layout = scripting::MakeRef<PelRowLayout>();
    const struct
    {
        PelIconNumberingStyle style;
        int32_t offset;
        int32_t index;
        const char* text;
    } cases[] = {
        {PelIconNumberingStyle::Arabic, 0, 0, "1"},          {PelIconNumberingStyle::Arabic, -1, 0, "0"},
        {PelIconNumberingStyle::Arabic, -3, 0, "-2"},        {PelIconNumberingStyle::UppercaseLetters, 0, 26, "AA"},
        {PelIconNumberingStyle::LowercaseLetters, 0, 52, "ba"}, {PelIconNumberingStyle::LowercaseLetters, -5, 0, "a"},
        {PelIconNumberingStyle::Roman, 0, 3, "IV"},          {PelIconNumberingStyle::Roman, 2, 6, "IX"},
    };
    // Arabic and Roman show index + offset + 1: index 0 with offset -3 gives -2, and index 6 with
    // offset 2 gives 9, "IX". Letters take index + offset without the one, and a sum below zero,
    // such as -5, ends at the first letter.
    for (const auto& c : cases)
    {
        layout->numberingStyle = c.style;
        layout->numberingOffset = c.offset;
        EXPECT_EQ(layout->GetIconNumberText(c.index), c.text) << static_cast<int>(c.style) << " " << c.index;
    }
    // A value outside the enumeration throws and does not fall back to one of the styles.
    layout->numberingStyle = static_cast<PelIconNumberingStyle>(9);
    EXPECT_THROW(layout->GetIconNumberText(0), System::ArgumentOutOfRangeException);
}

class PelkariIcons : public PelkariIconTest
{
};

TEST_F(PelkariIcons, TheLayoutBuildsNumberedIconsWithTheFirstUnlockedAndMarksItselfReady)
{
    // Nothing is stored beforehand, so this is the state of a fresh profile: the first level open,
    // the others locked, none completed.
    StartLayout(3);
    ASSERT_EQ(layout->icons.size(), 3u);
    EXPECT_TRUE(layout->get_layoutReady());
    EXPECT_EQ(layout->GetAllIcons()->Length(), 3) << "the template sits outside the layout";
    EXPECT_FALSE(iconTemplate->get_gameObject()->get_activeInHierarchy()) << "a template hides itself on its first update";
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Icon(i)->levelNumber->text, std::to_string(i + 1));
        EXPECT_EQ(Icon(i)->get_level()->name, "L" + std::to_string(i + 1));
        EXPECT_EQ(Icon(i)->get_isLocked(), i > 0);
        EXPECT_EQ(Icon(i)->showWhenLocked->Get(0)->get_activeSelf(), i > 0) << "the clone's own lock mark";
    }
    EXPECT_EQ(layout->GetFirstIcon().Get(), Icon(0).Get());
    EXPECT_EQ(layout->GetLastIcon().Get(), Icon(2).Get());
    EXPECT_EQ(layout->GetNextIcon(Icon(0)).Get(), Icon(1).Get());
    // The neighbour queries stop at the ends: before the first icon there is null, not the last
    // one.
    EXPECT_EQ(layout->GetPreviousIcon(Icon(0)).Get(), nullptr);
    EXPECT_EQ(layout->GetLastUnlockedIcon().Get(), Icon(0).Get());
    EXPECT_EQ(layout->GetLastCompletedIcon().Get(), nullptr);
    EXPECT_EQ(layout->lookedAt.Get(), Icon(0).Get()) << "the start position shows the first level";
    EXPECT_EQ(PelLayoutLookup::get_current().Get(), layout.Get());
    EXPECT_EQ(layout->FindClosestIcon(Icon(2)->get_transform()->get_position()).Get(), Icon(2).Get());
}

// Outside play mode the per-level template list follows the group's playable levels: grown with empty
// entries, cut where it is longer, its entries kept; while playing it stays as it is.
TEST_F(PelkariIcons, OutsidePlayTheTemplateListHasOneEntryPerPlayableLevelOfTheGroup)
{
    StartLayout(3);
    // Neither added level may count: the first is not a playable level and the second belongs to
    // group 4. Of five levels three remain for the list.
    configuration->AddLevel("Menu", PelLevelType::Other, 0);
    configuration->AddLevel("Elsewhere", PelLevelType::Level, 4);
    layout->iconTemplates->Add(iconTemplate);
    harness.StepFrame();
    EXPECT_EQ(layout->iconTemplates->Count(), 1) << "while playing the list stays";

    // The same frame step now adjusts the list. It grows from 1 to 3 entries, with the template
    // still in front and null behind it.
    harness.SetIsPlaying(false);
    harness.StepFrame();
    ASSERT_EQ(layout->iconTemplates->Count(), 3);
    EXPECT_EQ((*layout->iconTemplates)[0].Get(), iconTemplate.Get());
    EXPECT_EQ((*layout->iconTemplates)[2].Get(), nullptr);
    // Removes L3, so two playable levels are left and the list loses its last entry.
    configuration->levels->RemoveAt(2);
    harness.StepFrame();
    EXPECT_EQ(layout->iconTemplates->Count(), 2);
    EXPECT_EQ((*layout->iconTemplates)[0].Get(), iconTemplate.Get());
    // Play mode is put back before the fixture is torn down.
    harness.SetIsPlaying(true);
}

TEST_F(PelkariIcons, TwoStepActivationFocusesFirstThenLoadsAfterTheDelay)
{
    StartLayout(3);
    layout->twoStepActivation = PelIconTwoStepActivation::Always;
    layout->activationAction = PelIconActivationAction::LoadLevelAfterDelay;
    // L2 has to be open, since a locked icon would take the focus but not activate on the second
    // tap.
    PelLevelProfile::SetLocked("L2", false);
    std::vector<std::string> events;
    layout->add_onIconFocus(PelIconEventHandler::FromFunction([&events](Ref<PelLevelIcon>, std::string level) { events.push_back("focus " + level); }));
    layout->add_onIconDefocus(PelIconEventHandler::FromFunction([&events](Ref<PelLevelIcon>, std::string level) { events.push_back("defocus " + level); }));

    Tap(Icon(0));
    EXPECT_EQ(events, (std::vector<std::string>{"focus L1"}));
    EXPECT_EQ(layout->get_activeIcon().Get(), Icon(0).Get());
    EXPECT_TRUE(Icon(0)->get_hasFocus());
    Tap(Icon(1));
    // The order matters: the icon losing the focus is reported before the one gaining it.
    EXPECT_EQ(events, (std::vector<std::string>{"focus L1", "defocus L1", "focus L2"}));
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L1") << "the start scene's first level";
    Tap(Icon(1));
    EXPECT_EQ(events.size(), 3u) << "the second tap activates";
    // A quarter second is exact in binary, so the sums carry no rounding error. Five frames reach
    // 1.25 s and change nothing; the sixth reaches 1.5 s and loads the level.
    harness.SetFrameTime(0.25);
    harness.StepFrames(5);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L1") << "1.25 s after activation";
    harness.StepFrame();
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L2") << "1.5 s after activation";
    EXPECT_EQ(PelLevel::get_lastPlayedLevelName(), "L1");
}

TEST_F(PelkariIcons, LockedIconsTakeFocusOnlyWhenAllowedAndNeverActivate)
{
    StartLayout(3);
    layout->twoStepActivation = PelIconTwoStepActivation::Always;
    // The activation would send a message that the receiver has no method for. An activation by
    // mistake would therefore show up as an error, and an empty error log means nothing was sent.
    layout->activationAction = PelIconActivationAction::SendMessage;
    layout->activationMessageReceiver = layout->get_gameObject();
    layout->activationMessageName = "Missing";
    Tap(Icon(1));
    EXPECT_EQ(layout->get_activeIcon().Get(), Icon(1).Get()) << "canFocusIfLocked is set by default";
    Tap(Icon(1));
    EXPECT_TRUE(harness.Log().CheckErrors()) << "a locked icon's second tap sends nothing";

    // The third icon may not take the focus while locked. The refusal is logged once and the
    // second icon stays the active one.
    Icon(2)->canFocusIfLocked = false;
    harness.Log().Clear();
    layout->FocusOrActivate(Icon(2));
    EXPECT_EQ(harness.Log().CountContaining(Texts::kCannotFocus), 1u);
    EXPECT_EQ(layout->get_activeIcon().Get(), Icon(1).Get());
}

TEST_F(PelkariIcons, CompletingALevelUnlocksTheIconsThatFollowAndThePredecessorsCountAtStartUp)
{
    StartLayout(3);
    // Completing through the icon updates three things at once: the next icon's lock, the stored
    // lock of its level and the marks shown on both icons.
    Icon(0)->SetCompleted(true);
    EXPECT_FALSE(Icon(1)->get_isLocked());
    // Checked separately because the lock must be stored explicitly as open, not just read as open
    // for lack of an entry.
    EXPECT_TRUE(PelLevelProfile::IsLockedSet("L2"));
    EXPECT_FALSE(PelLevelProfile::IsLocked("L2"));
    EXPECT_TRUE(PelLevelProfile::IsLocked("L3")) << "only the next one";
    EXPECT_TRUE(Icon(0)->showWhenCompleted->Get(0)->get_activeSelf());
    EXPECT_FALSE(Icon(1)->showWhenLocked->Get(0)->get_activeSelf());

    // An inactive icon is not unlocked (nor stored unlocked) by its predecessor.
    Icon(2)->get_gameObject()->SetActive(false);
    Icon(1)->SetCompleted(true);
    EXPECT_TRUE(PelLevelProfile::IsLocked("L3"));
}

TEST_F(PelkariIcons, AnIconStoredLockedWhosePredecessorIsCompletedStartsUnlocked)
{
    // The stored data contradicts itself: L2 is locked although L1 before it is completed. At
    // start-up the completed predecessor wins and the profile is corrected.
    StartLayout(3, [] {
        PelLevelProfile::SetLocked("L2", true);
        PelLevelProfile::SetCompleted("L1", true);
    });
    EXPECT_FALSE(Icon(1)->get_isLocked());
    EXPECT_FALSE(PelLevelProfile::IsLocked("L2")) << "stored unlocked";
    EXPECT_FALSE(Icon(1)->showWhenLocked->Get(0)->get_activeSelf());
    // L2 is open now but not completed, so the unlocking does not run on to L3.
    EXPECT_TRUE(Icon(2)->get_isLocked());
}
TEST_F(PelkariIcons, ALockedIconThatMayNotFocusGetsNoFocusEventsUntilUnlocked)
{
    StartLayout(2);
    // Made again from a template that may not focus while locked.
    iconTemplate->canFocusIfLocked = false;
    // The first layout's icons were cloned before the template changed. It is destroyed
    // immediately so that a single layout is left when the new one starts.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(layout->get_gameObject()));
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Level Layout");
    // Kept inactive until the template and the configuration flag are set, because the layout
    // builds its icons from them once it runs.
    object->SetActive(false);
    object->get_transform()->SetParent(panel->get_transform(), false);
    // The fixture's own member is replaced, so the icon lookups and taps below reach the new
    // layout.
    layout = object->AddComponent<PelRowLayout>();
    layout->iconTemplate = iconTemplate;
    layout->useActiveConfiguration = true;
    object->SetActive(true);
    harness.StepFrame();
    int focused = 0;
    Icon(1)->add_onFocus(PelSpriteEventHandler::FromFunction([&focused](Ref<PelSprite>) { ++focused; }));
    // While locked the icon lacks the focus flag in its input flags, so a tap raises no focus
    // event at all. Unlocking puts the flag back without rebuilding the icon.
    EXPECT_EQ(Icon(1)->inputFlags & PelSpriteInputFlags::kFocus, 0);
    Tap(Icon(1));
    EXPECT_EQ(focused, 0);
    Icon(1)->SetLocked(false);
    EXPECT_NE(Icon(1)->inputFlags & PelSpriteInputFlags::kFocus, 0);
    Tap(Icon(1));
    EXPECT_EQ(focused, 1);
}

TEST_F(PelkariIcons, AnIconLoadingItsSceneByNameNeedsItsLevel)
{
    StartLayout(2);
    // The template stands outside any layout: it has no configuration and so no level.
    iconTemplate->hasLevelConfiguration = false;
    iconTemplate->levelSceneName = "Main";
    // The missing level makes the call fail before the recent selection is recorded, so the
    // profile stays as it was.
    EXPECT_THROW(iconTemplate->LoadLevel(), System::NullReferenceException);
    EXPECT_EQ(PelLevelProfile::get_recentLevelSelected(), "") << "nothing is recorded";
}

TEST_F(PelkariIcons, DataStoredUnderAnIconsObjectNameMovesToItsLevelOnce)
{
    // Two entries are stored under object names, which count from 1. L3 is added here and has no
    // data of its own, so it takes over what "Icon 3" held; L1 already has data, so "Icon 1" is
    // not applied to it.
    StartLayout(2, [this] {
        PelLevelProfile::SetLevelInteger("Icon 3", "stars", 2);
        PelLevelProfile::SetLevelInteger("Icon 1", "stars", 1);
        // Added after the profile was read: nothing is stored under its name.
        configuration->AddLevel("L3", PelLevelType::Level, 0)->sceneName = "Main";
    });
    ASSERT_EQ(layout->icons.size(), 3u);
    EXPECT_EQ(PelLevelProfile::GetLevelInteger("L3", "stars"), 2) << "moved to the level";
    EXPECT_FALSE(PelLevelProfile::IsLevelPropertySet("L1", "stars")) << "the level had data: nothing moves";
    // The data is copied, not taken away: the entry under the object's name can still be found.
    EXPECT_TRUE(PelLevelProfile::HasLevelData("Icon 3")) << "the old entry stays";
}
} // namespace
} // namespace pelkaritest
