// Level screens on the sprite GUI: the page indicator over a paged drag layout and the map layout
// (icons placed step by step where they overlap nothing, linked for unlocking, rebuilt in place).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "PelkariLayoutSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelMapIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPageIndicator.h"
#include "Scripts/Kits/Pelkari/PelFreeLayout.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
namespace Texts = PelLevelFlowTexts;

::testing::AssertionResult MapNear(const Vector3& actual, float x, float y)
{
    // Only x and y are compared, with a strict bound of 0.01, so a difference in z goes unseen. A
    // NaN coordinate fails both comparisons and is reported as a mismatch.
    if (std::fabs(actual.x - x) < 0.01f && std::fabs(actual.y - y) < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << x << ", " << y << ")";
}

// Puts a paged layout and its indicator side by side under one panel. The tests change the layout
// or the indicator's fields, step a frame, and look at the dots that the indicator keeps as its
// own children.
class PelkariIndicator : public PelkariSceneTest
{
protected:
    // Builds the layout with its pages first and the indicator second, so that the indicator
    // already has something to count when it comes up. The closing frame step gives the dots time
    // to start and register with the panel.
    void StartIndicator(int pages)
    {
        StartScene();
        carrier = MakeChild<PelPagedLayout>("Carrier", panel->get_gameObject());
        // Page i lies at x = -100 * i, so three pages sit at 0, -100 and -200. The later tests add
        // their fourth page at -300 to keep the row going.
        for (int i = 0; i < pages; ++i)
            carrier->AddPage(Vector2(static_cast<float>(-100 * i), 0.0f));
        dot = MakeTexture(8, 8, QuarnEngine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        current = MakeTexture(8, 8, QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Indicator");
        // The object stays inactive while its fields are filled. Were it active from the start,
        // the indicator could come up with neither a draggable nor textures.
        object->SetActive(false);
        object->get_transform()->SetParent(panel->get_transform(), false);
        indicator = object->AddComponent<PelPageIndicator>();
        indicator->draggable = carrier;
        indicator->dotTexture = dot;
        indicator->currentDotTexture = current;
        indicator->guiDepth = 7;
        // Each dot is made active and enables before its start step has found the panel.
        harness.Log().ExpectError(PelTexts::kSpriteWithoutPanel);
        object->SetActive(true);
        harness.StepFrame();
    }
    void TearDown() override
    {
        // The fixture lets go of its own references before the base class takes the scene down, so
        // the base call has to stay last.
        indicator = nullptr;
        carrier = nullptr;
        dot = current = nullptr;
        PelkariSceneTest::TearDown();
    }
    // Collects the sprites in child order, which the tests rely on: index i is taken as the dot of
    // page i. Children without a sprite are skipped. The result holds references, so a list
    // fetched earlier can still be compared with a later one after the indicator has made new
    // dots.
    std::vector<Ref<PelSprite>> Dots() const
    {
        std::vector<Ref<PelSprite>> found;
        for (int32_t i = 0; i < indicator->get_transform()->get_childCount(); ++i)
            if (Ref<PelSprite> sprite = indicator->get_transform()->GetChild(i)->get_gameObject()->GetComponent<PelSprite>())
                found.push_back(sprite);
        return found;
    }

    Ref<PelPagedLayout> carrier;
    Ref<PelPageIndicator> indicator;
    Ref<QuarnEngine::Texture2D> dot;
    Ref<QuarnEngine::Texture2D> current;
};

TEST_F(PelkariIndicator, OneDotPerPageCentredWithTheCurrentPageInItsOwnTexture)
{
    StartIndicator(3);
    std::vector<Ref<PelSprite>> dots = Dots();
    ASSERT_EQ(dots.size(), 3u);
    // Nothing here sets the spacing, so the dots stand at the default step of 64, centred on the
    // origin: (i - (3 - 1) / 2) * 64 gives -64, 0 and 64.
    const float xs[] = {-64.0f, 0.0f, 64.0f};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(dots[i]->get_gameObject()->get_name(), "Dot " + std::to_string(i + 1));
        EXPECT_TRUE(MapNear(dots[i]->get_transform()->get_localPosition(), xs[i], 0.0f));
        EXPECT_EQ(dots[i]->texture.Get(), (i == 0 ? current : dot).Get());
        EXPECT_EQ(dots[i]->depth, 7);
        EXPECT_EQ(dots[i]->get_gameObject()->get_hideFlags(), QuarnEngine::HideFlags::HideInHierarchy);
        EXPECT_EQ(dots[i]->panel.Get(), panel.Get());
        EXPECT_TRUE(panel->Sprites().Contains(dots[i].Get())) << "registered once started";
    }
    // The error appears once for each dot made, so its count also tells how many dots have been
    // made so far. The check for 7 further down builds on this.
    EXPECT_EQ(harness.Log().Count(PelTexts::kSpriteWithoutPanel), 3u);

    // Another page only swaps the textures: the dots are the same objects.
    carrier->GoToPage(2, true);
    harness.StepFrame();
    std::vector<Ref<PelSprite>> after = Dots();
    ASSERT_EQ(after.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Comparing the object pointers, and not just names or places, is what proves that the
        // dots were kept and merely given other textures.
        EXPECT_EQ(after[i].Get(), dots[i].Get());
        EXPECT_EQ(after[i]->texture.Get(), (i == 2 ? current : dot).Get());
    }

    // A fourth page, or other spacing, makes the dots again.
    carrier->AddPage(Vector2(-300.0f, 0.0f));
    harness.StepFrame();
    after = Dots();
    ASSERT_EQ(after.size(), 4u);
    // The old list still holds a reference to the dot, so a plain null test would not notice that
    // it was destroyed. OperatorBool asks whether the engine object is still alive.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(dots[0]))) << "the old dots are gone";
    // Four dots are centred between the second and the third: (0 - 1.5) * 64 = -96. A row that had
    // just been extended at its end would still begin at -64.
    EXPECT_TRUE(MapNear(after[0]->get_transform()->get_localPosition(), -96.0f, 0.0f));
    EXPECT_EQ(harness.Log().Count(PelTexts::kSpriteWithoutPanel), 7u) << "four new dots";
    indicator->spacing = Vector2(0.0f, 10.0f);
    harness.StepFrame();
    after = Dots();
    ASSERT_EQ(after.size(), 4u);
    // Spacing works on both axes. With a step of (0, 10) the last of four dots lies at (3 - 1.5) *
    // 10 = 15 on y and at 0 on x.
    EXPECT_TRUE(MapNear(after[3]->get_transform()->get_localPosition(), 0.0f, 15.0f));

    // Without a texture nothing is made; the dots there keep being retextured.
    indicator->dotTexture = nullptr;
    carrier->GoToPage(0, true);
    // The page changes from 2 to 0 after the dot texture is gone, so this frame has to retexture
    // the four dots that exist without making new ones.
    harness.StepFrame();
    after = Dots();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0]->texture.Get(), current.Get());
    // A dot that is not current takes the indicator's dot texture even when that is null, so it
    // ends up with no texture instead of keeping its old one.
    EXPECT_EQ(after[1]->texture.Get(), nullptr);
    EXPECT_TRUE(harness.Log().CheckErrors());

    // The current page is the draggable's: without one the question reads through a missing object.
    indicator->draggable = nullptr;
    EXPECT_THROW(indicator->IsCurrent(0), System::NullReferenceException);
}

// The two smallest rows: with one page the centring offset is zero, and with no pages the existing
// dot has to go.
TEST_F(PelkariIndicator, OnePageGivesOneDotAtTheOriginAndNoPagesNone)
{
    StartIndicator(1);
    ASSERT_EQ(Dots().size(), 1u);
    EXPECT_TRUE(MapNear(Dots()[0]->get_transform()->get_localPosition(), 0.0f, 0.0f));
    carrier->ClearPages();
    harness.StepFrame();
    EXPECT_TRUE(Dots().empty());
    // After the pages are cleared the array of dots is there with length 0, not null, so a caller
    // can read its length without a null check.
    ASSERT_TRUE(indicator->get_dots());
    EXPECT_EQ(indicator->get_dots()->Length(), 0);
}

// Runs the map layout over a prepared configuration. The base fixture supplies the icon template
// and the levels, and the tests read the icons back from the children of the map's draggable.
class PelkariMap : public PelkariIconTest
{
protected:
    // The levels are prepared before the layout is added, because the layout makes its icons from
    // them. The optional callback is handed to AddLayout to set fields of the layout, and the
    // frame step lets the first build happen.
    void StartMap(int levels, const std::function<void(PelMapIconLayout&)>& configure = nullptr)
    {
        PrepareLevels(levels);
        map = AddLayout<PelMapIconLayout>(configure);
        harness.StepFrame();
    }
    void TearDown() override
    {
        map = nullptr;
        PelkariIconTest::TearDown();
    }
    // Lists the icons in child order, including those that are switched off. The background is a
    // child of the same draggable but carries no level icon, so it is left out.
    std::vector<Ref<PelLevelIcon>> MapIcons() const
    {
        std::vector<Ref<PelLevelIcon>> found;
        const Ref<QuarnEngine::Transform> area = map->GetDraggable()->get_transform();
        for (int32_t i = 0; i < area->get_childCount(); ++i)
            if (Ref<PelLevelIcon> icon = area->GetChild(i)->get_gameObject()->GetComponent<PelLevelIcon>())
                found.push_back(icon);
        return found;
    }

    Ref<PelMapIconLayout> map;
};

TEST_F(PelkariMap, MissingIconsAreMadeOneStepApartAndLinkedAndASecondBuildChangesNothing)
{
    StartMap(3);
    std::vector<Ref<PelLevelIcon>> icons = MapIcons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(map->GetDraggable()->get_gameObject()->get_name(), PelMapIconLayout::kDraggableName);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i]->get_gameObject()->get_name(), std::string(PelMapIconLayout::kIconPrefix) + std::to_string(i + 1));
        // New icons are one step of 128 apart on x, which puts the three at 0, 128 and 256.
        EXPECT_TRUE(MapNear(icons[i]->get_transform()->get_localPosition(), 128.0f * static_cast<float>(i), 0.0f));
        EXPECT_EQ(icons[i]->get_isLocked(), i > 0);
        EXPECT_EQ(icons[i]->levelNumber->text, std::to_string(i + 1));
        // Each icon links to the one after it and the last links to nothing, so three icons carry
        // 1, 1 and 0 links.
        EXPECT_EQ(icons[i]->unlockOnComplete->Count(), i < 2 ? 1 : 0);
        if (i < 2)
            EXPECT_EQ(icons[i]->unlockOnComplete->Get(0).Get(), icons[i + 1].Get());
    }
    EXPECT_EQ(map->GetIcon("L2").Get(), icons[1].Get());
    // The point asked about lies a little away from the third icon, so the nearest one has to be
    // found by distance and not by an exact match.
    EXPECT_EQ(map->FindClosestIcon(icons[2]->get_transform()->get_position() + Vector3(20, 0, 0)).Get(), icons[2].Get());
    EXPECT_TRUE(map->get_layoutReady());

    // Build is called twice on a finished map. It has to find the icons by their levels and see
    // the links already there, or icons and links would pile up with each call.
    map->Build();
    map->Build();
    const std::vector<Ref<PelLevelIcon>> again = MapIcons();
    ASSERT_EQ(again.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i].Get(), icons[i].Get());
        EXPECT_EQ(again[i]->unlockOnComplete->Count(), i < 2 ? 1 : 0) << "no link twice";
    }

    // Unlocking runs through the links.
    icons[0]->SetCompleted(true);
    // Completing the first icon unlocks the second at once, without a frame step, and the next
    // line shows that the change reached the stored profile as well as the icon.
    EXPECT_FALSE(icons[1]->get_isLocked());
    EXPECT_FALSE(PelLevelProfile::IsLocked("L2"));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariMap, NewIconsStepPastPlacedOnesIconsOutsideTheGroupAreHiddenAndTheBackgroundFollowsItsTexture)
{
    StartMap(2);
    // A hand-placed icon for the third level where the next new one would go, then a fourth level.
    std::vector<Ref<PelLevelIcon>> icons = MapIcons();
    ASSERT_EQ(icons.size(), 2u);
    // Orders after the two there (the configuration keeps them ten apart).
    AddSceneLevel(*configuration, "L3", "Main", PelLevelType::Level, 0)->order = 20;
    AddSceneLevel(*configuration, "L4", "Main", PelLevelType::Level, 0)->order = 30;
    // Pins the second icon at 128, so that with the first at 0 the next step for a new icon is
    // 256.
    icons[1]->get_transform()->set_localPosition(Vector3(128, 0, 0));
    const Ref<QuarnEngine::GameObject> moved = QuarnEngine::Object::Instantiate(iconTemplate->get_gameObject());
    moved->get_transform()->SetParent(map->GetDraggable()->get_transform(), false);
    moved->get_transform()->set_localPosition(Vector3(256, 0, 0));
    // The index counts from zero over the levels in order, L1, L2, L3, L4, so 3 claims L4 and
    // leaves L3 without an icon.
    moved->GetComponent<PelLevelIcon>()->levelIndex = 3;
    configuration->NotifyChanged();
    icons = MapIcons();
    // Two icons from the first build, the hand-placed one and a single new one make four. The
    // rebuild runs inside NotifyChanged, so no frame step is needed before looking.
    ASSERT_EQ(icons.size(), 4u);
    // The icon of L3 was made at the first free step: (256, 0) holds the hand-placed icon of L4.
    const Ref<PelLevelIcon> third = map->GetIcon("L3");
    ASSERT_TRUE(third);
    EXPECT_TRUE(MapNear(third->get_transform()->get_localPosition(), 384.0f, 0.0f));
    EXPECT_TRUE(MapNear(map->GetIcon("L4")->get_transform()->get_localPosition(), 256.0f, 0.0f)) << "placed icons keep their places";

    // A level taken away: its icon is switched off.
    configuration->levels->RemoveAt(3);
    configuration->NotifyChanged();
    EXPECT_FALSE(moved->get_activeSelf());
    EXPECT_FALSE(map->GetIcon("L4"));
    EXPECT_EQ(map->GetIcon("L3").Get(), third.Get());

    // The background under the icons comes and goes with its texture.
    map->backgroundTexture = MakeTexture(64, 64, QuarnEngine::Color(0.2f, 0.2f, 0.2f, 1.0f));
    // The background is brought up to date by the frame step, with no call to Build or
    // NotifyChanged. The same holds below, where clearing the texture removes the child.
    harness.StepFrame();
    const Ref<QuarnEngine::Transform> background = map->GetDraggable()->get_transform()->Find(PelMapIconLayout::kBackgroundName);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->get_gameObject()->GetComponent<PelSprite>()->depth, -1);
    map->backgroundTexture = nullptr;
    harness.StepFrame();
    EXPECT_FALSE(map->GetDraggable()->get_transform()->Find(PelMapIconLayout::kBackgroundName));

    // Looking at an icon moves the map; a level without an icon is logged.
    map->GetDraggable()->dragBounds = QuarnEngine::Bounds(Vector3(), Vector3(4000.0f, 4000.0f, 0.0f));
    // The wide drag bounds leave room for a scroll to 384, the place of the L3 icon. The position
    // is read straight after the call, with no frame in between.
    map->LookAtIcon(third, false);
    const Vector2 scrolled = map->GetDraggable()->get_ScrollPosition();
    EXPECT_TRUE(MapNear(Vector3(scrolled.x, scrolled.y, 0.0f), 384.0f, 0.0f));
    harness.Log().ExpectError(Texts::kMapNoIconBefore);
    map->LookAtLevel("Nowhere", 0, 0.0f);
    // The expected error names just the fixed beginning of the message. This count checks that the
    // name of the level follows it, and that it was logged once.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kMapNoIconBefore) + "Nowhere"), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariMap, AChangedConfigurationWithoutATemplateBuildsNothingWithOneWarning)
{
    StartMap(2);
    map->iconTemplate = nullptr;
    AddSceneLevel(*configuration, "L3", "Main", PelLevelType::Level, 0);
    configuration->NotifyChanged();
    // The build gives up before touching the icons, so the two made while there was a template
    // remain and the third level gets none.
    EXPECT_EQ(MapIcons().size(), 2u);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kMapWithoutTemplate), 1u);
    // The warning was counted but not announced through ExpectError, so it is cleared from the log
    // here.
    harness.Log().Clear();
}
} // namespace
} // namespace pelkaritest
