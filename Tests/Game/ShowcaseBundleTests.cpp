// The effect showcase's bundle as a user gets it: the build's writer program writes it into a
// temporary folder and the headless player plays it. The GUI row shows and steps through the effects,
// the arrow keys too; a press on the ground spawns the current effect there, whose lifetime components
// end it; the pool's emitter and chimes run; the frame-rate label counts.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayoutItem.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Game/Effects/EffectShowcase.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Tests/Game/EffectTestSupport.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DemoShowcase/DemoShowcase.h"

namespace gametest::showcasebundletest
{
using Layout = DemoShowcaseLayout;
using QuarnEngine::GameObject;
using QuarnEngine::Vector3;
using scripting::Ref;

// The environment of the programs a test runs: a home folder of the test's own.
std::vector<std::string> ShowcaseProgramEnvironment(const TemporaryFolder& folder)
{
    std::vector<std::string> environment = {"HOME=" + folder.Path("home"), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                            "DISPLAY", "WAYLAND_DISPLAY", "QUARN_MAX_FRAMES", "QUARN_SURVEY_HOST",
                                            "QUARN_DATA_PATH=" + folder.Path("app"), "QUARN_CACHES_PATH=" + folder.Path("caches"),
                                            "QUARN_PREFS_PATH=" + folder.Path("prefs.bin")};
#ifdef QUARN_SANITIZER
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    return environment;
}

class ShowcaseBundle : public ::testing::Test
{
protected:
    // A power of two: frame sums stay exact.
    static constexpr double kFrameTime = 1.0 / 32.0;

    void SetUp() override
    {
        const std::string data = m_Folder.Path("Showcase/Data");
        const ProgramResult written = RunProgram(QUARN_SHOWCASE_WRITER, {data}, ShowcaseProgramEnvironment(m_Folder));
        ASSERT_EQ(written.status, 0) << written.output;
        harness.SetScreen(568, 320, 2.0f);
        harness.SetFrameTime(kFrameTime);
        ASSERT_TRUE(harness.StartFromDataFolder(data)) << harness.GetError();
        // The headless player's screen has no surface to take its size from.
        SetCurrentScreenSize(1136, 640);
        // Past the start-up frames, which run on the time manager's own steps.
        harness.StepFrames(2);
    }
    void TearDown() override
    {
        harness.Stop();
        QuarnEngine::Time::set_timeScale(1.0f);
        Quarn::Game::TargetOrbiter::orbitingEnabled = true;
        SetCurrentScreenSize(0, 0);
    }
    void Frames(int count) { harness.StepFrames(count); }

    static Ref<Quarn::Game::EffectShowcase> Showcase()
    {
        const Ref<GameObject> ground = GameObject::Find(Layout::kGroundName);
        return ground ? ground->GetComponent<Quarn::Game::EffectShowcase>() : nullptr;
    }
    // The names of the scene's active objects that are copies of the prefab.
    static std::vector<Ref<GameObject>> CopiesOf(const std::string& prefab)
    {
        std::vector<Ref<GameObject>> copies;
        const auto objects = QuarnEngine::Object::FindObjectsOfType<GameObject>();
        for (const auto& object : *objects)
            if (object->get_name() == prefab + "(Clone)")
                copies.push_back(object);
        return copies;
    }
    // A tap at a screen pixel (origin bottom left).
    void Tap(float x, float y)
    {
        harness.TouchDown(1, x, y);
        Frames(1);
        harness.TouchUp(1, x, y);
        Frames(2);
    }
    // A tap on a control of the row, whose rectangle is relative to the area at (5, 20) from the top left.
    void TapControl(const QuarnEngine::Rect& rect)
    {
        Tap(5.0f + rect.x + rect.width * 0.5f,
            static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - (20.0f + rect.y + rect.height * 0.5f));
    }

    TemporaryFolder m_Folder{"showcase-bundle"};
    SceneHarness harness;
};

TEST_F(ShowcaseBundle, TheRowStepsThroughTheEffectsAndAPressOnTheGroundSpawnsOneThatEndsByItself)
{
    const Ref<Quarn::Game::EffectShowcase> showcase = Showcase();
    ASSERT_TRUE(showcase);
    ASSERT_TRUE(showcase->effects);
    ASSERT_EQ(showcase->effects->Length(), Layout::kEffectCount);
    for (int i = 0; i < Layout::kEffectCount; ++i)
    {
        ASSERT_TRUE((*showcase->effects)[i]) << "effect " << i;
        EXPECT_EQ((*showcase->effects)[i]->get_name(), Layout::kEffectNames[i]);
    }
    EXPECT_EQ(showcase->currentIndex, 0);

    // The row at the top: title, previous, the effect's name, next, the hint and the switches.
    const std::vector<Ref<QuarnEngine::GUILayoutItem>> row = EffectShowcaseRow(showcase.Get());
    ASSERT_EQ(row.size(), 10u);
    TapControl(row[3]->rect);
    EXPECT_EQ(showcase->currentIndex, 1) << "next";
    TapControl(row[1]->rect);
    TapControl(row[1]->rect);
    EXPECT_EQ(showcase->currentIndex, 2) << "previous from the first goes to the last";
    harness.PressKey(275); // right arrow
    Frames(1);
    harness.ReleaseKey(275);
    Frames(1);
    EXPECT_EQ(showcase->currentIndex, 0) << "the arrow keys step too";

    // A press on the ground spawns the current effect (the sparks) at the point, at the effect's height.
    ASSERT_TRUE(CopiesOf(Layout::kEffectNames[0]).empty());
    const Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    ASSERT_TRUE(camera);
    const Vector3 at = camera->WorldToScreenPoint(Vector3(2.0f, 0.0f, 1.0f));
    Tap(at.x, at.y);
    const std::vector<Ref<GameObject>> copies = CopiesOf(Layout::kEffectNames[0]);
    ASSERT_EQ(copies.size(), 1u);
    const Vector3 placed = copies[0]->get_transform()->get_position();
    EXPECT_NEAR(placed.x, 2.0f, 0.05f);
    EXPECT_NEAR(placed.y, Layout::kEffectHeight, 0.05f);
    EXPECT_NEAR(placed.z, 1.0f, 0.05f);
    EXPECT_TRUE(copies[0]->get_activeSelf());

    // The burst dies within a second; its watcher then ends the copy.
    Frames(64);
    EXPECT_TRUE(CopiesOf(Layout::kEffectNames[0]).empty()) << "the sparks ended by themselves";
}

// The row, at its own size, fits the player's default screen and a tablet's: each control lies inside
// the screen and left of the next, and every caption a button can show fits the button's width.
TEST_F(ShowcaseBundle, TheRowFitsTheDefaultAndTabletScreens)
{
    using Quarn::Game::EffectShowcase;
    namespace Texts = Quarn::Game::Texts;
    const Ref<EffectShowcase> showcase = Showcase();
    ASSERT_TRUE(showcase);
    // The buttons' captions, both of each switch's, by place in the row.
    const std::vector<std::pair<size_t, std::vector<const char*>>> captions = {
        {1, {Texts::kShowcasePrevious}},
        {3, {Texts::kShowcaseNext}},
        {5, {Texts::kShowcaseOrbitOn, Texts::kShowcaseOrbitOff}},
        {6, {Texts::kShowcaseRepeatOn, Texts::kShowcaseRepeatOff}},
        {8, {Texts::kShowcaseGroundShown, Texts::kShowcaseGroundHidden}},
        {9, {Texts::kShowcaseSlowOn, Texts::kShowcaseSlowOff}}};
    struct Shape
    {
        int width, height;
        float scale;
    };
    // The player's default screen and a tablet's.
    for (const Shape shape : {Shape{568, 320, 2.0f}, Shape{1024, 768, 2.0f}})
    {
        const float width = static_cast<float>(shape.width) * shape.scale, height = static_cast<float>(shape.height) * shape.scale;
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + "@" + std::to_string(shape.scale));
        SetCurrentScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height));
        Frames(2);
        const std::vector<Ref<QuarnEngine::GUILayoutItem>> row = EffectShowcaseRow(showcase.Get());
        ASSERT_EQ(row.size(), 10u);
        EXPECT_TRUE(EffectShowcaseRowFits(row, width, height));
        for (const auto& [index, texts] : captions)
            for (const char* text : texts)
                EXPECT_LE(row[index]->get_style()->CalcSize(scripting::MakeRef<QuarnEngine::GUIContent>(text)).x, row[index]->rect.width)
                    << "\"" << text << "\" is wider than its button";
    }
}

TEST_F(ShowcaseBundle, ThePoolPuffsAndChimesAndTheLabelCountsTheFrameRate)
{
    // Two and a half seconds of frames: puffs every second, a chime every two. A chime goes back to
    // the pool once its sound has played, which the sound device paces in real time, so the copies
    // are looked for after every frame rather than only at the end.
    std::set<const GameObject*> puffSeen;
    std::set<const GameObject*> chimeSeen;
    for (int frame = 0; frame < 80; ++frame)
    {
        Frames(1);
        const auto objects = QuarnEngine::Object::FindObjectsOfType<GameObject>();
        for (const auto& object : *objects)
        {
            const std::string name = object->get_name();
            if (name.rfind(Layout::kPuffName, 0) == 0 && name != Layout::kPuffName)
                puffSeen.insert(object.Get());
            if (name.rfind(Layout::kChimeName, 0) == 0 && name != Layout::kChimeName)
            {
                chimeSeen.insert(object.Get());
                const float pitch = object->GetComponent<QuarnEngine::AudioSource>()->get_pitch();
                EXPECT_GE(pitch, 0.7f);
                EXPECT_LE(pitch, 1.4f);
            }
        }
    }
    const Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Get(Layout::kPoolName);
    ASSERT_TRUE(pool);
    const size_t puffs = puffSeen.size();
    const size_t chimes = chimeSeen.size();
    EXPECT_GE(puffs, 1u) << "the emitter spawns its puffs from the pool";
    EXPECT_GE(chimes, 1u) << "the sound spawner plays its chimes from the pool";

    const Ref<GameObject> label = GameObject::Find(Layout::kLabelName);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetComponent<QuarnEngine::GUIText>()->get_text(), std::string(Quarn::Game::Texts::kFramesPerSecondPrefix) + "32.0");
}
// The player program itself on the written bundle, named by a path relative to where it starts, as
// "QUARN_BUNDLE_PATH=build/Classes/Showcase ./run.sh" names it: the scene plays without a message.
TEST(ShowcaseBundleProgram, ThePlayerPlaysTheBundleNamedFromWhereItStarts)
{
    const TemporaryFolder folder("showcase-program");
    const std::vector<std::string> environment = ShowcaseProgramEnvironment(folder);
    const ProgramResult written = RunProgram(QUARN_SHOWCASE_WRITER, {folder.Path("Showcase/Data")}, environment);
    ASSERT_EQ(written.status, 0) << written.output;
    std::vector<std::string> relative = environment;
    relative.push_back("QUARN_BUNDLE_PATH=Showcase");
    const ProgramResult played =
        RunProgram("/bin/sh", {"-c", "cd \"$0\" && exec \"$1\" -frames 90", folder.Path(), QUARN_PLAYER_PROGRAM}, relative);
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find("bundle " + folder.Path("Showcase")), std::string::npos) << played.output;
    EXPECT_NE(played.output.find("Ran 90 frames"), std::string::npos) << played.output;
    for (const char* trouble : {"is missing", "Exception", "ERROR", "WARNING", "Error:", "error:"})
        EXPECT_EQ(played.output.find(trouble), std::string::npos) << trouble << " in:\n" << played.output;
}
} // namespace gametest::showcasebundletest
