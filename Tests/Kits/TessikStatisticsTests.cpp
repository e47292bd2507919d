// The generator's per-run statistics with a clock the test moves by hand, and the summaries of a batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Tessik/BatchAnalysis.h"
#include "Scripts/Kits/Tessik/GenerationStatistics.h"
#include "Scripts/Kits/Tessik/GenerationStatus.h"
#include "Scripts/Kits/Tessik/Internal/Stopwatch.h"
#include "Scripts/Kits/Tessik/ValueSummary.h"

namespace
{
using scripting::MakeRef;
using scripting::Ref;
using Tessik::BatchAnalysis;
using Tessik::GenerationStatistics;
using Tessik::GenerationStatus;

// The hand clock's reading in nanoseconds. It belongs to the whole file, not to a test, so it
// keeps its value from one test to the next unless SetUp resets it.
int64_t s_NowNanoseconds = 0;
int64_t HandClock() { return s_NowNanoseconds; }
// One millisecond is 1.0e6 nanoseconds, so 7.0 moves the clock on by 7000000. The cast drops any
// part smaller than a nanosecond.
void AdvanceMilliseconds(double milliseconds) { s_NowNanoseconds += static_cast<int64_t>(milliseconds * 1.0e6); }

// Puts the hand clock under the stopwatch for the length of one test. No real time enters the
// results, so exact step times can be expected.
class TessikStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start is one second, not zero, so a stopwatch that took the bare reading for elapsed
        // time would be 1000 ms too high and fail the checks.
        s_NowNanoseconds = 1000000000;
        Tessik::Stopwatch::SetClock(&HandClock);
    }
    // The clock is set through a static function rather than on one stopwatch, so it has to be
    // withdrawn here or it would outlast the test.
    void TearDown() override { Tessik::Stopwatch::SetClock(nullptr); }

    static int32_t Step(GenerationStatus status) { return static_cast<int32_t>(status); }

    // Builds the record of a finished run without timing anything: TotalTime is written directly
    // and the four step times are left untouched. The total tile count is not passed in, since
    // SetTileCounts derives it from the main path and the branches.
    static Ref<GenerationStatistics> Run(int32_t mainPath, int32_t branches, int32_t depth, int32_t retries, float total)
    {
        auto statistics = MakeRef<GenerationStatistics>();
        statistics->SetTileCounts(mainPath, branches, depth);
        statistics->TotalRetries = retries;
        statistics->TotalTime = total;
        return statistics;
    }
};

TEST_F(TessikStatisticsTest, EachStepsTimeLandsInItsOwnFieldAndTileInjectionIsKeptNowhere)
{
    GenerationStatistics statistics;
    // The generator's order: injection, pre-processing, main path, branching, post-processing.
    statistics.BeginStep(Step(GenerationStatus::TileInjection));
    AdvanceMilliseconds(7.0);
    statistics.BeginStep(Step(GenerationStatus::PreProcessing));
    AdvanceMilliseconds(2.0);
    statistics.BeginStep(Step(GenerationStatus::MainPath));
    EXPECT_FLOAT_EQ(statistics.PreProcessTime, 2.0f) << "beginning a step closes the one before";
    AdvanceMilliseconds(3.0);
    statistics.BeginStep(Step(GenerationStatus::Branching));
    AdvanceMilliseconds(5.0);
    statistics.BeginStep(Step(GenerationStatus::PostProcessing));
    AdvanceMilliseconds(11.0);
    // No later step follows to close post-processing, so EndStep does it. Without this call its 11
    // ms would be missing from both the field and the total.
    statistics.EndStep();

    EXPECT_FLOAT_EQ(statistics.PreProcessTime, 2.0f);
    EXPECT_FLOAT_EQ(statistics.MainPathTime, 3.0f);
    EXPECT_FLOAT_EQ(statistics.BranchPathTime, 5.0f);
    EXPECT_FLOAT_EQ(statistics.PostProcessTime, 11.0f);
    // 2 + 3 + 5 + 11 = 21.
    EXPECT_FLOAT_EQ(statistics.TotalTime, 21.0f) << "the 7 ms of tile injection count nowhere";
    EXPECT_FALSE(statistics.IsTiming());

    // A second visit of a step adds to it; Clear zeroes the values but not the step being timed.
    statistics.BeginStep(Step(GenerationStatus::MainPath));
    AdvanceMilliseconds(1.0);
    // The 3 ms from the first visit are wiped here, while the 1 ms just passed is still on the
    // stopwatch and in no field yet.
    statistics.Clear();
    EXPECT_FLOAT_EQ(statistics.MainPathTime, 0.0f);
    EXPECT_TRUE(statistics.IsTiming());
    AdvanceMilliseconds(4.0);
    statistics.EndStep();
    // 1 ms before Clear and 4 ms after it: the open step is booked whole when it ends.
    EXPECT_FLOAT_EQ(statistics.MainPathTime, 5.0f);
    EXPECT_FLOAT_EQ(statistics.TotalTime, 5.0f);
}

TEST_F(TessikStatisticsTest, CountsRetriesAndCloneCopiesValuesButNotTheRunningStopwatch)
{
    GenerationStatistics statistics;
    statistics.SetTileCounts(6, 4, 3);
    statistics.IncrementRetryCount();
    statistics.IncrementRetryCount();
    EXPECT_EQ(statistics.TotalTileCount, 10);
    EXPECT_EQ(statistics.TotalRetries, 2);
    statistics.BeginStep(Step(GenerationStatus::Branching));
    AdvanceMilliseconds(3.0);

    // The copy is taken 3 ms into an open step, the one moment when values and stopwatch state can
    // be told apart.
    Ref<GenerationStatistics> copy = statistics.Clone();
    EXPECT_EQ(copy->MainPathTileCount, 6);
    EXPECT_EQ(copy->BranchPathTileCount, 4);
    EXPECT_EQ(copy->MaxBranchDepth, 3);
    EXPECT_EQ(copy->TotalRetries, 2);
    EXPECT_FALSE(copy->IsTiming());
    EXPECT_EQ(copy->GetCurrentStep(), 0);
    AdvanceMilliseconds(3.0);
    // The clock has moved on, but the copy has no open step, so ending one adds nothing.
    copy->EndStep();
    EXPECT_FLOAT_EQ(copy->TotalTime, 0.0f) << "the copy's stopwatch started at zero and never ran";
    statistics.EndStep();
    // 3 ms before the copy and 3 ms after it: neither cloning nor ending the copy's step disturbs
    // the original.
    EXPECT_FLOAT_EQ(statistics.BranchPathTime, 6.0f);
}

TEST_F(TessikStatisticsTest, BatchSummariesGiveMinimumMaximumAverageAndPopulationDeviation)
{
    BatchAnalysis batch(3);
    for (int32_t mainPath : {4, 6, 8})
    {
        batch.IncrementSuccessCount();
        // The division is between integers, so main paths of 4, 6 and 8 give 1, 1 and 2 retries.
        // The times are 2, 3 and 4, and the tile totals 6, 8 and 10.
        batch.Add(Run(mainPath, 2, 1, mainPath / 4, static_cast<float>(mainPath) * 0.5f));
    }
    batch.Analyze();

    EXPECT_FLOAT_EQ(batch.MainPathTileCount->Min, 4.0f);
    EXPECT_FLOAT_EQ(batch.MainPathTileCount->Max, 8.0f);
    EXPECT_FLOAT_EQ(batch.MainPathTileCount->Average, 6.0f);
    // The distances from the average are -2, 0 and 2, whose squares add up to 8. Dividing by all 3
    // runs gives about 1.63; the sample formula would divide by 2 and give 2.
    EXPECT_NEAR(batch.MainPathTileCount->StandardDeviation, std::sqrt(8.0f / 3.0f), 1e-5f);
    EXPECT_FLOAT_EQ(batch.BranchPathTileCount->StandardDeviation, 0.0f);
    EXPECT_FLOAT_EQ(batch.TotalTileCount->Average, 8.0f);
    EXPECT_FLOAT_EQ(batch.TotalRetries->Max, 2.0f);
    EXPECT_FLOAT_EQ(batch.TotalTime->Min, 2.0f);
    // This is the sum of the runs' total times, 2 + 3 + 4, not a measured duration: the hand clock
    // stands still throughout this test.
    EXPECT_FLOAT_EQ(batch.AnalysisTime, 9.0f);
    EXPECT_EQ(batch.IterationCount, 3);
    EXPECT_EQ(batch.SuccessCount, 3);
    EXPECT_EQ(batch.MainPathTileCount->ToString(), "Min: 4.00, Max: 8.00, Average: 6.00, Standard deviation: 1.63");

    // A run added later is a copy: changing the source afterwards changes nothing in the batch.
    Ref<GenerationStatistics> source = Run(100, 0, 0, 0, 0.0f);
    batch.Add(source);
    // Had the batch kept the reference, the minimum below would be -5.
    source->MainPathTileCount = -5;
    // Analyze can be called again after more runs are added, and then covers old and new alike.
    batch.Analyze();
    EXPECT_FLOAT_EQ(batch.MainPathTileCount->Max, 100.0f);
    EXPECT_FLOAT_EQ(batch.MainPathTileCount->Min, 4.0f);
}

TEST_F(TessikStatisticsTest, OneRunHasNoDeviationAndABatchWithoutRunsSummarisesToZeros)
{
    BatchAnalysis single(1);
    single.Add(Run(5, 3, 2, 1, 12.5f));
    single.Analyze();
    for (const Ref<Tessik::ValueSummary>& summary :
         {single.MainPathTileCount, single.BranchPathTileCount, single.TotalTileCount, single.MaxBranchDepth, single.TotalRetries,
          single.PreProcessTime, single.MainPathTime, single.BranchPathTime, single.PostProcessTime, single.TotalTime})
    {
        // The summaries are references filled by Analyze, so a null one must end the test before
        // it is read.
        ASSERT_TRUE(summary);
        EXPECT_FLOAT_EQ(summary->StandardDeviation, 0.0f);
        EXPECT_FLOAT_EQ(summary->Min, summary->Max);
    }

    // Every run failed: the batch still reports, with zeros, rather than failing at its end.
    BatchAnalysis empty(20);
    empty.Analyze();
    ASSERT_TRUE(empty.TotalTime);
    EXPECT_FLOAT_EQ(empty.TotalTime->Average, 0.0f);
    EXPECT_FLOAT_EQ(empty.MainPathTileCount->Max, 0.0f);
    // An average over zero runs would be 0 / 0, which is NaN; the empty batch must not pass that
    // on.
    EXPECT_FALSE(std::isnan(empty.MainPathTileCount->StandardDeviation));
}

TEST_F(TessikStatisticsTest, SuccessPercentageClearAndMissingStatistics)
{
    BatchAnalysis batch(100);
    for (int i = 0; i < 37; ++i)
        batch.IncrementSuccessCount();
    // Successes are counted apart from the runs: none has been added yet, and 37 of 100 iterations
    // still give 37 percent.
    EXPECT_FLOAT_EQ(batch.SuccessPercentage(), 37.0f);
    // With zero iterations the percentage is not a finite number, so a caller has to be ready for
    // that.
    EXPECT_FALSE(std::isfinite(BatchAnalysis(0).SuccessPercentage()));

    batch.Add(Run(4, 0, 0, 0, 3.0f));
    batch.Analyze();
    // Clear resets the counts and drops the runs, so until the next Analyze the summaries describe
    // runs the batch no longer holds.
    batch.Clear();
    EXPECT_EQ(batch.IterationCount, 0);
    EXPECT_EQ(batch.SuccessCount, 0);
    EXPECT_FLOAT_EQ(batch.AnalysisTime, 0.0f);
    EXPECT_EQ(batch.GetRunCount(), 0);
    ASSERT_TRUE(batch.MainPathTileCount) << "the summaries keep their last values";
    EXPECT_FLOAT_EQ(batch.MainPathTileCount->Max, 4.0f);

    EXPECT_THROW(batch.Add(nullptr), System::NullReferenceException);
    // A refused null leaves the count as it was.
    EXPECT_EQ(batch.IterationCount, 0);
}
} // namespace
