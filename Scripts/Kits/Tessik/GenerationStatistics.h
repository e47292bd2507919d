#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Tessik/Internal/Stopwatch.h"

namespace Tessik
{
// The numbers of one generation: tile counts, the deepest branch, whole-layout retries and the
// milliseconds spent in the timed steps. The step numbers are GenerationStatus values; the time of
// tile injection (step 2) is measured but kept nowhere.
class GenerationStatistics final : public scripting::ScriptObject
{
public:
    GenerationStatistics();
    ~GenerationStatistics() override;

    // The five counts and the five times to 0; a step being timed goes on being timed.
    void Clear();
    void IncrementRetryCount();
    void SetTileCounts(int32_t mainPathCount, int32_t branchPathCount, int32_t maxBranchDepth);
    // Closes the step being timed, if any, then times this one from zero.
    void BeginStep(int32_t step);
    // Adds the elapsed time to the current step's field and recomputes TotalTime.
    void EndStep();
    // The ten values, with a stopwatch of its own that is stopped and at zero.
    scripting::Ref<GenerationStatistics> Clone() const;

    int32_t MainPathTileCount = 0;
    int32_t BranchPathTileCount = 0;
    int32_t TotalTileCount = 0;
    int32_t MaxBranchDepth = 0;
    int32_t TotalRetries = 0;
    float PreProcessTime = 0.0f;
    float MainPathTime = 0.0f;
    float BranchPathTime = 0.0f;
    float PostProcessTime = 0.0f;
    float TotalTime = 0.0f;

    bool IsTiming() const { return m_Stopwatch.IsRunning(); }
    int32_t GetCurrentStep() const { return m_CurrentStep; }

private:
    Stopwatch m_Stopwatch;
    int32_t m_CurrentStep = 0;
};
} // namespace Tessik
