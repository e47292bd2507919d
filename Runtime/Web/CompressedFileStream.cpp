/*
 * Unpacks an LZMA payload piece by piece and passes the output on in windows. The first
 * ProcessData call has to bring the whole 13-byte header, from which StartDecoder sets up a raw
 * decoder; later calls continue that decoder. A produced window goes to OnDecompressed, which the
 * memory variant forwards to its folder writer, and only then does the processed size grow.
 * Decoder memory comes through a custom allocator that lends one process-wide dictionary block to
 * one decoder at a time. Finish and Abort give that memory back without waiting for the
 * destructor.
 */
#include "Runtime/Web/CompressedFileStream.h"

#include <cstdio>
#include <cstdlib>
#include <lzma.h>
#include <mutex>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Web/WebStreamFormat.h"

// The decoder's state, behind the header's forward declaration.
struct CompressedStreamDecoder
{
    lzma_stream stream = LZMA_STREAM_INIT;
};

namespace
{
// The one dictionary block all streams share: handed to a decoder that asks for exactly its size
// while no other decoder holds it, made on first use and kept until the end of the process.
struct CompressedStreamSharedDictionary
{
    // Guards block and inUse, since decoders of different streams may allocate and free on
    // different threads.
    std::mutex mutex;
    void* block = nullptr;
    bool inUse = false;
};

CompressedStreamSharedDictionary& GetCompressedStreamSharedDictionary()
{
    // Never deleted, so a decoder freed during static destruction still finds the mutex and the
    // block.
    static CompressedStreamSharedDictionary* s_Dictionary = new CompressedStreamSharedDictionary();
    return *s_Dictionary;
}

// Only a request of exactly 8388608 bytes can get the shared block. While one decoder holds it, a
// second one asking for that size gets its own malloc memory.
void* CompressedStreamAllocate(void*, size_t count, size_t size)
{
    const size_t bytes = count * size;
    if (bytes == CompressedFileStream::kSharedDictionarySize)
    {
        CompressedStreamSharedDictionary& shared = GetCompressedStreamSharedDictionary();
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (!shared.inUse)
        {
            if (shared.block == nullptr)
                shared.block = std::malloc(bytes);
            if (shared.block != nullptr)
            {
                shared.inUse = true;
                return shared.block;
            }
        }
    }
    return std::malloc(bytes);
}

void CompressedStreamFree(void*, void* pointer)
{
    if (pointer == nullptr)
        return;
    CompressedStreamSharedDictionary& shared = GetCompressedStreamSharedDictionary();
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (pointer == shared.block)
        {
            shared.inUse = false;
            return;
        }
    }
    std::free(pointer);
}

const lzma_allocator kCompressedStreamAllocator = {&CompressedStreamAllocate, &CompressedStreamFree, nullptr};

const char* const kCompressedStreamDecompressionError = "Invalid Quarn Web File (Decompression Failure).";
} // namespace

bool CompressedFileStream::IsSharedDictionaryInUse()
{
    CompressedStreamSharedDictionary& shared = GetCompressedStreamSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.inUse;
}

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream() { FreeDecoder(); }

// May run more than once, as Finish, Abort and the destructor call it. A new vector is assigned
// because clear() would keep the 256 KB capacity.
void CompressedFileStream::FreeDecoder()
{
    if (m_Decoder)
    {
        lzma_end(&m_Decoder->stream);
        m_Decoder.reset();
    }
    m_Window = std::vector<uint8_t>();
}

bool CompressedFileStream::StartDecoder(const uint8_t* header, size_t length)
{
    char text[200];
    if (length < kLzmaHeaderSize)
    {
        std::snprintf(text, sizeof text, "Invalid Quarn Web File (LZMA header to short, got %d, needed %d).", static_cast<int>(length),
                      static_cast<int>(kLzmaHeaderSize));
        SetError(text);
        return false;
    }
    uint64_t unpacked = 0;
    // Little-endian: header bytes 5 to 8 holding 00 00 10 00 give 0x00100000, or 1048576 bytes.
    for (int i = 0; i < 4; ++i)
        unpacked |= uint64_t(header[5 + i]) << (8 * i);

    lzma_filter filter = {LZMA_FILTER_LZMA1, nullptr};
    lzma_ret result = lzma_properties_decode(&filter, &kCompressedStreamAllocator, header, 5);
    if (result == LZMA_OK)
    {
        // A dictionary larger than what it unpacks is never read beyond that: narrowing it changes
        // nothing but the memory taken. One still above the limit is refused.
        auto* options = static_cast<lzma_options_lzma*>(filter.options);
        // A 16 MB dictionary for 1048576 unpacked bytes shrinks to 1048576; for 100 unpacked bytes
        // it shrinks to liblzma's minimum of 4096. One of exactly 8 MB is left alone, so that it
        // keeps the size the shared block serves.
        const uint64_t needed = unpacked < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : unpacked;
        if (options->dict_size > needed && options->dict_size != kSharedDictionarySize)
            options->dict_size = static_cast<uint32_t>(needed);
        if (options->dict_size > kMaximumDictionarySize)
            result = LZMA_MEMLIMIT_ERROR;
    }
    if (result == LZMA_OK)
    {
        m_Decoder = std::make_unique<CompressedStreamDecoder>();
        m_Decoder->stream.allocator = &kCompressedStreamAllocator;
        // A raw decoder expects no container around the data, as the header was read here. The
        // LZMA_VLI_UNKNOWN entry ends the filter list.
        const lzma_filter filters[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
        result = lzma_raw_decoder(&m_Decoder->stream, filters);
        if (result != LZMA_OK)
            m_Decoder.reset();
    }
    // The options were allocated by lzma_properties_decode and are needed only until the decoder
    // is set up. They are still null if decoding the properties failed, which the free function
    // accepts.
    kCompressedStreamAllocator.free(nullptr, filter.options);
    if (result != LZMA_OK)
    {
        std::snprintf(text, sizeof text, "Invalid Quarn Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                      static_cast<int>(result), header[0], header[1], header[2], header[3], header[4]);
        SetError(text);
        return false;
    }
    m_UnpackedSize = unpacked;
    m_Window.resize(kWindowSize);
    // Stays true after FreeDecoder, so a ProcessData call after Finish stops at the missing
    // decoder instead of reading payload as a new header.
    m_DecoderActive = true;
    return true;
}

bool CompressedFileStream::ProcessData(const uint8_t* bytes, size_t length)
{
    if (m_Aborted || !m_Error.empty())
        return false;
    if (!m_DecoderActive)
    {
        if (!StartDecoder(bytes, length))
            return false;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    if (!m_Decoder)
        return false;
    lzma_stream& decoder = m_Decoder->stream;
    decoder.next_in = bytes;
    decoder.avail_in = length;
    while (decoder.avail_in != 0)
    {
        const uint64_t soFar = m_UnpackedSoFar.load(std::memory_order_relaxed);
        // Output space is capped by what the header promised: with 300000 unpacked bytes, a full
        // window of 262144 leaves room for just 37856 more.
        const uint64_t left = m_UnpackedSize - soFar;
        if (left == 0)
            break; // what follows the unpacked length is not looked at
        const size_t space = left < kWindowSize ? static_cast<size_t>(left) : kWindowSize;
        decoder.next_out = m_Window.data();
        decoder.avail_out = space;
        const lzma_ret result = lzma_code(&decoder, LZMA_RUN);
        const size_t produced = space - decoder.avail_out;
        // LZMA_BUF_ERROR with no input left only means that the decoder needs the next call's
        // bytes, so it is no failure.
        if (result != LZMA_OK && result != LZMA_STREAM_END && !(result == LZMA_BUF_ERROR && decoder.avail_in == 0))
        {
            SetError(kCompressedStreamDecompressionError);
            return false;
        }
        if (produced == 0)
        {
            if (result == LZMA_STREAM_END && decoder.avail_in != 0)
                break;
            if (decoder.avail_in != 0 && result == LZMA_OK)
                continue; // the decoder took input without output yet
            break;
        }
        // The window is handed over before the size is raised: OnDecompressed takes the old size
        // as the window's start, and a thread polling GetProcessedSize sees only bytes already
        // passed on.
        OnDecompressed(m_Window.data(), produced);
        m_UnpackedSoFar.store(soFar + produced, std::memory_order_release);
        if (result == LZMA_STREAM_END)
            break;
    }
    return m_Error.empty();
}

bool CompressedFileStream::Finish()
{
    if (m_Aborted || !m_Error.empty())
        return false;
    bool finished = CheckCrc() && FinalizeFiles();
    // Freed whatever the outcome, so the dictionary block is available to another stream while
    // this one lives on with its files.
    FreeDecoder();
    return finished;
}

void CompressedFileStream::Abort()
{
    FileStream::Abort();
    FreeDecoder();
}

CompressedFileStreamMemory::CompressedFileStreamMemory() : m_Writer(*this, *this) {}

CompressedFileStreamMemory::~CompressedFileStreamMemory() { m_Writer.DeleteFolder(); }

void CompressedFileStreamMemory::OnDecompressed(const uint8_t* window, size_t length)
{
    m_Writer.Write(window, length, GetProcessedSize(), GetTotalSize());
}

// The files stay where they were written.
bool CompressedFileStreamMemory::FinalizeFiles() { return true; }

std::string CompressedFileStreamMemory::PrepareFolder()
{
    GetFileSystem().MountMemoryFileSystem();
    std::string folder = CreateWebStreamFolder("mem:/", *this);
    if (folder.empty())
        SetError("Couldn't create cache directory!");
    return folder;
}
