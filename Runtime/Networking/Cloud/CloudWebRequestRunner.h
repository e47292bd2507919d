#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Networking/Cloud/CloudWebRequest.h"

class ICloudWebRequest;
struct CloudWebRequestJob;

namespace QuarnEngine::CloudWebService
{
class ICloudJobScheduler;

// Hears the end of a web request job, on the web-request thread.
class IWebRequestJobListener
{
public:
    virtual ~IWebRequestJobListener() = default;
    virtual void OnWebRequestDone(CloudWebRequestJob& job) = 0;
};
} // namespace QuarnEngine::CloudWebService

class CloudWebRequestRunner;

// One web request with its retries. Owned by whoever queues it; it must stay alive until its listener
// has heard of its end. Between queueing and that call only the web-request thread touches it.
struct CloudWebRequestJob
{
    virtual ~CloudWebRequestJob() = default;

    QuarnEngine::CloudWebService::IWebRequestJobListener* listener = nullptr;
    std::string url;
    // Not owned; null for a GET.
    const uint8_t* body = nullptr;
    size_t bodyLength = 0;
    CloudHeaderMap requestHeaders;
    CloudWebRequestRunner* runner = nullptr;
    // The service settings' delays in seconds; null for no retries.
    const std::vector<uint32_t>* retryDelays = nullptr;
    uint64_t retryIndex = 0;
    uint8_t failed = 0;
    int32_t statusCode = 0;
    CloudHeaderMap responseHeaders;
    std::string responseBody;
    int32_t responseLength = 0;
};

// Performs a service's web requests on its web-request queue, one at a time, with the service's
// request object. A job notices a stop (state no longer 1) within one wait step.
class CloudWebRequestRunner
{
public:
    static constexpr double kWaitStepSeconds = 0.25;
    using WaitFunction = void (*)(double seconds, void* context);
    using ReachabilityFunction = int (*)();

    // 1 running; anything else stopped.
    std::atomic<int32_t> state{0};
    QuarnEngine::CloudWebService::ICloudJobScheduler* scheduler = nullptr;
    // As GetInternetReachability answers; 0 also before the first question.
    std::atomic<int32_t> lastReachability{0};
    ICloudWebRequest* request = nullptr;

    // Clears the job's results and queues it on the web-request queue; nothing when stopped.
    // False when the job was not queued.
    bool QueueJob(CloudWebRequestJob& job);

    // The waits between retries and between reachability checks (ThreadSleep unless replaced), and the
    // reachability question (GetInternetReachability unless replaced); tests replace them.
    void SetWaitFunction(WaitFunction function, void* context);
    void SetReachabilityFunction(ReachabilityFunction function);
    void Wait(double seconds) const;
    int AskReachability() const;

    bool IsRunning() const { return state.load(std::memory_order_acquire) == 1; }

private:
    WaitFunction m_Wait = nullptr;
    void* m_WaitContext = nullptr;
    ReachabilityFunction m_Reachability = nullptr;
};

// The web-request queue's job: sends the request, waits for it, retries with the job's delays, and
// tells the listener. The argument is the CloudWebRequestJob.
void RunWebRequestJob(void* job);
// Waits, with the job's retry delays between checks, until the network is reachable. False when the
// runner stopped meanwhile.
bool WaitForReachability(CloudWebRequestJob& job);
// The delay before the retry at this index: the list's entry, 0 past its end or without any.
uint32_t RetryDelayAt(const CloudWebRequestJob& job, uint64_t index);
