#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Tessik
{
class GenerationStatistics;
class ValueSummary;

// The statistics of many generations of one flow, summarised per statistic. Callers add a run only
// after a successful generation and count the success with it.
class BatchAnalysis final : public scripting::ScriptObject
{
public:
    explicit BatchAnalysis(int32_t targetIterations = 0);
    ~BatchAnalysis() override;

    // Keeps a copy of the statistics; a null one raises System.NullReferenceException.
    void Add(const scripting::Ref<GenerationStatistics>& statistics);
    void IncrementSuccessCount();
    // SuccessCount / TargetIterations * 100 in single precision: not finite for a target of 0.
    float SuccessPercentage() const;
    // The runs and the counts go; the summaries keep their last values.
    void Clear();
    // One summary per statistic over the runs, in the order they were added. Without runs every
    // summary is zeros.
    void Analyze();

    int32_t GetRunCount() const { return static_cast<int32_t>(m_Runs.size()); }

    int32_t TargetIterations = 0;
    int32_t IterationCount = 0;
    scripting::Ref<ValueSummary> MainPathTileCount;
    scripting::Ref<ValueSummary> BranchPathTileCount;
    scripting::Ref<ValueSummary> TotalTileCount;
    scripting::Ref<ValueSummary> MaxBranchDepth;
    scripting::Ref<ValueSummary> TotalRetries;
    scripting::Ref<ValueSummary> PreProcessTime;
    scripting::Ref<ValueSummary> MainPathTime;
    scripting::Ref<ValueSummary> BranchPathTime;
    scripting::Ref<ValueSummary> PostProcessTime;
    scripting::Ref<ValueSummary> TotalTime;
    float AnalysisTime = 0.0f;
    int32_t SuccessCount = 0;

private:
    std::vector<scripting::Ref<GenerationStatistics>> m_Runs;
};
} // namespace Tessik
