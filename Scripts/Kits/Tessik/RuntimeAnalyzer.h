#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/BatchAnalysis.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"

namespace Tessik
{
#define TESSIK_RUNTIME_ANALYZER_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<DungeonFlow>, Flow, )                                                \
    FIELD(public, int32_t, Iterations, 100)                                                           \
    FIELD(public, int32_t, MaxFailedAttempts, 20)                                                     \
    FIELD(public, bool, RunOnStart, true)                                                             \
    FIELD(public, float, MaximumAnalysisTime, 0.0f)                                                   \
    FIELD(public, float, FrameTimeBudget, 0.1f)                                                       \
    FIELD(private, scripting::Ref<DungeonGenerator>, generator, scripting::MakeRef<DungeonGenerator>()) \
    FIELD(private, scripting::Ref<BatchAnalysis>, analysis, )                                         \
    FIELD(private, std::string, report, )                                                             \
    FIELD(private, int32_t, targetIterations, 0)                                                      \
    FIELD(private, int32_t, currentIterations, 0)                                                     \
    FIELD(private, double, elapsedSeconds, 0.0)                                                       \
    FIELD(private, bool, finishedEarly, false)                                                        \
    FIELD(private, bool, savedUseRandomSeed, false)

// Judges a dungeon flow while the game runs: generates it many times with fresh seeds, spreading
// the runs over frames within a time budget per frame, summarises the successful runs and shows
// the report on screen. Menu: "Tessik/Analysis/Runtime Analyzer".
class RuntimeAnalyzer : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RuntimeAnalyzer, TESSIK_RUNTIME_ANALYZER_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Analysis/Runtime Analyzer";
    RuntimeAnalyzer() = default;
    ~RuntimeAnalyzer() override;

    void Start();
    // Checks the settings and begins a batch; a bad setting logs an error and starts nothing.
    void Analyze();
    // Runs generations until the frame's budget is spent, and finishes the batch when it is done.
    void Update();
    void BuildReport();
    void OnGUI();

    // What the GUI shows: the report once a batch has ended, the progress while one runs.
    std::string GetDisplayText() const;
    const std::string& GetReport() const { return report; }
    const scripting::Ref<BatchAnalysis>& GetAnalysis() const { return analysis; }
    const scripting::Ref<DungeonGenerator>& GetGenerator() const { return generator; }
    bool IsRunning() const { return targetIterations > 0; }
    int32_t GetCurrentIterations() const { return currentIterations; }

private:
    void Finish();
};
} // namespace Tessik
