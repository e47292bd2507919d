#include "Tests/Support/ThreadExitRecords.h"

#include <dlfcn.h>

namespace
{
thread_local constinit int t_ThreadExitRecords = 0;

using ThreadExitRecordFunction = int (*)(void (*)(void*), void*, void*);

ThreadExitRecordFunction RuntimeThreadExitRecord()
{
    static const auto s_Runtime = reinterpret_cast<ThreadExitRecordFunction>(dlsym(RTLD_NEXT, "__cxa_thread_atexit"));
    return s_Runtime;
}
}

int ThreadExitRecordsOfThisThread() { return t_ThreadExitRecords; }

// The program's own code reaches this definition instead of the C++ runtime's, which it then calls.
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* module) noexcept
{
    ++t_ThreadExitRecords;
    ThreadExitRecordFunction runtime = RuntimeThreadExitRecord();
    return runtime != nullptr ? runtime(destructor, object, module) : -1;
}
