/*
 * Routes log messages into a heap vector while a CapturedLog lives, so that a test can ask what
 * was reported. The listener is a plain function, so the vector hangs off a file-wide pointer, and
 * the mutex guards both the pointer and the contents. Instances share that pointer, so one must be
 * gone before the next is made.
 */
#include "Tests/Memory/MemoryTestSupport.h"

#include <mutex>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/Sanitizers.h"

namespace
{
std::mutex g_Mutex;
std::vector<std::string>* g_Messages = nullptr;

void Listener(const std::string& message, const std::string&, int)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    // A message that gets here after the destructor has run finds null and is dropped.
    if (g_Messages != nullptr)
        g_Messages->push_back(message);
}
}

CapturedLog::CapturedLog()
{
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        g_Messages = new std::vector<std::string>();
    }
    SetLogListener(&Listener, true);
}

CapturedLog::~CapturedLog()
{
    SetLogListener(nullptr);
    std::lock_guard<std::mutex> lock(g_Mutex);
    delete g_Messages;
    g_Messages = nullptr;
}

std::vector<std::string> CapturedLog::Messages() const
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    return *g_Messages;
}

bool CapturedLog::Contains(const std::string& text) const
{
    for (const std::string& message : Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// The out-of-memory tests ask for impossible sizes on purpose: the C heap must answer null.
#if defined(QUARN_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(QUARN_THREAD_SANITIZER)
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif
