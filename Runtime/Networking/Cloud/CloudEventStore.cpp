#include "Runtime/Networking/Cloud/CloudEventStore.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <new>

#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudJobScheduler.h"
#include "Runtime/Time/ElapsedTime.h"

using QuarnEngine::CloudWebService::kCloudFileSystemQueue;

namespace
{
// Process-wide, so that two blocks named in the same second differ.
std::atomic<uint16_t> g_CloudBlockSequence{0};

constexpr uint64_t kCloudFolderHashSeed = 0x12345678;
// The file flags the service's files get (backup-related bits of the file layer).
constexpr uint32_t kCloudFileFlags = 10;

// Writes the file whole (WriteOwnFile: a temporary beside it, flushed and renamed over it), so that a
// kill at any moment leaves the old file or the new one, never a file cut short; the folder is synced
// too, as a block that a save returned for must survive a power loss. The flags go on the new file.
bool WriteCloudFile(const std::string& path, const std::string& content)
{
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kName;
    options.sync = OwnFileSync::kFileAndFolder;
    const OwnFileWriteResult written = WriteOwnFile(path, content, options);
    if (written.outcome != OwnFileWrite::kWritten)
        return false;
    TellOwnFileNotKept(written);
    ChangeFileFlags(path, kCloudFileFlags, kCloudFileFlags);
    return true;
}

struct CloudAppendTask
{
    CloudEventStore* store;
    CloudEventEntry* entry;
};
} // namespace

CloudEventEntry* CloudEventEntry::Create(std::string text, uint32_t tag)
{
    CloudEventEntry* entry = new CloudEventEntry();
    entry->text = std::move(text);
    entry->tag = tag;
    return entry;
}

void CloudEventEntry::Release()
{
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

CloudEventBlock::~CloudEventBlock()
{
    for (CloudEventEntry* entry : events)
        entry->Release();
}

void CloudEventBlock::Reset()
{
    for (CloudEventEntry* entry : events)
        entry->Release();
    events.clear();
    folderName.clear();
    headerText.clear();
    flaggedCount = 0;
    inDispatch = 0;
    dirty = 0;
    retained = 0;
    inUse = 0;
    flushRequested.store(0, std::memory_order_relaxed);
    blockId = 0;
    creationTime = 0;
    sequence = 0;
}

void CloudEventBlock::AddEntry(CloudEventEntry* entry)
{
    events.push_back(entry);
    if ((entry->tag & 1u) != 0)
        ++flaggedCount;
}

void CloudEventBlock::RemoveFirstEntries(size_t count)
{
    if (count > events.size())
        count = events.size();
    for (size_t i = 0; i < count; ++i)
    {
        if ((events[i]->tag & 1u) != 0 && flaggedCount > 0)
            --flaggedCount;
        events[i]->Release();
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
}

void NameEventBlock(CloudEventBlock& block)
{
    if (block.blockId == 0)
    {
        block.creationTime = static_cast<uint32_t>(std::time(nullptr));
        block.sequence = g_CloudBlockSequence.fetch_add(1, std::memory_order_relaxed);
        block.blockId = static_cast<uint64_t>(block.creationTime) * 100000u + block.sequence;
    }
    uint64_t hash1 = kCloudFolderHashSeed, hash2 = kCloudFolderHashSeed;
    SpookyHash128(block.headerText.data(), block.headerText.size(), &hash1, &hash2);
    char name[48];
    std::snprintf(name, sizeof(name), "%" PRIu64 ".%08x", block.blockId, static_cast<uint32_t>(hash1));
    block.folderName = name;
}

std::string FormatEventLine(const CloudEventEntry& entry)
{
    // A text that begins with "(" gets its tag written even when it is 0, so that the text is not
    // read back as a tag of its own.
    if (entry.tag != 0 || (!entry.text.empty() && entry.text[0] == '('))
        return "(" + std::to_string(entry.tag) + ")" + entry.text + "\n";
    return entry.text + "\n";
}

void ParseEventLine(CloudEventBlock& block, const char* line, size_t length)
{
    uint32_t tag = 0;
    size_t textStart = 0;
    if (length > 0 && line[0] == '(')
    {
        size_t at = 1;
        uint32_t value = 0;
        while (at < length && line[at] >= '0' && line[at] <= '9')
            value = value * 10u + static_cast<uint32_t>(line[at++] - '0');
        const bool hasDigits = at > 1;
        size_t close = 1;
        while (close < length && line[close] != ')')
            ++close;
        if (hasDigits && close < length)
        {
            tag = value;
            textStart = close + 1;
        }
    }
    block.AddEntry(CloudEventEntry::Create(std::string(line + textStart, length - textStart), tag));
}

namespace
{
// Opens one of a block's files for reading, of at most maxBytes. Unusable when something other than a
// regular file stands at the path (the open refuses a pipe or a device unopened, so nothing waits), when
// the file is larger than the store writes it, or when nothing stands there and the folder is settled
// (no save can still be filling it); not read when a file there could not be opened, or is missing from
// a folder that is not settled: a block's first save makes the folder before its files.
CloudBlockLoadResult OpenCloudBlockFile(FileAccessor& file, const std::string& path, uint64_t maxBytes, bool settled, uint64_t& size)
{
    size = 0;
    if (!file.Open(path.c_str(), kFileRead))
    {
        file.Close();
        if (IsOtherThanFile(path))
            return kCloudBlockUnusable;
        if (FileExists(path))
            return kCloudBlockNotRead;
        return settled ? kCloudBlockUnusable : kCloudBlockNotRead;
    }
    // The size of what was opened, checked before anything is read.
    size = file.Size();
    if (size > maxBytes)
    {
        file.Close();
        return kCloudBlockUnusable;
    }
    return kCloudBlockLoaded;
}

CloudBlockLoadResult ReadCloudEventsFile(CloudEventBlock& block, const std::string& path, bool settled, uint8_t* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return kCloudBlockNotRead;
    block.RemoveFirstEntries(block.events.size());
    block.flaggedCount = 0;
    FileAccessor file;
    uint64_t size = 0;
    const CloudBlockLoadResult opened = OpenCloudBlockFile(file, path, kCloudEventsFileMaxBytes, settled, size);
    if (opened != kCloudBlockLoaded)
        return opened;
    if (size == 0)
    {
        file.Close();
        return kCloudBlockUnusable;
    }
    std::string carried;
    uint64_t total = 0;
    CloudBlockLoadResult result = kCloudBlockLoaded;
    // Never past the size checked at the open, however the file grows meanwhile.
    while (total < size)
    {
        const uint64_t want = std::min<uint64_t>(capacity, size - total);
        uint64_t got = 0;
        if (!file.Read(want, buffer, &got) || got == 0)
        {
            result = kCloudBlockNotRead;
            break;
        }
        total += got;
        size_t lineStart = 0;
        for (size_t i = 0; i < got; ++i)
        {
            if (buffer[i] != '\n')
                continue;
            const char* piece = reinterpret_cast<const char*>(buffer) + lineStart;
            const size_t pieceLength = i - lineStart;
            if (!carried.empty())
            {
                carried.append(piece, pieceLength);
                ParseEventLine(block, carried.data(), carried.size());
                carried.clear();
            }
            else if (pieceLength != 0)
                ParseEventLine(block, piece, pieceLength);
            lineStart = i + 1;
        }
        carried.append(reinterpret_cast<const char*>(buffer) + lineStart, got - lineStart);
    }
    file.Close();
    // What is left in carried is a last line without its "\n", cut short while being written: it is
    // not an event.
    if (result != kCloudBlockLoaded)
        block.RemoveFirstEntries(block.events.size());
    return result;
}

CloudBlockLoadResult ReadCloudHeaderFile(const std::string& path, bool settled, std::string& header)
{
    FileAccessor file;
    uint64_t size = 0;
    const CloudBlockLoadResult opened = OpenCloudBlockFile(file, path, kCloudHeaderMaxBytes, settled, size);
    if (opened != kCloudBlockLoaded)
        return opened;
    header.assign(static_cast<size_t>(size), '\0');
    uint64_t got = 0;
    const bool read = size == 0 || (file.Read(size, header.data(), &got) && got == size);
    file.Close();
    if (!read)
    {
        header.clear();
        return kCloudBlockNotRead;
    }
    return kCloudBlockLoaded;
}
} // namespace

bool SaveEventBlock(CloudEventBlock& block)
{
    if (block.folderName.empty())
        NameEventBlock(block);
    if (block.headerText.size() > kCloudHeaderMaxBytes)
        return false;
    std::string lines;
    for (const CloudEventEntry* entry : block.events)
    {
        lines += FormatEventLine(*entry);
        if (lines.size() > kCloudEventsFileMaxBytes)
            return false;
    }
    const std::string path = JoinPath(block.baseFolder, block.folderName);
    if (!MakeDirectoryIfMissing(path))
        return false;
    // Each file is replaced whole, and "s" before "e": a reader that finds an "e" finds its header.
    // The header is the folder's for good (the folder's name carries its hash), so it is written only
    // when it is missing or is not the block's, and a save again replaces "e" alone.
    const std::string headerPath = JoinPath(path, "s");
    std::string header;
    if ((ReadCloudHeaderFile(headerPath, false, header) != kCloudBlockLoaded || header != block.headerText) &&
        !WriteCloudFile(headerPath, block.headerText))
        return false;
    if (!WriteCloudFile(JoinPath(path, "e"), lines))
        return false;
    block.dirty = 0;
    return true;
}

CloudBlockLoadResult ReadEventBlock(CloudEventBlock& block, const std::string& folderName, uint8_t* buffer, size_t capacity)
{
    block.folderName = folderName;
    const std::string path = JoinPath(block.baseFolder, folderName);
    // Looked at before the clean-up below changes the folder.
    const bool settled = OwnFileLeftSinceAnySave(path);
    // Only "e" and "s" are read: a temporary that a killed save left beside them is no part of the
    // block, and goes once no save can still be writing it.
    RemoveStaleOwnTemporariesIn(path);
    const CloudBlockLoadResult events = ReadCloudEventsFile(block, JoinPath(path, "e"), settled, buffer, capacity);
    if (events != kCloudBlockLoaded)
        return events;
    // An empty "s" is the header of a store configured without one: its events are sent with none.
    std::string header;
    const CloudBlockLoadResult headerRead = ReadCloudHeaderFile(JoinPath(path, "s"), settled, header);
    if (headerRead != kCloudBlockLoaded)
    {
        // A block is read whole or not at all.
        block.RemoveFirstEntries(block.events.size());
        return headerRead;
    }
    block.headerText = std::move(header);
    block.dirty = 0;
    return kCloudBlockLoaded;
}

CloudEventStore::CloudEventStore()
{
    for (int i = 0; i < kBlockCount; ++i)
    {
        blocks[i].owner = this;
        blocks[i].index = static_cast<uint16_t>(i);
    }
}

void CloudEventStore::Configure(const std::string& storeFolder, int32_t flushIntervalSeconds, const std::string& header,
                                QuarnEngine::CloudWebService::ICloudJobScheduler* jobScheduler,
                                QuarnEngine::CloudWebService::IDataProducerListener* producerListener)
{
    folder = storeFolder;
    flushInterval = flushIntervalSeconds;
    headerText = header;
    scheduler = jobScheduler;
    listener = producerListener;
    for (CloudEventBlock& block : blocks)
    {
        block.Reset();
        block.baseFolder = storeFolder;
    }
    markedIndex.store(kNoBlock);
    flushPending.store(0);
    writePosition.store(0);
    lastSeenWritePosition = 0;
    timeOfLastChange = ElapsedTimeSeconds();
}

bool CloudEventStore::AddEvent(const std::string& text, uint32_t tag)
{
    const int32_t current = state.load(std::memory_order_acquire);
    if ((current != 1 && current != 2) || scheduler == nullptr)
        return false;
    // An empty text would be an empty line of "e", which is no event when read back.
    if (text.empty() || text.find('\n') != std::string::npos || text.size() > kCloudEventMaxTextBytes)
        return false;
    CloudAppendTask* task = new CloudAppendTask{this, CloudEventEntry::Create(text, tag)};
    if (scheduler->ScheduleJob(kCloudFileSystemQueue, &AppendEventJob, task) == 0)
    {
        task->entry->Release();
        delete task;
        return false;
    }
    return true;
}

CloudEventBlock* CloudEventStore::BlockForWriting()
{
    const uint32_t current = static_cast<uint32_t>(writePosition.load(std::memory_order_relaxed) & 0xFFFFu);
    if (current < kNoBlock && blocks[current].inUse != 0)
        return &blocks[current];
    for (uint32_t step = 1; step <= kNoBlock; ++step)
    {
        const uint32_t candidate = current < kNoBlock ? (current + step) % kNoBlock : step - 1;
        CloudEventBlock& block = blocks[candidate];
        if (block.inUse != 0 || block.retained != 0 || block.flushRequested.load(std::memory_order_acquire) != 0 ||
            !block.events.empty())
            continue;
        block.Reset();
        block.baseFolder = folder;
        block.headerText = headerText;
        block.inUse = 1;
        NameEventBlock(block);
        markedIndex.store(candidate, std::memory_order_release);
        if (listener != nullptr)
            listener->OnBlockActive(block);
        return &block;
    }
    return nullptr;
}

void CloudEventStore::AppendEventJob(void* argument)
{
    CloudAppendTask* task = static_cast<CloudAppendTask*>(argument);
    CloudEventStore& store = *task->store;
    CloudEventEntry* entry = task->entry;
    delete task;
    const int32_t current = store.state.load(std::memory_order_acquire);
    CloudEventBlock* block = current == 1 || current == 2 ? store.BlockForWriting() : nullptr;
    // A full block is finished now, as the idle flush would finish it, and the event starts the next:
    // no block's "e" grows past what a reader takes.
    if (block != nullptr && block->events.size() >= kCloudBlockMaxEvents)
    {
        block->flushRequested.store(1, std::memory_order_release);
        FinishBlockJob(block);
        block = store.BlockForWriting();
    }
    if (block == nullptr)
    {
        // Stopped (the event came after the stop), or every block is busy being saved or sent.
        entry->Release();
        return;
    }
    block->AddEntry(entry);
    block->dirty = 1;
    const uint64_t position = store.writePosition.load(std::memory_order_relaxed);
    store.writePosition.store((((position >> 16) + 1) << 16) | block->index, std::memory_order_release);
    store.flushPending.store(1, std::memory_order_release);
}

void CloudEventStore::CheckIdleFlush() { CheckIdleFlush(ElapsedTimeSeconds()); }

void CloudEventStore::CheckIdleFlush(double now)
{
    if (state.load(std::memory_order_acquire) != 1 || flushPending.load(std::memory_order_acquire) == 0)
        return;
    const uint64_t position = writePosition.load(std::memory_order_acquire);
    if (position != lastSeenWritePosition)
    {
        timeOfLastChange = now;
        lastSeenWritePosition = position;
    }
    if (static_cast<int64_t>(now - timeOfLastChange) >= flushInterval)
        FlushCurrentBlock();
}

void CloudEventStore::FlushCurrentBlock()
{
    uint32_t expected = flushPending.load(std::memory_order_acquire);
    while (!flushPending.compare_exchange_weak(expected, 0, std::memory_order_acq_rel))
    {
    }
    const uint32_t index = static_cast<uint32_t>(lastSeenWritePosition & 0xFFFFu);
    if (index >= kNoBlock || scheduler == nullptr)
        return;
    blocks[index].flushRequested.store(1, std::memory_order_release);
    scheduler->ScheduleJob(kCloudFileSystemQueue, &FinishBlockJob, &blocks[index]);
}

void CloudEventStore::FinishBlockJob(void* argument)
{
    CloudEventBlock& block = *static_cast<CloudEventBlock*>(argument);
    CloudEventStore& store = *block.owner;
    const int32_t current = store.state.load(std::memory_order_acquire);
    if (block.inUse == 0 || block.flushRequested.load(std::memory_order_acquire) == 0 || (current != 1 && current != 2))
    {
        // A request for a block no longer written would keep it from ever being written again.
        if (block.inUse == 0)
            block.flushRequested.store(0, std::memory_order_release);
        return;
    }
    uint32_t marked = block.index;
    store.markedIndex.compare_exchange_strong(marked, kNoBlock, std::memory_order_acq_rel);
    block.inUse = 0;
    block.flushRequested.store(0, std::memory_order_release);
    const bool saved = block.dirty == 0 || SaveEventBlock(block);
    if (store.listener != nullptr && (current == 1 || current == 2))
        store.listener->OnBlockReady(block);
    // A block whose folder could not be written keeps its events in memory (it is not written to
    // again) until the dispatcher takes it or the stop saves it.
    if (block.retained == 0 && saved)
        block.Reset();
}

void CloudEventStore::SaveUnsavedBlocks()
{
    for (CloudEventBlock& block : blocks)
        if (block.dirty != 0 && !block.events.empty())
            SaveEventBlock(block);
}
