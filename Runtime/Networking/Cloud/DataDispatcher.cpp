#include "Runtime/Networking/Cloud/DataDispatcher.h"

#include <algorithm>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudJobScheduler.h"
#include "Runtime/Networking/Cloud/CloudServiceConfig.h"

namespace QuarnEngine::CloudWebService
{
std::string BuildEventBatchJson(const CloudEventBlock& block, uint32_t count, const CloudServiceConfig& config, uint32_t& flaggedOut)
{
    flaggedOut = 0;
    std::string json = "{";
    const bool withHeader = !block.headerText.empty();
    if (withHeader)
    {
        json += '"';
        json += config.headerKey;
        json += "\":";
        json += block.headerText;
        json += ',';
    }
    json += '"';
    json += config.eventsKey;
    json += "\":[";
    bool first = true;
    const size_t n = std::min<size_t>(count, block.events.size());
    for (size_t i = 0; i < n; ++i)
    {
        const CloudEventEntry& entry = *block.events[i];
        if (entry.text.empty())
            continue;
        if (!first)
            json += ',';
        json += entry.text;
        first = false;
        if ((entry.tag & 1u) != 0)
            ++flaggedOut;
    }
    json += "]}";
    return json;
}

DataDispatcher::DataDispatcher() { job.listener = this; }

void DataDispatcher::Configure(const CloudServiceConfig* serviceConfig, const std::string& storeFolder, const std::string& url,
                               ICloudJobScheduler* jobScheduler, CloudWebRequestRunner* requestRunner, uint8_t* buffer, size_t capacity,
                               const CloudHeaderMap& headers)
{
    config = serviceConfig;
    folder = storeFolder;
    scheduler = jobScheduler;
    runner = requestRunner;
    readBuffer = buffer;
    readBufferCapacity = capacity;
    activeBlockName.clear();
    idle = 1;
    batchCount = 0;
    flaggedCount = 0;
    payload.clear();
    currentBlock = nullptr;
    loadedBlock.Reset();
    loadedBlock.baseFolder = storeFolder;
    job.listener = this;
    job.url = url;
    job.requestHeaders = headers;
    // A batch is JSON; the caller's headers may say otherwise.
    if (FindHeaderValue(job.requestHeaders, "Content-Type") == nullptr)
        job.requestHeaders["Content-Type"] = "application/json";
    job.retryDelays = &serviceConfig->retryDelays;
    job.retryIndex = 0;
}

void DataDispatcher::OnBlockActive(CloudEventBlock& block) { activeBlockName = block.folderName; }

void DataDispatcher::OnBlockReady(CloudEventBlock& block)
{
    activeBlockName.clear();
    if (idle != 0)
        StartBlockDispatch(block);
}

void DataDispatcher::OnWebRequestDone(CloudWebRequestJob& finished)
{
    // A failed batch leaves the dispatcher busy with its block, whose folder stays on disk for the
    // next start of the service.
    if (IsRunning() && finished.failed == 0)
        scheduler->ScheduleJob(kCloudFileSystemQueue, &AfterBatchSentJob, this);
}

bool DataDispatcher::StartBlockDispatch(CloudEventBlock& block)
{
    if (!IsRunning())
        return false;
    idle = 0;
    block.inDispatch = 1;
    block.retained = 1;
    currentBlock = &block;
    if (SendNextBatch(block) != 0)
        return true;
    FinishDispatchedBlock(block);
    return false;
}

uint32_t DataDispatcher::SendNextBatch(CloudEventBlock& block)
{
    const uint32_t perBatch = config != nullptr ? config->eventsPerBatch : 1u;
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(perBatch, block.events.size()));
    batchCount = n;
    if (n == 0)
        return 0;
    payload = BuildEventBatchJson(block, n, *config, flaggedCount);
    Hash128 hash;
    SpookyHash128(payload.data(), payload.size(), hash);
    job.requestHeaders["data_block_id"] = HashToHexString(hash);
    job.body = reinterpret_cast<const uint8_t*>(payload.data());
    job.bodyLength = payload.size();
    if (runner != nullptr)
        runner->QueueJob(job);
    return n;
}

void DataDispatcher::AfterBatchSentJob(void* dispatcher) { static_cast<DataDispatcher*>(dispatcher)->AfterBatchSent(); }

void DataDispatcher::AfterBatchSent()
{
    if (CloudEventBlock* block = currentBlock)
    {
        if (!block->events.empty())
        {
            block->RemoveFirstEntries(batchCount);
            block->dirty = 1;
        }
        if (!IsRunning())
        {
            if (block->dirty != 0)
            {
                if (block->events.empty())
                    FinishDispatchedBlock(*block);
                else
                {
                    SaveEventBlock(*block);
                    block->Reset();
                    currentBlock = nullptr;
                    idle = 1;
                }
            }
            return;
        }
        // What is left goes back to disk before the next batch, so a stop or a crash sends only that.
        if (!block->events.empty())
            SaveEventBlock(*block);
        if (SendNextBatch(*block) != 0)
            return;
        FinishDispatchedBlock(*block);
    }
    while (currentBlock == nullptr)
    {
        if (IsRunning())
        {
            if (CloudEventBlock* pending = LoadNextPendingBlock())
            {
                StartBlockDispatch(*pending);
                continue;
            }
        }
        idle = 1;
        return;
    }
}

void DataDispatcher::FinishDispatchedBlock(CloudEventBlock& block)
{
    if (!block.folderName.empty())
        DeleteIfExists(JoinPath(folder, block.folderName), true);
    block.Reset();
    currentBlock = nullptr;
    idle = 1;
}

CloudEventBlock* DataDispatcher::LoadNextPendingBlock()
{
    // Folders that could be neither read nor deleted are passed over for the rest of this pass, so
    // that the listing does not offer the same one forever.
    std::set<std::string> passedOver;
    while (IsRunning())
    {
        std::set<std::string> entries;
        GetFolderContents(folder, entries);
        std::string name;
        for (const std::string& entry : entries)
        {
            std::string candidate = LastPathComponent(entry);
            if (passedOver.count(candidate) == 0)
            {
                name = std::move(candidate);
                break;
            }
        }
        if (name.empty() || name == activeBlockName)
            return nullptr;
        loadedBlock.Reset();
        loadedBlock.baseFolder = folder;
        const CloudBlockLoadResult result = ReadEventBlock(loadedBlock, name, readBuffer, readBufferCapacity);
        if (result == kCloudBlockLoaded)
            return &loadedBlock;
        // Only a folder with nothing to send is deleted; one that could not be read now (no buffer, a read
        // error, a save still making its files) is kept: deleting it would lose the events it holds.
        if (result == kCloudBlockNotRead || !DeleteIfExists(JoinPath(folder, name), true))
            passedOver.insert(name);
        loadedBlock.Reset();
    }
    return nullptr;
}

void DataDispatcher::DispatchPendingBlocksJob(void* argument)
{
    DataDispatcher& dispatcher = *static_cast<DataDispatcher*>(argument);
    if (!dispatcher.IsRunning() || dispatcher.idle == 0 || dispatcher.currentBlock != nullptr)
        return;
    while (dispatcher.currentBlock == nullptr && dispatcher.IsRunning())
    {
        CloudEventBlock* pending = dispatcher.LoadNextPendingBlock();
        if (pending == nullptr)
            break;
        dispatcher.StartBlockDispatch(*pending);
    }
}
} // namespace QuarnEngine::CloudWebService
