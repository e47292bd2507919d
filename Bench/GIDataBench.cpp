// Loading the GI demo's data through the store: every system's input workspace, visibility, core (with
// its normal texture and chart map) and albedo workspace, and the probe set, parsed through the data
// stream's window of many small reads; beside reading the same files whole with one ReadAt each.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/BenchFolder.h"
#include "Bench/PairedTiming.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GI/RadiosityDataManager.h"
#include "Tools/GIWriter/GIWriter.h"

namespace
{
// The demo scene is written to a temporary folder once, and both sides then read from it in every
// iteration. The workload goes by the hashes in the scene description, while the baseline goes by
// a path list taken from the encoded files, so both follow from the same scene object. Failure to
// make or write the folder skips the benchmark before anything is timed.
void StoreLoadBesideWholeReads(benchmark::State& state)
{
    const BenchFolder made("quarn-gi-bench");
    const std::string& folder = made.Path();
    if (folder.empty())
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIDemoScene();
    std::string error;
    if (!GIWriter::WriteGIFolder(scene, folder, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> paths;
    uint64_t bytes = 0;
    // Encoding the scene again gives the file names and sizes without listing the folder.
    for (const GIWriter::GIWriterFile& file : GIWriter::EncodeSceneFiles(scene))
    {
        paths.push_back(JoinPath(folder, file.name));
        bytes += file.bytes.size();
    }
    // The baseline reads each file whole into this one buffer, so a file of the demo scene has to
    // stay within 1048576 bytes. Allocating it here keeps the allocation out of the baseline's
    // time.
    std::vector<uint8_t> buffer(1 << 20);
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            // A new store in every iteration starts with nothing loaded, so no pass can reuse an
            // earlier one's data. Its destruction at the end of the lambda is timed as well.
            RadiosityDataManager store;
            for (const GIWriter::GIWriterSystem& system : scene.systems)
            {
                store.LoadSystemInputWorkspace(folder, system.radiositySystemHash);
                store.LoadSystemVisibility(folder, system.radiositySystemHash);
                store.LoadSystemCore(folder, system.radiositySystemHash);
                store.LoadSystemAlbedoWorkspace(folder, system.radiositySystemHash);
            }
            for (const GIWriter::GIWriterProbeSet& probeSet : scene.probeSets)
                store.LoadProbeSet(folder, probeSet.radiosityHash);
            // Runs once after the loop, so a single commit covers all the probe sets loaded above.
            store.CommitLoadedProbeSets();
            benchmark::DoNotOptimize(store.GetLoadedSystems().size());
        });
        timing.Baseline([&] {
            for (const std::string& path : paths)
            {
                // Opening and closing belong to the measured cost of each file, and a file that
                // does not open is passed over.
                FileAccessor file;
                if (!file.Open(path.c_str(), kFileRead))
                    continue;
                uint64_t read = 0;
                file.ReadAt(0, file.Size(), buffer.data(), &read);
                benchmark::DoNotOptimize(read);
                file.Close();
            }
        });
    }
    timing.Report(state);
    state.counters["files"] = static_cast<double>(paths.size());
    // Counts the files' bytes once per iteration, although both sides read them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(StoreLoadBesideWholeReads)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
