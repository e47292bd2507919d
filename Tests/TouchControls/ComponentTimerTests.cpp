// The kit component's one-time initialisation, the progress timer and the fixed-step ticker.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/Internal/FixedStepTicker.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"
#include "Scripts/Kits/TouchControls/Internal/ProgressTimer.h"

using Ruskel2::Internal::FixedStepTicker;
using Ruskel2::Internal::KitComponent;
using Ruskel2::Internal::ProgressTimer;

namespace
{
// Logs the protected hooks in the order they run. The tests drive the public entry points and read
// from the log which hooks were reached, and how often.
class KitComponentRecorder : public KitComponent
{
public:
    std::vector<std::string> calls;

protected:
    void OnInit() override { calls.push_back("init"); }
    void OnEnable() override { calls.push_back("enable"); }
    void OnDisable() override { calls.push_back("disable"); }
    void OnDestroy() override { calls.push_back("destroy"); }
};
} // namespace

TEST(KitComponent, InitialisesOnceOnDemandAndRefusesOnceDestroyed)
{
    scripting::Ref<KitComponentRecorder> component = scripting::MakeRef<KitComponentRecorder>();
    EXPECT_TRUE(component->EnsureInitialized());
    EXPECT_TRUE(component->EnsureInitialized());
    component->Awake();
    EXPECT_EQ(component->calls, std::vector<std::string>{"init"}) << "awake after an on-demand start does not run it again";
    // ForceInit runs the hook even though the component is already initialised, hence the second
    // entry.
    component->ForceInit();
    EXPECT_EQ(component->calls.size(), 2u);

    component->HandleDestroy();
    EXPECT_TRUE(component->IsDestroyed());
    EXPECT_FALSE(component->IsInitialized());
    // Destroying clears the initialised flag, so the refusal has to come from the destroyed flag;
    // otherwise this call would run the initialisation again.
    EXPECT_FALSE(component->EnsureInitialized());
    EXPECT_EQ(component->calls, (std::vector<std::string>{"init", "init", "destroy"}));
    // The unconditional form does not look at the destroyed flag.
    component->InitIfNeeded();
    EXPECT_EQ(component->calls.back(), "init");

    scripting::Ref<KitComponentRecorder> enabledFirst = scripting::MakeRef<KitComponentRecorder>();
    // Enabling before Awake initialises first, so the enable hook can rely on a finished setup,
    // and the later Awake adds nothing.
    enabledFirst->HandleEnable();
    enabledFirst->Awake();
    enabledFirst->HandleDisable();
    EXPECT_EQ(enabledFirst->calls, (std::vector<std::string>{"init", "enable", "disable"}));
}

TEST(ProgressTimer, MeasuresNormalisedProgressUntilComplete)
{
    ProgressTimer timer;
    timer.Start(0.0f);
    EXPECT_TRUE(timer.IsRunning());
    timer.Update(0.01f);
    EXPECT_FLOAT_EQ(timer.GetNormalizedTime(), 1.0f) << "a zero duration completes with the first positive step";
    EXPECT_TRUE(timer.IsCompleted());
    EXPECT_TRUE(timer.IsActive());

    // A negative duration is stored as 0.
    timer.Start(-3.0f);
    EXPECT_FLOAT_EQ(timer.GetDuration(), 0.0f);
    timer.Start(2.0f);
    // Start has cleared the earlier progress: 0.5 of 2 seconds is 0.25, and the next update brings
    // 1.5 / 2 = 0.75.
    timer.Update(0.5f);
    EXPECT_FLOAT_EQ(timer.GetNormalizedTime(), 0.25f);
    timer.Update(1.0f);
    EXPECT_FLOAT_EQ(timer.GetPrevNormalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(timer.GetNormalizedTime(), 0.75f);
    // Elapsed is now exactly 2. Completion needs more than the duration, so one more positive step
    // has to follow.
    timer.Update(0.5f);
    EXPECT_FLOAT_EQ(timer.GetNormalizedTime(), 1.0f) << "elapsed equal to the duration is still running";
    EXPECT_TRUE(timer.IsRunning());
    timer.Update(0.1f);
    EXPECT_TRUE(timer.IsCompleted());
    timer.Update(0.1f);
    EXPECT_FLOAT_EQ(timer.GetPrevNormalizedTime(), 1.0f) << "a completed active timer still rolls its previous value";

    timer.Stop();
    timer.Update(5.0f);
    // The steps add up to 0.5 + 1 + 0.5 + 0.1 = 2.1. Neither the update after completion nor the
    // one after Stop is counted.
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 2.1f);
    // Reset sets both the current and the previous value, so no jump shows between them, and it
    // keeps the duration.
    timer.Reset(0.5f);
    EXPECT_FLOAT_EQ(timer.GetNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(timer.GetPrevNormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(timer.GetDuration(), 2.0f);
    EXPECT_FALSE(timer.IsActive());
}

TEST(FixedStepTicker, FrameTimesBecomeWholeSteps)
{
    scripting::Ref<FixedStepTicker> ticker = scripting::MakeRef<FixedStepTicker>(120);
    // 0.02 s is 2.4 steps of 1/120 s: two are run and 0.4 of a step is carried over. The next
    // update then has 2.8 steps and again runs two.
    ticker->Update(0.02f);
    EXPECT_EQ(ticker->GetStepsThisUpdate(), 2);
    EXPECT_NEAR(ticker->GetAccumulator(), 0.02f - 2.0f / 120.0f, 1e-6f);
    EXPECT_NEAR(ticker->GetElapsedInSteps(), 2.0f / 120.0f, 1e-6f);
    ticker->Update(0.02f);
    EXPECT_EQ(ticker->GetStepsThisUpdate(), 2);
    EXPECT_NEAR(ticker->GetAccumulator(), 0.04f - 4.0f / 120.0f, 1e-6f);
    EXPECT_EQ(ticker->GetTotalSteps(), 4);
    // This value is static and shared by all tickers, so it belongs to whichever one was made
    // current last.
    EXPECT_FLOAT_EQ(FixedStepTicker::currentStepInterval, 1.0f / 120.0f);

    // An accumulator of exactly one step waits for the next update.
    scripting::Ref<FixedStepTicker> slow = scripting::MakeRef<FixedStepTicker>(4);
    // 0.25 is exact in binary, so the accumulator really equals the interval. A step needs more
    // than that, and at 0.5 one step runs and one interval is left.
    slow->Update(0.25f);
    EXPECT_EQ(slow->GetStepsThisUpdate(), 0);
    slow->Update(0.25f);
    EXPECT_EQ(slow->GetStepsThisUpdate(), 1);

    // Rates below 1 are raised to 1, which keeps the interval from being infinite or negative.
    slow->SetStepsPerSecond(0);
    EXPECT_FLOAT_EQ(slow->GetStepInterval(), 1.0f);
    slow->SetStepsPerSecond(-5);
    EXPECT_FLOAT_EQ(slow->GetStepInterval(), 1.0f);
    slow->Reset();
    EXPECT_EQ(slow->GetTotalSteps(), 0);
    EXPECT_FLOAT_EQ(slow->GetAccumulator(), 0.0f);
}

TEST(FixedStepTicker, RunsItsStepsWithItsIntervalCurrent)
{
    scripting::Ref<FixedStepTicker> ticker = scripting::MakeRef<FixedStepTicker>(10);
    scripting::Ref<FixedStepTicker> other = scripting::MakeRef<FixedStepTicker>(50);
    ticker->Update(0.35f);
    // Another ticker is made current first, so the 0.1 seen in the steps proves that RunSteps puts
    // its own interval in place.
    other->MakeCurrent();
    std::vector<float> seen;
    ticker->RunSteps([&] { seen.push_back(FixedStepTicker::currentStepInterval); });
    EXPECT_EQ(seen, (std::vector<float>{0.1f, 0.1f, 0.1f}));
    // The three steps of the last update still count, so the null callback is really called and
    // throws.
    EXPECT_THROW(ticker->RunSteps(nullptr), System::NullReferenceException);

    // The remaining 0.05 plus 0.01 is less than one interval of 0.1, so no step is due and the
    // callback is not touched.
    ticker->Update(0.01f);
    ASSERT_EQ(ticker->GetStepsThisUpdate(), 0);
    EXPECT_NO_THROW(ticker->RunSteps(nullptr)) << "nothing to run";
}
