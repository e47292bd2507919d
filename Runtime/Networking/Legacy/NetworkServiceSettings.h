#pragma once
#include <string>

// The host names of the outside services the legacy layer can be a client of. Each is a setting the
// user makes, empty by default: an empty one is never looked up, and what needs it fails with its
// "Cannot resolve ..." text and sends nothing. The environment variables QUARN_MASTER_SERVER_HOST,
// QUARN_NAT_FACILITATOR_HOST, QUARN_PROXY_HOST and QUARN_CONNECTION_TESTER_HOST set them at start.
enum NetworkService
{
    kMasterServerService,
    kFacilitatorService,
    kProxyService,
    kConnectionTesterService,
    kNetworkServiceCount,
};

std::string GetNetworkServiceHost(NetworkService service);
void SetNetworkServiceHost(NetworkService service, const std::string& host);
