// The bar kit's demonstration components in the headless player: the selector shows one entry at a
// time and its bar the entry's number, the circle mover goes round where it started, and the icon pop
// puts a growing copy over the last lit icon only while there is one.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/Examples/VitraneDemos.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererRepeated.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteEntry.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Scripts/UI/Slider.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using namespace VitraneToolkit;
using QuarnEngine::Color;
using QuarnEngine::Vector3;
using scripting::Ref;

class VitraneExamples : public VitraneSceneTest
{
};

// Numbers shown to the user count from 1: the object at array place i is entry i + 1, and the
// bar's value, the selector's index and the argument of ShowEntry all use that same number.
TEST_F(VitraneExamples, TheSelectorShowsOneEntryAtATimeAndItsBarTheEntrysNumber)
{
    Ref<VitraneBar> bar = MakeBar("Selector Bar", 0, 100, 0);
    Ref<VitraneDemoSelector> selector = QuarnEngine::GameObject::New("Selector")->AddComponent<VitraneDemoSelector>();
    selector->barObject = bar->get_gameObject();
    Ref<QuarnEngine::GameObject> shown[3];
    for (int i = 0; i < 3; ++i)
    {
        shown[i] = QuarnEngine::GameObject::New("Entry " + std::to_string(i + 1));
        // Each entry only refers to its object, so the test can ask the object itself whether it
        // is active.
        Ref<VitraneDemoToggleEntry> entry = scripting::MakeRef<VitraneDemoToggleEntry>();
        entry->target = shown[i];
        selector->entries->Add(entry);
    }
    // The bar was made with a maximum of 100. Only after the selector has run in the player does
    // the maximum become the number of entries, 3.
    Frames(2);
    EXPECT_EQ(bar->maxValue, 3);
    // Checks that the three places agree: exactly one object is active, and the bar and the
    // selector hold its number. With 2 shown, i = 1 must be active and i = 0 and i = 2 must not.
    const auto onlyShown = [&](int number) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown[i]->get_activeSelf(), i + 1 == number) << "entry " << i + 1 << " with " << number << " shown";
        EXPECT_EQ(bar->currentValue, number);
        EXPECT_EQ(selector->index, number);
    };
    onlyShown(1);
    EXPECT_FALSE(selector->OffersPrevious());
    EXPECT_TRUE(selector->OffersNext());
    selector->ShowEntry(3);
    Frames(1);
    onlyShown(3);
    EXPECT_TRUE(selector->OffersPrevious());
    EXPECT_FALSE(selector->OffersNext());
    selector->ShowEntry(2);
    Frames(1);
    onlyShown(2);
    // Both ends are tried, one past the last entry and one before the first. The check after them
    // runs without a frame in between, so a refused call must leave entry 2, the bar and the index
    // as they were.
    EXPECT_THROW(selector->ShowEntry(4), System::ArgumentOutOfRangeException);
    EXPECT_THROW(selector->ShowEntry(0), System::ArgumentOutOfRangeException);
    onlyShown(2);
}

TEST_F(VitraneExamples, ASelectorStartingAtAnIndexPastItsEntriesFailsAndShowsNone)
{
    Ref<VitraneBar> bar = MakeBar("Selector Bar", 0, 100, 0);
    Ref<VitraneDemoSelector> selector = QuarnEngine::GameObject::New("Selector")->AddComponent<VitraneDemoSelector>();
    selector->barObject = bar->get_gameObject();
    // Set before the first frame, so the selector starts with 4 while its list holds a single
    // entry.
    selector->index = 4;
    Ref<QuarnEngine::GameObject> target = QuarnEngine::GameObject::New("Entry");
    Ref<VitraneDemoToggleEntry> entry = scripting::MakeRef<VitraneDemoToggleEntry>();
    entry->target = target;
    selector->entries->Add(entry);
    harness.Log().ExpectError("ArgumentOutOfRangeException");
    Frames(2);
    EXPECT_FALSE(target->get_activeSelf()) << "the entry at the index is shown, and there is none";
    // The bad index is kept as it was given, neither clamped to 1 nor reset, and the bar keeps the
    // value it was made with.
    EXPECT_EQ(selector->index, 4);
    EXPECT_EQ(bar->currentValue, 0);
}

TEST_F(VitraneExamples, TheSliderBindingGivesEveryBarTheSlidersFraction)
{
    // Two ranges show that the bars share the fraction and not the value: 0.25 is 25 on Bar A and
    // 250 on Bar B. Bar B also starts away from zero.
    Ref<VitraneBar> bars[] = {MakeBar("Bar A", 0, 100, 0), MakeBar("Bar B", 0, 1000, 10)};
    Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New("Slider");
    holder->AddComponent<QuarnEngine::RectTransform>();
    holder->get_transform()->SetParent(MakeCanvas()->get_transform(), false);
    Ref<QuarnEngine::UI::Slider> slider = holder->AddComponent<QuarnEngine::UI::Slider>();
    holder->AddComponent<VitraneDemoSliderBinding>();
    const struct
    {
        // Floats near 1000 are about 0.00006 apart, so the third case's ends are neighbouring
        // values. That gap is over a hundred times the second case's 5e-7, yet it counts as empty
        // and the smaller one does not: the comparison depends on the size of the ends.
        float min, max, value, fraction;
    } cases[] = {
        {0, 10, 2.5f, 0.25f},
        {0, 5e-7f, 5e-7f, 1.0f},             // a tiny range that is not nearly empty
        {1000, 1000.00006f, 1000.00006f, 0}, // nearly equal ends: no range
    };
    for (const auto& c : cases)
    {
        // The ends go in before the value, so that the value meets its own case's range and not
        // the one left by the case before.
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetValue(c.value);
        Frames(1);
        for (const Ref<VitraneBar>& bar : bars)
            EXPECT_NEAR(bar->get_Fraction(), c.fraction, 1e-6f) << c.min << " to " << c.max << ", " << bar->get_gameObject()->get_name();
    }
}

TEST_F(VitraneExamples, TheCircleMoverIsAQuarterRoundTheFrameAfterItsAngleReachesNinety)
{
    Ref<QuarnEngine::GameObject> mover = QuarnEngine::GameObject::New("Mover");
    const Vector3 p(1, 2, 3);
    mover->get_transform()->set_position(p);
    Ref<VitraneDemoCircleMover> circle = mover->AddComponent<VitraneDemoCircleMover>();
    int frames = 0;
    // The angle is summed in floats and may stop a hair below 90, hence the margin. The limit of
    // 1000 ends the loop if the angle never gets there, and the frame count below then fails.
    while (circle->get_angle() < 90.0f - 1e-3f && frames < 1000)
    {
        Frames(1);
        ++frames;
    }
    // 100 degrees a second at 0.02 s a frame: 90 after 45 frames, 0.9 s.
    EXPECT_EQ(frames, 45);
    Frames(1);
    const Vector3 at = mover->get_transform()->get_position();
    // At 90 degrees the whole radius of 3 lies along z, so (1, 2, 3) becomes (1, 2, 6). Height
    // takes no part in the circle and gets the tighter tolerance.
    EXPECT_NEAR(at.x, p.x, 1e-3f);
    EXPECT_NEAR(at.y, p.y, 1e-5f);
    EXPECT_NEAR(at.z, p.z + 3.0f, 1e-3f);
}

TEST_F(VitraneExamples, TheIconPopCopiesTheLastLitIconOnlyWhileOneIsLit)
{
    Ref<QuarnEngine::GameObject> canvas = MakeCanvas();
    Ref<VitraneCanvasRendererRepeated> renderer = MakeCanvasBar<VitraneCanvasRendererRepeated>(canvas, 100, 20, 0);
    renderer->iconSprite = scripting::MakeRef<VitraneSpriteEntry>(MakeSprite(MakeTexture(26, 26, Color(1, 1, 1, 1))));
    Ref<VitraneDemoIconPop> pop = renderer->get_gameObject()->AddComponent<VitraneDemoIconPop>();
    // At 0.02 s a frame this is 10 frames, so the 30 frames watched below cover it three times
    // over.
    pop->duration = 0.2f;
    // Finds copies by their name among the children of the first icon's parent. The icon images
    // must exist by then, so frames are run before the first call.
    const auto clones = [&] {
        int count = 0;
        const Ref<QuarnEngine::Transform> row = renderer->GetIconImage(0)->get_transform()->get_parent();
        for (int32_t i = 0; i < row->get_childCount(); ++i)
            if (row->GetChild(i)->get_name() == VitraneDemoIconPop::kCloneName)
                ++count;
        return count;
    };
    Frames(3);
    EXPECT_EQ(renderer->VisibleIconCount(), 0);
    EXPECT_EQ(clones(), 0) << "nothing lit, nothing copied";

    renderer->GetBar()->currentValue = 50;
    // The highest count of all frames is kept, because a copy may come and go between two looks.
    // It fails both when none appeared and when two overlapped.
    int most = 0;
    for (int i = 0; i < 30; ++i)
    {
        Frames(1);
        most = std::max(most, clones());
    }
    EXPECT_EQ(most, 1) << "one copy at a time";
    EXPECT_EQ(pop->get_Easing(), 4);
}
} // namespace
} // namespace vitranetest
