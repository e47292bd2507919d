#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CloudEventStore;
struct CloudEventBlock;

namespace QuarnEngine::CloudWebService
{
class ICloudJobScheduler;

// Hears of the event store's blocks, on the file-system thread.
class IDataProducerListener
{
public:
    virtual ~IDataProducerListener() = default;
    // The block is now the one being written.
    virtual void OnBlockActive(CloudEventBlock& block) = 0;
    // The block is finished and saved.
    virtual void OnBlockReady(CloudEventBlock& block) = 0;
};
} // namespace QuarnEngine::CloudWebService

// One event: a JSON value and a tag (0 for none). Shared by reference count; the last Release frees it.
struct CloudEventEntry
{
    std::string text;
    uint32_t tag = 0;
    std::atomic<int32_t> referenceCount{1};

    static CloudEventEntry* Create(std::string text, uint32_t tag);
    void Release();
};

// What the store writes, and so the most it reads back: an event's text of at most
// kCloudEventMaxTextBytes bytes, a line of "e" of at most kCloudEventMaxLineBytes (the text, a tag as
// "(4294967295)" and the "\n"), a block of at most kCloudBlockMaxEvents events (a full block is finished
// and the next one started), and a header text ("s") of at most kCloudHeaderMaxBytes.
constexpr size_t kCloudEventMaxTextBytes = 32 * 1024;
constexpr size_t kCloudEventMaxLineBytes = kCloudEventMaxTextBytes + 13;
constexpr size_t kCloudBlockMaxEvents = 1024;
constexpr uint64_t kCloudEventsFileMaxBytes = uint64_t(kCloudBlockMaxEvents) * kCloudEventMaxLineBytes;
constexpr uint64_t kCloudHeaderMaxBytes = 64 * 1024;

// A block of events, kept on disk as a folder with the files "e" (one event per line) and "s" (the
// header text). Touched by one thread at a time: the file-system thread, or its owner once that has
// stopped; only flushRequested is set from the main thread.
struct CloudEventBlock
{
    CloudEventBlock() = default;
    ~CloudEventBlock();
    CloudEventBlock(const CloudEventBlock&) = delete;
    CloudEventBlock& operator=(const CloudEventBlock&) = delete;

    // Back to an empty block. The block's place (base folder, owner, index) stays.
    void Reset();
    // Takes over the entry; counts it as flagged when its tag has bit 0 set.
    void AddEntry(CloudEventEntry* entry);
    // Releases the first count entries (all when fewer).
    void RemoveFirstEntries(size_t count);

    std::string baseFolder;
    // "<block id>.<8 hex digits of the header's hash>"; empty until named.
    std::string folderName;
    CloudEventStore* owner = nullptr;
    // A JSON value written unchanged into each batch; may be empty.
    std::string headerText;
    std::vector<CloudEventEntry*> events;
    uint32_t flaggedCount = 0;
    uint8_t inDispatch = 0;
    uint8_t dirty = 0;
    uint8_t retained = 0;
    uint8_t inUse = 0;
    std::atomic<uint8_t> flushRequested{0};
    uint64_t blockId = 0;
    uint16_t index = 0;
    uint32_t creationTime = 0;
    uint16_t sequence = 0;
};

// Gives the block its id (when it has none) and its folder name.
void NameEventBlock(CloudEventBlock& block);
// Writes the block's folder ("e" and "s"); true when both files were written, which clears dirty. Each
// file is replaced whole (WriteOwnFile, with the folder synced) and "s" before "e", where "s" is
// missing or is not the block's header: a kill at any moment leaves the block of the save before or
// of this one, never an "e" without its header nor one cut short (the temporaries of killed saves are
// removed when the block is read back, once no save can still be writing them). A block whose "e" would
// hold more than kCloudEventsFileMaxBytes, or whose header is longer than kCloudHeaderMaxBytes, is not
// written (false): it could not be read back.
bool SaveEventBlock(CloudEventBlock& block);

enum CloudBlockLoadResult
{
    kCloudBlockLoaded,
    // "e" or "s" is missing from a folder that nothing has changed for kOwnSaveStaleSeconds (WholeFile.h),
    // "e" is empty, either is not a regular file (a folder, a named pipe, a device, a socket, a link to
    // one) or is larger than the store ever writes it: the folder holds nothing to send, and none of this
    // mends itself. Neither file is read; the folder may go.
    kCloudBlockUnusable,
    // No buffer to read with, a file could not be opened or read, or one is missing from a folder
    // changed more lately (a save, of another player's too, may still be making the block's files): the
    // folder may well be fine.
    kCloudBlockNotRead,
};
// Reads the block folder of that name under the block's base folder through the buffer, in chunks of
// at most its capacity. Unless it is loaded, the block is left without events. Only "e" and "s" are
// read; the temporaries of saves killed in the folder are removed once no save can still be writing
// them (RemoveStaleOwnTemporariesIn).
CloudBlockLoadResult ReadEventBlock(CloudEventBlock& block, const std::string& folderName, uint8_t* buffer, size_t capacity);
inline bool LoadEventBlock(CloudEventBlock& block, const std::string& folderName, uint8_t* buffer, size_t capacity)
{
    return ReadEventBlock(block, folderName, buffer, capacity) == kCloudBlockLoaded;
}
// One line of "e" (without its "\n") as a new entry of the block: "(<tag>)<text>" or the text alone.
void ParseEventLine(CloudEventBlock& block, const char* line, size_t length);
// The line "e" holds for the entry, "\n" included.
std::string FormatEventLine(const CloudEventEntry& entry);

// Up to four blocks of events: the one being written, and those being saved or sent. Events are added
// from any thread and written into blocks on the file-system thread; a block is finished when writing
// has been idle for the flush interval, as the main thread's idle check sees it.
class CloudEventStore
{
public:
    static constexpr int kBlockCount = 4;
    static constexpr uint32_t kNoBlock = 4;

    CloudEventStore();
    CloudEventStore(const CloudEventStore&) = delete;
    CloudEventStore& operator=(const CloudEventStore&) = delete;

    // Sets the store up for a start: every block empty and placed in the folder.
    void Configure(const std::string& storeFolder, int32_t flushIntervalSeconds, const std::string& header,
                   QuarnEngine::CloudWebService::ICloudJobScheduler* jobScheduler,
                   QuarnEngine::CloudWebService::IDataProducerListener* producerListener);

    // Queues the event for writing. False, with nothing queued, when the store is not running or the
    // text is empty (its empty line would be no event when read back), holds a line break (a line of
    // "e" is one event) or more than kCloudEventMaxTextBytes bytes.
    bool AddEvent(const std::string& text, uint32_t tag);
    // The main thread's check, every frame (now: ElapsedTimeSeconds).
    void CheckIdleFlush();
    void CheckIdleFlush(double now);
    void FlushCurrentBlock();
    // After the scheduler has stopped: writes the events no folder holds yet, so that the next start
    // sends them.
    void SaveUnsavedBlocks();

    // The file-system queue's job for a block whose flush was requested.
    static void FinishBlockJob(void* block);

    // 0 stopped, 1 running, 2 running without the idle flush.
    std::atomic<int32_t> state{0};
    int32_t reserved = 0;
    int32_t flushInterval = 0;
    std::string folder;
    QuarnEngine::CloudWebService::ICloudJobScheduler* scheduler = nullptr;
    QuarnEngine::CloudWebService::IDataProducerListener* listener = nullptr;
    CloudEventBlock blocks[kBlockCount];
    std::atomic<uint32_t> markedIndex{kNoBlock};
    std::atomic<uint32_t> flushPending{0};
    // Low 16 bits: the index of the block being written; the rest counts the writes.
    std::atomic<uint64_t> writePosition{0};
    uint64_t lastSeenWritePosition = 0;
    double timeOfLastChange = 0.0;
    // The header text of new blocks.
    std::string headerText;

private:
    static void AppendEventJob(void* task);
    CloudEventBlock* BlockForWriting();
};
