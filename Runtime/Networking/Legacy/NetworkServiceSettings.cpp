/*
 * Keeps one host name per service in a process-wide table behind a mutex. The first get or set
 * fills the table from the environment, and later calls work on memory alone.
 */
#include "Runtime/Networking/Legacy/NetworkServiceSettings.h"

#include <cstdlib>
#include <mutex>

namespace
{
struct NetworkServiceHosts
{
    std::mutex mutex;
    bool read = false;
    std::string hosts[kNetworkServiceCount];
};

NetworkServiceHosts& ServiceHosts()
{
    static NetworkServiceHosts hosts;
    return hosts;
}

void ReadServiceHostsOnce(NetworkServiceHosts& hosts)
{
    if (hosts.read)
        return;
    // The names must stay in the order of the NetworkService enum, whose values index the table.
    static const char* const kVariables[kNetworkServiceCount] = {"QUARN_MASTER_SERVER_HOST", "QUARN_NAT_FACILITATOR_HOST",
                                                                 "QUARN_PROXY_HOST", "QUARN_CONNECTION_TESTER_HOST"};
    for (int i = 0; i < kNetworkServiceCount; ++i)
    {
        const char* value = std::getenv(kVariables[i]);
        hosts.hosts[i] = value != nullptr ? value : "";
    }
    hosts.read = true;
}
} // namespace

std::string GetNetworkServiceHost(NetworkService service)
{
    NetworkServiceHosts& hosts = ServiceHosts();
    std::lock_guard<std::mutex> lock(hosts.mutex);
    ReadServiceHostsOnce(hosts);
    return service >= 0 && service < kNetworkServiceCount ? hosts.hosts[service] : std::string();
}

void SetNetworkServiceHost(NetworkService service, const std::string& host)
{
    NetworkServiceHosts& hosts = ServiceHosts();
    std::lock_guard<std::mutex> lock(hosts.mutex);
    // Read before the write: otherwise the first later get would load the environment over the
    // host set here.
    ReadServiceHostsOnce(hosts);
    if (service >= 0 && service < kNetworkServiceCount)
        hosts.hosts[service] = host;
}
