/*
 * Runs one blocking host-name lookup on its own thread and hands the outcome over through fields
 * guarded by a lock. Start joins the previous thread, resets those fields and launches Run, which
 * publishes addresses, error and the done flag together; TakeResult polls that flag. A separate
 * query reads the machine's own name.
 */
#include "Platform/ScriptRuntime/HostNameResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace scripting
{
HostNameResolver::~HostNameResolver() { m_Thread.Join(false); }

void HostNameResolver::Start(const std::string& hostName)
{
    // An ended lookup's thread is joined too.
    m_Thread.Join(false);
    {
        Mutex::AutoLock lock(m_Lock);
        m_HostName = hostName;
        m_Done = false;
        m_Addresses.clear();
        m_Error = 0;
    }
    m_Thread.SetName("HostNameResolver");
    if (m_Thread.TryStartThread(&HostNameResolver::Run, this))
        return;
    // No thread for the lookup: it ends at once as one the resolver could not make now.
    Mutex::AutoLock lock(m_Lock);
    // Reported through the same fields as a finished lookup, so a caller that polls still gets an
    // answer.
    m_Error = EAI_AGAIN;
    m_Done = true;
}

bool HostNameResolver::TakeResult(std::vector<std::string>& addresses, int& error)
{
    Mutex::AutoLock lock(m_Lock);
    if (!m_Done)
        return false;
    // Each result is handed out once: further calls return false until another lookup ends.
    m_Done = false;
    addresses.swap(m_Addresses);
    // The swap left the caller's old strings here, so they are dropped.
    m_Addresses.clear();
    error = m_Error;
    return true;
}

void* HostNameResolver::Run(void* self)
{
    HostNameResolver& resolver = *static_cast<HostNameResolver*>(self);
    std::string hostName;
    {
        // The name is copied so that the lock is not held during getaddrinfo, which can block for
        // long; TakeResult stays quick meanwhile.
        Mutex::AutoLock lock(resolver.m_Lock);
        hostName = resolver.m_HostName;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(hostName.c_str(), nullptr, &hints, &found);
    std::vector<std::string> addresses;
    for (addrinfo* each = found; error == 0 && each != nullptr; each = each->ai_next)
    {
        char text[INET6_ADDRSTRLEN] = {};
        const void* address = each->ai_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(each->ai_addr)->sin_addr)
                                                         : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(each->ai_addr)->sin6_addr);
        if ((each->ai_family == AF_INET || each->ai_family == AF_INET6) && ::inet_ntop(each->ai_family, address, text, sizeof(text)) != nullptr)
            addresses.push_back(text);
    }
    if (found != nullptr)
        ::freeaddrinfo(found);
    Mutex::AutoLock lock(resolver.m_Lock);
    resolver.m_Addresses = std::move(addresses);
    resolver.m_Error = error;
    resolver.m_Done = true;
    return nullptr;
}
} // namespace scripting

std::string System::Net::Dns::GetHostName()
{
    char name[256] = {};
    // The last byte stays zero, so the name is terminated even if it was cut short.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return std::string(name);
}
