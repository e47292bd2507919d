#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The settings of one cloud service.
struct CloudServiceConfig
{
    // Events posted in one request.
    uint32_t eventsPerBatch = 1;
    // The member names of a batch's header text and of its events array.
    std::string headerKey = "header";
    std::string eventsKey = "events";
    // Kept for the service; nothing here reads it.
    std::string extraText;
    // Seconds to wait before each retry of a failed request, in order; the last one is used again once
    // the list is used up. Empty: a request is not retried.
    std::vector<uint32_t> retryDelays;
};
