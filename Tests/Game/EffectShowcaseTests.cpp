// The effect showcase panels on the headless player: stepping through the effects, spawn heights of
// both variants, the repeat sweep and its unreadable intervals, the ground material and the GUI row's
// switches pressed in the real GUI.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GUILayoutItem.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Game/Effects/EffectShowcase.h"
#include "Scripts/Game/GameTexts.h"

namespace gametest::effectshowcasetest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using QuarnEngine::Vector3;
using scripting::Ref;

class EffectShowcasePanel : public EffectSceneTest
{
protected:
    void SetUp() override
    {
        harness.SetScreen(568, 320, 2.0f);
        EffectSceneTest::SetUp();
        // The headless player's screen has no surface to take its size from: the area's width comes
        // from the screen width.
        SetCurrentScreenSize(1136, 640);
    }
    void TearDown() override
    {
        EffectSceneTest::TearDown();
        QuarnEngine::Time::set_timeScale(1.0f);
        SetCurrentScreenSize(0, 0);
    }
    // A showcase on a ground with a box collider and a renderer, over inactive prefabs of these names
    // standing at y 0.5.
    template<class Showcase>
    Ref<Showcase> MakeShowcase(std::initializer_list<const char*> names)
    {
        Ref<GameObject> ground = GameObject::New("Ground");
        ground->SetActive(false);
        ground->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(20.0f, 1.0f, 20.0f));
        ground->AddComponent<QuarnEngine::MeshRenderer>();
        Ref<Showcase> showcase = ground->AddComponent<Showcase>();
        showcase->effects = QuarnEngine::GameObjectArray::New(static_cast<int32_t>(names.size()));
        int32_t i = 0;
        for (const char* name : names)
        {
            Ref<GameObject> prefab = GameObject::New(name);
            prefab->get_transform()->set_position(Vector3(7.0f, 0.5f, 7.0f));
            Ref<GameObject> child = GameObject::New("Part");
            child->get_transform()->SetParent(prefab->get_transform(), false);
            child->SetActive(false);
            prefab->SetActive(false);
            (*showcase->effects)[i++] = prefab;
        }
        ground->SetActive(true);
        Frames(1);
        return showcase;
    }
    // A tap on a control of the row, whose rectangle is relative to the area at (5, 20).
    void Tap(const QuarnEngine::Rect& rect)
    {
        const float x = 5.0f + rect.x + rect.width * 0.5f;
        const float y = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - (20.0f + rect.y + rect.height * 0.5f);
        harness.TouchDown(1, x, y);
        Frames(1);
        harness.TouchUp(1, x, y);
        Frames(2);
    }
};

TEST_F(EffectShowcasePanel, PreviousAndNextWrapAroundAndOneEffectStaysPut)
{
    Ref<EffectShowcase> single = MakeShowcase<EffectShowcase>({"Only"});
    single->ShowPrevious();
    EXPECT_EQ(single->currentIndex, 0);
    single->ShowNext();
    EXPECT_EQ(single->currentIndex, 0);

    Ref<EffectShowcaseWithHeights> three = MakeShowcase<EffectShowcaseWithHeights>({"A", "B", "C"});
    three->ShowPrevious();
    EXPECT_EQ(three->currentIndex, 2);
    three->ShowNext();
    EXPECT_EQ(three->currentIndex, 0);
    harness.PressKey(275);
    Frames(1);
    harness.ReleaseKey(275);
    Frames(1);
    EXPECT_EQ(three->currentIndex, 1) << "the right arrow steps on";
}

TEST_F(EffectShowcasePanel, CopiesStandAtThePrefabsHeightOrTheFirstMatchingPrefix)
{
    Ref<EffectShowcase> first = MakeShowcase<EffectShowcase>({"Beam"});
    Ref<GameObject> copy = first->SpawnCurrent();
    EXPECT_TRUE(copy->get_activeSelf());
    EXPECT_TRUE(copy->get_transform()->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(copy->get_transform()->get_position(), Vector3(0.0f, 0.5f, 0.0f));

    Ref<EffectShowcaseWithHeights> second = MakeShowcase<EffectShowcaseWithHeights>({"Tornado big", "Nameless", "Flash"});
    ASSERT_EQ(second->spawnHeights->Count(), 24);
    EXPECT_EQ(second->SpawnCurrent()->get_transform()->get_position(), Vector3(0.0f, 2.4f, 0.0f));
    second->ShowNext();
    EXPECT_EQ(second->SpawnCurrent()->get_transform()->get_position(), Vector3(0.0f, 0.0f, 0.0f)) << "no prefix matches";
    second->ShowNext();
    EXPECT_FLOAT_EQ(second->SpawnCurrent()->get_transform()->get_position().y, 0.05f);
}

TEST_F(EffectShowcasePanel, TheRepeatSweepStartsAtMinusFiveAndWrapsToFive)
{
    Ref<EffectShowcase> showcase = MakeShowcase<EffectShowcase>({"Beam"});
    showcase->repeatIntervalText = "0.0625"; // two frames
    showcase->repeating = true;
    showcase->StartCoroutine(Texts::kRepeatSpawnRoutine);
    Frames(3);
    const auto copyXs = []() {
        std::vector<float> xs;
        const auto objects = QuarnEngine::Object::FindObjectsOfType<GameObject>();
        for (const auto& entry : *objects)
            if (entry->get_name() == "Beam(Clone)")
                xs.push_back(entry->get_transform()->get_position().x);
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    EXPECT_EQ(copyXs(), (std::vector<float>{-5.0f, 5.0f}));
    EXPECT_EQ(showcase->sweepOffset, 4.0f);

    // An interval that does not read as a number ends the loop with the parse failure, in the engine's
    // log. Repeat mode stays on: the next press of its button only switches it off, the one after
    // starts the loop again.
    harness.Log().ExpectError("Input string was not in a correct format");
    showcase->repeatIntervalText = "";
    Frames(3);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_TRUE(showcase->repeating);
    const size_t copies = copyXs().size();
    const std::vector<Ref<QuarnEngine::GUILayoutItem>> row = EffectShowcaseRow(showcase.Get());
    ASSERT_EQ(row.size(), 10u);
    Tap(row[6]->rect);
    EXPECT_FALSE(showcase->repeating);
    EXPECT_EQ(copyXs().size(), copies);
    showcase->repeatIntervalText = "5";
    Tap(row[6]->rect);
    EXPECT_TRUE(showcase->repeating);
    EXPECT_EQ(copyXs().size(), copies + 1);
}

TEST_F(EffectShowcasePanel, TheGroundTakesTheAlternateMaterialForEffectsPickedByName)
{
    Ref<EffectShowcaseWithHeights> showcase = MakeShowcase<EffectShowcaseWithHeights>({"Beam", "Splash", "Deep Water", "Ice"});
    showcase->defaultGroundMaterial = QuarnEngine::Material::New(QuarnEngine::Shader::Find("Sprites/Default"));
    showcase->alternateGroundMaterial = QuarnEngine::Material::New(QuarnEngine::Shader::Find("Sprites/Default"));
    const Ref<QuarnEngine::Renderer> renderer = showcase->template GetComponent<QuarnEngine::Renderer>();
    const std::vector<bool> alternate{true, true, false, false}; // Splash, Deep Water, Ice, Beam
    for (bool expected : alternate)
    {
        showcase->ShowNext();
        SCOPED_TRACE((*showcase->effects)[showcase->currentIndex]->get_name());
        EXPECT_EQ(renderer->get_sharedMaterial().Get(), (expected ? showcase->alternateGroundMaterial : showcase->defaultGroundMaterial).Get());
    }
}

TEST_F(EffectShowcasePanel, TheRowsSwitchesFlipOrbitGroundAndSlowMotionAndTheRowKeepsItsWidthsOnANarrowScreen)
{
    Ref<EffectShowcaseWithHeights> showcase = MakeShowcase<EffectShowcaseWithHeights>({"Beam", "Bolt"});
    Frames(1);
    std::vector<Ref<QuarnEngine::GUILayoutItem>> row = EffectShowcaseRow(showcase.Get());
    ASSERT_EQ(row.size(), 10u);
    EXPECT_FLOAT_EQ(row[2]->rect.width, 190.0f);
    Tap(row[3]->rect);
    EXPECT_EQ(showcase->currentIndex, 1);
    Tap(row[5]->rect);
    EXPECT_FALSE(TargetOrbiter::orbitingEnabled);
    Tap(row[8]->rect);
    EXPECT_FALSE(showcase->template GetComponent<QuarnEngine::Renderer>()->get_enabled());
    harness.SetTimeScale(0.7f);
    Tap(row[9]->rect);
    EXPECT_FLOAT_EQ(QuarnEngine::Time::get_timeScale(), 0.33f);
    Tap(row[9]->rect);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 1.0f);
    showcase->repeatIntervalText = "1.5s ";
    Frames(1);
    EXPECT_EQ(showcase->repeatIntervalText, "1.5") << "everything but digits and points is removed";

    // On a screen narrower than the row, the row keeps its widths: the area is the screen's width.
    SetCurrentScreenSize(640, 360);
    Frames(2);
    row = EffectShowcaseRow(showcase.Get());
    ASSERT_EQ(row.size(), 10u);
    EXPECT_FLOAT_EQ(row[2]->rect.width, 190.0f);
    EXPECT_FALSE(EffectShowcaseRowFits(row, 640.0f, 360.0f));
}
} // namespace gametest::effectshowcasetest
