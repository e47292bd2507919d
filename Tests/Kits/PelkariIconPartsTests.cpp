// What decorates a level icon: its properties kept equal to the profile, the texture list, the
// condition and the property text; the position follower; and the layout's messages, back key and
// lookups as the scene changes around it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLayoutSupport.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelFollowTarget.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconDecorations.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIconProperty.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace pelkaritest
{
// The list is empty because the counters are plain C++ members, not script fields. The class body
// and the registration at the end of the file both expand this macro, so a field added here
// reaches both.
#define PEL_MESSAGE_COUNTER_FIELDS(FIELD)
// Counts the focus messages a layout sends it.
class PelMessageCounter final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelMessageCounter, PEL_MESSAGE_COUNTER_FIELDS);
    ~PelMessageCounter() override = default;
    // The handlers ignore the icon or property they are given; the tests compare how often a
    // message arrived. A layout reaches them by a name given as a string, so the signature has to
    // fit what it sends.
    void Focused(scripting::Ref<PelLevelManager::PelLevelIcon>) { ++focused; }
    void Defocused(scripting::Ref<PelLevelManager::PelLevelIcon>) { ++defocused; }
    void Changed(scripting::Ref<PelLevelManager::PelLevelIconProperty>) { ++changed; }
    int focused = 0;
    int defocused = 0;
    int changed = 0;
};

namespace
{
using namespace PelLevelManager;
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::GameObject;

// Adds a builder for decorations to the shared icon fixture, which supplies the panel, the font,
// the harness and the layout with its icons.
class PelkariIconParts : public PelkariIconTest
{
protected:
    // A child of the icon carrying T (and a sprite or text first when asked).
    template<class T>
    Ref<T> Part(const Ref<PelLevelIcon>& icon, const std::string& name, bool withSprite = true, bool withText = false)
    {
        // The object is switched off before anything is added and is returned that way. The caller
        // fills in the decoration's fields first and then activates it, so its first update
        // already sees them.
        Ref<GameObject> object = GameObject::New(name);
        object->SetActive(false);
        object->get_transform()->SetParent(icon->get_transform(), false);
        // Text wins over sprite: a call that asks for both gets a PelText and no second sprite.
        // With both flags off the object carries T alone, which suits a T that is itself a sprite.
        if (withText)
        {
            Ref<PelText> text = object->AddComponent<PelText>();
            text->panel = panel;
            text->font = font;
        }
        else if (withSprite)
        {
            Ref<PelSprite> sprite = object->AddComponent<PelSprite>();
            sprite->panel = panel;
            sprite->texture = MakeTexture(4, 4, QuarnEngine::Color(1, 1, 1, 1));
            sprite->set_size(QuarnEngine::Vector2(8, 8));
        }
        // T comes last so that the sprite or text it works on is already on the same object.
        Ref<T> part = object->AddComponent<T>();
        return part;
    }
};

TEST_F(PelkariIconParts, ACustomPropertyFollowsItsStoredBooleanAndStoresItsDefault)
{
    // The function passed in runs before the icons are built, so L1 starts with a stored "Star"
    // while L2 has nothing under "Gem".
    StartLayout(2, [] { PelLevelProfile::SetLevelBoolean("L1", "Star", false); });
    // The object's name doubles as the key in the level's data: the part named "Gem" under the
    // second icon is looked up below as the property "Gem" of L2.
    Ref<PelLevelIconProperty> star = Part<PelLevelIconProperty>(Icon(0), "Star");
    Ref<PelLevelIconProperty> gem = Part<PelLevelIconProperty>(Icon(1), "Gem");
    // T is the sprite here, so the helper must not add another one. The object stays inactive; the
    // test reads its visible flag, which the property sets through showWhenEnabled.
    Ref<PelSprite> shine = Part<PelSprite>(Icon(0), "Shine", false);
    shine->panel = panel;
    star->showWhenEnabled = PelSpriteArray::New(1);
    (*star->showWhenEnabled)[0] = shine;
    star->get_gameObject()->SetActive(true);
    gem->get_gameObject()->SetActive(true);
    harness.StepFrame();
    // Two starting cases: "Star" takes over its stored false, while "Gem" finds nothing stored,
    // keeps its initial true and writes that to the profile.
    EXPECT_FALSE(star->get_state()) << "the stored boolean";
    EXPECT_FALSE(shine->visible);
    EXPECT_TRUE(gem->get_state());
    EXPECT_TRUE(PelLevelProfile::IsLevelPropertySet("L2", "Gem")) << "the default state was stored";
    EXPECT_TRUE(PelLevelProfile::GetLevelBoolean("L2", "Gem"));
    EXPECT_EQ(star->get_kind(), PelLevelIconProperty::kCustom);

    // A change stores and tells the icon; setting the current state again does neither.
    const std::string before = PelLevelProfile::SerializeProfileData();
    // The whole serialized profile is compared, so a write under any other key would be noticed
    // too.
    star->set_state(false);
    EXPECT_EQ(PelLevelProfile::SerializeProfileData(), before);
    star->set_state(true);
    EXPECT_TRUE(PelLevelProfile::GetLevelBoolean("L1", "Star"));
    EXPECT_TRUE(shine->visible);
    // The same property is reached through the icon by name. It was switched on just before, so
    // this is a real change and has to be stored.
    Icon(0)->SetPropertyEnabled("Star", false);
    EXPECT_FALSE(PelLevelProfile::GetLevelBoolean("L1", "Star"));
    // The error is announced before the call that logs it. An unknown name is reported in the log
    // and does not throw.
    harness.Log().ExpectError(std::string(Texts::kNoSuchPropertyBefore) + "Moon");
    Icon(0)->SetPropertyEnabled("Moon", true);
    EXPECT_TRUE(harness.Log().CheckErrors());

    // The completed property: switching it on stores "completed" and unlocks the next icon.
    Ref<PelLevelIconProperty> done = Part<PelLevelIconProperty>(Icon(0), "Completed");
    // The icon must know its completed property before the part wakes up. This one stands for the
    // level's completed flag: L1 is not completed, so it starts off, unlike "Gem", which had
    // nothing stored and started on.
    Icon(0)->completedProperty = done;
    done->get_gameObject()->SetActive(true);
    harness.StepFrame();
    EXPECT_FALSE(done->get_state());
    EXPECT_TRUE(Icon(1)->get_isLocked());
    done->set_state(true);
    EXPECT_TRUE(PelLevelProfile::IsCompleted("L1"));
    EXPECT_FALSE(Icon(1)->get_isLocked());
}

TEST_F(PelkariIconParts, ConditionsCompareTextsAndNumbersAndTextureListsPickByIndex)
{
    // Icon i shows level L(i+1). "stars" is 3 on L1, 2 on L2, a word on L3 and absent on L5, which
    // covers a match, a miss, a text that cannot be read as a number and a missing value. L4
    // serves the completed case.
    StartLayout(6, [] {
        PelLevelProfile::SetLevelInteger("L1", "stars", 3);
        PelLevelProfile::SetLevelInteger("L2", "stars", 2);
        PelLevelProfile::SetLevelString("L3", "stars", "many");
        PelLevelProfile::SetCompleted("L4", true);
    });
    // Builds one condition below an icon and returns the sprite beside it, since the sprite's
    // visible flag is what the condition decides. The property name is set for every source,
    // though the level number case succeeds on L5, where no "stars" exist.
    const auto condition = [&](int icon, PelIconConditionSource source, PelIconConditionComparison comparison, const std::string& operand) {
        Ref<PelIconCondition> made = Part<PelIconCondition>(Icon(icon), "Condition");
        made->source = source;
        made->propertyName = "stars";
        made->comparison = comparison;
        made->operand = operand;
        made->get_gameObject()->SetActive(true);
        return made->get_gameObject()->GetComponent<PelSprite>();
    };
    const auto defaults = condition(0, PelIconConditionSource::Completed, PelIconConditionComparison::Equal, "");
    // The same rule "stars >= 3" is tried on four icons: 3 >= 3 shows the sprite, 2 >= 3 hides it,
    // and both "many" and an absent value hide it without an error.
    const auto threeStars = condition(0, PelIconConditionSource::Property, PelIconConditionComparison::GreaterOrEqual, "3");
    const auto twoStars = condition(1, PelIconConditionSource::Property, PelIconConditionComparison::GreaterOrEqual, "3");
    const auto noNumber = condition(2, PelIconConditionSource::Property, PelIconConditionComparison::GreaterOrEqual, "3");
    const auto nothing = condition(4, PelIconConditionSource::Property, PelIconConditionComparison::GreaterOrEqual, "3");
    // The completed flag is compared as text, so the operand is the word "True" with its capital
    // letter.
    const auto completed = condition(3, PelIconConditionSource::Completed, PelIconConditionComparison::Equal, "True");
    // Icon 4 has level number 5. The operand keeps its fraction: cut to a whole number it would
    // give 5 < 5 and hide the sprite.
    const auto number = condition(4, PelIconConditionSource::LevelNumber, PelIconConditionComparison::Less, "5.5");
    harness.StepFrame();
    EXPECT_FALSE(defaults->visible) << "the boolean text never equals the empty one";
    EXPECT_TRUE(threeStars->visible);
    EXPECT_FALSE(twoStars->visible);
    EXPECT_FALSE(noNumber->visible) << "a text that is no number";
    EXPECT_FALSE(nothing->visible) << "nothing stored";
    EXPECT_TRUE(completed->visible);
    EXPECT_TRUE(number->visible) << "5 < 5.5";

    // A texture that belongs to none of the lists. Finding it again at the end shows that a sprite
    // was left alone and not cleared.
    const Ref<QuarnEngine::Texture2D> kept = MakeTexture(4, 4, QuarnEngine::Color(0, 0, 0, 1));
    // Each list holds three textures of its own, and the check compares objects, not pixels. Icon
    // 1 must therefore end up with exactly the second item of its own list.
    const auto list = [&](int icon) {
        Ref<PelIconTextureList> made = Part<PelIconTextureList>(Icon(icon), "Picture");
        for (int i = 0; i < 3; ++i)
        {
            Ref<PelIconTextureItem> item = scripting::MakeRef<PelIconTextureItem>();
            item->texture = MakeTexture(2 + i, 2, QuarnEngine::Color(1, 1, 1, 1));
            made->items->Add(item);
        }
        made->get_gameObject()->GetComponent<PelSprite>()->texture = kept;
        made->get_gameObject()->SetActive(true);
        return made;
    };
    const Ref<PelIconTextureList> second = list(1);
    const Ref<PelIconTextureList> sixth = list(5);
    harness.StepFrame();
    EXPECT_EQ(second->get_gameObject()->GetComponent<PelSprite>()->texture.Get(), (*second->items)[1]->texture.Get());
    // Icon 5 asks for index 5 in a list of three. The sprite keeps what it had, and a single
    // message names the level by its number, 6.
    EXPECT_EQ(sixth->get_gameObject()->GetComponent<PelSprite>()->texture.Get(), kept.Get());
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kNoTextureBefore) + "6" + Texts::kNoTextureAfter), 1u);

    // The property text shows the stored value named like its object and keeps its text otherwise.
    Ref<PelIconPropertyText> stars = Part<PelIconPropertyText>(Icon(0), "stars", false, true);
    Ref<PelIconPropertyText> none = Part<PelIconPropertyText>(Icon(1), "missing", false, true);
    // A marker text, set before the part is activated, so that an overwrite with an empty string
    // would show.
    none->get_gameObject()->GetComponent<PelText>()->text = "?";
    stars->get_gameObject()->SetActive(true);
    none->get_gameObject()->SetActive(true);
    harness.StepFrame();
    // The value was stored as an integer and is shown as its decimal text.
    EXPECT_EQ(stars->get_gameObject()->GetComponent<PelText>()->text, "3");
    EXPECT_EQ(none->get_gameObject()->GetComponent<PelText>()->text, "?");
}

// Without an icon above it the condition logs an error once, at its start; the property text fails as a
// missing object in every update, as it does without a text sprite or with an icon that has no level.
TEST_F(PelkariIconParts, ADecorationWithoutIconTextOrLevelFails)
{
    StartLayout(1);
    // Builds a property text by hand, because the fixture's helper hangs every part below an icon
    // and here the parent and the text sprite are what varies. The name "stars" is a key with
    // nothing stored, but the failures come earlier than that lookup matters.
    const auto loose = [&](const Ref<QuarnEngine::Transform>& parent, bool withText) {
        Ref<GameObject> object = GameObject::New("stars");
        object->SetActive(false);
        object->get_transform()->SetParent(parent, false);
        if (withText)
        {
            Ref<PelText> text = object->AddComponent<PelText>();
            text->panel = panel;
            text->font = font;
        }
        object->AddComponent<PelIconPropertyText>();
        return object;
    };
    Ref<GameObject> withoutIcon = loose(panel->get_transform(), true);
    // Both decorations share one object without an icon above it, so the same three frames show
    // the difference: one error from the condition against three exceptions from the text.
    withoutIcon->AddComponent<PelIconCondition>();
    harness.Log().ExpectError(Texts::kDecorationWithoutIcon);
    harness.Log().ExpectError("System.NullReferenceException");
    withoutIcon->SetActive(true);
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kDecorationWithoutIcon), 1u) << "the condition's, at its start";
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 3u) << "the text's, in every update";
    // Switched off so that its exception per frame does not add to the counts that follow.
    withoutIcon->SetActive(false);

    // Below an icon, without a text sprite; then below an icon without a level.
    Ref<GameObject> withoutText = loose(Icon(0)->get_transform(), false);
    withoutText->SetActive(true);
    harness.StepFrames(2);
    // The log is not cleared between the cases, so the count runs on: 3 from before plus 2 frames
    // makes 5, and the last case adds 2 more for 7.
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 5u);
    withoutText->SetActive(false);
    // Index 9 lies beyond the single level, so the icon is still there but has no level to offer.
    Icon(0)->levelIndex = 9;
    ASSERT_FALSE(Icon(0)->get_level());
    loose(Icon(0)->get_transform(), true)->SetActive(true);
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 7u);
    EXPECT_TRUE(harness.Log().CheckErrors());
    harness.Log().Clear();
}

// A property showing a stored value needs its level's name: under an icon without a level it fails in
// every update until it has one, while its profile sync is skipped.
TEST_F(PelkariIconParts, APropertyShowingAValueUnderAnIconWithoutALevelFailsInEveryUpdate)
{
    StartLayout(1, [] { PelLevelProfile::SetLevelString("L1", "best", "42"); });
    // Both flags are set, which gives a PelText and no plain sprite. The value is written into
    // that text, as the cast near the end of the test relies on.
    Ref<PelLevelIconProperty> score = Part<PelLevelIconProperty>(Icon(0), "Score", true, true);
    score->showValueText = true;
    // The key of the shown value is separate from the object's name: the state belongs to "Score",
    // the text comes from "best".
    score->valuePropertyName = "best";
    Icon(0)->levelIndex = 9;
    ASSERT_FALSE(Icon(0)->get_level());
    harness.Log().ExpectError("System.NullReferenceException");
    score->get_gameObject()->SetActive(true);
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 3u);
    EXPECT_TRUE(score->get_state()) << "no profile sync without a level";
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Cleared so that the last check counts only exceptions logged after the level is back.
    harness.Log().Clear();

    // With a valid index the icon has its level again. Nobody asks for a refresh here; the failed
    // one was not marked as done.
    Icon(0)->levelIndex = 0;
    harness.StepFrames(2);
    EXPECT_EQ(scripting::RefCast<PelText>(score->get_sprite())->text, "42") << "the refresh is still due and runs once it can";
    EXPECT_EQ(harness.Log().CountContaining("NullReferenceException"), 0u);
}

// Each enable subscribes the layout's handlers again and nothing takes them away: after a disable and an
// enable every focus change is handled twice, and a disabled layout still follows its panel.
TEST_F(PelkariIconParts, FocusMessagesAreSentTwicePerChangeAfterTheLayoutWasDisabledAndEnabled)
{
    // L2 is unlocked beforehand so that both icons are open.
    StartLayout(2, [] { PelLevelProfile::SetLocked("L2", false); });
    Ref<PelMessageCounter> counter = GameObject::New("Receiver")->AddComponent<PelMessageCounter>();
    layout->sendFocusMessage = true;
    layout->focusMessageReceiver = counter->get_gameObject();
    layout->focusMessageName = "Focused";
    layout->sendDefocusMessage = true;
    layout->defocusMessageReceiver = counter->get_gameObject();
    layout->defocusMessageName = "Defocused";
    // With two steps a first tap gives focus and does not activate, so each tap below is one focus
    // change.
    layout->twoStepActivation = PelIconTwoStepActivation::Always;
    // This pair adds the second subscription. From here each change counts double: the first tap
    // brings 2 focus messages, the second tap 2 more and 2 defocus messages for the icon left
    // behind.
    layout->set_enabled(false);
    layout->set_enabled(true);
    Tap(Icon(0));
    EXPECT_EQ(counter->focused, 2);
    Tap(Icon(1));
    EXPECT_EQ(counter->focused, 4);
    EXPECT_EQ(counter->defocused, 2);

    // The panel's focus moving to another sprite defocuses the layout's icon, once: the second handler
    // finds no active icon.
    Ref<PelSprite> other = MakeSprite("Other", MakeTexture(4, 4, QuarnEngine::Color(1, 1, 1, 1)), QuarnEngine::Vector2(10, 10));
    // This sprite is not one of the layout's icons. The single defocus still reaches the receiver
    // twice, so the count goes from 2 to 4.
    other->SetFocus(true);
    EXPECT_EQ(counter->defocused, 4);
    EXPECT_FALSE(layout->get_activeIcon());
    // No icon is active any more, so the call focuses instead of activating and adds two messages
    // again.
    layout->FocusOrActivate(Icon(1));
    EXPECT_EQ(counter->focused, 6);
    // Disabling does not undo the subscriptions: the last focus change still clears the active
    // icon and lifts the defocus count from 4 to 6.
    layout->set_enabled(false);
    other->SetFocus(true);
    EXPECT_EQ(counter->defocused, 6) << "a disabled layout still follows its panel";
    EXPECT_FALSE(layout->get_activeIcon());
}

TEST_F(PelkariIconParts, TheBackKeyLoadsOnceWhenPressedAndLookupsFollowTheScene)
{
    StartLayout(2);
    // A scene the build does not hold: the load is refused, the screen stays.
    (*configuration->levels)[1]->sceneName = "Elsewhere";
    // The back key is told to load L2, whose scene name was just replaced, so the error to expect
    // names that scene.
    layout->backButtonAction = PelIconBackButtonAction::LoadLevelByName;
    layout->backButtonLevelName = "L2";
    harness.Log().ExpectError("Elsewhere");
    harness.SetKey(27, true);
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The current level's name changes even though the scene load was refused.
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L2");
    // Set back by hand so that a second load would be visible as "L2" again. The key is still down
    // for the next three frames, which must not count as new presses.
    PelLevel::set_currentLevelName("L1");
    harness.StepFrames(3);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L1") << "held, not pressed again";
    // Released, so that the frames after this one cannot trigger another load.
    harness.SetKey(27, false);
    harness.StepFrame();

    // An unknown level yields false and one log entry; a known one yields true and moves the view
    // to its icon.
    EXPECT_FALSE(layout->LookAtLevel("Nowhere"));
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kNoSuchLevelToShow) + "Nowhere"), 1u);
    EXPECT_TRUE(layout->LookAtLevel("L2"));
    EXPECT_EQ(layout->lookedAt.Get(), Icon(1).Get());

    // The unlocked searches warn while the screen's layout is not ready; the count prefers the icon.
    Ref<PelRowLayout> second = layout->get_gameObject()->AddComponent<PelRowLayout>();
    EXPECT_TRUE(PelLayoutLookup::TryGetCurrent());
    EXPECT_EQ(harness.Log().CountContaining(Texts::kSeveralLayouts), 1u) << "the engine's first is used";
    // Removed at once, so the lookups that follow have a single layout to find.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(second));
    PelLevelProfile::SetLocked("L2", false);
    Icon(1)->lockedProperty = Part<PelLevelIconProperty>(Icon(1), "Lock flag", false);
    // The field is written directly because set_state would also store the change. The profile
    // says L2 is open while its icon says locked, and the expected count of 1 shows that the icon
    // decides.
    Icon(1)->lockedProperty->state = true;
    Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
    EXPECT_EQ(query->CountLocked(), 1) << "the icon's own state counts";
    EXPECT_EQ(PelLevel::FindFirstUnlockedLevelName(), "L1");
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLayoutNotReady), 0u);

    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(layout->get_gameObject()));
    // With the layout destroyed, get_current logs an error and returns null, so the error is
    // announced first.
    harness.Log().ExpectError(Texts::kNoLayout);
    EXPECT_FALSE(PelLayoutLookup::get_current());
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(PelLayoutLookup::TryGetCurrent());

    // A screen whose layout has no icons yet is not ready.
    Ref<GameObject> screen = GameObject::New(Texts::kLayoutMarkerObject);
    screen->get_transform()->SetParent(panel->get_transform(), false);
    // No frame is stepped after this, so the layout has had no chance to build icons. The search
    // still answers L1 but logs one warning.
    Ref<PelRowLayout> empty = screen->AddComponent<PelRowLayout>();
    EXPECT_EQ(PelLevel::FindFirstUnlockedLevelName(), "L1");
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLayoutNotReady), 1u);
}

TEST_F(PelkariIconParts, AFollowerTakesItsTargetsPositionUntilTheTargetGoes)
{
    // The follower needs no layout, so a plain scene is enough.
    StartScene();
    Ref<GameObject> target = GameObject::New("Target");
    target->get_transform()->set_position(QuarnEngine::Vector3(1, 2, 3));
    Ref<PelFollowTarget> follower = GameObject::New("Follower")->AddComponent<PelFollowTarget>();
    // A scale other than the target's shows that the position alone is copied.
    follower->get_transform()->set_localScale(QuarnEngine::Vector3(2, 2, 2));
    follower->target = target->get_transform();
    harness.StepFrame();
    EXPECT_EQ(follower->get_transform()->get_position(), QuarnEngine::Vector3(1, 2, 3));
    // Moving the target a second time shows that the position is taken again in later frames, not
    // once at the start.
    target->get_transform()->set_position(QuarnEngine::Vector3(4, 5, 6));
    harness.StepFrame();
    EXPECT_EQ(follower->get_transform()->get_position(), QuarnEngine::Vector3(4, 5, 6));
    EXPECT_EQ(follower->get_transform()->get_localScale(), QuarnEngine::Vector3(2, 2, 2));
    // The target is gone before the next frame. The follower then holds its last position, (4, 5,
    // 6), and does not jump back to the origin.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(target));
    harness.StepFrame();
    EXPECT_EQ(follower->get_transform()->get_position(), QuarnEngine::Vector3(4, 5, 6));
}
} // namespace
} // namespace pelkaritest

// Registration stands outside the namespaces, so the names are written in full.
SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::PelMessageCounter, pelkaritest::kPelkariTestLibrary, "PelMessageCounter", PEL_MESSAGE_COUNTER_FIELDS)
{
    using C = pelkaritest::PelMessageCounter;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The strings are the names by which a message finds its method. They must match the message
    // names the tests give the layout, such as "Focused"; a renamed method needs its string kept
    // or both sides changed.
    c.Method<&C::Focused>("Focused").Method<&C::Defocused>("Defocused").Method<&C::Changed>("Changed");
}
