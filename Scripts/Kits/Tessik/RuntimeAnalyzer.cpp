/*
 * Puts one dungeon flow through a generator many times and turns the outcome into a text report,
 * without holding up the game for the whole batch. Analyze checks the settings and arms the batch
 * by raising targetIterations above zero; Update then does runs frame by frame until the target or
 * the time limit is reached. Finish disarms the batch and calls BuildReport, which puts back the
 * generator's seed setting and writes the text. OnGUI draws what GetDisplayText picks, where an
 * empty report lets the progress line through.
 */
#include "Scripts/Kits/Tessik/RuntimeAnalyzer.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/Internal/KitText.h"
#include "Scripts/Kits/Tessik/Internal/Stopwatch.h"
#include "Scripts/Kits/Tessik/ValueSummary.h"

namespace Tessik
{
namespace
{
constexpr const char* kMissingFlowError = "The runtime analyzer has no dungeon flow to analyse";
constexpr const char* kIterationsError = "The runtime analyzer needs at least one iteration";
constexpr const char* kAttemptsError = "The runtime analyzer needs at least one attempt per generation";

constexpr const char* kFinishedEarlyNotice = "The analysis stopped early: its time limit was reached.";
constexpr const char* kRunsFormat = "Iterations: {0}, max failed attempts: {1}";
constexpr const char* kElapsedFormat = "\nTotal analysis time: {0:F2} seconds";
constexpr const char* kSuccessFormat = "\nDungeons generated: {0}% ({1} failed)";
constexpr const char* kTimeHeading = "Time taken (milliseconds)";
// The lines of the time block begin with a line break, while the tile lines end with one, so a
// line moved from one block to the other needs its break moved too.
constexpr const char* kPreProcessFormat = "\n  Pre-processing: {0}";
constexpr const char* kMainPathTimeFormat = "\n  Main path: {0}";
constexpr const char* kBranchPathTimeFormat = "\n  Branch paths: {0}";
constexpr const char* kPostProcessFormat = "\n  Post-processing: {0}";
constexpr const char* kTimeRule = "\n  ----";
constexpr const char* kTotalTimeFormat = "\n  Total: {0}";
constexpr const char* kTileHeading = "Tiles placed";
constexpr const char* kMainPathTilesFormat = "  Main path: {0}\n";
constexpr const char* kBranchPathTilesFormat = "  Branch paths: {0}\n";
constexpr const char* kTileRule = "  ----\n";
constexpr const char* kTotalTilesFormat = "  Total: {0}";
constexpr const char* kRetriesFormat = "Retries: {0}";
constexpr const char* kProgressFormat = "Analysing the dungeon flow: {0} of {1} ({2:F1}%){3}";
constexpr const char* kFailureNotePrefix = ", failed: ";

std::string TextOf(const scripting::Ref<ValueSummary>& summary) { return summary ? summary->ToString() : std::string(); }
} // namespace

RuntimeAnalyzer::~RuntimeAnalyzer() = default;

void RuntimeAnalyzer::Start()
{
    if (RunOnStart)
        Analyze();
}

void RuntimeAnalyzer::Analyze()
{
    // The three checks come before the first assignment, so a refused call leaves a running batch
    // or the last report as it was.
    if (!QuarnEngine::Object::OperatorBool(Flow))
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kMissingFlowError)));
        return;
    }
    if (Iterations <= 0)
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kIterationsError)));
        return;
    }
    if (MaxFailedAttempts <= 0)
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kAttemptsError)));
        return;
    }
    // Kept because the batch forces random seeds; BuildReport writes this value back when the
    // batch ends.
    savedUseRandomSeed = generator->UseRandomSeed;
    generator->Flow = Flow;
    generator->MaxAttempts = MaxFailedAttempts;
    generator->UseRandomSeed = true;
    analysis = scripting::MakeRef<BatchAnalysis>(Iterations);
    elapsedSeconds = 0.0;
    // A target above zero is what marks the batch as running, for Update, IsRunning and the
    // progress text.
    targetIterations = Iterations;
    currentIterations = 0;
    // A batch started again starts clean: left set, the early-finish flag of the last batch would put
    // the early notice and the shorter run count into a report of a batch that ran to its end, and the
    // last report would stand in the label where this batch's progress belongs.
    report.clear();
    finishedEarly = false;
}

void RuntimeAnalyzer::Update()
{
    if (targetIterations <= 0)
        return;
    Stopwatch stopwatch;
    stopwatch.Start();
    // Taken once before the loop, because currentIterations grows inside it: with 100 runs wanted
    // and 40 done it stays 60, whereas working it out again on each pass would end the loop after
    // 30.
    const int32_t runs = targetIterations - currentIterations;
    for (int32_t i = 0; i < runs; ++i)
    {
        // Tested between runs, so a run is not cut short and a frame can overrun by its last run:
        // with a budget of 0.1 and runs of 0.04 seconds, three runs start and take 0.12. The
        // budget must be above zero for a run to start.
        if (stopwatch.ElapsedSeconds() >= FrameTimeBudget)
            break;
        if (generator->Generate())
        {
            analysis->IncrementSuccessCount();
            analysis->Add(generator->get_Statistics());
        }
        // Failed runs count as well, so a flow that never succeeds still reaches the end of its
        // batch.
        ++currentIterations;
    }
    // Adds up the time spent in this loop and leaves out the time between frames, so the limit
    // below measures generation work and not waiting.
    elapsedSeconds += stopwatch.ElapsedSeconds();

    // A limit of 0 or less means no limit. It is tested once per frame, after the runs, so the
    // total can pass it by up to a frame's work.
    if (MaximumAnalysisTime > 0.0f && elapsedSeconds >= MaximumAnalysisTime)
    {
        targetIterations = currentIterations;
        finishedEarly = true;
    }
    else if (currentIterations < targetIterations)
        return;
    Finish();
}

void RuntimeAnalyzer::Finish()
{
    // Zero ends the running state, so Update returns at once from the next frame on;
    // currentIterations keeps its count until the next batch.
    targetIterations = 0;
    analysis->Analyze();
    if (QuarnEngine::Object::OperatorBool(generator->Root))
        TessikUtil::DestroyObject(generator->Root);
    BuildReport();
}

void RuntimeAnalyzer::BuildReport()
{
    generator->UseRandomSeed = savedUseRandomSeed;
    report.clear();
    if (!analysis)
        return;
    // The branch depth goes to the log alone; the report text has no line for it.
    QuarnEngine::Debug::Log(scripting::Value(TextOf(analysis->MaxBranchDepth)));

    if (finishedEarly)
        report += std::string(kFinishedEarlyNotice) + "\n";
    const int32_t runs = finishedEarly ? analysis->IterationCount : analysis->TargetIterations;
    report += FormatText(kRunsFormat, runs, MaxFailedAttempts);
    report += FormatText(kElapsedFormat, elapsedSeconds);
    const int32_t target = analysis->TargetIterations;
    // Worked out in doubles, as whole-number division would drop the fraction to 0. With 999
    // successes of 1000 the share is 99.9, shown as 100% beside 1 failed, so the rounded figure
    // alone does not prove a perfect batch.
    const auto percentage =
        static_cast<int32_t>(std::round(static_cast<double>(analysis->SuccessCount) / static_cast<double>(target) * 100.0));
    report += FormatText(kSuccessFormat, percentage, target - analysis->SuccessCount);
    report += "\n\n";
    report += kTimeHeading;
    report += FormatText(kPreProcessFormat, TextOf(analysis->PreProcessTime));
    report += FormatText(kMainPathTimeFormat, TextOf(analysis->MainPathTime));
    report += FormatText(kBranchPathTimeFormat, TextOf(analysis->BranchPathTime));
    report += FormatText(kPostProcessFormat, TextOf(analysis->PostProcessTime));
    report += kTimeRule;
    report += FormatText(kTotalTimeFormat, TextOf(analysis->TotalTime));
    report += "\n\n";
    report += std::string(kTileHeading) + "\n";
    report += FormatText(kMainPathTilesFormat, TextOf(analysis->MainPathTileCount));
    report += FormatText(kBranchPathTilesFormat, TextOf(analysis->BranchPathTileCount));
    report += kTileRule;
    report += FormatText(kTotalTilesFormat, TextOf(analysis->TotalTileCount));
    report += "\n\n";
    report += FormatText(kRetriesFormat, TextOf(analysis->TotalRetries));
}

std::string RuntimeAnalyzer::GetDisplayText() const
{
    if (!report.empty())
        return report;
    if (!analysis || targetIterations <= 0)
        return std::string();
    // The runs so far that gave no dungeon. The batch holds only its successful runs, so its own count
    // of runs less its successes is always 0: counted that way, every failed run would be shown as none.
    const int32_t failures = currentIterations - analysis->SuccessCount;
    const std::string note = failures > 0 ? kFailureNotePrefix + std::to_string(failures) : std::string();
    const float percent = static_cast<float>(currentIterations) / static_cast<float>(targetIterations) * 100.0f;
    return FormatText(kProgressFormat, currentIterations, targetIterations, percent, note);
}

void RuntimeAnalyzer::OnGUI()
{
    if (!analysis)
        return;
    const std::string text = GetDisplayText();
    if (!text.empty())
        QuarnEngine::GUILayout::Label(text, nullptr);
}
} // namespace Tessik

// The field list is the macro that also declares the members, so a field added there is registered
// here too. Methods are not: each one needs its own line below.
SCRIPT_REGISTER_DECLARED_CLASS(Tessik::RuntimeAnalyzer, Tessik::kTessikLibrary, "RuntimeAnalyzer", TESSIK_RUNTIME_ANALYZER_FIELDS)
{
    using Tessik::RuntimeAnalyzer;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(RuntimeAnalyzer::kComponentMenuPath);
    c.Method<&RuntimeAnalyzer::Start>("Start");
    c.Method<&RuntimeAnalyzer::Update>("Update");
    c.Method<&RuntimeAnalyzer::OnGUI>("OnGUI");
    c.Method<&RuntimeAnalyzer::Analyze>("Analyze");
}
