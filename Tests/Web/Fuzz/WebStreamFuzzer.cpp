// Feeds arbitrary bytes to the web-stream header and directory readers, as a download would.
#include <cstddef>
#include <cstdint>

#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamFormat.h"

namespace
{
class FuzzFileStream : public FileStream
{
public:
    bool ProcessData(const uint8_t*, size_t) override { return true; }
    bool Finish() override { return true; }
    int GetStorageKind() const override { return 2; }
    uint64_t GetTotalSize() const override { return 0; }
    uint64_t GetProcessedSize() const override { return 0; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebStreamHeader header;
    // Every prefix is a moment of the download.
    for (size_t length = 0; length <= size; length += 1 + length / 4)
        ParseWebStreamHeader(header, data, data + length);
    if (ParseWebStreamHeader(header, data, data + size) == kWebStreamHeaderValid && header.headerSize <= size)
    {
        FuzzFileStream stream;
        ParseWebStreamDirectory(stream, data + header.headerSize, size - header.headerSize);
    }
    FuzzFileStream whole;
    ParseWebStreamDirectory(whole, data, size);
    return 0;
}
