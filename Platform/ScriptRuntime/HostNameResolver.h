#pragma once
#include <string>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// The class library's asynchronous host-name lookup: getaddrinfo runs on a thread of the resolver's
// own, and its result waits, under the resolver's lock, until the main thread takes it. One lookup
// at a time; the destructor waits for a running lookup.
namespace scripting
{
class HostNameResolver
{
public:
    HostNameResolver() = default;
    ~HostNameResolver();
    HostNameResolver(const HostNameResolver&) = delete;
    HostNameResolver& operator=(const HostNameResolver&) = delete;

    // Starts looking the name up (IPv4 and IPv6 addresses); a lookup still running is waited for.
    void Start(const std::string& hostName);
    // True once the lookup has ended: the numeric address texts in the resolver's order, or none
    // and the resolver's error code (0 for a name without addresses).
    bool TakeResult(std::vector<std::string>& addresses, int& error);

private:
    static void* Run(void* self);

    Thread m_Thread;
    Mutex m_Lock;
    std::string m_HostName;
    bool m_Done = false;
    std::vector<std::string> m_Addresses;
    int m_Error = 0;
};
} // namespace scripting

namespace System::Net
{
// The class library's name queries of this machine.
class Dns
{
public:
    // The machine's host name as the operating system reports it; empty when it cannot tell.
    static std::string GetHostName();
};
} // namespace System::Net
