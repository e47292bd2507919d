#include "Runtime/Networking/Cloud/CloudWebRequestRunner.h"

#include "Platform/Shell/PlatformQueries.h"
#include "Runtime/Networking/Cloud/CloudJobScheduler.h"
#include "Runtime/Threads/Thread.h"

using QuarnEngine::CloudWebService::kCloudWebRequestQueue;

bool CloudWebRequestRunner::QueueJob(CloudWebRequestJob& job)
{
    if (state.load(std::memory_order_acquire) == 0 || scheduler == nullptr)
        return false;
    job.runner = this;
    job.statusCode = 0;
    job.responseHeaders.clear();
    job.responseBody.clear();
    job.responseLength = 0;
    return scheduler->ScheduleJob(kCloudWebRequestQueue, &RunWebRequestJob, &job) != 0;
}

void CloudWebRequestRunner::SetWaitFunction(WaitFunction function, void* context)
{
    m_Wait = function;
    m_WaitContext = context;
}

void CloudWebRequestRunner::SetReachabilityFunction(ReachabilityFunction function) { m_Reachability = function; }

void CloudWebRequestRunner::Wait(double seconds) const
{
    if (m_Wait != nullptr)
        m_Wait(seconds, m_WaitContext);
    else
        ThreadSleep(seconds);
}

int CloudWebRequestRunner::AskReachability() const { return m_Reachability != nullptr ? m_Reachability() : GetInternetReachability(); }

uint32_t RetryDelayAt(const CloudWebRequestJob& job, uint64_t index)
{
    // Past the end the delay is 0: once the service's delays are used up, a request that keeps failing
    // is repeated every wait step (a reachability check, likewise) until it succeeds or the runner stops.
    // It is the same request to the address the service was given, so nothing goes anywhere it was not
    // sent already; a service that wants longer pauses lists more delays.
    if (job.retryDelays == nullptr || index >= job.retryDelays->size())
        return 0;
    return (*job.retryDelays)[index];
}

namespace
{
bool CloudJobHasRetries(const CloudWebRequestJob& job) { return job.retryDelays != nullptr && !job.retryDelays->empty(); }

void AdvanceCloudRetryIndex(CloudWebRequestJob& job)
{
    if (job.retryIndex < job.retryDelays->size())
        ++job.retryIndex;
}

// Polls the request until it has ended; false when the runner stopped first. This wait is for the
// network, so it is a real one even where the timed waits are replaced.
bool WaitForRequestDone(CloudWebRequestRunner& runner, ICloudWebRequest& request)
{
    while (runner.IsRunning())
    {
        if (request.IsDone())
            return true;
        ThreadSleep(CloudWebRequestRunner::kWaitStepSeconds);
    }
    return false;
}

// Waits out the delay in wait steps until their sum exceeds it; false when the runner stopped.
bool WaitCloudRetryDelay(CloudWebRequestRunner& runner, uint32_t delay)
{
    double waited = 0.0;
    do
    {
        runner.Wait(CloudWebRequestRunner::kWaitStepSeconds);
        waited += CloudWebRequestRunner::kWaitStepSeconds;
        if (!runner.IsRunning())
            return false;
    } while (waited <= static_cast<double>(delay));
    return true;
}
} // namespace

bool WaitForReachability(CloudWebRequestJob& job)
{
    CloudWebRequestRunner& runner = *job.runner;
    runner.lastReachability.store(0, std::memory_order_relaxed);
    bool checkDue = true;
    double waited = 0.0;
    double delay = 0.0;
    while (runner.IsRunning())
    {
        if (checkDue)
        {
            const int reachability = runner.AskReachability();
            runner.lastReachability.store(reachability, std::memory_order_relaxed);
            if (reachability != 0 || !CloudJobHasRetries(job))
            {
                job.retryIndex = 0;
                return true;
            }
            AdvanceCloudRetryIndex(job);
            delay = RetryDelayAt(job, job.retryIndex);
            waited = 0.0;
            checkDue = false;
        }
        runner.Wait(CloudWebRequestRunner::kWaitStepSeconds);
        waited += CloudWebRequestRunner::kWaitStepSeconds;
        checkDue = waited > delay;
    }
    return false;
}

void RunWebRequestJob(void* argument)
{
    CloudWebRequestJob& job = *static_cast<CloudWebRequestJob*>(argument);
    CloudWebRequestRunner& runner = *job.runner;
    ICloudWebRequest* request = runner.request;

    if (runner.lastReachability.load(std::memory_order_relaxed) == 0 && !WaitForReachability(job))
    {
        job.failed = 1;
        if (job.listener != nullptr)
            job.listener->OnWebRequestDone(job);
        return;
    }

    job.failed = 1;
    while (runner.IsRunning())
    {
        if (request == nullptr || request->Send(job.url, job.requestHeaders, job.body, job.bodyLength) == 0)
            break;
        if (!WaitForRequestDone(runner, *request))
            break;
        int32_t status = 0;
        const bool succeeded = request->GetResponse(job.responseHeaders, status);
        job.statusCode = status;
        if (succeeded || status == 200)
        {
            job.retryIndex = 0;
            int32_t length = 0;
            const uint8_t* bytes = request->GetResponseBody(&length);
            if (bytes != nullptr && length > 0)
                job.responseBody.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            else
                job.responseBody.clear();
            job.responseLength = static_cast<int32_t>(job.responseBody.size());
            job.failed = 0;
            break;
        }
        if (!CloudJobHasRetries(job))
            break;
        if (!WaitCloudRetryDelay(runner, RetryDelayAt(job, job.retryIndex)))
            break;
        AdvanceCloudRetryIndex(job);
        job.statusCode = 0;
        job.responseHeaders.clear();
    }
    if (request != nullptr)
        request->Reset();
    if (job.listener != nullptr)
        job.listener->OnWebRequestDone(job);
}
