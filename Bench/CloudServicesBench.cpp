// The cloud services' event path on loopback: events per second from AddEvent through the event
// store (written into a block, flushed to its folder), the dispatcher and its request runner, in
// batches of 10 posted to a local HTTP server, until every block folder is gone; beside posting the
// same batch bodies one after another through the engine's URL loading on the calling thread (the
// floor the service's request path stands on).
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/Net/URLConnection.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Networking/Cloud/CloudServiceHandlerBehaviour.h"
#include "Runtime/Networking/Cloud/CloudWebServicesManager.h"
#include "Runtime/Networking/Cloud/DataDispatcher.h"
#include "Runtime/Time/ElapsedTime.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

// Runs the cloud event service against a local server that counts requests, and times each round
// beside direct posts of equal bodies. In a round this thread adds the events, waits until the
// store has written them, then steps the manager until the requests have arrived and the folder is
// empty. The bodies for the direct posts are built once, by the batch builder in the service's
// namespace. Both sides post to the same server and so raise the same counter. After each pair the
// service is stopped and started again, outside the timed parts.
void RegisterNativeClass_CloudWebServicesManager();
void RegisterNativeClass_CloudServiceHandlerBehaviour();

namespace
{
constexpr int kCloudBenchEvents = 200;
constexpr uint32_t kCloudBenchBatch = 10;

// A constant answer, so the run does not depend on the network state of the machine.
int CloudBenchReachable() { return 2; }

// Used for the service's events and for the baseline bodies, so both sides send the same text.
std::string CloudBenchEvent(int i) { return "{\"event\":\"level_end\",\"index\":" + std::to_string(i) + ",\"score\":12345}"; }

bool CloudBenchFolderEmpty(const std::string& folder)
{
    std::set<std::string> entries;
    GetFolderContents(folder, entries);
    return entries.empty();
}

// Posts each body and waits for its answer, on this thread.
class CloudBenchPoster : public URLConnectionDelegate
{
public:
    // Returns true only for an answer with status 200. The connection object stays alive through
    // the whole wait, and the callbacks arrive at this object, so one poster handles one request
    // at a time.
    bool Post(const std::string& url, const std::string& body)
    {
        URLRequest request;
        request.method = "POST";
        request.url = url;
        request.body.assign(body.begin(), body.end());
        // Both flags still hold the result of the previous post. They are cleared before the
        // start, so that a callback can't be overwritten afterwards.
        m_Done = false;
        m_Ok = false;
        std::unique_ptr<URLConnection> connection = URLConnection::Start(request, this);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends on completion, on failure or after 10 seconds. Each turn pumps the connections,
        // which is how the callbacks get to run on this thread.
        while (!m_Done && std::chrono::steady_clock::now() < deadline)
            PumpURLConnections(0.01);
        return m_Ok;
    }

private:
    void ConnectionDidReceiveResponse(URLConnection&, const URLResponse& response) override { m_Ok = response.status == 200; }
    void ConnectionDidFinishLoading(URLConnection&) override { m_Done = true; }
    // Takes back a status of 200 that came before the failure, and sets m_Done so that Post does
    // not wait out its deadline.
    void ConnectionDidFailWithError(URLConnection&, const std::string&) override
    {
        m_Ok = false;
        m_Done = true;
    }
    bool m_Done = false;
    bool m_Ok = false;
};

void BM_CloudEventsInBatchesOfTen(benchmark::State& state)
{
    EnsureScriptingEnvironment({&RegisterNativeClass_CloudWebServicesManager, &RegisterNativeClass_CloudServiceHandlerBehaviour});
    // Atomic because the server's handler adds to it while this thread reads it. It is declared
    // before the server, whose handler refers to it, and so outlives it.
    std::atomic<int> requests{0};
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
        ++requests;
        LoopbackHttpServer::Reply reply;
        reply.parts.push_back(LoopbackHttpServer::Response(200, "OK", ""));
        return reply;
    });
    TemporaryFolder folder("cloudbench");
    const std::string eventFolder = folder / "events";
    auto* manager = static_cast<CloudWebServicesManager*>(ProduceObject(ClassIDs::CloudWebServicesManager, 0, kMemBaseObject, kCreateObjectDefault));
    // The manager is in its slot before the handler is created and the service started.
    SetGlobalManager(kCloudWebServicesManagerSlot, manager);
    auto* handler = static_cast<CloudServiceHandlerBehaviour*>(
        ProduceObject(ClassIDs::CloudServiceHandlerBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    CloudServiceStartSettings settings;
    settings.eventsURL = server.Url("/events");
    settings.eventFolder = eventFolder;
    settings.headerText = "{\"app\":\"bench\",\"version\":1}";
    settings.flushIntervalSeconds = 0;
    settings.config.eventsPerBatch = kCloudBenchBatch;
    settings.reachabilityFunction = &CloudBenchReachable;
    // 1 is the result for a started service, and anything else ends the benchmark with an error.
    // The settings are moved from here, which is why the restart in the loop fills in a new set.
    if (handler->StartCloudService(1, std::move(settings)) != 1)
    {
        state.SkipWithError("the service did not start");
        return;
    }

    // The bodies the service posts for one round, for the baseline.
    std::vector<std::string> bodies;
    {
        // Carries the same header text as the service's settings, so the baseline's bodies match
        // in that part too.
        CloudEventBlock block;
        block.headerText = "{\"app\":\"bench\",\"version\":1}";
        for (int i = 0; i < kCloudBenchEvents; ++i)
            block.AddEntry(CloudEventEntry::Create(CloudBenchEvent(i), 0));
        CloudServiceConfig config;
        uint32_t flagged = 0;
        while (!block.events.empty())
        {
            // Each body is built from the front of the block and those 10 entries are then
            // removed. 200 events give 20 bodies, and without the removal the loop would not end.
            bodies.push_back(QuarnEngine::CloudWebService::BuildEventBatchJson(block, kCloudBenchBatch, config, flagged));
            block.RemoveFirstEntries(kCloudBenchBatch);
        }
    }
    CloudBenchPoster poster;
    const std::string url = server.Url("/events");

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            // The counter also holds earlier rounds and the baseline's posts, so the wait below
            // looks at the difference from this value.
            const int before = requests.load();
            for (int i = 0; i < kCloudBenchEvents; ++i)
                handler->AddEvent(CloudBenchEvent(i));
            CloudEventStore& store = handler->GetEventStore();
            // The part of the position above its low 16 bits is compared with the number of
            // events, so the loop waits until that part reaches 200. It yields because the writing
            // happens on another thread.
            while ((store.writePosition.load() >> 16) < kCloudBenchEvents)
                std::this_thread::yield();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            // A round is over when 200 / 10 = 20 new requests have arrived, no block folder is
            // left and the dispatcher is idle. The request count alone would stop the clock before
            // the clean-up. After 30 seconds the round ends whatever the state.
            while ((requests.load() - before < kCloudBenchEvents / static_cast<int>(kCloudBenchBatch) || !CloudBenchFolderEmpty(eventFolder) ||
                    handler->GetDispatcher().idle == 0) &&
                   std::chrono::steady_clock::now() < deadline)
            {
                // The service moves forward through these steps on this thread. The short sleep
                // between them keeps the loop from spinning and is part of the measured time.
                manager->Step(ElapsedTimeSeconds());
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // One post at a time, each waiting for its answer before the next begins.
        timing.Baseline([&] {
            for (const std::string& body : bodies)
                poster.Post(url, body);
        });
        // The store writes a new block per round: the write counter starts again.
        handler->StopCloudService();
        // The same values as in the first start, including the event folder, so each round runs
        // under equal conditions.
        CloudServiceStartSettings again;
        again.eventsURL = url;
        again.eventFolder = eventFolder;
        again.headerText = "{\"app\":\"bench\",\"version\":1}";
        again.flushIntervalSeconds = 0;
        again.config.eventsPerBatch = kCloudBenchBatch;
        again.reachabilityFunction = &CloudBenchReachable;
        handler->StartCloudService(1, std::move(again));
    }
    timing.Report(state);
    // Events of all rounds over the workload's seconds: 4 iterations in 2 s give 200 * 4 / 2 = 400
    // per second. A time of zero gives 0 instead of a division by zero.
    state.counters["service_events_per_s"] = timing.WorkloadSeconds() > 0.0
                                                 ? static_cast<double>(kCloudBenchEvents) * static_cast<double>(state.iterations()) / timing.WorkloadSeconds()
                                                 : 0.0;
    state.counters["plain_post_events_per_s"] = timing.BaselineSeconds() > 0.0
                                                    ? static_cast<double>(kCloudBenchEvents) * static_cast<double>(state.iterations()) / timing.BaselineSeconds()
                                                    : 0.0;
    // Taken down in the reverse order of creation, the handler before the manager.
    DestroyObjectChecked(handler, true);
    DestroyObjectChecked(manager, true);
    SetGlobalManager(kCloudWebServicesManagerSlot, nullptr);
}
// Real time is used because much of a round passes in sleeps and on other threads, which this
// thread's CPU time would leave out.
BENCHMARK(BM_CloudEventsInBatchesOfTen)->Unit(benchmark::kMillisecond)->UseRealTime();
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
