/*
 * Collects the tile counts, retry count and step times of a generation, and registers the class
 * with the script runtime. BeginStep and EndStep share one stopwatch and one stored step number,
 * so a single step is timed at a time. A step's time reaches the fields when the step is closed,
 * either by EndStep or by the next BeginStep.
 */
#include "Scripts/Kits/Tessik/GenerationStatistics.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/Tessik/GenerationStatus.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
GenerationStatistics::GenerationStatistics() = default;
GenerationStatistics::~GenerationStatistics() = default;

// The stopwatch and the step number are left alone, so a step that is running adds its whole time
// when it ends, including the part before this call.
void GenerationStatistics::Clear()
{
    MainPathTileCount = 0;
    BranchPathTileCount = 0;
    TotalTileCount = 0;
    MaxBranchDepth = 0;
    TotalRetries = 0;
    PreProcessTime = 0.0f;
    MainPathTime = 0.0f;
    BranchPathTime = 0.0f;
    PostProcessTime = 0.0f;
    TotalTime = 0.0f;
}

void GenerationStatistics::IncrementRetryCount() { ++TotalRetries; }

void GenerationStatistics::SetTileCounts(int32_t mainPathCount, int32_t branchPathCount, int32_t maxBranchDepth)
{
    MainPathTileCount = mainPathCount;
    BranchPathTileCount = branchPathCount;
    // Derived here so that it agrees with the two counts: 8 main path tiles and 5 branch tiles
    // give 13. A later call replaces the numbers and does not add to them.
    TotalTileCount = mainPathCount + branchPathCount;
    MaxBranchDepth = maxBranchDepth;
}

void GenerationStatistics::BeginStep(int32_t step)
{
    // Must come before m_CurrentStep changes: EndStep books the time under the old step, and
    // Restart would otherwise throw it away.
    if (m_Stopwatch.IsRunning())
        EndStep();
    m_CurrentStep = step;
    m_Stopwatch.Restart();
}

void GenerationStatistics::EndStep()
{
    // The stopwatch keeps its reading after Stop, so EndStep belongs once to each BeginStep; a
    // second call would add the same time again.
    m_Stopwatch.Stop();
    const auto elapsed = static_cast<float>(m_Stopwatch.ElapsedMilliseconds());
    switch (static_cast<GenerationStatus>(m_CurrentStep))
    {
    // Times are added up because a step can be entered more than once: a main path step of 12 ms
    // and a later one of 8 ms leave 20 in MainPathTime.
    case GenerationStatus::PreProcessing: PreProcessTime += elapsed; break;
    case GenerationStatus::MainPath: MainPathTime += elapsed; break;
    case GenerationStatus::Branching: BranchPathTime += elapsed; break;
    case GenerationStatus::PostProcessing: PostProcessTime += elapsed; break;
    default: break;
    }
    // Summed afresh from the four fields, so time that the switch kept nowhere is not in the total
    // either.
    TotalTime = PreProcessTime + MainPathTime + BranchPathTime + PostProcessTime;
}

scripting::Ref<GenerationStatistics> GenerationStatistics::Clone() const
{
    // Copied field by field, so a new field needs a line here and in Clear. The time of a step
    // still running is missing from the copy.
    auto copy = scripting::MakeRef<GenerationStatistics>();
    copy->MainPathTileCount = MainPathTileCount;
    copy->BranchPathTileCount = BranchPathTileCount;
    copy->TotalTileCount = TotalTileCount;
    copy->MaxBranchDepth = MaxBranchDepth;
    copy->TotalRetries = TotalRetries;
    copy->PreProcessTime = PreProcessTime;
    copy->MainPathTime = MainPathTime;
    copy->BranchPathTime = BranchPathTime;
    copy->PostProcessTime = PostProcessTime;
    copy->TotalTime = TotalTime;
    return copy;
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::GenerationStatistics, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace,
                      "GenerationStatistics")
{
    using Tessik::GenerationStatistics;
    c.Field("MainPathTileCount", &GenerationStatistics::MainPathTileCount);
    c.Field("BranchPathTileCount", &GenerationStatistics::BranchPathTileCount);
    c.Field("TotalTileCount", &GenerationStatistics::TotalTileCount);
    c.Field("MaxBranchDepth", &GenerationStatistics::MaxBranchDepth);
    c.Field("TotalRetries", &GenerationStatistics::TotalRetries);
    c.Field("PreProcessTime", &GenerationStatistics::PreProcessTime);
    c.Field("MainPathTime", &GenerationStatistics::MainPathTime);
    c.Field("BranchPathTime", &GenerationStatistics::BranchPathTime);
    c.Field("PostProcessTime", &GenerationStatistics::PostProcessTime);
    c.Field("TotalTime", &GenerationStatistics::TotalTime);
    c.Method<&GenerationStatistics::Clear>("Clear");
    c.Method<&GenerationStatistics::IncrementRetryCount>("IncrementRetryCount");
    c.Method<&GenerationStatistics::SetTileCounts>("SetTileCounts");
    c.Method<&GenerationStatistics::BeginStep>("BeginStep");
    c.Method<&GenerationStatistics::EndStep>("EndStep");
    c.Method<&GenerationStatistics::Clone>("Clone");
}
