/*
 * Collects the statistics of repeated generations and reduces them to one summary per statistic.
 * Each added run is cloned into a private list while running totals are kept beside it, and
 * successes are counted by a separate call. Analyze then walks that list once per statistic, so it
 * has to be called again after further runs are added for the summaries to include them.
 */
#include "Scripts/Kits/Tessik/BatchAnalysis.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/Tessik/GenerationStatistics.h"
#include "Scripts/Kits/Tessik/ValueSummary.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
BatchAnalysis::BatchAnalysis(int32_t targetIterations) : TargetIterations(targetIterations) {}

BatchAnalysis::~BatchAnalysis() = default;

void BatchAnalysis::Add(const scripting::Ref<GenerationStatistics>& statistics)
{
    // Cloning comes first, so a null argument raises before any total has changed.
    scripting::Ref<GenerationStatistics> copy = statistics->Clone();
    // The time is read before the move below, which leaves the local reference empty.
    AnalysisTime += copy->TotalTime;
    m_Runs.push_back(std::move(copy));
    ++IterationCount;
}

void BatchAnalysis::IncrementSuccessCount() { ++SuccessCount; }

// The divisor is the planned number of iterations, not the number added so far: 3 successes with a
// target of 4 give 75, even if only 3 runs were added.
float BatchAnalysis::SuccessPercentage() const
{
    return static_cast<float>(SuccessCount) / static_cast<float>(TargetIterations) * 100.0f;
}

// TargetIterations stays as it was, so the same object can take another batch with the same
// target.
void BatchAnalysis::Clear()
{
    IterationCount = 0;
    AnalysisTime = 0.0f;
    SuccessCount = 0;
    m_Runs.clear();
}

void BatchAnalysis::Analyze()
{
    // The reader passed in picks one statistic from a run. Every value is converted to float, so
    // whole numbers beyond 2^24 may be rounded.
    const auto summarise = [this](auto read) {
        std::vector<float> values;
        values.reserve(m_Runs.size());
        for (const scripting::Ref<GenerationStatistics>& run : m_Runs)
            values.push_back(static_cast<float>(read(*run)));
        return scripting::MakeRef<ValueSummary>(values);
    };
    MainPathTileCount = summarise([](const GenerationStatistics& s) { return s.MainPathTileCount; });
    BranchPathTileCount = summarise([](const GenerationStatistics& s) { return s.BranchPathTileCount; });
    TotalTileCount = summarise([](const GenerationStatistics& s) { return s.TotalTileCount; });
    MaxBranchDepth = summarise([](const GenerationStatistics& s) { return s.MaxBranchDepth; });
    TotalRetries = summarise([](const GenerationStatistics& s) { return s.TotalRetries; });
    PreProcessTime = summarise([](const GenerationStatistics& s) { return s.PreProcessTime; });
    MainPathTime = summarise([](const GenerationStatistics& s) { return s.MainPathTime; });
    BranchPathTime = summarise([](const GenerationStatistics& s) { return s.BranchPathTime; });
    PostProcessTime = summarise([](const GenerationStatistics& s) { return s.PostProcessTime; });
    TotalTime = summarise([](const GenerationStatistics& s) { return s.TotalTime; });
}
} // namespace Tessik

// The run list is not registered as a field; among the registered members, IterationCount carries
// the number of runs, since Add and Clear change both together.
SCRIPT_REGISTER_CLASS(Tessik::BatchAnalysis, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "BatchAnalysis")
{
    using Tessik::BatchAnalysis;
    c.Constructor<int32_t>();
    c.Field("TargetIterations", &BatchAnalysis::TargetIterations);
    c.Field("IterationCount", &BatchAnalysis::IterationCount);
    c.Field("MainPathTileCount", &BatchAnalysis::MainPathTileCount);
    c.Field("BranchPathTileCount", &BatchAnalysis::BranchPathTileCount);
    c.Field("TotalTileCount", &BatchAnalysis::TotalTileCount);
    c.Field("MaxBranchDepth", &BatchAnalysis::MaxBranchDepth);
    c.Field("TotalRetries", &BatchAnalysis::TotalRetries);
    c.Field("PreProcessTime", &BatchAnalysis::PreProcessTime);
    c.Field("MainPathTime", &BatchAnalysis::MainPathTime);
    c.Field("BranchPathTime", &BatchAnalysis::BranchPathTime);
    c.Field("PostProcessTime", &BatchAnalysis::PostProcessTime);
    c.Field("TotalTime", &BatchAnalysis::TotalTime);
    c.Field("AnalysisTime", &BatchAnalysis::AnalysisTime);
    c.Field("SuccessCount", &BatchAnalysis::SuccessCount);
    c.Method<&BatchAnalysis::Add>("Add");
    c.Method<&BatchAnalysis::IncrementSuccessCount>("IncrementSuccessCount");
    c.Method<&BatchAnalysis::SuccessPercentage>("SuccessPercentage");
    c.Method<&BatchAnalysis::Clear>("Clear");
    c.Method<&BatchAnalysis::Analyze>("Analyze");
}
