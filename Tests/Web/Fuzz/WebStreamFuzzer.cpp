// Feeds arbitrary bytes to the web-stream header and directory readers, as a download would, then to
// the job that unpacks a stream into memory: once in a single last call, once in pieces through its
// thread. With QUARN_FUZZ_SEEDS naming a folder, streams of both kinds and every header version are
// written there first: a header, then a directory of files and their bytes (the committed corpus also
// holds streams with a real LZMA payload).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamDecompression.h"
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

void WebStreamSeedU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
void WebStreamSeedText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text) + 1); }

// A stream of the header version: the header, then (uncompressed) a directory of two files and their bytes.
std::vector<uint8_t> WebStreamSeed(const char* signature, uint32_t version)
{
    std::vector<uint8_t> payload;
    const char* names[] = {"mainData", "sharedassets0.assets"};
    const uint32_t sizes[] = {12, 7};
    WebStreamSeedU32(payload, 2);
    uint32_t offset = 4;
    for (const char* name : names)
        offset += static_cast<uint32_t>(std::strlen(name) + 1 + 8);
    for (int i = 0; i < 2; ++i)
    {
        WebStreamSeedText(payload, names[i]);
        WebStreamSeedU32(payload, offset);
        WebStreamSeedU32(payload, sizes[i]);
        offset += sizes[i];
    }
    payload.insert(payload.end(), 12, 0x5A);
    payload.insert(payload.end(), 7, 0xA5);

    std::vector<uint8_t> out;
    WebStreamSeedText(out, signature);
    WebStreamSeedU32(out, version);
    WebStreamSeedText(out, "3.x.x");
    WebStreamSeedText(out, "3.5.7f6");
    WebStreamSeedU32(out, 7);
    const size_t headerSizeAt = out.size();
    WebStreamSeedU32(out, 0);
    WebStreamSeedU32(out, 1);
    WebStreamSeedU32(out, 1);
    WebStreamSeedU32(out, static_cast<uint32_t>(payload.size()));
    WebStreamSeedU32(out, static_cast<uint32_t>(payload.size()));
    if (version >= 2)
        WebStreamSeedU32(out, 0); // the complete size, set below
    if (version >= 3)
        WebStreamSeedU32(out, 0);
    const uint32_t headerSize = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[headerSizeAt + static_cast<size_t>(i)] = static_cast<uint8_t>(headerSize >> (24 - 8 * i));
    if (version >= 2)
    {
        const uint32_t complete = headerSize + static_cast<uint32_t>(payload.size());
        const size_t at = headerSize - (version >= 3 ? 8 : 4);
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(complete >> (24 - 8 * i));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
} // namespace

// The whole download in the job, in one call or in pieces of the given size; then its last state
// is published and the job goes with everything it wrote.
void WebStreamFuzzJob(const uint8_t* data, size_t size, size_t piece)
{
    auto* job = new WebStreamDecompressionJob(nullptr, 0, 0, size % 3 == 0 ? 0x1234u : 0u);
    job->AddReference();
    if (piece == 0)
        job->Feed(data, size, true);
    else
        for (size_t at = 0; at < size || at == 0; at += piece)
        {
            const size_t length = at + piece < size ? piece : size - at;
            job->Feed(data + at, length, at + piece >= size);
            if (length == 0)
                break;
        }
    job->WaitAndIntegrate();
    IntegrateAllWebStreams();
    (void)job->IsDone();
    job->Release();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
    {
        int index = 0;
        for (const char* signature : {"QuarnRaw", "QuarnWeb"})
            for (uint32_t version : {1u, 2u, 3u})
            {
                const std::vector<uint8_t> seed = WebStreamSeed(signature, version);
                std::ofstream out(std::string(folder) + "/seed-stream-" + std::to_string(index++), std::ios::binary);
                out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            }
    }
    return 0;
}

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
    WebStreamFuzzJob(data, size, 0);
    WebStreamFuzzJob(data, size, 1 + size / 3);
    return 0;
}
