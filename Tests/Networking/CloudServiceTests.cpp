/*
 * Runs the cloud services against a loopback HTTP server and checks the requests it receives, the
 * calls a script probe gets and the files left on disk. Most tests start a handler inside a
 * CloudServiceScope, add events or request downloads, and then step the manager until the expected
 * state shows; others drive the runner, the dispatcher or the batch builder directly. Work goes on
 * in other threads, so a test waits on a condition with a time limit instead of assuming an order.
 * Events must be known to be written before the manager is stepped, which is what
 * WaitForCloudWrites is for. Reachability, waits and the time of a step are supplied by the tests,
 * so results do not hang on the real network or on long real delays.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudJobScheduler.h"
#include "Runtime/Networking/Cloud/CloudServiceHandlerBehaviour.h"
#include "Runtime/Networking/Cloud/CloudWebServicesManager.h"
#include "Runtime/Networking/Cloud/DataDispatcher.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Time/ElapsedTime.h"
#include "Tests/Networking/CloudTestSupport.h"
#include "Tests/Support/RefusedThreadStarts.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OddFiles.h"

using cloud_test::BlockFolders;
using cloud_test::CloudServiceScope;
using cloud_test::ReadWholeFile;
using cloud_test::WriteWholeFile;
using QuarnEngine::CloudWebService::DataDispatcher;

namespace
{
// Answers 2, which the runner takes for reachable, to the first question already, so a job is sent
// without spending a wait step on the network. Tests that count waits or requests rely on that.
int CloudAlwaysReachable() { return 2; }

// The reachability function takes no context, so its count has to live outside it. It is atomic
// because the question may come from a job's thread while the test reads the count, and a test
// that uses it must set it back to 0 first.
std::atomic<int> g_CloudReachabilityQuestions{0};
// Unreachable for the first two questions.
int CloudReachableOnThirdQuestion() { return g_CloudReachabilityQuestions.fetch_add(1) >= 2 ? 2 : 0; }

// Makes a whole response in a single part. A status other than 200 gets the reason text "Status",
// because the tests look at the number alone; `fields` are complete header lines such as "ETag:
// \"v1\"".
LoopbackHttpServer::Reply CloudReply(int status, const std::string& body = "", const std::vector<std::string>& fields = {})
{
    LoopbackHttpServer::Reply reply;
    reply.parts.push_back(LoopbackHttpServer::Response(status, status == 200 ? "OK" : "Status", body, fields));
    return reply;
}

// Waits until the store has written `count` events into its blocks (the file-system thread does)
// and marked the flush pending, which the thread does just after it counts the write: a step in
// between would pass the change by, and the idle time would count only from the next step.
bool WaitForCloudWrites(CloudEventStore& store, uint64_t count)
{
    // Up to 5000 sleeps of at least a millisecond each: a store that never writes costs some
    // seconds and not a hang.
    for (int i = 0; i < 5000; ++i)
    {
        // The position packs two values: the low 16 bits select the block being written and the
        // bits above them count the writes. Three events written with block 1 selected give
        // 0x30001, and the shift leaves 3. The count runs on when a block fills up, so it may be
        // compared with more events than one block holds.
        if ((store.writePosition.load() >> 16) >= count && store.flushPending.load() != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The callers assert on the result, so a timeout fails the test here and not later, at a
    // request that never comes.
    return false;
}

// The value expected in a request's "data_block_id" header: the 128-bit hash of the complete body,
// as hex. It depends on nothing but the body, so a batch sent a second time with the same bytes
// carries the same id.
std::string CloudBlockId(const std::string& body)
{
    Hash128 hash;
    SpookyHash128(body.data(), body.size(), hash);
    return HashToHexString(hash);
}
} // namespace

TEST(CloudWebServices, ManagerWiresItsHooksAndTheyStopEveryHandler)
{
    {
        // Lives in a block of its own so that it ends before the last checks of the test, which
        // look at what its end left in the hook table.
        CloudServiceScope scope;
        EngineHookTable* hooks = GetEngineHookTable();
        EXPECT_TRUE(hooks->scriptClassesChanged.Contains(&CloudWebServicesManager::StopAllCloudServices));
        EXPECT_TRUE(hooks->reserved17.Contains(&CloudWebServicesManager::StopAllCloudServices));
        // Unlike the two lists above, the player loop holds a single function here, so the check
        // is for equality and, after the scope, for null.
        EXPECT_EQ(GetPlayerLoopHooks().cloudServicesUpdate, &CloudWebServicesManager::UpdateCloudServices);

        CloudServiceStartSettings settings;
        settings.downloadFolder = scope.downloadFolder;
        ASSERT_EQ(scope.handler->StartCloudService(7, std::move(settings)), 1);
        EXPECT_EQ(scope.handler->StartCloudService(7, CloudServiceStartSettings()), 0) << "already started";
        ASSERT_EQ(scope.manager->GetHandlers().count(7), 1u);
        ASSERT_EQ(scope.manager->GetActiveHandlers().size(), 1u);

        // The exit-play-mode list stops it; the handler leaves the active list but keeps its key.
        hooks->reserved17.Invoke();
        EXPECT_FALSE(scope.handler->IsStarted());
        EXPECT_TRUE(scope.manager->GetActiveHandlers().empty());
        EXPECT_EQ(scope.manager->GetHandlers().count(7), 1u);
        EXPECT_EQ(scope.handler->StopCloudService(), 0) << "a second stop does nothing";

        // Started again through the player loop's step; list 1 stops it as well.
        ASSERT_EQ(scope.handler->StartCloudService(7, CloudServiceStartSettings()), 1);
        GetPlayerLoopHooks().cloudServicesUpdate();
        hooks->scriptClassesChanged.Invoke();
        EXPECT_FALSE(scope.handler->IsStarted());

        // Destroying the handler takes its key out of the map.
        DestroyObjectChecked(scope.handler, true);
        // The object is gone, so the pointer is cleared before the scope ends; otherwise the scope
        // would still hold a handler that no longer exists.
        scope.handler = nullptr;
        EXPECT_TRUE(scope.manager->GetHandlers().empty());
    }
    // The hook table outlives the scope. A function still registered in it would be called with no
    // cloud service behind it, so both lists and the player loop's pointer must be clear again.
    EngineHookTable* hooks = GetEngineHookTable();
    EXPECT_FALSE(hooks->scriptClassesChanged.Contains(&CloudWebServicesManager::StopAllCloudServices));
    EXPECT_FALSE(hooks->reserved17.Contains(&CloudWebServicesManager::StopAllCloudServices));
    EXPECT_EQ(GetPlayerLoopHooks().cloudServicesUpdate, nullptr);
}

// Each refusal must leave the service as it was: nothing queued, the log naming the reason where
// one is checked, and the next valid event still accepted.
TEST(CloudWebServices, RefusesWhatWouldLeaveTheFolderOrBreakALine)
{
    CloudServiceScope scope;
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(200, "x"); });
    CloudServiceStartSettings settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    ASSERT_EQ(scope.handler->StartCloudService(1, std::move(settings)), 1);

    LogCapture log;
    // The names cover both kinds of slash, an absolute path, the parent folder and the empty name,
    // which would stand for the download folder itself. "x..y" is a harmless name on its own, but
    // two dots in a row are refused wherever they stand.
    for (const char* name : {"a/b", "..", "x..y", "/abs", "a\\b", ""})
        EXPECT_FALSE(scope.handler->RequestDownload(server.Url("/f"), name, {}, nullptr, "")) << name;
    EXPECT_EQ(scope.handler->GetPendingDownloadCount(), 0u);
    // A block's file holds one event per line, so this text would come back as two events.
    EXPECT_FALSE(scope.handler->AddEvent("{\"a\":1}\n{\"b\":2}"));
    EXPECT_EQ(log.Count("A cloud event's text holds a line break; the event was not added."), 1u);
    // An empty text would be an empty line, which no read takes for an event.
    EXPECT_FALSE(scope.handler->AddEvent(""));
    EXPECT_FALSE(scope.handler->AddEvent("", 5));
    EXPECT_EQ(log.Count("A cloud event's text is empty; the event was not added."), 2u);
    EXPECT_TRUE(scope.handler->AddEvent("{\"a\":1}"));
    // No event is longer than a block's reader takes it.
    EXPECT_FALSE(scope.handler->AddEvent("\"" + std::string(kCloudEventMaxTextBytes - 1, 'a') + "\""));
    // The two quotes count as well: 1 + 32767 + 1 = 32769 bytes, one more than allowed. The next
    // call has one letter less, which makes exactly 32768 and is accepted, so the bound itself is
    // inclusive.
    EXPECT_EQ(log.Count("A cloud event's text holds 32769 bytes, more than the 32768 an event may hold; the event was not added."), 1u);
    EXPECT_TRUE(scope.handler->AddEvent("\"" + std::string(kCloudEventMaxTextBytes - 2, 'a') + "\""));

    // A second handler cannot take a key in use.
    CloudServiceHandlerBehaviour* other = static_cast<CloudServiceHandlerBehaviour*>(
        ProduceObject(ClassIDs::CloudServiceHandlerBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(other->StartCloudService(1, CloudServiceStartSettings()), 0);
    // Nor does one whose header is longer than a block's reader takes it.
    CloudServiceStartSettings longHeader = scope.EventSettings(server);
    // Again one byte past the bound: two quotes and 65535 letters make 65537. Key 2 is free, so
    // the header's length is the sole reason for the refusal.
    longHeader.headerText = "\"" + std::string(kCloudHeaderMaxBytes - 1, 'h') + "\"";
    EXPECT_EQ(other->StartCloudService(2, std::move(longHeader)), 0);
    EXPECT_EQ(log.Count("The cloud service's header text holds 65537 bytes, more than the 65536 a header may hold; the service was not "
                        "started."),
              1u);
    DestroyObjectChecked(other, true);
    // Neither the refused starts nor the destruction of the second handler may touch the entry of
    // key 1, which still belongs to the first.
    EXPECT_EQ(scope.manager->GetHandlers().at(1), scope.handler);
}

// A body is stored when the answer is 200 and its tag is not the one the request named in
// If-None-Match. Every row starts with "old" on disk and serves "new" where there is a body, so
// the file's content tells whether it was replaced.
TEST(CloudDownloads, EntityTagsDecideWhetherTheStoredFileIsReplaced)
{
    struct DownloadCase
    {
        int status;
        std::vector<std::string> fields;
        // Null sends the request without an If-None-Match header, as for a file whose tag is not
        // known.
        const char* ifNoneMatch;
        // What the probe records, with bars between: the file's name, the answer's entity tag
        // (empty if there was none), 1 if the body was saved or else 0, and the HTTP status.
        // "file.bin|\"v1\"|0|200" is thus a successful answer whose body was dropped because the
        // tag had not changed.
        const char* expectedCall;
        const char* expectedFile;
    };
    const DownloadCase cases[] = {
        // Current: not saved, and the tag is reported (found under its upper-case name too).
        {304, {"ETAG: \"v1\""}, "\"v1\"", "file.bin|\"v1\"|0|304", "old"},
        // A 304 with another tag has no body to store either.
        {304, {"ETag: \"v3\""}, "\"v1\"", "file.bin|\"v3\"|0|304", "old"},
        {200, {"ETag: \"v2\""}, "\"v1\"", "file.bin|\"v2\"|1|200", "new"},
        {200, {"etag: \"v4\""}, nullptr, "file.bin|\"v4\"|1|200", "new"},
        {200, {"ETag: \"v1\""}, "\"v1\"", "file.bin|\"v1\"|0|200", "old"},
        {200, {}, nullptr, "file.bin||1|200", "new"},
        // Failed without retries: nothing stored.
        {404, {}, nullptr, "file.bin||0|404", "old"},
    };
    for (const DownloadCase& c : cases)
    {
        // A new scope and server for each row keep the counts simple: one request and one file,
        // with nothing carried over from the row before.
        CloudServiceScope scope;
        // A 304 has no body in HTTP, so the reply for that status is made without one.
        LoopbackHttpServer server([&c](const LoopbackHttpServer::Request&) { return CloudReply(c.status, c.status == 304 ? "" : "new", c.fields); });
        CloudServiceStartSettings settings;
        settings.downloadFolder = scope.downloadFolder;
        settings.reachabilityFunction = &CloudAlwaysReachable;
        ASSERT_EQ(scope.handler->StartCloudService(2, std::move(settings)), 1);
        const std::string stored = JoinPath(scope.downloadFolder, "file.bin");
        WriteWholeFile(stored, "old");

        auto probe = scripting::MakeRef<cloud_test::DownloadProbe>();
        CloudHeaderMap headers;
        if (c.ifNoneMatch != nullptr)
            headers["If-None-Match"] = c.ifNoneMatch;
        ASSERT_TRUE(scope.handler->RequestDownload(server.Url("/file"), "file.bin", headers, probe.Get(), "OnDownloaded"));
        ASSERT_TRUE(scope.StepUntil([&] { return !probe->calls.empty(); })) << c.expectedCall;
        EXPECT_EQ(probe->calls, std::vector<std::string>{c.expectedCall});
        EXPECT_EQ(ReadWholeFile(stored), c.expectedFile) << c.expectedCall;
        // BlockFolders lists plain files too, so a temporary that a finished, refused or failed
        // download left behind would show up here.
        EXPECT_EQ(BlockFolders(scope.downloadFolder), std::vector<std::string>{"file.bin"}) << "nothing but the file is left";
        EXPECT_EQ(scope.handler->GetPendingDownloadCount(), 0u);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        if (c.ifNoneMatch != nullptr)
            EXPECT_EQ(requests[0].Header("If-None-Match"), c.ifNoneMatch);
    }
}

// A download's save removes the temporaries that saves of the file killed long ago left beside it, and
// leaves one written more lately: a process in another pid namespace, which this one takes for gone, may
// still be saving it.
TEST(CloudDownloads, ASaveRemovesOnlyTheTemporariesNoSaveCanStillBeWriting)
{
    CloudServiceScope scope;
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(200, "new"); });
    CloudServiceStartSettings settings;
    settings.downloadFolder = scope.downloadFolder;
    settings.reachabilityFunction = &CloudAlwaysReachable;
    ASSERT_EQ(scope.handler->StartCloudService(2, std::move(settings)), 1);
    // The child exits at once and is reaped, which gives a process id that belongs to no running
    // process. Without the waitpid it would stay a zombie and its id would still count as in use.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // A temporary's name is the file's name, then ".quarn-save.", the saving process's id and a
    // number. Both names here carry the same dead id, so nothing but their age can make the save
    // treat them differently.
    const std::string stale = "file.bin.quarn-save." + std::to_string(gone) + ".0";
    const std::string recent = "file.bin.quarn-save." + std::to_string(gone) + ".1";
    WriteWholeFile(JoinPath(scope.downloadFolder, stale), "killed");
    // The age is set to exactly the limit, which already counts as old enough.
    ASSERT_TRUE(BackdateFile(JoinPath(scope.downloadFolder, stale), kOwnSaveStaleSeconds));
    WriteWholeFile(JoinPath(scope.downloadFolder, recent), "being written");

    auto probe = scripting::MakeRef<cloud_test::DownloadProbe>();
    ASSERT_TRUE(scope.handler->RequestDownload(server.Url("/file"), "file.bin", {}, probe.Get(), "OnDownloaded"));
    ASSERT_TRUE(scope.StepUntil([&] { return !probe->calls.empty(); }));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"file.bin||1|200"});
    EXPECT_EQ(ReadWholeFile(JoinPath(scope.downloadFolder, "file.bin")), "new");
    EXPECT_EQ(BlockFolders(scope.downloadFolder), (std::vector<std::string>{"file.bin", recent}));
}

TEST(CloudRequestRunner, RetriesEveryWaitStepOnceTheDelaysAreUsedUp)
{
    CloudServiceScope scope;
    std::atomic<int> answered{0};
    // The increment comes before the comparison, so requests 1 to 4 get a 500 and the fifth a 200:
    // one first try and four retries.
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) { return CloudReply(++answered <= 4 ? 500 : 200, "done"); });
    cloud_test::CountingWait wait;
    CloudServiceStartSettings settings;
    settings.downloadFolder = scope.downloadFolder;
    // Fewer delays than failures, so the last two of the four retries find none left. A wait ends
    // when its sum exceeds the delay: four steps of 0.25 make exactly 1.0 and a fifth is needed,
    // and likewise 2 seconds take nine. With one step for each of the last two retries that is 16
    // steps.
    settings.config.retryDelays = {1, 2};
    settings.waitFunction = &cloud_test::CountingWait::Wait;
    settings.waitContext = &wait;
    settings.reachabilityFunction = &CloudAlwaysReachable;
    ASSERT_EQ(scope.handler->StartCloudService(3, std::move(settings)), 1);
    auto probe = scripting::MakeRef<cloud_test::DownloadProbe>();
    ASSERT_TRUE(scope.handler->RequestDownload(server.Url("/file"), "f", {}, probe.Get(), "OnDownloaded"));
    ASSERT_TRUE(scope.StepUntil([&] { return !probe->calls.empty(); }, 20.0));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"f||1|200"});
    EXPECT_EQ(server.Requests().size(), 5u);
    // Waits of 1 and 2 seconds, each in quarter-second steps until their sum exceeds the delay, then of
    // one step before each further retry.
    EXPECT_EQ(wait.quarterSteps.load(), 5 + 9 + 1 + 1);
}

TEST(CloudRequestRunner, WaitsForTheNetworkWithTheRetryDelaysBeforeSending)
{
    CloudServiceScope scope;
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(200, "x"); });
    cloud_test::CountingWait wait;
    // The count is global and would keep the value of an earlier run of this test in the same
    // process.
    g_CloudReachabilityQuestions = 0;
    CloudServiceStartSettings settings;
    settings.downloadFolder = scope.downloadFolder;
    // The 1 is never waited out in this test. The first unreachable answer moves on to the 2,
    // hence nine steps and not five, and the second moves past the end, which costs one step.
    settings.config.retryDelays = {1, 2};
    settings.waitFunction = &cloud_test::CountingWait::Wait;
    settings.waitContext = &wait;
    settings.reachabilityFunction = &CloudReachableOnThirdQuestion;
    ASSERT_EQ(scope.handler->StartCloudService(4, std::move(settings)), 1);
    auto probe = scripting::MakeRef<cloud_test::DownloadProbe>();
    ASSERT_TRUE(scope.handler->RequestDownload(server.Url("/file"), "f", {}, probe.Get(), "OnDownloaded"));
    ASSERT_TRUE(scope.StepUntil([&] { return !probe->calls.empty(); }));
    EXPECT_EQ(g_CloudReachabilityQuestions.load(), 3);
    // Each unanswered check moves on to the next delay before waiting it out: 2 seconds after the
    // first, one step after the second (past the end of the delays).
    EXPECT_EQ(wait.quarterSteps.load(), 9 + 1);
    // The runner keeps the last answer, and that is what spares the next job the question.
    EXPECT_EQ(scope.handler->GetRunner().lastReachability.load(), 2);
    // Once reachable, the next job asks no more.
    ASSERT_TRUE(scope.handler->RequestDownload(server.Url("/file"), "g", {}, probe.Get(), "OnDownloaded"));
    ASSERT_TRUE(scope.StepUntil([&] { return probe->calls.size() == 2; }));
    EXPECT_EQ(g_CloudReachabilityQuestions.load(), 3);
}

TEST(CloudRequestRunner, StoppingDuringARetryWaitFailsTheJobWithinAWaitStep)
{
    // Called from the thread that runs the job, so the test reads its results through atomics. A
    // `failed` of -1 means no call has come yet, which tells it apart from 0 for a job that
    // succeeded.
    struct Listener : QuarnEngine::CloudWebService::IWebRequestJobListener
    {
        std::atomic<int> done{0};
        std::atomic<int> failed{-1};
        void OnWebRequestDone(CloudWebRequestJob& job) override
        {
            // Stored before `done`, because the test waits for `done` and then reads this: in the
            // other order it could still see -1.
            failed = job.failed;
            done = 1;
        }
    };
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(503); });
    QuarnEngine::CloudWebService::CloudJobScheduler scheduler;
    ASSERT_EQ(scheduler.Start(), 1);
    EXPECT_EQ(scheduler.Start(), 0);
    std::unique_ptr<ICloudWebRequest> request = CreateCloudWebRequest();
    CloudWebRequestRunner runner;
    // There is no handler to set the runner up, so the test does it. The runner gets bare
    // pointers, and the scheduler and the request are declared before it so that they outlive it.
    runner.scheduler = &scheduler;
    runner.request = request.get();
    runner.SetReachabilityFunction(&CloudAlwaysReachable);
    // Real waits, counted once the stop has been asked for.
    struct StopAwareWait
    {
        std::atomic<bool> stopping{false};
        std::atomic<int> stepsAfterStop{0};
        static void Wait(double seconds, void* self)
        {
            // The sleep comes before the look at the flag, so a step that was under way when the
            // stop came is counted as one after it. That is why the test allows one such step and
            // not zero.
            ThreadSleep(seconds);
            auto* wait = static_cast<StopAwareWait*>(self);
            if (wait->stopping)
                ++wait->stepsAfterStop;
        }
    } wait;
    runner.SetWaitFunction(&StopAwareWait::Wait, &wait);
    runner.state = 1;
    // One delay of 30 seconds, far longer than the test waits for the job to end, so a runner that
    // sat the delay out could not pass.
    const std::vector<uint32_t> delays = {30};
    Listener listener;
    CloudWebRequestJob job;
    job.listener = &listener;
    job.url = server.Url("/retry");
    // The job refers to the delays and the listener without copying them here, so both are
    // declared before it and stay alive until it has reported back.
    job.retryDelays = &delays;
    ASSERT_TRUE(runner.QueueJob(job));
    // The stop must fall into the retry wait, so the first request has to have reached the server
    // before the clock is looked at.
    for (int i = 0; i < 5000 && server.Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.Requests().size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well inside the 30 seconds' wait
    const auto stopped = std::chrono::steady_clock::now();
    // Set before the runner's state, so that no step begun after the stop can escape the count.
    wait.stopping = true;
    runner.state = 0;
    while (listener.done == 0 && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    EXPECT_EQ(listener.failed.load(), 1);
    // The wait step under way when the stop came was the last: at most 0.25 seconds (the time's
    // margin is for the sanitizers' slower threads).
    EXPECT_LE(wait.stepsAfterStop.load(), 1);
    EXPECT_LT(seconds, 1.0);
    // The stopped job must end as failed without trying once more.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(scheduler.Stop(), 1);
    EXPECT_EQ(scheduler.Stop(), 0);
    EXPECT_EQ(scheduler.ScheduleJob(1, &RunWebRequestJob, &job), 0) << "a stopped scheduler takes no jobs";
}

TEST(CloudDispatcher, BatchesHoldTheHeaderAndTheNonEmptyEvents)
{
    CloudServiceConfig config;
    CloudEventBlock block;
    block.AddEntry(CloudEventEntry::Create("{\"a\":1}", 1));
    block.AddEntry(CloudEventEntry::Create("", 0));
    block.AddEntry(CloudEventEntry::Create("[2]", 3));
    block.AddEntry(CloudEventEntry::Create("\"three\"", 2));
    // Starts at a value that the batch cannot give, which shows that the builder sets the count
    // and does not add to it.
    uint32_t flagged = 9;
    EXPECT_EQ(QuarnEngine::CloudWebService::BuildEventBatchJson(block, 4, config, flagged), "{\"events\":[{\"a\":1},[2],\"three\"]}");
    // Events with an odd tag are counted: of the tags 1, 0, 3 and 2 those are 1 and 3.
    EXPECT_EQ(flagged, 2u);
    // The count is of the block's entries, the empty one included. The first two are {"a":1} and
    // the empty text, so the array ends up with one element and no stray comma. Without a header
    // text the header's key is left out altogether.
    EXPECT_EQ(QuarnEngine::CloudWebService::BuildEventBatchJson(block, 2, config, flagged), "{\"events\":[{\"a\":1}]}");
    block.headerText = "{\"app\":\"x\"}";
    config.headerKey = "h";
    config.eventsKey = "e";
    EXPECT_EQ(QuarnEngine::CloudWebService::BuildEventBatchJson(block, 1, config, flagged), "{\"h\":{\"app\":\"x\"},\"e\":[{\"a\":1}]}");
    CloudEventBlock empty;
    // Asking for more events than the block has is allowed and gives what there is, here an empty
    // array.
    EXPECT_EQ(QuarnEngine::CloudWebService::BuildEventBatchJson(empty, 3, CloudServiceConfig(), flagged), "{\"events\":[]}");
}

// After each answered batch the sent event has to leave the block's file, so that a process ending
// in between would not send it again at its next start.
TEST(CloudDispatcher, OneEventPerBatchSendsThreeRequestsAndRewritesTheEventsAfterEach)
{
    CloudServiceScope scope;
    std::vector<std::string> eventsAtRequest;
    std::mutex seenLock;
    const std::string eventFolder = scope.eventFolder;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
        // The replies are made on the server's side while the test's thread runs on, so the list
        // they fill needs a lock.
        std::lock_guard<std::mutex> lock(seenLock);
        const std::vector<std::string> folders = BlockFolders(eventFolder);
        // Read before the reply is given, so it shows the file as the previous answer left it. The
        // "?" marks a moment with no folder or more than one, and makes the final comparison fail.
        eventsAtRequest.push_back(folders.size() == 1 ? ReadWholeFile(JoinPath(JoinPath(eventFolder, folders[0]), "e")) : "?");
        return CloudReply(200);
    });
    CloudServiceStartSettings settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    ASSERT_EQ(scope.handler->StartCloudService(5, std::move(settings)), 1);
    ASSERT_TRUE(scope.handler->AddEvent("1"));
    // This text looks like a tag. The file therefore gets "(0)" in front of it, while the body
    // carries the bare "(2)", copied in without being parsed as JSON.
    ASSERT_TRUE(scope.handler->AddEvent("(2)", 0));
    ASSERT_TRUE(scope.handler->AddEvent("3", 12));
    // Stepping earlier could flush a block that does not hold all three events yet, and the folder
    // contents compared below would differ.
    ASSERT_TRUE(WaitForCloudWrites(scope.handler->GetEventStore(), 3));
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 3 && BlockFolders(scope.eventFolder).empty(); }));

    const auto requests = server.Requests();
    // The tag 12 of the third event appears in the file alone and is not part of what is sent.
    const char* bodies[] = {"{\"header\":{\"app\":\"test\"},\"events\":[1]}", "{\"header\":{\"app\":\"test\"},\"events\":[(2)]}",
                            "{\"header\":{\"app\":\"test\"},\"events\":[3]}"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].target, "/events");
        EXPECT_EQ(requests[i].body, bodies[i]);
        EXPECT_EQ(requests[i].Header("data_block_id"), CloudBlockId(bodies[i]));
        EXPECT_EQ(requests[i].Header("Content-Type"), "application/json");
    }
    std::lock_guard<std::mutex> lock(seenLock);
    EXPECT_EQ(eventsAtRequest, (std::vector<std::string>{"1\n(0)(2)\n(12)3\n", "(0)(2)\n(12)3\n", "(12)3\n"}));
}

TEST(CloudDispatcher, AFailedBatchKeepsTheDispatcherOnItsBlockUntilTheNextStart)
{
    CloudServiceScope scope;
    std::atomic<int> answered{0};
    // The server would accept a second try, so a batch sent again when it should not be would be
    // seen as a further request and an emptied folder.
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) { return CloudReply(++answered == 1 ? 500 : 200); });
    CloudServiceStartSettings settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    // More than the two events, so both go in one batch and fail together.
    settings.config.eventsPerBatch = 10;
    ASSERT_EQ(scope.handler->StartCloudService(6, std::move(settings)), 1);
    ASSERT_TRUE(scope.handler->AddEvent("{\"n\":1}"));
    ASSERT_TRUE(scope.handler->AddEvent("{\"n\":2}"));
    ASSERT_TRUE(WaitForCloudWrites(scope.handler->GetEventStore(), 2));
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 1; }));

    // Without retry delays the first failure ends the request: nothing sends the batch again, however
    // long the service runs, and the block's folder keeps both events.
    EXPECT_FALSE(scope.StepUntil([&] { return server.Requests().size() > 1; }, 1.0, ElapsedTimeSeconds() + 100000.0));
    // The steps just made used a time 100000 seconds ahead, so an idle timer had every chance to
    // run out. The folder is still complete because events are removed after a successful answer
    // and not when they are sent.
    const std::vector<std::string> folders = BlockFolders(scope.eventFolder);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadWholeFile(JoinPath(JoinPath(scope.eventFolder, folders[0]), "e")), "{\"n\":1}\n{\"n\":2}\n");

    // The next start sends the folder it finds.
    EXPECT_EQ(scope.handler->StopCloudService(), 1);
    CloudServiceStartSettings again = scope.EventSettings(server);
    again.reachabilityFunction = &CloudAlwaysReachable;
    again.config.eventsPerBatch = 10;
    ASSERT_EQ(scope.handler->StartCloudService(6, std::move(again)), 1);
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 2 && BlockFolders(scope.eventFolder).empty(); }));
    const auto requests = server.Requests();
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(requests[1].body, "{\"header\":{\"app\":\"test\"},\"events\":[{\"n\":1},{\"n\":2}]}");
    // The second body is built anew from the file. Being the same byte for byte, it has the same
    // id, by which a receiver can tell a repeat.
    EXPECT_EQ(requests[1].Header("data_block_id"), requests[0].Header("data_block_id"));
}

TEST(CloudDispatcher, PendingFoldersGoOldestFirstAndTheBlockBeingWrittenNever)
{
    CloudServiceScope scope;
    CreateDirectoryAndParents(scope.eventFolder);
    // Folder names start with the block's id, so 100 is the oldest. The hash part after the dot is
    // the same in all three and plays no part in the order.
    const char* names[] = {"100.00000001", "200.00000001", "300.00000001"};
    const char* events[] = {"[1]\n", "", "[3]\n"}; // the second has nothing to send
    for (int i = 0; i < 3; ++i)
    {
        const std::string path = JoinPath(scope.eventFolder, names[i]);
        CreateDirectoryAndParents(path);
        WriteWholeFile(JoinPath(path, "e"), events[i]);
        WriteWholeFile(JoinPath(path, "s"), "{\"old\":true}");
    }

    // Directly: the first folder is the block being written, so nothing is taken; without a read
    // buffer nothing is taken and nothing deleted.
    CloudServiceConfig config;
    DataDispatcher dispatcher;
    std::vector<uint8_t> buffer(8);
    dispatcher.Configure(&config, scope.eventFolder, "", nullptr, nullptr, buffer.data(), buffer.size(), {});
    dispatcher.state = 1;
    // The oldest folder is marked as the one being written. The dispatcher does not skip to the
    // next one but takes nothing, so younger blocks cannot overtake it.
    dispatcher.activeBlockName = names[0];
    EXPECT_EQ(dispatcher.LoadNextPendingBlock(), nullptr);
    dispatcher.activeBlockName.clear();
    dispatcher.readBuffer = nullptr;
    EXPECT_EQ(dispatcher.LoadNextPendingBlock(), nullptr);
    // Even the folder with the empty "e" is still there: whether a block is unusable is decided by
    // a read, and a read without a buffer cannot decide it.
    EXPECT_EQ(BlockFolders(scope.eventFolder).size(), 3u);
    dispatcher.state = 0;

    // Started, the service sends the old folders in order and deletes the one without events.
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(200); });
    CloudServiceStartSettings settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    ASSERT_EQ(scope.handler->StartCloudService(8, std::move(settings)), 1);
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 2 && BlockFolders(scope.eventFolder).empty(); }));
    const auto requests = server.Requests();
    // The header comes from the folder's own "s" file and not from the running service, whose
    // header text is {"app":"test"}. Events thus keep the header they were recorded under.
    EXPECT_EQ(requests[0].body, "{\"header\":{\"old\":true},\"events\":[[1]]}");
    EXPECT_EQ(requests[1].body, "{\"header\":{\"old\":true},\"events\":[[3]]}");
}

// A block that holds as many events as a block may is finished at the next event, however busy the
// writing: it is sent whole, and the next event starts a block of its own.
TEST(CloudEventStore, AFullBlockIsFinishedAndTheNextEventStartsAnother)
{
    CloudServiceScope scope;
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(200); });
    CloudServiceStartSettings settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    // Long enough that the idle flush cannot be what finishes the block.
    settings.flushIntervalSeconds = 1000;
    // Larger than a full block, so the whole block fits in one request and a block that took one
    // event too many would show in the body.
    settings.config.eventsPerBatch = kCloudBlockMaxEvents + 1;
    ASSERT_EQ(scope.handler->StartCloudService(10, std::move(settings)), 1);
    // The bound is inclusive, so one event more than a block holds is added. The texts are the
    // numbers from 0, and the last one, kCloudBlockMaxEvents, is the event that has to open the
    // second block.
    for (size_t i = 0; i <= kCloudBlockMaxEvents; ++i)
        ASSERT_TRUE(scope.handler->AddEvent(std::to_string(i)));
    ASSERT_TRUE(WaitForCloudWrites(scope.handler->GetEventStore(), kCloudBlockMaxEvents + 1));
    // The folder can be empty although an event is left, because the second block is still in
    // memory and is saved when the service stops.
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 1 && BlockFolders(scope.eventFolder).empty(); }));
    std::string sent = "{\"header\":{\"app\":\"test\"},\"events\":[0";
    for (size_t i = 1; i < kCloudBlockMaxEvents; ++i)
        sent += "," + std::to_string(i);
    EXPECT_EQ(server.Requests()[0].body, sent + "]}");

    EXPECT_EQ(scope.handler->StopCloudService(), 1);
    const std::vector<std::string> folders = BlockFolders(scope.eventFolder);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadWholeFile(JoinPath(JoinPath(scope.eventFolder, folders[0]), "e")), std::to_string(kCloudBlockMaxEvents) + "\n");
}

TEST(CloudEventStore, FlushesOnlyAfterTheIdleIntervalAndAStopKeepsWhatWasNotSent)
{
    CloudServiceScope scope;
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return CloudReply(200); });
    CloudServiceStartSettings settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    settings.flushIntervalSeconds = 5;
    settings.config.eventsPerBatch = 10;
    ASSERT_EQ(scope.handler->StartCloudService(9, std::move(settings)), 1);
    ASSERT_TRUE(scope.handler->AddEvent("\"a\""));
    ASSERT_TRUE(scope.handler->AddEvent("\"b\"", 1));
    // The reference is used again after the stop and the second start: the store belongs to the
    // handler and stays the same object.
    CloudEventStore& store = scope.handler->GetEventStore();
    ASSERT_TRUE(WaitForCloudWrites(store, 2));
    const double start = ElapsedTimeSeconds();
    // This step is where the idle time starts to count. The next one comes 4.9 seconds later by
    // the time it is given, just short of the interval, without any real waiting.
    scope.manager->Step(start);
    scope.manager->Step(start + 4.9);
    // A request sent too early would need a moment to reach the server, so the check that there is
    // none waits briefly first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(store.flushPending.load(), 1u);

    // Stopped before the flush: the events go to a folder, which the next start sends.
    EXPECT_EQ(scope.handler->StopCloudService(), 1);
    std::vector<std::string> folders = BlockFolders(scope.eventFolder);
    ASSERT_EQ(folders.size(), 1u);
    // The untagged event is written as it is and the other with "(1)" before it.
    EXPECT_EQ(ReadWholeFile(JoinPath(JoinPath(scope.eventFolder, folders[0]), "e")), "\"a\"\n(1)\"b\"\n");
    // The earlier settings were moved into the first start, so they are filled in again before
    // they are used.
    settings = scope.EventSettings(server);
    settings.reachabilityFunction = &CloudAlwaysReachable;
    settings.flushIntervalSeconds = 5;
    settings.config.eventsPerBatch = 10;
    ASSERT_EQ(scope.handler->StartCloudService(9, std::move(settings)), 1);
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 1 && BlockFolders(scope.eventFolder).empty(); }));
    EXPECT_EQ(server.Requests()[0].body, "{\"header\":{\"app\":\"test\"},\"events\":[\"a\",\"b\"]}");

    // A new event is flushed once five idle seconds have passed.
    ASSERT_TRUE(scope.handler->AddEvent("\"c\""));
    ASSERT_TRUE(WaitForCloudWrites(store, 1));
    const double later = ElapsedTimeSeconds();
    scope.manager->Step(later);
    // The idle check truncates to whole seconds, and (later + 5.0) - later can come out a hair under
    // five, which it would count as four: the step comes a millisecond past the five seconds.
    ASSERT_TRUE(scope.StepUntil([&] { return server.Requests().size() == 2; }, 10.0, later + 5.001));
    // The body holds the new event alone: the two sent after the restart were removed and do not
    // come along.
    EXPECT_EQ(server.Requests()[1].body, "{\"header\":{\"app\":\"test\"},\"events\":[\"c\"]}");
}

// Nothing waits for the scheduler's jobs, so a queue without its worker would sit on them: a refused
// worker ends the program, naming its thread, instead.
TEST(CloudJobSchedulerDeathTest, AQueueWhoseWorkerTheSystemRefusesEndsTheProgramNamingIt)
{
    // In this style the death test runs the test program afresh for the child. A plain fork would
    // copy a process in which earlier tests have used threads, of which the child would have just
    // the forking one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // If Start returned, the child would print its own line and exit with 0, failing both the code
    // and the message check. The pattern is anchored at both ends, so the program must print this
    // one line and nothing else to stderr.
    EXPECT_EXIT(
        {
            RefusedThreadStarts refuse("CloudJobScheduler::WWWJobQueue");
            QuarnEngine::CloudWebService::CloudJobScheduler scheduler;
            scheduler.Start();
            std::fprintf(stderr, "started without it\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^The system could not start the thread \"CloudJobScheduler::WWWJobQueue\" \\(Resource temporarily unavailable\\); the program ends\\.\n$");
}
