// Arbitrary contents of an event block's "e" and "s" files, read back through the block reader with a
// small buffer (lines cross the chunk boundaries), then written again and read again: what was read
// must come back unchanged. The input is the "s" length (first byte), the "s" bytes, then "e".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudEventStore.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
TemporaryFolder* g_EventFuzzFolder = nullptr;

void EventFuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz_event_block: %s\n", what);
    std::abort();
}

// An untagged empty event is written as an empty line, which reading skips (a batch leaves it out
// as well): the written block holds the others.
bool EventFuzzSameEntries(const CloudEventBlock& a, const CloudEventBlock& b)
{
    size_t j = 0;
    for (const CloudEventEntry* entry : a.events)
    {
        if (entry->tag == 0 && entry->text.empty())
            continue;
        if (j >= b.events.size() || entry->text != b.events[j]->text || entry->tag != b.events[j]->tag)
            return false;
        ++j;
    }
    return j == b.events.size() && a.flaggedCount == b.flaggedCount;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    g_EventFuzzFolder = new TemporaryFolder("eventblockfuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t headerLength = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
    const std::string header(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), headerLength);
    const size_t eventsStart = size > 0 ? 1 + headerLength : 0;
    const std::string events(reinterpret_cast<const char*>(data) + eventsStart, size - eventsStart);

    const std::string base = g_EventFuzzFolder->Path();
    const std::string folder = JoinPath(base, "1.00000000");
    MakeDirectoryIfMissing(folder);
    WriteBytesToFile(events.data(), events.size(), JoinPath(folder, "e"));
    WriteBytesToFile(header.data(), header.size(), JoinPath(folder, "s"));

    uint8_t buffer[7];
    CloudEventBlock block;
    block.baseFolder = base;
    const CloudBlockLoadResult result = ReadEventBlock(block, "1.00000000", buffer, sizeof(buffer));
    if (result == kCloudBlockLoaded)
    {
        if (block.headerText != header)
            EventFuzzFail("the header text changed on reading");
        for (const CloudEventEntry* entry : block.events)
            if (entry->text.find('\n') != std::string::npos)
                EventFuzzFail("an event text holds a line break");
        // Written again and read again, the block is the same.
        block.folderName = "2.00000000";
        if (!SaveEventBlock(block))
            EventFuzzFail("the block could not be written again");
        CloudEventBlock again;
        again.baseFolder = base;
        const CloudBlockLoadResult reread = ReadEventBlock(again, "2.00000000", buffer, sizeof(buffer));
        if (reread == kCloudBlockLoaded ? !EventFuzzSameEntries(block, again) : !again.events.empty())
            EventFuzzFail("the written block reads back otherwise");
        DeleteIfExists(JoinPath(base, "2.00000000"), true);
    }
    else if (result == kCloudBlockNotRead)
        EventFuzzFail("a readable folder was not read");
    DeleteIfExists(folder, true);
    return 0;
}
