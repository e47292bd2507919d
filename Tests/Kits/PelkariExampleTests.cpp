// The level flow's example components on real loads: the score screen's stars, rank and result
// animation before it goes on, the group statistics, the tap that finishes a level, the clicks that
// complete it or go back to the menu, the menu fallback, the profile reset by key and the pointer
// without a layout.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelExampleComponents.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelExampleTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelIconPointer.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelLevelInfoPanel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelText.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
namespace ExampleTexts = PelExampleTexts;
using QuarnEngine::Object;
using Profile = PelLevelProfile;

// The menu (type 0) and four playable levels of group Hills on their own scenes; the first two open.
void FillExampleGroup(PelLevelConfiguration& configuration)
{
    configuration.active = true;
    configuration.AddGroup(1, "Hills");
    // Being of type Other keeps the menu out of the level counts and makes it the target of the
    // menu fallback. The final 1 is the id of the group added above.
    AddSceneLevel(configuration, ExampleTexts::kMenuLevelName, "MenuScene", PelLevelType::Other, 1)->lockedByDefault = false;
    // H1 and H2 start unlocked, H3 and H4 locked; the group statistics test relies on this split
    // of two and two.
    for (int i = 1; i <= 4; ++i)
        AddSceneLevel(configuration, "H" + std::to_string(i), "H" + std::to_string(i), PelLevelType::Level, 1)->lockedByDefault = i > 2;
    // The menu was added first and gets 0, then H1 to H4 get 10 to 40, so H2 is the level that
    // follows H1.
    for (int i = 0; i < configuration.levels->Count(); ++i)
        (*configuration.levels)[i]->order = i * 10;
}

class PelkariExamples : public PelkariLevelTest
{
protected:
    void StartOnH1(const ConfigurationFill& fill = FillExampleGroup)
    {
        // The tag has to be registered in the project data before the player starts, because the
        // score screen test gives it to its panel object. The cast is unchecked and relies on
        // manager 2 being the tag manager.
        StartWithScenes({"H1", "H2", "H3", "H4", "MenuScene"}, {fill}, [](DataFolderWriter& data) {
            static_cast<TagManager*>(data.GetManager(2))->RegisterTag(TagManager::kFirstProjectTag, ExampleTexts::kPanelTag);
        });
        // A failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_EQ(PelLevel::get_currentLevelName(), "H1");
    }
    // A sprite of the class on the example panel, made inactive and set up before it starts.
    template<class T>
    Ref<T> ExampleSprite(const std::string& name, const Ref<QuarnEngine::GameObject>& parent = nullptr)
    {
        // Made again after a load replaced the scene it was in.
        if (!Object::OperatorBool(Ref<Object>(m_Panel)))
        {
            // Builds root, then panel below it, and adds the panel component only once its object
            // is in place under the root.
            const Ref<QuarnEngine::GameObject> rootObject = QuarnEngine::GameObject::New("GUI");
            rootObject->AddComponent<PelGuiRoot>();
            const Ref<QuarnEngine::GameObject> panelObject = QuarnEngine::GameObject::New("Panel");
            panelObject->get_transform()->SetParent(rootObject->get_transform(), false);
            m_Panel = panelObject->AddComponent<PelPanel>();
        }
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        // Kept inactive so that the component does not wake before its parent, panel and size are
        // set; switching the object on below starts it fully set up.
        object->SetActive(false);
        // A given parent changes only the place in the hierarchy; the sprite still belongs to the
        // shared panel.
        object->get_transform()->SetParent((parent ? parent : m_Panel->get_gameObject())->get_transform(), false);
        const Ref<T> sprite = object->AddComponent<T>();
        sprite->panel = m_Panel;
        sprite->set_size(QuarnEngine::Vector2(40.0f, 20.0f));
        object->SetActive(true);
        return sprite;
    }
    bool FramesUntilScene(const std::string& scene, int most)
    {
        // Checks before each step, so it takes no frame when the scene is already loaded, and
        // stops at the frame in which it appears.
        for (int frame = 0; frame < most && LoadedScene() != scene; ++frame)
            harness.StepFrame();
        return LoadedScene() == scene;
    }

private:
    // Outlives scene loads although its object does not, which is why ExampleSprite tests the
    // object before using it.
    Ref<PelPanel> m_Panel;
};

TEST_F(PelkariExamples, TheScoreScreenStoresWhatTheScoreReachesShowsTheResultAndGoesOnAfterItsPause)
{
    // 160 earns the first two stars and a rank, wins and goes on to the next level; 90 earns no
    // star and no rank, loses and returns to the menu.
    const struct
    {
        int32_t score;
        bool won;
        const char* rank;
        const char* next;
    } cases[] = {{160, true, "Silver", "H2"}, {90, false, "", "MenuScene"}};
    StartOnH1();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.score);
        const Ref<QuarnEngine::GameObject> panelObject = QuarnEngine::GameObject::New("Info");
        // The screen finds its panel by this tag, so it is set before the frame in which the
        // screen starts.
        panelObject->set_tag(ExampleTexts::kPanelTag);
        const Ref<PelLevelInfoPanel> panel = panelObject->AddComponent<PelLevelInfoPanel>();
        panel->levelNameText = ExampleSprite<PelText>("Name");
        panel->winSprite = ExampleSprite<PelSprite>("Win");
        panel->loseSprite = ExampleSprite<PelSprite>("Lose");
        // Both results start hidden, so the one seen later was shown by the choice.
        panel->winSprite->visible = false;
        panel->loseSprite->visible = false;
        const Ref<PelSprite> choice = ExampleSprite<PelSprite>("Choice");
        const Ref<PelSprite> other = ExampleSprite<PelSprite>("Other");
        // A child of the other choice, there to show that disabling input and fading reach down
        // the hierarchy.
        const Ref<PelSprite> otherLabel = ExampleSprite<PelSprite>("Other Label", other->get_gameObject());
        panel->choiceSprites = PelChoiceSpriteArray::New(2);
        (*panel->choiceSprites)[0] = choice;
        (*panel->choiceSprites)[1] = other;
        // The screen sits on the same object as one of the choices, and that sprite is the one
        // chosen below.
        const Ref<PelScoreScreen> screen = choice->get_gameObject()->AddComponent<PelScoreScreen>();
        screen->score = c.score;
        harness.StepFrame();
        ASSERT_EQ(screen->get_panel().Get(), panel.Get()) << "found by its tag";
        EXPECT_EQ(panel->levelNameText->text, std::string(ExampleTexts::kLevelNamePrefix) + "H1" + ExampleTexts::kLevelNameSuffix);
        // Moved off the middle after the first frame, so that its way to the middle can be seen.
        choice->get_transform()->set_localPosition(QuarnEngine::Vector3(30.0f, 10.0f, 0.0f));

        // Called directly, with no frame stepped before the next checks: the stars, rank,
        // completion and visibility are all settled when it returns.
        screen->OnChosen(choice);
        EXPECT_EQ(screen->won, c.won);
        EXPECT_EQ(Profile::GetLevelBoolean("H1", ExampleTexts::kStarNames[0]), c.won);
        EXPECT_EQ(Profile::GetLevelBoolean("H1", ExampleTexts::kStarNames[1]), c.won);
        EXPECT_FALSE(Profile::GetLevelBoolean("H1", ExampleTexts::kStarNames[2]));
        EXPECT_EQ(Profile::GetLevelString("H1", ExampleTexts::kRankProperty), c.rank);
        EXPECT_EQ(Profile::IsCompleted("H1"), c.won);
        EXPECT_EQ(choice->inputFlags, 0) << "the choices take no more input";
        EXPECT_EQ(otherLabel->inputFlags, 0);
        const Ref<PelSprite> shown = c.won ? panel->winSprite : panel->loseSprite;
        const Ref<PelSprite> hidden = c.won ? panel->loseSprite : panel->winSprite;
        EXPECT_TRUE(shown->visible);
        EXPECT_FALSE(hidden->visible);
        // About halfway through the animation, where the fades have begun. Only loose bounds are
        // checked, as the exact values depend on the frame time.
        harness.StepFrames(50);
        EXPECT_GT(shown->tint.a, 0.0f) << "fading in";
        EXPECT_LT(other->tint.a, 1.0f) << "the other choice fades out";
        EXPECT_LT(otherLabel->tint.a, 1.0f) << "with what is below it";
        // 103 frames after the choice, which must lie past the 1.5 s where the growth starts and
        // short of the 2.2 s where the next scene loads. A changed frame time or pause means
        // choosing these counts again.
        harness.StepFrames(53);
        EXPECT_EQ(shown->tint.a, 1.0f);
        EXPECT_EQ(panel->levelNameText->inputFlags, 0);
        EXPECT_LT(panel->levelNameText->tint.a, 1e-3f) << "the name faded out";
        const QuarnEngine::Vector3 at = choice->get_transform()->get_localPosition();
        EXPECT_LT(std::fabs(at.x) + std::fabs(at.y), 1e-3f) << "the chosen one moved to the middle";
        EXPECT_GT(choice->get_transform()->get_localScale().x, 1.5f) << "and grows after 1.5 s";
        EXPECT_LT(choice->tint.a, 1.0f) << "while it fades";
        EXPECT_EQ(LoadedScene(), "H1") << "not before 2.2 s";
        // The remaining wait fits in ten frames, so a load that comes much too late fails here.
        ASSERT_TRUE(FramesUntilScene(c.next, 10));
        // Clears the stars and completion of H1, or the losing case would find those of the
        // winning one. The reload that follows also replaces the scene, so the next round builds
        // its panel and sprites afresh.
        Profile::Reset();
        PelLevel::LoadLevelByName("H1");
        ASSERT_TRUE(FramesUntilScene("H1", 2));
    }
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariExamples, TheGroupStatisticsCountLevelsUnlockedStarSlotsAndEarnedStars)
{
    StartOnH1();
    // Two stars on H1 and one on H2 make 3 earned, spread over two levels so that the sum has to
    // cover the group and not just the current level.
    Profile::SetLevelBoolean("H1", ExampleTexts::kStarNames[0], true);
    Profile::SetLevelBoolean("H1", ExampleTexts::kStarNames[1], true);
    Profile::SetLevelBoolean("H2", ExampleTexts::kStarNames[2], true);
    const Ref<PelText> text = ExampleSprite<PelText>("Stats");
    text->get_gameObject()->AddComponent<PelGroupStatsText>();
    harness.StepFrame();
    const char* const* labels = ExampleTexts::kStatsLabels;
    // The labels and numbers alternate: 4 levels without the menu, 2 unlocked, 4 x 3 = 12 star
    // slots and 3 earned stars.
    EXPECT_EQ(text->text, labels[0] + std::string("4") + labels[1] + "2" + labels[2] + "12" + labels[3] + "3");

    // Without a text sprite it says so and does nothing.
    const Ref<QuarnEngine::GameObject> bare = QuarnEngine::GameObject::New("Bare");
    bare->AddComponent<PelGroupStatsText>();
    // Two frames, so that a message repeated each frame would be counted twice.
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().Count(ExampleTexts::kNoText), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariExamples, ATapOnTheTriggersColliderStoresTheStarsAndCompletionThenLoadsTheMenu)
{
    StartOnH1();
    const Ref<QuarnEngine::GameObject> cameraObject = QuarnEngine::GameObject::New("Main Camera");
    cameraObject->set_tag("MainCamera");
    // Set back along z, the camera looks forward at the target, which stays at the origin.
    cameraObject->get_transform()->set_position(QuarnEngine::Vector3(0.0f, 0.0f, -10.0f));
    cameraObject->AddComponent<QuarnEngine::Camera>();
    const Ref<QuarnEngine::GameObject> target = QuarnEngine::GameObject::New("Target");
    target->AddComponent<QuarnEngine::BoxCollider>();
    const Ref<PelLevelFinishTrigger> trigger = target->AddComponent<PelLevelFinishTrigger>();
    trigger->starCount = 3;
    trigger->markCompleted = true;
    harness.StepFrame();

    // A tap beside the object does nothing; one on it finishes.
    harness.TouchDown(0, 5.0f, 5.0f);
    harness.StepFrame();
    // The first touch is lifted and two frames pass, so that a load set off by it would show and
    // the next touch counts as a new press.
    harness.TouchUp(0, 5.0f, 5.0f);
    harness.StepFrames(2);
    EXPECT_FALSE(Profile::IsCompleted("H1"));
    EXPECT_EQ(LoadedScene(), "H1");
    // Projecting the target's position gives the tap point for whatever screen size the player
    // has.
    const QuarnEngine::Vector3 centre = cameraObject->GetComponent<QuarnEngine::Camera>()->WorldToScreenPoint(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    harness.TouchDown(0, centre.x, centre.y);
    // One frame with the finger still down: the stars and completion are stored on the press,
    // before the release below.
    harness.StepFrame();
    // The stored names count from 1, so three stars are the prefix with 1, 2 and 3.
    for (int star = 1; star <= 3; ++star)
        EXPECT_TRUE(Profile::GetLevelBoolean("H1", ExampleTexts::kStarPrefix + std::to_string(star))) << star;
    EXPECT_TRUE(Profile::IsCompleted("H1"));
    harness.TouchUp(0, centre.x, centre.y);
    EXPECT_TRUE(FramesUntilScene("MenuScene", 3));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariExamples, ClicksCompleteTheLevelWithItsScoreOrGoBackAndTheMenuFallbackIsTheGroupsFirstOtherLevel)
{
    StartOnH1();
    const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Button");
    const Ref<PelCompleteLevelOnClick> complete = object->AddComponent<PelCompleteLevelOnClick>();
    complete->score = 42;
    // Calling the handler directly spares the button a collider and a camera. The profile and log
    // are checked before any frame is stepped, so the handler must store at once, while the scene
    // change takes up to two frames.
    complete->OnMouseUpAsButton();
    EXPECT_TRUE(Profile::IsCompleted("H1"));
    EXPECT_EQ(Profile::GetLevelInteger("H1", ExampleTexts::kScoreProperty), 42);
    EXPECT_EQ(harness.Log().Count(ExampleTexts::kCompleteClicked), 1u);
    ASSERT_TRUE(FramesUntilScene("MenuScene", 2));

    PelLevel::LoadLevelByName("H2");
    ASSERT_TRUE(FramesUntilScene("H2", 2));
    // No target is set on the component, and in that state it goes back to the menu.
    QuarnEngine::GameObject::New("Back")->AddComponent<PelLoadLevelOnClick>()->OnMouseUpAsButton();
    EXPECT_EQ(harness.Log().Count(ExampleTexts::kLoadMenuClicked), 1u);
    ASSERT_TRUE(FramesUntilScene("MenuScene", 2));

    // Without a level of the menu's name: the current group's first level of type 0, or an error.
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    Ref<PelConfigurationLevel> menu = configuration->FindLevelByName(ExampleTexts::kMenuLevelName);
    PelLevel::LoadLevelByName("H3");
    ASSERT_TRUE(FramesUntilScene("H3", 2));
    // Only the name changes, so the lookup by name fails while the level keeps its scene and type.
    // The fallback then arrives in the same MenuScene, and the current level's name tells that it
    // was found by type.
    menu->name = "Lobby";
    PelLevelInfoPanel::BackToMenu();
    EXPECT_TRUE(FramesUntilScene("MenuScene", 2));
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Lobby");
    // Now no level of the group has type Other, which leaves the fallback nothing to find.
    menu->type = PelLevelType::Level;
    // Announced before the call, so that the final check of the log accepts this one error.
    harness.Log().ExpectError(ExampleTexts::kNoMenuLevel);
    PelLevelInfoPanel::BackToMenu();
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariExamples, TheHeldResetKeyResetsInEveryFrameAndThePointerWithoutALayoutSaysSoOnce)
{
    StartOnH1();
    const Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New("Reset");
    // The reset reloads the scene. Without this the button and the pointer would be destroyed by
    // the first reset, and neither the held key nor the single message could be checked.
    Object::DontDestroyOnLoad(Ref<Object>(holder));
    const Ref<PelResetProfileButton> button = holder->AddComponent<PelResetProfileButton>();
    button->resetKeyEnabled = true;
    const Ref<PelIconPointer> pointer = holder->AddComponent<PelIconPointer>();
    // Set before the key goes down, so that there is something for the press to clear.
    Profile::SetCompleted("H2", true);
    harness.StepFrame();

    harness.SetKey(PelResetProfileButton::kResetKey, true);
    harness.StepFrames(2);
    EXPECT_FALSE(Profile::IsCompleted("H2")) << "reset by the press";
    // Completed again while the key is still down: one more frame clears it, so the button reads
    // the key's state and not just the moment of pressing.
    Profile::SetCompleted("H2", true);
    harness.StepFrame();
    EXPECT_FALSE(Profile::IsCompleted("H2")) << "the held key resets again";
    EXPECT_EQ(LoadedScene(), "H1") << "reloaded";
    harness.SetKey(PelResetProfileButton::kResetKey, false);
    // Lets the release take effect before the level is completed again; otherwise that frame could
    // still see the key as held.
    harness.StepFrame();
    Profile::SetCompleted("H2", true);
    harness.StepFrame();
    EXPECT_TRUE(Profile::IsCompleted("H2")) << "released, the key resets no more";
    // One message over all the frames and reloads above, since the pointer lives on with the
    // holder.
    EXPECT_EQ(harness.Log().Count(ExampleTexts::kNoLayout), 1u);
    EXPECT_FALSE(pointer->get_attached());
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace pelkaritest
