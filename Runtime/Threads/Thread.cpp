#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <dlfcn.h>
#include <sched.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// Set on a thread that joined itself: it was detached and its owner may already have destroyed its
// Thread object, so the thread must not touch that object again.
thread_local bool t_ThreadDetachedItself = false;
pthread_t g_MainThread = pthread_self();

std::atomic<ThreadStartGate> g_ThreadStartGate{nullptr};

// The names QUARN_FAIL_THREAD_START gave, each followed by a comma; "*" alone for every thread.
// Written while the engine core starts, before it starts any thread.
std::string& RefusedThreadNames()
{
    static std::string names;
    return names;
}
}

void SetThreadStartGate(ThreadStartGate gate) { g_ThreadStartGate.store(gate, std::memory_order_release); }
ThreadStartGate GetThreadStartGate() { return g_ThreadStartGate.load(std::memory_order_acquire); }

void ReadThreadStartFailureSetting()
{
    const char* value = std::getenv("QUARN_FAIL_THREAD_START");
    std::string names;
    for (const char* c = value != nullptr ? value : ""; *c != '\0';)
    {
        const char* end = std::strchr(c, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - c) : std::strlen(c);
        if (length != 0)
            names.append(c, length).push_back(',');
        c += length + (end != nullptr ? 1 : 0);
    }
    RefusedThreadNames() = names;
}

bool EnvironmentThreadStartGate(const char* name)
{
    const std::string& refused = RefusedThreadNames();
    if (refused.empty())
        return true;
    if (refused == "*,")
        return false;
    const std::string wanted = std::string(name != nullptr ? name : "") + ",";
    for (size_t start = 0; start < refused.size();)
    {
        const size_t end = refused.find(',', start);
        if (refused.compare(start, end + 1 - start, wanted) == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void ExitForMissingThread(const char* name, int error)
{
    // Stack buffers: what failed may be memory for anything else too. Some threads may be waiting for
    // the thread that never came, so nothing else runs.
    char reason[128] = {};
    const char* text = strerror_r(error, reason, sizeof(reason));
    char line[320];
    const int length = std::snprintf(line, sizeof(line), "The system could not start the thread \"%s\" (%s); the program ends.\n",
                                     name != nullptr && name[0] != '\0' ? name : "unnamed", text != nullptr ? text : "unknown reason");
    ExitWithLine(line, sizeof(line), length);
}

ThreadID CurrentThreadID() { return pthread_self(); }
ThreadID MainThreadID() { return g_MainThread; }
void RecordMainThread() { g_MainThread = pthread_self(); }
bool IsMainThread() { return pthread_equal(pthread_self(), g_MainThread) != 0; }
bool MayContinueAfterFatalCheck() { return false; }

bool ThreadSleepDuration(double seconds, long& wholeSeconds, long& microseconds)
{
    // The whole seconds come from the time rounded to a float, the microseconds from the rest.
    const float asFloat = static_cast<float>(seconds);
    if (!(asFloat >= 0.0f)) // negative, or not a number
        return false;
    constexpr float kLongestSleep = 2147483648.0f;
    if (asFloat >= kLongestSleep)
    {
        wholeSeconds = 2147483647;
        microseconds = 0;
        return true;
    }
    long whole = static_cast<long>(asFloat);
    long long micro = static_cast<long long>((seconds - static_cast<double>(whole)) * 1000000.0);
    // The float may round above or below the request; carry, so that nanosleep gets a valid time
    // instead of failing and not sleeping at all.
    whole += static_cast<long>(micro / 1000000);
    micro %= 1000000;
    if (micro < 0)
    {
        micro += 1000000;
        whole -= 1;
    }
    if (whole < 0)
    {
        whole = 0;
        micro = 0;
    }
    wholeSeconds = whole;
    microseconds = static_cast<long>(micro);
    return true;
}

void ThreadSleep(double seconds)
{
    long whole = 0;
    long micro = 0;
    if (!ThreadSleepDuration(seconds, whole, micro))
        return;
    timespec request{static_cast<time_t>(whole), micro * 1000};
    timespec remaining{};
    // A signal may cut the sleep short; sleep out the rest.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

int Thread::ComputeOsPriority(int priorityCode, int minimum, int maximum, int defaultPriority)
{
    switch (priorityCode)
    {
        case kLowestPriority: return minimum;
        case kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
        case kNormalPriority: return defaultPriority;
        case kHighPriority: return maximum;
        default: return minimum;
    }
}

bool Thread::TryStartThread(EntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    m_QuitRequested.store(false);
    m_Entry = entry;
    m_UserData = userData;
    m_Running.store(true);
    return CreateOsThread(stackSize, processor);
}

void Thread::StartThread(EntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    if (!TryStartThread(entry, userData, stackSize, processor))
        ExitForMissingThread(m_Name, m_StartError);
}

bool Thread::CreateOsThread(uint32_t stackSize, int processor)
{
    m_DefaultOsPriority = 0;
    m_Processor = processor; // recorded only: no affinity is applied
    m_StartError = 0;
    const ThreadStartGate gate = GetThreadStartGate();
    if (gate != nullptr && !gate(m_Name))
    {
        m_StartError = EAGAIN;
        m_Running.store(false);
        return false;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attr, stackSize);
    // Set before the thread exists: its body may already look at it (a thread that joins itself).
    m_HasThread = true;
    const int result = pthread_create(&m_Thread, &attr, &Thread::ThreadEntry, this);
    pthread_attr_destroy(&attr);
    if (result != 0)
    {
        m_StartError = result;
        m_HasThread = false;
        m_Running.store(false);
        return false;
    }
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultOsPriority = param.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyThreadPriority();
    return true;
}

void* Thread::ThreadEntry(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    InitializeMemoryForThread();
    thread->SetCurrentThreadName();
    void* result = thread->m_Entry(thread->m_UserData);
    // A thread that joined itself was marked stopped by that join.
    if (!t_ThreadDetachedItself)
        thread->m_Running.store(false, std::memory_order_seq_cst);
    CleanupMemoryForThread();
    return result;
}

void Thread::SetCurrentThreadName()
{
    if (m_Name == nullptr)
        return;
    using SetNameFunction = int (*)(pthread_t, const char*);
    static SetNameFunction setName = reinterpret_cast<SetNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    if (setName == nullptr)
        return;
    // Linux keeps at most 15 characters of a thread name.
    char shortName[16] = {};
    for (int i = 0; i < 15 && m_Name[i] != '\0'; ++i)
        shortName[i] = m_Name[i];
    setName(pthread_self(), shortName);
}

void Thread::ApplyThreadPriority()
{
    if (!m_HasThread)
        return;
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        return;
    int target = ComputeOsPriority(m_Priority, sched_get_priority_min(policy), sched_get_priority_max(policy), m_DefaultOsPriority);
    if (target == param.sched_priority)
        return;
    // Without privileges a real-time range cannot be entered; the thread keeps its defaults then.
    param.sched_priority = target;
    pthread_setschedparam(m_Thread, policy, &param);
}

void Thread::SetPriority(int priorityCode)
{
    if (priorityCode == m_Priority)
        return;
    m_Priority = priorityCode;
    if (IsRunning())
        ApplyThreadPriority();
}

void Thread::RequestQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

void Thread::Join(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_seq_cst);
    JoinOsThread();
    m_Running.store(false);
}

bool Thread::IsCurrentThread() const
{
    return m_HasThread && pthread_equal(m_Thread, pthread_self()) != 0;
}

void Thread::JoinOsThread()
{
    if (!m_HasThread)
        return;
    if (IsCurrentThread())
    {
        ReportMessage(FormatToString("***Thread '%s' tried to join itself!***", m_Name ? m_Name : "").c_str(), 0, "", 97, kLogModeError, 0);
        // Joining oneself cannot succeed; the handle is forgotten as after a failed join. Detached,
        // the thread still gives its resources back when it ends.
        ReportMessage(FormatToString("Error joining threads: %d", EDEADLK).c_str(), 0, "", 104, kLogModeError, 0);
        pthread_detach(m_Thread);
        m_HasThread = false;
        t_ThreadDetachedItself = true;
        return;
    }
    int result = pthread_join(m_Thread, nullptr);
    if (result != 0)
        ReportMessage(FormatToString("Error joining threads: %d", result).c_str(), 0, "", 104, kLogModeError, 0);
    m_HasThread = false;
}
