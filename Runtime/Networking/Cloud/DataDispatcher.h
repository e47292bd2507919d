#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "Runtime/Networking/Cloud/CloudEventStore.h"
#include "Runtime/Networking/Cloud/CloudWebRequestRunner.h"

struct CloudServiceConfig;

namespace QuarnEngine::CloudWebService
{
// Posts finished event blocks as JSON batches, one batch in flight at a time, and removes what was
// sent: the block's "e" is rewritten after each batch, and its folder is deleted once it is empty.
// Then it takes the oldest pending block folder of the store folder. Its work runs on the file-system
// thread; OnWebRequestDone on the web-request thread only hands over to it; the resend check of a
// failed batch runs on the main thread.
class DataDispatcher : public IDataProducerListener, public IWebRequestJobListener
{
public:
    DataDispatcher();
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    // Sets the dispatcher up for a start (idle, nothing in flight).
    void Configure(const CloudServiceConfig* config, const std::string& storeFolder, const std::string& url,
                   ICloudJobScheduler* jobScheduler, CloudWebRequestRunner* requestRunner, uint8_t* buffer, size_t capacity,
                   const CloudHeaderMap& headers);

    void OnBlockActive(CloudEventBlock& block) override;
    void OnBlockReady(CloudEventBlock& block) override;
    void OnWebRequestDone(CloudWebRequestJob& job) override;

    bool StartBlockDispatch(CloudEventBlock& block);
    uint32_t SendNextBatch(CloudEventBlock& block);
    void AfterBatchSent();
    void FinishDispatchedBlock(CloudEventBlock& block);
    CloudEventBlock* LoadNextPendingBlock();
    // A file-system job that starts on the pending folders when the dispatcher is idle (at a start).
    static void DispatchPendingBlocksJob(void* dispatcher);

    bool IsRunning() const
    {
        const int32_t current = state.load(std::memory_order_acquire);
        return current == 1 || current == 2;
    }

    // 1 and 2 running, anything else stopped.
    std::atomic<int32_t> state{0};
    const CloudServiceConfig* config = nullptr;
    std::string folder;
    ICloudJobScheduler* scheduler = nullptr;
    std::string activeBlockName;
    uint8_t idle = 1;
    uint8_t* readBuffer = nullptr;
    size_t readBufferCapacity = 0;
    uint32_t batchCount = 0;
    uint32_t flaggedCount = 0;
    CloudWebRequestRunner* runner = nullptr;
    CloudWebRequestJob job;
    std::string payload;
    CloudEventBlock* currentBlock = nullptr;
    CloudEventBlock loadedBlock;

private:
    static void AfterBatchSentJob(void* dispatcher);
};

// The batch of the block's first count events: {"<header key>":<header>,"<events key>":[...]}, the
// header member only when the header text is not empty; events with empty text are left out.
// flaggedOut gets the number of written events whose tag has bit 0 set.
std::string BuildEventBatchJson(const CloudEventBlock& block, uint32_t count, const CloudServiceConfig& config,
                                uint32_t& flaggedOut);
} // namespace QuarnEngine::CloudWebService
