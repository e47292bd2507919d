#include "Tests/Harness/Fuzz/SceneFuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::unique_ptr<TemporaryFolder> g_SceneTemplate;

void SceneFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int SceneFuzzQuiet(int, const char*, va_list) { return 0; }

void SceneFuzzStart(int* argc, char*** argv)
{
    // As every test program: a home of its own, so no preferences or caches of the user's are read
    // or written, and a player report, should the data ask for one, goes to a closed local port.
    static IsolatedHome home;
    setenv("QUARN_SURVEY_HOST", "http://127.0.0.1:9", 1);
    StartEngineCore(*argc, *argv);
    g_SceneTemplate = std::make_unique<TemporaryFolder>("scenefuzz");
}

bool SceneFuzzCopy(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(stderr, "%s could not be copied to %s: %s\n", from.c_str(), to.c_str(), error.message().c_str());
    return !error;
}

void SceneFuzzQuietLog()
{
    // Damaged input makes the loader and the scripts report on nearly every run.
    SetLogMessageHook(&SceneFuzzSilent);
    SetPrintHook(&SceneFuzzQuiet);
}
} // namespace

void SceneFuzzInitialize(int* argc, char*** argv, const std::vector<SceneFuzzFill>& fills, const std::string& prefix)
{
    SceneFuzzStart(argc, argv);
    const char* seeds = std::getenv("QUARN_FUZZ_SEEDS");
    for (size_t i = 0; i < fills.size(); ++i)
    {
        if (i > 0 && seeds == nullptr)
            break;
        SceneHarness harness;
        if (!harness.Start(fills[i]))
        {
            std::fprintf(stderr, "the scene of fill %zu could not be started: %s\n", i, harness.GetError().c_str());
            std::abort();
        }
        const std::string written = harness.GetDataFolder();
        if (i == 0 && !SceneFuzzCopy(written, g_SceneTemplate->Path("Data")))
            std::abort();
        if (seeds != nullptr)
            SceneFuzzCopy(written + "/mainData", std::string(seeds) + "/seed-" + prefix + "-" + std::to_string(i));
        harness.Stop();
        harness.Log().CheckErrors();
        harness.Log().Clear();
    }
    SceneFuzzQuietLog();
}

void SceneFuzzInitializeFromFolder(int* argc, char*** argv, const std::string& dataFolder, const std::string& prefix)
{
    SceneFuzzStart(argc, argv);
    if (!SceneFuzzCopy(dataFolder, g_SceneTemplate->Path("Data")))
        std::abort();
    if (const char* seeds = std::getenv("QUARN_FUZZ_SEEDS"))
        SceneFuzzCopy(dataFolder + "/mainData", std::string(seeds) + "/seed-" + prefix + "-0");
    SceneFuzzQuietLog();
}

void SceneFuzzRun(const uint8_t* data, size_t size, int frames)
{
    const std::string folder = g_SceneTemplate->Path("Data");
    {
        std::ofstream scene(folder + "/mainData", std::ios::binary | std::ios::trunc);
        scene.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SceneHarness harness;
    if (harness.StartFromDataFolder(folder))
    {
        // The stored time settings come from the input too. A tiny fixed step under a large time scale
        // only makes a frame run a hundred thousand physics steps: the scene is what is fuzzed.
        if (TimeManager* time = GetTimeManager())
        {
            time->SetFixedDeltaTime(0.02f);
            time->SetMaximumTimestep(0.3333333f);
            time->SetTimeScale(1.0f);
        }
        harness.SetFrameTime(0.125);
        harness.StepFrames(frames);
    }
    harness.Stop();
    // Damaged data is expected to be reported: the harness's check for unexpected errors has nothing to say.
    harness.Log().Clear();
}
