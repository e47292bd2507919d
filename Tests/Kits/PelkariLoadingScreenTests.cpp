// Loading scenes: the persistent loading screen (its simulated loads in test mode, the hand-over in an
// extension with its persisted objects and frozen time, the bar kinds and the values outside its tables), the
// message target it notifies, and the scene loader's background load with its bar.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelDelayedActions.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelScene.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPersistentLoadingScreen.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"

namespace pelkaritest
{
// Counts the messages the loading screen sends it.
class LoadingReceiver final : public QuarnEngine::ScriptBehaviour
{
public:
    // Called by name through a message target, which works because the registration at the end of
    // the file lists both methods. Counting the calls, instead of setting a flag, lets a message
    // sent twice show up.
    void Loaded() { ++loaded; }
    void Finished() { ++finished; }
    int loaded = 0;
    int finished = 0;
};

// A bar type of the loading screen's second name whose Fraction is no float.
class PelProgressBar final : public QuarnEngine::ScriptBehaviour
{
public:
    // What matters here is the integer type, not the value: the screen works with a float
    // Fraction, so both reading and writing through this property fail in the cast.
    int32_t get_Fraction() const { return 1; }
    void set_Fraction(int32_t) {}
};

namespace
{
using namespace PelLevelManager;
namespace Texts = PelLevelFlowTexts;
using scripting::MakeRef;
using Screen = PelPersistentLoadingScreen;
using QuarnEngine::Object;

Ref<PelLevelScene> LoadingSceneEntry(const std::string& sceneName)
{
    Ref<PelLevelScene> scene = MakeRef<PelLevelScene>();
    scene->sceneName = sceneName;
    return scene;
}

// Home, and the quest level on "Level" behind the loading scene "Loading"; "Outro" plays after it.
void FillLoadingQuest(PelLevelConfiguration& configuration)
{
    // This fill goes into a stored asset, so it has to mark the configuration active itself.
    configuration.active = true;
    AddSceneLevel(configuration, "Home", "Home");
    Ref<PelConfigurationLevel> quest = AddSceneLevel(configuration, "Quest", "Level");
    Ref<PelLevelExtension> extension = MakeRef<PelLevelExtension>("Loading frame");
    extension->scenesBefore->Add(LoadingSceneEntry("Loading"));
    extension->scenesAfter->Add(LoadingSceneEntry("Outro"));
    configuration.extensions->Add(extension);
    // The level names its extension by id only. Through this link a load of "Quest" goes to
    // "Loading" first, then to "Level", with "Outro" left for afterwards.
    quest->extensionId = extension->id;
}

class PelkariLoadingScreen : public PelkariLevelTest
{
protected:
    // A screen on a root object of its own, set up by the fill while its object is inactive (so that
    // its first enable sees the fields), then switched on.
    template<class Fill>
    Ref<Screen> MakeScreen(const std::string& name, Fill fill)
    {
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        object->SetActive(false);
        const Ref<Screen> screen = object->AddComponent<Screen>();
        fill(*screen);
        // The first enable runs inside this call, so callers can check the running flag and the
        // log as soon as MakeScreen returns.
        object->SetActive(true);
        return screen;
    }
    // A filled sprite on a panel of its own, as a bar object.
    Ref<PelSprite> MakeBarSprite()
    {
        const Ref<QuarnEngine::GameObject> rootObject = QuarnEngine::GameObject::New("GUI");
        rootObject->AddComponent<PelGuiRoot>();
        const Ref<QuarnEngine::GameObject> panelObject = QuarnEngine::GameObject::New("Panel");
        panelObject->get_transform()->SetParent(rootObject->get_transform(), false);
        const Ref<PelPanel> panel = panelObject->AddComponent<PelPanel>();
        const Ref<QuarnEngine::GameObject> barObject = QuarnEngine::GameObject::New("Bar");
        // The bar object stays inactive until the sprite has its panel, size and fill, so that the
        // sprite's first enable finds them set.
        barObject->SetActive(false);
        barObject->get_transform()->SetParent(panelObject->get_transform(), false);
        const Ref<PelSprite> sprite = barObject->AddComponent<PelSprite>();
        sprite->panel = panel;
        sprite->set_size(QuarnEngine::Vector2(100.0f, 10.0f));
        sprite->fillType = PelFillType::LeftToRight;
        // Starting empty lets the tests follow the fill upwards from zero.
        sprite->fillValue = 0.0f;
        barObject->SetActive(true);
        return sprite;
    }
    // The player's clock goes on while the time scale is 0, so waits can be measured while the
    // screen holds the game frozen.
    float Now() const { return static_cast<float>(harness.GetClock()); }
};

TEST_F(PelkariLoadingScreen, TestModeSimulatesTheAsynchronousStepsAndTheSynchronousWait)
{
    StartWithScenes({"Loading"});
    // Twenty frames make a second. The tolerance of 0.11 s used below is thus a little over two
    // frames.
    harness.SetFrameTime(0.05);
    const Ref<PelSprite> bar = MakeBarSprite();
    const Ref<Screen> screen = MakeScreen("Screen", [&](Screen& s) {
        s.testMode = true;
        s.loadingMode = PelLoadingMode::Asynchronous;
        s.progressBar = bar->get_gameObject();
    });
    EXPECT_TRUE(screen->get_isRunning());
    EXPECT_EQ(harness.Log().Count(Texts::kScreenTestMode), 1u);
    harness.StepFrame();
    const float start = Now();

    // The target's values and the real time (since the start) each was first seen at.
    std::vector<std::pair<float, float>> targets;
    float lastBar = 0.0f, lastClock = Now();
    // The limit of 200 frames is 10 s, enough for the simulated load, which is through after about
    // 7 s: 2 s of delay and then five steps a second apart.
    for (int frame = 0; frame < 200 && !screen->get_isDone(); ++frame)
    {
        harness.StepFrame();
        // An entry is made only when the target changes, so the list holds each step once with the
        // time it was first seen.
        if (targets.empty() || targets.back().first != screen->get_targetProgress())
            targets.emplace_back(screen->get_targetProgress(), Now() - start);
        const float shown = bar->fillValue;
        EXPECT_GE(shown, lastBar) << "never backwards";
        // At 0.05 s a frame the bar may rise by 0.02 at most; the small extra term allows for
        // float rounding.
        EXPECT_LE(shown - lastBar, 0.4f * (Now() - lastClock) + 1e-4f) << "never faster than 0.4 a second";
        lastBar = shown;
        lastClock = Now();
    }
    ASSERT_TRUE(screen->get_isDone());
    ASSERT_EQ(targets.size(), 7u);
    // The 0 is there from the start; 0.1 follows at about 2 s, 0.3 at 3 s, 0.4 at 4 s, 0.6 at 5 s,
    // 0.9 at 6 s and 1 at 7 s.
    const float expected[] = {0.0f, 0.1f, 0.3f, 0.4f, 0.6f, 0.9f, 1.0f};
    for (size_t i = 0; i < targets.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(targets[i].first, expected[i]);
        if (i >= 1)
            EXPECT_NEAR(targets[i].second, 2.0f + static_cast<float>(i - 1), 0.11f) << "a second apart, beginning after 2 s";
    }
    EXPECT_EQ(screen->get_state(), PelLoadingState::Loaded);
    // The bar trails its target, so it may still be short of full when the load is done. Forty
    // frames are 2 s, in which it can rise by up to 0.8.
    for (int frame = 0; frame < 40; ++frame)
        harness.StepFrame();
    EXPECT_FLOAT_EQ(bar->fillValue, 1.0f) << "the bar catches up with the full target";
    EXPECT_EQ(LoadedScene(), "Loading") << "no test level: nothing loads";

    // Synchronous, the bar jumping: done 1.5 s after the load begins, when the target becomes 1.
    Object::Destroy(Ref<Object>(screen->get_gameObject()));
    // The destruction takes effect with the frame. Without this step the old screen could still
    // drive the bar it shares with the next one; the bar has a root of its own and stays.
    harness.StepFrame();
    // No loading mode is set here: the screen's default is the synchronous one.
    const Ref<Screen> sync = MakeScreen("Sync", [&](Screen& s) {
        s.testMode = true;
        s.smoothProgress = false;
        s.progressBar = bar->get_gameObject();
    });
    harness.StepFrame();
    const float syncStart = Now();
    float doneAt = -1.0f;
    for (int frame = 0; frame < 100 && doneAt < 0.0f; ++frame)
    {
        harness.StepFrame();
        if (sync->get_targetProgress() == 1.0f)
            doneAt = Now() - syncStart;
        else
            EXPECT_EQ(sync->get_targetProgress(), 0.0f);
    }
    // The 2 s start delay and the simulated load of 1.5 s together make 3.5 s. The loop allows 5
    // s, and doneAt stays at -1 if the target never gets to 1.
    EXPECT_NEAR(doneAt, 3.5f, 0.11f);
    EXPECT_EQ(bar->fillValue, 1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLoadingScreen, OnInputKeepsTheScreenOverTheLevelWithTimeFrozenAndFinishesOnceOnATouch)
{
    StartWithScenes({"Home", "Loading", "Level", "Outro"}, {FillLoadingQuest});
    // The screen works for real only in a scene of a running extension, so the test enters
    // "Loading" by way of the level and not directly.
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Loading");
    EXPECT_TRUE(Screen::IsExtensionScene());
    EXPECT_TRUE(Screen::IsExtensionScene("Outro")) << "an after-scene counts too";
    EXPECT_FALSE(Screen::IsExtensionScene("Level"));

    const Ref<QuarnEngine::GameObject> drop = QuarnEngine::GameObject::New("Drop");
    const Ref<QuarnEngine::GameObject> keep = QuarnEngine::GameObject::New("Keep");
    // Inactive, it is found as a child of a persisted root only.
    const Ref<QuarnEngine::GameObject> shown = QuarnEngine::GameObject::New("Shown");
    shown->get_transform()->SetParent(keep->get_transform(), false);
    shown->SetActive(false);
    const Ref<QuarnEngine::GameObject> hidden = QuarnEngine::GameObject::New("Hidden");
    const Ref<LoadingReceiver> receiver = keep->AddComponent<LoadingReceiver>();
    const Ref<Screen> screen = MakeScreen("Screen", [&](Screen& s) {
        s.testMode = true;
        s.whenLoaded = PelWhenLoaded::OnInput;
        s.keepObjectNames->Add("Keep");
        // The screen keeps its own object too. Otherwise finishing would destroy it, and the idle
        // frames at the end could not be checked on it.
        s.keepObjectNames->Add("Screen");
        s.showWhenLoaded->Add(shown);
        s.hideWhenLoaded->Add(hidden);
        s.onLoaded->receiver = receiver;
        s.onLoaded->methodName = "Loaded";
        s.onFinished->receiver = receiver;
        s.onFinished->methodName = "Finished";
    });
    EXPECT_EQ(harness.Log().Count(Texts::kScreenTestModeOff), 1u) << "a real extension switches test mode off";
    EXPECT_FALSE(screen->testMode);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);

    // Time stands still from the start of loading on, also once the level is there.
    for (int frame = 0; frame < 200 && screen->get_state() == PelLoadingState::Waiting; ++frame)
        harness.StepFrame();
    ASSERT_EQ(screen->get_state(), PelLoadingState::Loading);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.0f);
    for (int frame = 0; frame < 10 && LoadedScene() != "Level"; ++frame)
        harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Level");
    // Thirty frames without input show that the loaded message goes out once, not every frame, and
    // that the screen does not finish by itself.
    harness.StepFrames(30);
    EXPECT_EQ(screen->get_state(), PelLoadingState::Loaded);
    EXPECT_EQ(receiver->loaded, 1);
    EXPECT_EQ(receiver->finished, 0);
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_FALSE(hidden->get_activeSelf());
    // "Drop" is not on the keep list and still survives the scene change: the list decides what
    // outlives the finish, not what outlives the load.
    EXPECT_TRUE(Object::OperatorBool(Ref<Object>(drop))) << "persisted over the load";
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.0f) << "no input yet";

    // The first frame with the button held finishes: the message once, the unkept roots destroyed.
    harness.MouseDown(1, 10.0f, 10.0f);
    harness.StepFrame();
    // The first step sees the button and finishes. The second shows that the held button does not
    // finish again, and by then the destroyed roots are gone.
    harness.StepFrame();
    EXPECT_EQ(receiver->finished, 1);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(Object::OperatorBool(Ref<Object>(drop)));
    EXPECT_FALSE(Object::OperatorBool(Ref<Object>(hidden)));
    EXPECT_TRUE(Object::OperatorBool(Ref<Object>(keep)));
    EXPECT_TRUE(screen->get_isFinished());

    // Idle afterwards: the game's own time scale stays while the button is still held.
    harness.SetTimeScale(0.5f);
    harness.StepFrames(5);
    harness.MouseUp(1, 10.0f, 10.0f);
    harness.TouchDown(0, 10.0f, 10.0f);
    harness.StepFrames(3);
    EXPECT_EQ(receiver->finished, 1);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.5f);
    harness.SetTimeScale(1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLoadingScreen, AfterDelayFollowsTheBackgroundLoadAndFinishesItsWaitAfterTheLevelIsThere)
{
    StartWithScenes({"Home", "Loading", "Level", "Outro"}, {FillLoadingQuest});
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Loading");
    const Ref<PelSprite> bar = MakeBarSprite();
    const Ref<Screen> screen = MakeScreen("Screen", [&](Screen& s) {
        s.loadingMode = PelLoadingMode::Asynchronous;
        s.whenLoaded = PelWhenLoaded::AfterDelay;
        // The wait has to run on real time: the time scale is 0 throughout, and a wait on scaled
        // time would never end.
        s.waitTime = 0.5f;
        s.startDelay = 0.1f;
        s.progressBar = bar->get_gameObject();
    });
    for (int frame = 0; frame < 20 && screen->get_state() == PelLoadingState::Waiting; ++frame)
        harness.StepFrame();
    ASSERT_EQ(screen->get_state(), PelLoadingState::Loading);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.0f);
    // The level loads on the loader thread: the frames it takes follow the machine, not the clock.
    float lastTarget = 0.0f;
    // The visitor runs after each frame and stops at the first one that is no longer loading, so
    // the comparisons apply only while the operation is under way. The bar may lag behind the
    // target but never pass it.
    harness.StepFramesUntil([&] {
        if (screen->get_state() != PelLoadingState::Loading)
            return true;
        EXPECT_GE(screen->get_targetProgress(), lastTarget) << "the target follows the operation";
        EXPECT_LE(bar->fillValue, screen->get_targetProgress());
        lastTarget = screen->get_targetProgress();
        return false;
    });
    ASSERT_EQ(screen->get_state(), PelLoadingState::Loaded);
    EXPECT_EQ(screen->get_progress(), 1.0f);
    // The wait counts from the frame that reports Loaded. Frames spent until the level scene is
    // current are part of the half second.
    const double loadedAt = harness.GetClock();
    for (int frame = 0; frame < 10 && LoadedScene() != "Level"; ++frame)
        harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Level");
    // The one loading scene is behind and the level itself has been reached; "Outro" is still to
    // come.
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 1);
    // The 2 s bound ends the loop if the screen never finishes, and the time check below then
    // fails.
    while (!screen->get_isFinished() && harness.GetClock() - loadedAt < 2.0)
    {
        EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.0f);
        harness.StepFrame();
    }
    EXPECT_NEAR(harness.GetClock() - loadedAt, 0.5, 0.03) << "the wait after loading";
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
    harness.StepFrame();
    EXPECT_FALSE(Object::OperatorBool(Ref<Object>(screen))) << "its root, not kept, is destroyed";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLoadingScreen, ASimulatedLoadEndsInItsTestLevelAndProgressIsSetInTestModeOnly)
{
    StartWithScenes({"Loading", "Next"});
    const Ref<Screen> screen = MakeScreen("Screen", [](Screen& s) {
        s.testMode = true;
        // Without a start delay the simulated load begins at once and fits well into the frame
        // limit below.
        s.startDelay = 0.0f;
        s.testLevelName = "Next";
    });
    screen->set_progress(0.5f);
    EXPECT_EQ(screen->get_progress(), 0.5f);
    // This screen has test mode off, so setting its progress is reported and the value stays 0.
    // The first screen takes the same call without a message.
    const Ref<Screen> idle = MakeScreen("Idle", [](Screen&) {});
    idle->set_progress(0.5f);
    EXPECT_EQ(idle->get_progress(), 0.0f);
    EXPECT_EQ(harness.Log().Count(Texts::kScreenProgressOutsideTest), 1u);
    for (int frame = 0; frame < 120 && LoadedScene() != "Next"; ++frame)
        harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "Next") << "the engine loads the test scene, no extension scene";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLoadingScreen, ABarObjectWithoutABarReadsAsEmptyEachTimeAndHoldsTheWaitForAFullBar)
{
    StartWithScenes({"Home", "Loading", "Level", "Outro"}, {FillLoadingQuest});
    const Ref<QuarnEngine::GameObject> kitBar = QuarnEngine::GameObject::New("Kit Bar");
    const Ref<VitraneToolkit::VitraneBar> vitrane = kitBar->AddComponent<VitraneToolkit::VitraneBar>();
    const Ref<Screen> probe = MakeScreen("Probe", [](Screen&) {});
    EXPECT_EQ(harness.Log().Count(Texts::kScreenNotInExtension), 1u) << "the start scene is no extension scene: idle";
    probe->progressBar = kitBar;
    // The value goes to whatever bar component the object carries, through its Fraction property,
    // and is read back from there. The screen stores no copy, so changing progressBar changes what
    // is read.
    probe->SetBarValue(0.25f);
    EXPECT_FLOAT_EQ(vitrane->get_Fraction(), 0.25f) << "the first bar type's Fraction";
    EXPECT_FLOAT_EQ(probe->GetBarValue(), 0.25f);
    probe->progressBar = nullptr;
    // Reading 1 without a bar object means that a screen told to wait for a full bar is not held
    // up when it has none. Writing is then simply ignored.
    EXPECT_EQ(probe->GetBarValue(), 1.0f) << "no object reads as full";
    probe->SetBarValue(0.5f);

    // A bar of the second name whose Fraction is no float is a cast error, read or written.
    const Ref<QuarnEngine::GameObject> integerBar = QuarnEngine::GameObject::New("Integer bar");
    integerBar->AddComponent<PelProgressBar>();
    ASSERT_TRUE(integerBar->GetComponentByName(Texts::kBarTypeNames[1])) << "found by the second name";
    probe->progressBar = integerBar;
    EXPECT_THROW(probe->GetBarValue(), System::InvalidCastException);
    EXPECT_THROW(probe->SetBarValue(0.5f), System::InvalidCastException);

    // An object without any bar: an error each time it is read or written, and it reads as empty, so
    // a screen waiting for a full bar never leaves its load.
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Loading");
    const Ref<QuarnEngine::GameObject> plain = QuarnEngine::GameObject::New("Plain object");
    // Expected before the screen exists, so that reports from its first enable onwards are
    // covered.
    harness.Log().ExpectError(Texts::kScreenUnusableBar);
    const Ref<Screen> screen = MakeScreen("Screen", [&](Screen& s) {
        s.waitForFullBar = true;
        s.startDelay = 0.1f;
        s.progressBar = plain;
    });
    for (int frame = 0; frame < 30 && LoadedScene() != "Level"; ++frame)
        harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Level");
    harness.StepFrames(3);
    // The load itself is done and the level is there, but the state stays at Loading, because the
    // full-bar test keeps reading 0 from an object without a bar.
    EXPECT_EQ(screen->get_state(), PelLoadingState::Loading);
    EXPECT_TRUE(screen->get_isDone());
    const auto reported = [&]() {
        size_t count = 0;
        // Both the text and the object are compared, so that only reports about this bar object
        // are counted.
        for (const HarnessLog::Entry& entry : harness.Log().Entries())
            count += entry.text == Texts::kScreenUnusableBar && entry.contextName == "Plain object";
        return count;
    };
    const size_t before = reported();
    harness.StepFrame();
    // Exactly three uses of the bar in a frame. Another read or write of it in the screen's update
    // changes this number.
    EXPECT_EQ(reported(), before + 3) << "read for the full-bar test and for the bar step, then written";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// A value outside its table fails where it is examined: the modes once, as loading begins (the screen
// is loading by then, and nothing loads); a state or a finishing mode met every frame, every frame.
TEST_F(PelkariLoadingScreen, AModeOrStateOutsideItsValuesRaisesWhereItIsExamined)
{
    StartWithScenes({"Loading"});
    // Each row puts one value outside its table. The last one starts in state 2, Loaded, so that
    // its finishing mode is examined there on every frame and not once as loading begins.
    const struct
    {
        const char* name;
        int32_t whenLoaded;
        int32_t loadingMode;
        int32_t state;
        const char* text;
        int32_t reported;
        PelLoadingState stays;
        bool everyFrame;
    } cases[] = {{"whenLoaded", 7, 0, 0, Texts::kScreenBadWhenLoaded, 7, PelLoadingState::Loading, false},
                 {"loadingMode", 0, 5, 0, Texts::kScreenBadLoadingMode, 5, PelLoadingState::Loading, false},
                 {"state", 0, 0, 9, Texts::kScreenBadState, 9, static_cast<PelLoadingState>(9), true},
                 {"whenLoaded when loaded", 4, 0, 2, Texts::kScreenBadWhenLoaded, 4, PelLoadingState::Loaded, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        harness.Log().ExpectError(c.text);
        const Ref<Screen> screen = MakeScreen(c.name, [&](Screen& s) {
            s.testMode = true;
            s.startDelay = 0.0f;
            s.whenLoaded = static_cast<PelWhenLoaded>(c.whenLoaded);
            s.loadingMode = static_cast<PelLoadingMode>(c.loadingMode);
            // Set while the object is still inactive, so the screen's first frame already meets
            // this state.
            s.set_state(static_cast<PelLoadingState>(c.state));
        });
        const auto raised = [&]() {
            size_t count = 0;
            // Counts raised exceptions only, and only those whose message ends in the offending
            // number, such as the text followed by 7 in the first row.
            for (const HarnessLog::Entry& entry : harness.Log().Entries())
                count += entry.text.rfind("System.ArgumentOutOfRangeException", 0) == 0 &&
                         entry.text.find(std::string(c.text) + std::to_string(c.reported)) != std::string::npos;
            return count;
        };
        harness.StepFrames(10);
        EXPECT_TRUE(harness.Log().CheckErrors());
        if (c.everyFrame)
            EXPECT_GE(raised(), 9u);
        else
            EXPECT_EQ(raised(), 1u);
        EXPECT_EQ(screen->get_state(), c.stays) << harness.Log().Printed();
        // A failure must not leave the game frozen: in each row the time scale is still 1.
        EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
        // A screen that raises every frame would go on into the next row, and its old entries
        // would be counted there, so both the screen and the log are cleared away.
        Object::Destroy(Ref<Object>(screen->get_gameObject()));
        harness.StepFrame();
        harness.Log().Clear();
    }
}

TEST_F(PelkariLoadingScreen, AMessageTargetSendsOnlyWithALiveReceiverAndAName)
{
    StartWithScenes({"Loading"});
    const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Receiver");
    const Ref<LoadingReceiver> receiver = object->AddComponent<LoadingReceiver>();
    const Ref<PelMessageTarget> target = MakeRef<PelMessageTarget>();
    target->methodName = "Finished";
    // A name without a receiver, and further down a receiver without a name, send nothing and
    // raise nothing; the count stays at 0.
    target->Send();
    target->receiver = receiver;
    target->methodName = "";
    target->Send();
    EXPECT_EQ(receiver->finished, 0);
    target->methodName = "Finished";
    target->Send();
    EXPECT_EQ(receiver->finished, 1);
    // The target still holds its reference, but the engine object behind it is dead, so a plain
    // null test would not be enough. The last send passes by not raising.
    Object::DestroyImmediate(Ref<Object>(object));
    target->methodName = "Finished";
    target->Send();
}

TEST_F(PelkariLoadingScreen, TheSceneLoaderLoadsInTheBackgroundFromTheStartAndItsBarFollows)
{
    StartWithScenes({"Home", "Loading", "Level", "Outro"}, {FillLoadingQuest});
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Loading");
    const Ref<PelSprite> sprite = MakeBarSprite();
    // Added while no loader exists yet; the bar must still find the one made below.
    const Ref<PelSceneLoaderBar> bar = sprite->get_gameObject()->AddComponent<PelSceneLoaderBar>();
    const Ref<QuarnEngine::GameObject> loaderObject = QuarnEngine::GameObject::New("Loader");
    // Kept inactive until the mode is set, so that the loader does not start with its default
    // mode.
    loaderObject->SetActive(false);
    const Ref<PelSceneLoader> loader = loaderObject->AddComponent<PelSceneLoader>();
    loader->loadAsynchronously = true;
    loaderObject->SetActive(true);
    EXPECT_EQ(loader->get_progress(), 0.0f) << "no operation before it starts";
    EXPECT_FALSE(loader->get_isDone());

    // The load runs on the loader thread, so the frames it takes follow the machine. The bar shows the
    // progress of its own frame: never less than the frame before ended with, never more than this one
    // ends with.
    float lastProgress = 0.0f;
    const bool levelCame = harness.StepFramesUntil([&] {
        // The scene is looked at first: once it has changed, the loader and the bar of the old
        // scene no longer count, and the comparisons are skipped.
        if (LoadedScene() != "Loading")
            return true;
        EXPECT_FALSE(loader->get_isTestMode());
        const float progress = loader->get_progress();
        EXPECT_GE(sprite->fillValue, lastProgress);
        EXPECT_LE(sprite->fillValue, progress);
        lastProgress = progress;
        return false;
    });
    ASSERT_TRUE(levelCame) << "still " << LoadedScene() << " with the load at " << loader->get_progress();
    EXPECT_EQ(LoadedScene(), "Level") << "the extension went on into the level";
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 1);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Quest");

    // Without a loader the bar says so once and shows nothing.
    const Ref<PelSprite> lonely = MakeBarSprite();
    // Starting full makes the 0 at the end meaningful: it proves that the bar wrote the empty
    // value. Three frames with one message show that the report is not repeated.
    lonely->fillValue = 1.0f;
    lonely->get_gameObject()->AddComponent<PelSceneLoaderBar>();
    harness.StepFrames(3);
    EXPECT_EQ(harness.Log().Count(Texts::kLoaderBarIncomplete), 1u);
    EXPECT_EQ(lonely->fillValue, 0.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The level is not held back for the bar: with a bar in the scene and the clock standing still, it
// comes as soon as its load is through.
TEST_F(PelkariLoadingScreen, TheLevelComesOnceLoadedWhateverTheBarShows)
{
    StartWithScenes({"Home", "Loading", "Level", "Outro"}, {FillLoadingQuest});
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Loading");
    // With a frame time of 0 anything paced by the clock stands still, including a bar that rises
    // at a set speed. The background load still advances, so a level waiting for the bar would
    // never come and the step loop would give up.
    harness.SetFrameTime(0.0);
    const Ref<PelSprite> sprite = MakeBarSprite();
    sprite->get_gameObject()->AddComponent<PelSceneLoaderBar>();
    const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Loader");
    object->SetActive(false);
    object->AddComponent<PelSceneLoader>()->loadAsynchronously = true;
    object->SetActive(true);
    EXPECT_TRUE(harness.StepFramesUntil([] { return LoadedScene() != "Loading"; }));
    EXPECT_EQ(LoadedScene(), "Level");
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}
} // namespace
} // namespace pelkaritest

// Messages find their method by the strings given here, so they have to match the methodName
// values in the tests. The class registers in the tests' own namespace.
SCRIPT_REGISTER_CLASS(pelkaritest::LoadingReceiver, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace, "LoadingReceiver")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&pelkaritest::LoadingReceiver::Loaded>("Loaded").Method<&pelkaritest::LoadingReceiver::Finished>("Finished");
}

// Registered under "PelLevelManager" and not in the tests' namespace, where the screen's lookup by
// its second bar type name finds it.
SCRIPT_REGISTER_CLASS(pelkaritest::PelProgressBar, pelkaritest::kPelkariTestLibrary.assembly, "PelLevelManager", "PelProgressBar")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The property takes its type from the accessors, so it is registered as an integer, and that
    // makes the screen's float access fail.
    c.Property<&pelkaritest::PelProgressBar::get_Fraction, &pelkaritest::PelProgressBar::set_Fraction>("Fraction");
}
