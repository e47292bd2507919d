// The screen fades in machines drawn by the state machines' GUI overlay, stepped with the harness
// clock: when they finish, what they raise, and which clock they follow.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Camera/CameraFadeActions.h"
#include "Scripts/StateMachine/PlovanGUI.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;

namespace
{
class CameraFadeTest : public StandardActionTest
{
protected:
    void SetUp() override
    {
        StandardActionTest::SetUp();
        PlovanGUI::Instance();
    }
    void TearDown() override
    {
        QuarnEngine::Time::set_timeScale(1.0f);
        StandardActionTest::TearDown();
        PlovanGUI::ResetClassState();
    }
    size_t Noted(const std::string& line) const { return static_cast<size_t>(std::count(journal.begin(), journal.end(), line)); }
};

template<class A>
Ref<A> FadeRestored()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}
} // namespace

// A fade of 1 s in frames of 0.25 s: the fourth frame reaches 1 s exactly, which is not over yet; the
// fifth finishes, half-way the colour is half-way blended.
TEST_F(CameraFadeTest, AFadeFromAColourFinishesInTheFirstFrameAfterItsTime)
{
    UseFrameTime(0.25);
    Ref<FadeFromColor> fade = FadeRestored<FadeFromColor>();
    fade->finishEvent = EventRef("A");
    Ref<FsmInstance> machine = Run(fade);
    EXPECT_EQ(fade->GetDrawnColor(), Color(0.0f, 0.0f, 0.0f, 1.0f)) << "the colour is drawn from the first pass";
    harness.StepFrames(2);
    EXPECT_NEAR(fade->GetDrawnColor().a, 0.5f, 1e-5f);
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "at exactly its time";
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "A");
}

// The fade to a colour keeps covering the screen once its time is over, and raises its event in every
// frame after that while its state stays active.
TEST_F(CameraFadeTest, AFadeToAColourRaisesItsEventEveryFrameAfterItsTimeAndKeepsTheScreenCovered)
{
    UseFrameTime(0.25);
    Ref<FadeToColor> fade = FadeRestored<FadeToColor>();
    fade->color = FsmColor::FromColor(1.0f, 0.0f, 0.0f, 1.0f);
    fade->finishEvent = EventRef("DONE FADING");
    Ref<FsmInstance> machine = Run({fade, scripting::MakeRef<RecorderAction>("rec", &journal)});
    EXPECT_EQ(fade->GetDrawnColor(), Color(0.0f, 0.0f, 0.0f, 0.0f));
    harness.StepFrames(4);
    EXPECT_EQ(Noted("rec:DONE FADING"), 0u) << "at exactly its time";
    harness.StepFrame();
    EXPECT_EQ(Noted("rec:DONE FADING"), 1u);
    harness.StepFrames(3);
    EXPECT_EQ(Noted("rec:DONE FADING"), 4u);
    EXPECT_EQ(StateOf(machine.Get()), "Test");
    EXPECT_EQ(fade->GetDrawnColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// At time scale 0 a fade in scaled time stands still; one in real time goes on.
TEST_F(CameraFadeTest, ARealTimeFadeAdvancesWhileTheGameIsPaused)
{
    UseFrameTime(0.1);
    QuarnEngine::Time::set_timeScale(0.0f);
    Ref<FadeToColor> scaled = FadeRestored<FadeToColor>();
    Ref<FadeToColor> real = FadeRestored<FadeToColor>();
    real->realTime = true;
    Run(scaled);
    Run(real);
    harness.StepFrames(5);
    EXPECT_EQ(scaled->GetDrawnColor().a, 0.0f);
    EXPECT_GT(real->GetDrawnColor().a, 0.3f);
    EXPECT_LT(real->GetDrawnColor().a, 0.7f);
}
