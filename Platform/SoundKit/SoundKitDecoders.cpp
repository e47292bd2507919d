// Byte sources and decoders: WAV and the other containers libsndfile reads, Ogg Vorbis, MPEG audio,
// tracker modules, raw PCM and the kit's sound bank.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <mpg123.h>
#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include "Platform/Shell/WholeFile.h"
#include "Platform/SoundKit/Internal/SoundKitInternal.h"

namespace SoundKit::detail
{
namespace
{
// A file through callbacks: [offset, offset + length) of it.
class CallbackFileSource : public ByteSource
{
public:
    // Takes over an open handle, which the destructor closes. The window must already lie within
    // the file, as OpenFileSource arranges; nothing here checks it against the file's size.
    CallbackFileSource(const FileCallbacks& callbacks, void* handle, void* userData, uint32_t offset, uint32_t length)
        : m_Callbacks(callbacks), m_Handle(handle), m_UserData(userData), m_Offset(offset), m_Length(length)
    {
    }
    ~CallbackFileSource() override { m_Callbacks.close(m_Handle, m_UserData); }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        *bytesRead = 0;
        // The inner min keeps the subtraction from wrapping below zero. At position 90 of a
        // 100-byte window, a request for 50 bytes becomes 10.
        const uint32_t wanted = std::min(size, m_Length - std::min(m_Position, m_Length));
        if (wanted == 0)
            return kErrFileEOF;
        // The file's own cursor is moved only when a read needs it. Reads that follow one another
        // continue where the last one stopped, and a Seek by itself costs no callback.
        if (!m_Placed)
        {
            const Result placed = m_Callbacks.seek(m_Handle, m_Offset + m_Position, m_UserData);
            if (placed != kOK)
                return placed;
            m_Placed = true;
        }
        uint32_t got = 0;
        const Result result = m_Callbacks.read(m_Handle, buffer, wanted, &got, m_UserData);
        // A callback that reports more than was asked for must not push the position past the
        // window.
        got = std::min(got, wanted);
        m_Position += got;
        *bytesRead = got;
        if (result == kErrNotReady)
        {
            // Where the file's cursor stands after a read that was not ready is not relied on: the
            // next read seeks again. Bytes that did arrive are already counted in the position.
            m_Placed = false;
            return kErrNotReady;
        }
        if (result != kOK && result != kErrFileEOF)
            return result;
        // Measured against the requested size, not the clipped one, so a read that crosses the
        // window's end returns its bytes together with kErrFileEOF. Callers have to look at
        // bytesRead before they treat the result as a failure.
        return got < size ? kErrFileEOF : kOK;
    }
    Result Seek(uint32_t position) override
    {
        // The end itself is a valid position; the next read there gives kErrFileEOF.
        if (position > m_Length)
            return kErrFileCouldNotSeek;
        m_Position = position;
        m_Placed = false;
        return kOK;
    }
    uint32_t Size() const override { return m_Length; }
    uint32_t Tell() const override { return m_Position; }

private:
    FileCallbacks m_Callbacks;
    void* m_Handle;
    void* m_UserData;
    uint32_t m_Offset;
    uint32_t m_Length;
    uint32_t m_Position = 0;
    // False until the file's cursor is known to match m_Offset + m_Position.
    bool m_Placed = false;
};

class StdioFileSource : public ByteSource
{
public:
    // Takes over the open file and closes it in the destructor; offset and length mark out the
    // window as in the callback source.
    StdioFileSource(std::FILE* file, uint32_t offset, uint32_t length) : m_File(file), m_Offset(offset), m_Length(length) {}
    ~StdioFileSource() override { std::fclose(m_File); }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        const uint32_t wanted = std::min(size, m_Length - std::min(m_Position, m_Length));
        uint32_t got = 0;
        // The file is positioned for each read, so m_Position is the one cursor that counts and
        // Seek need not touch the file. A failed seek gives no bytes and reads as the end of the
        // file.
        if (wanted > 0 && std::fseek(m_File, static_cast<long>(m_Offset + m_Position), SEEK_SET) == 0)
            got = static_cast<uint32_t>(std::fread(buffer, 1, wanted, m_File));
        m_Position += got;
        *bytesRead = got;
        return got < size ? kErrFileEOF : kOK;
    }
    Result Seek(uint32_t position) override
    {
        if (position > m_Length)
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOK;
    }
    uint32_t Size() const override { return m_Length; }
    uint32_t Tell() const override { return m_Position; }

private:
    std::FILE* m_File;
    uint32_t m_Offset;
    uint32_t m_Length;
    uint32_t m_Position = 0;
};

class MemorySource : public ByteSource
{
public:
    // Ownership of the bytes is shared while the position is not, so several sources can read one
    // block independently.
    explicit MemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes) : m_Bytes(std::move(bytes)) {}

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        const uint32_t total = Size();
        const uint32_t got = std::min(size, total - std::min(m_Position, total));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (got > 0)
            std::memcpy(buffer, m_Bytes->data() + m_Position, got);
        m_Position += got;
        *bytesRead = got;
        return got < size ? kErrFileEOF : kOK;
    }
    Result Seek(uint32_t position) override
    {
        if (position > Size())
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOK;
    }
    uint32_t Size() const override { return static_cast<uint32_t>(m_Bytes->size()); }
    uint32_t Tell() const override { return m_Position; }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    uint32_t m_Position = 0;
};

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters. The
// cast restores the sign: FF FF gives -1.
int16_t ReadLE16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadLE32(const uint8_t* p)
{
    // Widened to unsigned before shifting, as a byte of 0x80 or more moved up by 24 would not fit
    // a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// libsndfile over a byte source.
sf_count_t SndfileLength(void* user) { return static_cast<ByteSource*>(user)->Size(); }
// Answers with the new absolute position, as libsndfile expects, or -1. SEEK_SET needs no branch
// because the target starts out as the offset. VorbisSeek goes through here too.
sf_count_t SndfileSeek(sf_count_t offset, int whence, void* user)
{
    auto* source = static_cast<ByteSource*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = source->Tell() + offset;
    else if (whence == SEEK_END)
        target = source->Size() + offset;
    // Tested while the value is still signed and wide: cast first, a target of -4 would turn into
    // 4294967292.
    if (target < 0 || target > static_cast<sf_count_t>(source->Size()))
        return -1;
    source->Seek(static_cast<uint32_t>(target));
    return target;
}
sf_count_t SndfileRead(void* buffer, sf_count_t count, void* user)
{
    uint32_t got = 0;
    // The result code is dropped, since libsndfile's read callback can hand back nothing but a
    // byte count.
    static_cast<ByteSource*>(user)->Read(buffer, static_cast<uint32_t>(count), &got);
    return got;
}
sf_count_t SndfileTell(void* user) { return static_cast<ByteSource*>(user)->Tell(); }

class SndfileDecoder : public Decoder
{
public:
    ~SndfileDecoder() override
    {
        // Closed in the destructor's body, while the source behind the callbacks still exists; the
        // members are destroyed after it.
        if (m_File != nullptr)
            sf_close(m_File);
    }
    Result Open(std::unique_ptr<ByteSource> source)
    {
        // Kept as a member because libsndfile holds the raw pointer and calls back through it on
        // later reads and seeks.
        m_Source = std::move(source);
        // The null entry is the write callback, which a file opened with SFM_READ does not need.
        m_IO = SF_VIRTUAL_IO{&SndfileLength, &SndfileSeek, &SndfileRead, nullptr, &SndfileTell};
        SF_INFO info{};
        m_File = sf_open_virtual(&m_IO, SFM_READ, &info, m_Source.get());
        if (m_File == nullptr || info.channels <= 0 || info.samplerate <= 0)
            return kErrFormat;
        channels = info.channels;
        sampleRate = info.samplerate;
        lengthFrames = static_cast<uint64_t>(std::max<sf_count_t>(info.frames, 0));
        // AIFF and FLAC files decode here just as well but report an unknown type, although
        // DetectSoundType sends them here under the WAV type.
        type = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? kSoundTypeWAV : kSoundTypeUnknown;
        // Describes the stored data for format queries; Read delivers floats whatever is chosen
        // here. Doubles are reported as 32-bit floats, and encodings without a case of their own,
        // such as ADPCM, as 16-bit.
        switch (info.format & SF_FORMAT_SUBMASK)
        {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: format = kSoundFormatPCM8; bits = 8; break;
        case SF_FORMAT_PCM_24: format = kSoundFormatPCM24; bits = 24; break;
        case SF_FORMAT_PCM_32: format = kSoundFormatPCM32; bits = 32; break;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE: format = kSoundFormatPCMFloat; bits = 32; break;
        default: format = kSoundFormatPCM16; bits = 16; break;
        }
        // Integer data is read back at its own scale, so 16-bit samples come out as n / 32768.
        sf_command(m_File, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
        return kOK;
    }
    uint32_t Read(float* out, uint32_t frames, bool& notReady) override
    {
        notReady = false;
        // Counts in frames, not samples: out needs room for frames × channels floats.
        const sf_count_t got = sf_readf_float(m_File, out, frames);
        return got > 0 ? static_cast<uint32_t>(got) : 0;
    }
    bool Seek(uint64_t frame) override { return sf_seek(m_File, static_cast<sf_count_t>(frame), SEEK_SET) >= 0; }

private:
    std::unique_ptr<ByteSource> m_Source;
    SF_VIRTUAL_IO m_IO{};
    SNDFILE* m_File = nullptr;
};

// libvorbisfile over a byte source.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* user)
{
    uint32_t got = 0;
    static_cast<ByteSource*>(user)->Read(buffer, static_cast<uint32_t>(size * count), &got);
    // fread's contract: the answer is in whole items, and the test keeps an item size of zero out
    // of the division.
    return size > 0 ? got / size : 0;
}
int VorbisSeek(void* user, ogg_int64_t offset, int whence)
{
    // Like fseek it reports 0 or -1, so the position SndfileSeek returns is reduced to success or
    // failure.
    return SndfileSeek(static_cast<sf_count_t>(offset), whence, user) < 0 ? -1 : 0;
}
long VorbisTell(void* user) { return static_cast<long>(static_cast<ByteSource*>(user)->Tell()); }

// Vorbis packs its header fields least significant bit first.
class VorbisBitReader
{
public:
    // The bytes are not copied and must outlive the reader.
    VorbisBitReader(const uint8_t* data, size_t size) : m_Data(data), m_Bits(static_cast<uint64_t>(size) * 8) {}
    bool Read(int count, uint32_t& value)
    {
        // The position never passes the end, so the subtraction cannot wrap. A refused read leaves
        // both the position and the value untouched.
        if (static_cast<uint64_t>(count) > m_Bits - m_Position)
            return false;
        value = 0;
        // The first bit read becomes bit 0 of the value, and a field may cross bytes. From bit 4
        // of the bytes F0 01, eight bits give four ones from the first byte and a one from the
        // second: 0x1F.
        for (int i = 0; i < count; ++i, ++m_Position)
            value |= static_cast<uint32_t>((m_Data[m_Position >> 3] >> (m_Position & 7)) & 1u) << i;
        return true;
    }
    bool Skip(uint64_t count)
    {
        // Moves in one step, however large the count, because the skipped values themselves are
        // not needed.
        if (count > m_Bits - m_Position)
            return false;
        m_Position += count;
        return true;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Bits;
    uint64_t m_Position = 0;
};

// The number of bits needed to write the value: 0 gives 0, 1 gives 1, 7 gives 3 and 8 gives 4.
int VorbisIlog(uint32_t value)
{
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The greatest r with r to the power of dimensions not above entries (dimensions at least 1).
uint64_t VorbisLookup1Values(uint32_t entries, uint32_t dimensions)
{
    // Stops as soon as the power passes entries. Before each multiplication neither factor is
    // above entries, so the product of two 32-bit values fits the 64-bit variable.
    const auto fits = [entries, dimensions](uint64_t r) {
        uint64_t power = 1;
        for (uint32_t i = 0; i < dimensions; ++i)
        {
            power *= r;
            if (power > entries)
                return false;
        }
        return true;
    };
    if (entries == 0)
        return 0;
    uint64_t low = 1, high = static_cast<uint64_t>(entries) + 1; // fits(low) and not fits(high)
    // Halves the gap until the bounds are neighbours. For 10 entries and 2 dimensions: 6 fails
    // (36), 3 fits (9), 4 fails (16), so the answer is 3.
    while (high - low > 1)
    {
        const uint64_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

// Walks the codebooks at the start of a setup header as libvorbis reads them. False when the header
// is damaged or a codebook has no dimensions: libvorbis divides by that count while it decodes.
bool VorbisCodebooksUsable(const std::vector<uint8_t>& setup)
{
    // Seven bytes of packet type and signature, plus at least the byte that holds the codebook
    // count.
    if (setup.size() < 8 || setup[0] != 5 || std::memcmp(setup.data() + 1, "vorbis", 6) != 0)
        return false;
    VorbisBitReader bits(setup.data() + 7, setup.size() - 7);
    uint32_t count = 0;
    if (!bits.Read(8, count))
        return false;
    // The field stores the count less one, hence the inclusive bound: a stored 0 still means one
    // book.
    for (uint32_t book = 0; book <= count; ++book)
    {
        uint32_t sync = 0, dimensions = 0, entries = 0, ordered = 0;
        // The books follow one another without padding or a stored size, so each must be walked to
        // its last bit to find the next. A walk that goes wrong usually shows here, as a sync
        // value that does not match.
        if (!bits.Read(24, sync) || sync != 0x564342 || !bits.Read(16, dimensions) || !bits.Read(24, entries) || !bits.Read(1, ordered))
            return false;
        if (dimensions == 0)
            return false;
        if (ordered == 0)
        {
            uint32_t sparse = 0;
            if (!bits.Read(1, sparse))
                return false;
            // Each turn takes at least one bit, so a huge entry count in a short packet ends in a
            // failed read, not in a long loop. In a sparse book an unused entry is its flag alone,
            // with no length after it.
            for (uint32_t entry = 0; entry < entries; ++entry)
            {
                uint32_t used = 1, length = 0;
                if ((sparse != 0 && !bits.Read(1, used)) || (used != 0 && !bits.Read(5, length)))
                    return false;
            }
        }
        else
        {
            uint32_t length = 0;
            if (!bits.Read(5, length))
                return false;
            // Ordered books store how many entries share each successive length, in a field just
            // wide enough for the entries left. With 8 left it takes 4 bits; if it says 5, the
            // next takes 2 bits for the remaining 3. A zero makes no progress but still uses up
            // bits, so the loop ends.
            for (uint32_t entry = 0; entry < entries;)
            {
                uint32_t number = 0;
                if (!bits.Read(VorbisIlog(entries - entry), number) || number > entries - entry)
                    return false;
                entry += number;
            }
        }
        uint32_t lookup = 0;
        if (!bits.Read(4, lookup) || lookup > 2)
            return false;
        // Type 0 has no value table, so the next book starts right here.
        if (lookup == 0)
            continue;
        uint32_t minimum = 0, delta = 0, valueBits = 0, sequence = 0;
        if (!bits.Read(32, minimum) || !bits.Read(32, delta) || !bits.Read(4, valueBits) || !bits.Read(1, sequence))
            return false;
        // Type 1 shares one short list between the dimensions, type 2 stores a value per entry and
        // dimension. With 81 entries and 4 dimensions that is 3 values against 324. A 24-bit count
        // times a 16-bit one can exceed 32 bits, hence the cast.
        const uint64_t values = lookup == 1 ? VorbisLookup1Values(entries, dimensions) : static_cast<uint64_t>(entries) * dimensions;
        // The width is stored less one: a stored 3 means 4 bits per value, so those 3 values take
        // 12 bits.
        if (!bits.Skip(values * (valueBits + 1)))
            return false;
    }
    // The codebooks are all that is examined; the rest of the setup header is left to libvorbis.
    return true;
}

// The setup header (third header packet) of the first Vorbis stream that begins in
// [start, start + length) of the source; false when there is none.
bool VorbisReadSetupHeader(ByteSource& source, uint64_t start, uint64_t length, std::vector<uint8_t>& setup)
{
    if (source.Seek(static_cast<uint32_t>(start)) != kOK)
        return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    // The stream state stays uninitialised until a Vorbis page turns up; this tells the cleanup
    // whether there is something to clear.
    bool streamStarted = false;
    bool found = false;
    int packets = 0;
    uint64_t read = 0;
    while (!found && read < length)
    {
        // Clipped so the search does not read past its range: a length of 5000 is read as 4096
        // bytes and then 904.
        const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(length - read, 4096));
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(wanted));
        if (buffer == nullptr)
            break;
        uint32_t got = 0;
        source.Read(buffer, wanted, &got);
        // The end of the source and data that has not arrived both stop the search, with found
        // still false.
        if (got == 0)
            break;
        ogg_sync_wrote(&sync, static_cast<long>(got));
        read += got;
        ogg_page page;
        // Pages come out one at a time once complete; anything but 1 goes back for more bytes.
        while (!found && ogg_sync_pageout(&sync, &page) == 1)
        {
            if (!streamStarted)
            {
                // The Vorbis stream is the one whose first page opens with the identification header.
                if (ogg_page_bos(&page) == 0 || page.body_len < 7 || page.body[0] != 1 || std::memcmp(page.body + 1, "vorbis", 6) != 0)
                    continue;
                // The serial number ties the state to this one logical stream, so pages of streams
                // multiplexed with it are refused below.
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                streamStarted = true;
            }
            if (ogg_stream_pagein(&stream, &page) != 0)
                continue; // another stream's page
            ogg_packet packet;
            // Identification, comment and setup come in that order. The counter lives outside the
            // page loop because the headers may be spread over several pages, and a packet is
            // handed out only once it is whole.
            while (!found && ogg_stream_packetout(&stream, &packet) == 1)
                if (++packets == 3)
                {
                    // Copied because the packet's memory belongs to the stream state, which is
                    // cleared before returning.
                    setup.assign(packet.packet, packet.packet + packet.bytes);
                    found = true;
                }
        }
    }
    // The loops above leave by break, not by return, so what was set up is released on each way
    // out.
    if (streamStarted)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return found;
}

class VorbisDecoder : public Decoder
{
public:
    ~VorbisDecoder() override
    {
        // Runs before the source is destroyed. No close callback was given, so vorbisfile leaves
        // the source to this object.
        if (m_Open)
            ov_clear(&m_File);
    }
    Result Open(std::unique_ptr<ByteSource> source)
    {
        m_Source = std::move(source);
        // libvorbis takes a codebook without dimensions and divides by zero when it decodes with it:
        // every stream's setup header is checked before anything is decoded.
        std::vector<uint8_t> setup;
        // The header search leaves the source somewhere past the headers, and vorbisfile has to
        // start at the first byte.
        if (!VorbisReadSetupHeader(*m_Source, 0, m_Source->Size(), setup) || !VorbisCodebooksUsable(setup) || m_Source->Seek(0) != kOK)
            return kErrFormat;
        const ov_callbacks callbacks{&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
        if (ov_open_callbacks(m_Source.get(), &m_File, nullptr, 0, callbacks) != 0)
            return kErrFormat;
        // Set before the remaining checks, so a refusal further down still has the file cleared by
        // the destructor.
        m_Open = true;
        if (!LaterStreamsUsable())
            return kErrFormat;
        const vorbis_info* info = ov_info(&m_File, -1);
        if (info == nullptr || info->channels <= 0)
            return kErrFormat;
        channels = info->channels;
        sampleRate = static_cast<int32_t>(info->rate);
        const ogg_int64_t total = ov_pcm_total(&m_File, -1);
        // A negative total is an error code and becomes a length of 0.
        lengthFrames = total > 0 ? static_cast<uint64_t>(total) : 0;
        type = kSoundTypeOggVorbis;
        return kOK;
    }
    uint32_t Read(float* out, uint32_t frames, bool& notReady) override
    {
        notReady = false;
        uint32_t written = 0;
        while (written < frames)
        {
            float** planes = nullptr;
            int section = 0;
            // One call hands out what is decoded already, often fewer frames than asked for, hence
            // the loop. The planes belong to vorbisfile and are copied before the next call.
            const long got = ov_read_float(&m_File, &planes, static_cast<int>(frames - written), &section);
            // 0 is the end and a negative value an error; either way the frames gathered so far
            // are returned.
            if (got <= 0)
                break;
            // Turns one plane per channel into interleaved samples. With 100 frames written, frame
            // 2 of channel 1 in stereo lands at (100 + 2) × 2 + 1 = 205.
            for (long frame = 0; frame < got; ++frame)
                for (int32_t channel = 0; channel < channels; ++channel)
                    out[(static_cast<size_t>(written) + static_cast<size_t>(frame)) * static_cast<size_t>(channels) + static_cast<size_t>(channel)] =
                        planes[channel][frame];
            written += static_cast<uint32_t>(got);
        }
        return written;
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) == 0; }

private:
    // A chained file starts a new stream with headers of its own at each link; vorbisfile knows where
    // they lie once it has opened the file. The source is put back where vorbisfile left it.
    bool LaterStreamsUsable()
    {
        const long links = ov_streams(&m_File);
        // A file with a single link was checked in full by Open before vorbisfile saw it.
        if (links <= 1 || m_File.offsets == nullptr || m_File.dataoffsets == nullptr)
            return true;
        const uint32_t resume = m_Source->Tell();
        bool usable = true;
        for (long link = 1; usable && link < links; ++link)
        {
            // A link's headers lie between its first byte and the start of its audio data, so that
            // range is enough for the search.
            const ogg_int64_t start = m_File.offsets[link];
            const ogg_int64_t end = m_File.dataoffsets[link];
            std::vector<uint8_t> setup;
            // The order of the bounds is tested first, as their difference is then passed on as an
            // unsigned length.
            usable = start >= 0 && end > start && VorbisReadSetupHeader(*m_Source, static_cast<uint64_t>(start), static_cast<uint64_t>(end - start), setup) &&
                     VorbisCodebooksUsable(setup);
        }
        m_Source->Seek(resume);
        return usable;
    }

    std::unique_ptr<ByteSource> m_Source;
    OggVorbis_File m_File{};
    bool m_Open = false;
};

// The Xing and Info tag stores its numbers most significant byte first, unlike the formats
// ReadLE32 serves.
uint32_t MpegReadBE32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
           static_cast<uint32_t>(p[3]);
}

// Whether the Xing or Info tag of the first layer III frame (after an ID3v2 tag and whatever junk the
// decoder would skip) declares more frames than the source has bytes. libmpg123 trusts the count for
// the stream's length, and a count near 2^31 or above sends its decoding into a loop that never ends;
// no true count comes near the byte count, since every frame takes more than one byte.
bool MpegDeclaresImpossibleLength(ByteSource& source)
{
    uint8_t head[10] = {};
    uint32_t got = 0;
    uint32_t start = 0;
    source.Seek(0);
    source.Read(head, sizeof(head), &got);
    if (got == sizeof(head) && std::memcmp(head, "ID3", 3) == 0)
    {
        // The ID3v2 size has seven bits in each byte and leaves out the ten-byte header. Size
        // bytes 00 00 02 01 mean 2 × 128 + 1 = 257, so the audio starts at 267.
        start = 10 + ((static_cast<uint32_t>(head[6] & 0x7F) << 21) | (static_cast<uint32_t>(head[7] & 0x7F) << 14) |
                      (static_cast<uint32_t>(head[8] & 0x7F) << 7) | static_cast<uint32_t>(head[9] & 0x7F));
        if ((head[5] & 0x10) != 0)
            start += 10; // a footer
    }
    // A header may be found at any of the first 4096 positions. The extra 64 bytes leave room for
    // its tag fields, which end at most 4 + 2 + 32 + 12 = 50 bytes after it.
    std::vector<uint8_t> window(4096 + 64);
    got = 0;
    // A source of unknown size says nothing either way.
    if (source.Size() == 0 || start >= source.Size() || source.Seek(start) != kOK)
    {
        source.Seek(0);
        return false;
    }
    source.Read(window.data(), static_cast<uint32_t>(window.size()), &got);
    // The source is rewound before each way out, because the decoder is fed from its current
    // position.
    source.Seek(0);
    window.resize(got);
    for (size_t at = 0; at + 4 <= window.size() && at < 4096; ++at)
    {
        const uint8_t* frame = window.data() + at;
        // A frame header starts with eleven set bits: a full byte and the top three bits of the
        // next.
        if (frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0)
            continue;
        const int version = (frame[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 none
        const int layer = (frame[1] >> 1) & 3;   // 1 layer III
        const int bitrate = frame[2] >> 4;
        const int rate = (frame[2] >> 2) & 3;
        // These field values are reserved, so the bytes only look like a header and the search
        // moves on by one.
        if (version == 1 || layer == 0 || bitrate == 15 || rate == 3)
            continue;
        // The first frame header the decoder takes: only a layer III frame carries the tag.
        if (layer != 1)
            return false;
        const bool mono = (frame[3] >> 6) == 3;
        // The tag follows the four header bytes, a two-byte checksum when the protection bit is
        // clear, and the side information, whose size depends on version and channels. MPEG-1
        // stereo without a checksum gives 4 + 32 = 36; MPEG-2 mono with one gives 4 + 2 + 9 = 15.
        const size_t tag = 4 + ((frame[1] & 1) == 0 ? 2 : 0) + (version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17));
        if (at + tag + 12 > window.size())
            return false;
        if (std::memcmp(frame + tag, "Xing", 4) != 0 && std::memcmp(frame + tag, "Info", 4) != 0)
            return false;
        // Bit 0 of the flags says that a frame count follows. A count of 1000000 in a source of
        // 400000 bytes is impossible; without the flag the field is not read as a count.
        return (MpegReadBE32(frame + tag + 4) & 1) != 0 && MpegReadBE32(frame + tag + 8) > source.Size();
    }
    return false;
}

// MPEG audio through libmpg123's feed interface: bytes go in as the source yields them, so a stream
// whose data has not arrived yet only waits.
class MpegDecoder : public Decoder
{
public:
    ~MpegDecoder() override
    {
        if (m_Handle != nullptr)
        {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }
    Result Open(std::unique_ptr<ByteSource> source, int32_t)
    {
        // A static local, so the library is initialised once per process, even when two threads
        // open their first MPEG sound together.
        static const bool s_Initialised = mpg123_init() == MPG123_OK;
        if (!s_Initialised)
            return kErrInternal;
        m_Source = std::move(source);
        int error = 0;
        m_Handle = mpg123_new(nullptr, &error);
        if (m_Handle == nullptr)
            return kErrMemory;
        // A tag that cannot be true is not taken for the stream's length: the frames there are decoded.
        m_Flags = MPG123_QUIET | (MpegDeclaresImpossibleLength(*m_Source) ? MPG123_IGNORE_STREAMLENGTH : 0);
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, m_Flags, 0.0);
        // Clears the accepted formats, after which float is allowed at each rate the library
        // knows. The output then keeps the file's own rate, and Read can decode straight into the
        // caller's buffer.
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_open_feed(m_Handle) != MPG123_OK)
            return kErrFormat;
        // Decode until the format is known.
        long rate = 0;
        int channelCount = 0;
        int encoding = 0;
        // Alternates between asking for the format and feeding. The bound ends the search in data
        // that goes on without yielding a format.
        for (int attempt = 0; attempt < 4096; ++attempt)
        {
            size_t done = 0;
            unsigned char probe[1];
            // With no room for output the decoder parses up to the first frame without handing out
            // samples, so none are lost to the probe.
            const int result = mpg123_read(m_Handle, probe, 0, &done);
            if (result == MPG123_NEW_FORMAT)
            {
                mpg123_getformat(m_Handle, &rate, &channelCount, &encoding);
                break;
            }
            if (result == MPG123_NEED_MORE)
            {
                if (!Feed())
                    return kErrFormat;
                continue;
            }
            if (result != MPG123_OK)
                return kErrFormat;
        }
        // Both are still 0 when the attempts ran out before a format was announced.
        if (rate <= 0 || channelCount <= 0)
            return kErrFormat;
        channels = channelCount;
        sampleRate = static_cast<int32_t>(rate);
        type = kSoundTypeMPEG;
        // The length: every byte scanned once (fed to a second decoder), as a feed cannot seek back.
        lengthFrames = CountFrames();
        return kOK;
    }
    uint32_t Read(float* out, uint32_t frames, bool& notReady) override
    {
        notReady = false;
        uint32_t written = 0;
        while (written < frames)
        {
            size_t done = 0;
            const int result = mpg123_read(m_Handle, reinterpret_cast<unsigned char*>(out + static_cast<size_t>(written) * static_cast<size_t>(channels)),
                                           static_cast<size_t>(frames - written) * static_cast<size_t>(channels) * sizeof(float), &done);
            // Added up before the result is looked at, as a call that needs more input may still
            // have delivered samples. In stereo a frame is 8 bytes, so 4096 bytes make 512 frames.
            written += static_cast<uint32_t>(done / (sizeof(float) * static_cast<size_t>(channels)));
            if (result == MPG123_NEED_MORE)
            {
                if (!Feed())
                {
                    // Frames already decoded are returned first as a plain short read. The caller
                    // hears of the wait only when there was nothing to give, which sets it apart
                    // from the end.
                    notReady = m_NotReady && written == 0;
                    break;
                }
                continue;
            }
            // An announcement, not an end: the next call goes on with the samples.
            if (result == MPG123_NEW_FORMAT)
                continue;
            if (result != MPG123_OK)
                break;
        }
        return written;
    }
    bool Seek(uint64_t frame) override
    {
        // Start over and decode up to the frame.
        mpg123_close(m_Handle);
        if (mpg123_open_feed(m_Handle) != MPG123_OK)
            return false;
        // The reopened feed is empty, so it must get the bytes from the very start again.
        m_Source->Seek(0);
        std::vector<float> skip(4096 * static_cast<size_t>(channels));
        uint64_t skipped = 0;
        bool notReady = false;
        while (skipped < frame)
        {
            // Decodes into scratch space and throws the result away. A seek to frame 10000 takes
            // rounds of 4096, 4096 and 1808, so its cost grows with the distance from the start.
            const uint32_t got = Read(skip.data(), static_cast<uint32_t>(std::min<uint64_t>(frame - skipped, 4096)), notReady);
            // The frame lies past the end or its data has not arrived. The decoder then stands
            // wherever it got to, not where it was before the seek.
            if (got == 0)
                return false;
            skipped += got;
        }
        return true;
    }

private:
    bool Feed()
    {
        unsigned char chunk[8192];
        uint32_t got = 0;
        const Result result = m_Source->Read(chunk, sizeof(chunk), &got);
        // Remembered so that Read can tell a source that is waiting from one that has ended; both
        // make this function return false.
        m_NotReady = result == kErrNotReady;
        if (got == 0)
            return false;
        mpg123_feed(m_Handle, chunk, got);
        return true;
    }
    uint64_t CountFrames()
    {
        // The main decoder has already been fed up to here. The position is put back at the end,
        // or its next chunk would repeat or miss bytes.
        const uint32_t resume = m_Source->Tell();
        mpg123_handle* counter = mpg123_new(nullptr, nullptr);
        uint64_t total = 0;
        if (counter != nullptr)
        {
            // The same flags as the main decoder, so a length tag found impossible is ignored here
            // too.
            mpg123_param(counter, MPG123_ADD_FLAGS, m_Flags, 0.0);
            mpg123_format_none(counter);
            mpg123_format(counter, sampleRate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
            mpg123_open_feed(counter);
            m_Source->Seek(0);
            std::vector<unsigned char> decoded(65536);
            unsigned char chunk[8192];
            while (true)
            {
                size_t done = 0;
                const int result = mpg123_read(counter, decoded.data(), decoded.size(), &done);
                // The samples are decoded only to be counted. A full buffer of 65536 bytes is 8192
                // stereo frames.
                total += done / (sizeof(float) * static_cast<size_t>(channels));
                if (result == MPG123_NEED_MORE)
                {
                    uint32_t got = 0;
                    m_Source->Read(chunk, sizeof(chunk), &got);
                    if (got == 0)
                        break;
                    mpg123_feed(counter, chunk, got);
                }
                else if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                    break;
            }
            mpg123_close(counter);
            mpg123_delete(counter);
        }
        m_Source->Seek(resume);
        return total;
    }

    std::unique_ptr<ByteSource> m_Source;
    mpg123_handle* m_Handle = nullptr;
    // Kept from Open so that CountFrames sets up its second decoder alike.
    long m_Flags = MPG123_QUIET;
    bool m_NotReady = false;
};

// Tracker modules through libxmp, rendered at the output rate as 16-bit stereo.
class TrackerDecoder : public Decoder
{
public:
    // Undoes the steps of Open in reverse, and only those it reached, since Open may stop after
    // any of them.
    ~TrackerDecoder() override
    {
        if (m_Context != nullptr)
        {
            if (m_Started)
                xmp_end_player(m_Context);
            if (m_Loaded)
                xmp_release_module(m_Context);
            xmp_free_context(m_Context);
        }
    }
    Result Open(std::unique_ptr<ByteSource> source, int32_t outputRate)
    {
        std::vector<uint8_t> bytes;
        // libxmp loads a module from one block, so the source is read whole and is not kept; a
        // source that is not ready passes its code on.
        const Result read = ReadAll(*source, bytes);
        if (read != kOK)
            return read;
        m_Context = xmp_create_context();
        if (m_Context == nullptr)
            return kErrMemory;
        if (xmp_load_module_from_memory(m_Context, bytes.data(), static_cast<long>(bytes.size())) != 0)
            return kErrFormat;
        m_Loaded = true;
        // Format 0 is libxmp's default of signed 16-bit stereo, which the fixed channel count and
        // the sample type in Read depend on.
        if (xmp_start_player(m_Context, outputRate, 0) != 0)
            return kErrFormat;
        m_Started = true;
        channels = 2;
        sampleRate = outputRate;
        xmp_frame_info info{};
        xmp_get_frame_info(m_Context, &info);
        // The total is in milliseconds: 90500 ms at 48000 Hz is 4344000 frames. Multiplying first,
        // in 64 bits, keeps the part below a second.
        lengthFrames = static_cast<uint64_t>(info.total_time) * static_cast<uint64_t>(outputRate) / 1000;
        xmp_module_info moduleInfo{};
        xmp_get_module_info(m_Context, &moduleInfo);
        const char* kind = moduleInfo.mod != nullptr ? moduleInfo.mod->type : "";
        // libxmp names the format in words, so the type is found by substring. Names that match
        // nothing here count as MOD.
        type = std::strstr(kind, "Impulse") != nullptr ? kSoundTypeIT
               : std::strstr(kind, "Scream Tracker 3") != nullptr ? kSoundTypeS3M
               : std::strstr(kind, "Fast Tracker") != nullptr || std::strstr(kind, "FastTracker") != nullptr ? kSoundTypeXM
               : kSoundTypeMOD;
        return kOK;
    }
    uint32_t Read(float* out, uint32_t frames, bool& notReady) override
    {
        notReady = false;
        std::vector<int16_t> rendered(static_cast<size_t>(frames) * 2);
        // The last argument ends playback after the first pass through the module. A last block
        // that is partly filled is padded with silence, so it still counts as full frames.
        if (xmp_play_buffer(m_Context, rendered.data(), static_cast<int>(rendered.size() * sizeof(int16_t)), 1) != 0)
            return 0;
        for (size_t i = 0; i < rendered.size(); ++i)
            out[i] = static_cast<float>(rendered[i]) / 32768.0f;
        return frames;
    }
    bool Seek(uint64_t frame) override
    {
        // libxmp seeks by milliseconds, so the frame is rounded down to one: frame 96000 at 48000
        // Hz becomes 2000.
        return xmp_seek_time(m_Context, static_cast<int>(frame * 1000 / static_cast<uint64_t>(sampleRate))) >= 0;
    }

private:
    xmp_context m_Context = nullptr;
    bool m_Loaded = false;
    bool m_Started = false;
};

// Raw PCM of the channel count, rate and sample format the creation info gives.
class RawDecoder : public Decoder
{
public:
    Result Open(std::unique_ptr<ByteSource> source, const CreateSoundExInfo* exinfo)
    {
        // Raw data has no header to ask, so the caller must supply these. A positive channel count
        // also keeps the frame size, a divisor below, above zero.
        if (exinfo == nullptr || exinfo->numchannels <= 0 || exinfo->defaultfrequency <= 0)
            return kErrInvalidParam;
        m_Source = std::move(source);
        channels = exinfo->numchannels;
        sampleRate = exinfo->defaultfrequency;
        format = exinfo->format == kSoundFormatNone ? kSoundFormatPCM16 : exinfo->format;
        bits = format == kSoundFormatPCM8 ? 8 : format == kSoundFormatPCM24 ? 24 : format == kSoundFormatPCM16 ? 16 : 32;
        // Stereo 24-bit data takes 2 × 3 = 6 bytes per frame. A source of 1000 bytes then holds
        // 166 frames, and the 4 bytes left over are not counted.
        m_FrameBytes = static_cast<uint32_t>(channels) * static_cast<uint32_t>(bits / 8);
        lengthFrames = m_Source->Size() / m_FrameBytes;
        type = kSoundTypeRaw;
        return kOK;
    }
    uint32_t Read(float* out, uint32_t frames, bool& notReady) override
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(frames) * m_FrameBytes);
        uint32_t got = 0;
        notReady = m_Source->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &got) == kErrNotReady && got == 0;
        const uint32_t whole = got / m_FrameBytes;
        const size_t samples = static_cast<size_t>(whole) * static_cast<size_t>(channels);
        const uint8_t* p = bytes.data();
        for (size_t i = 0; i < samples; ++i)
        {
            switch (format)
            {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.99.
            case kSoundFormatPCM8: out[i] = (static_cast<float>(p[i]) - 128.0f) / 128.0f; break;
            case kSoundFormatPCM24:
            {
                // The three bytes go into the top of the word, and the shift back down spreads the
                // sign. FF FF FF becomes FFFFFF00 and then -1.
                const int32_t value = static_cast<int32_t>((static_cast<uint32_t>(p[i * 3]) << 8) | (static_cast<uint32_t>(p[i * 3 + 1]) << 16) |
                                                           (static_cast<uint32_t>(p[i * 3 + 2]) << 24)) >> 8;
                out[i] = static_cast<float>(value) / 8388608.0f;
                break;
            }
            case kSoundFormatPCM32: out[i] = static_cast<float>(static_cast<int32_t>(ReadLE32(p + i * 4))) / 2147483648.0f; break;
            case kSoundFormatPCMFloat:
            {
                const uint32_t word = ReadLE32(p + i * 4);
                // Copies the bits as they are; a conversion would turn the pattern into a number,
                // and a pointer cast could break alignment and aliasing rules.
                std::memcpy(&out[i], &word, sizeof(float));
                break;
            }
            default: out[i] = static_cast<float>(ReadLE16(p + i * 2)) / 32768.0f; break;
            }
        }
        return whole;
    }
    bool Seek(uint64_t frame) override { return m_Source->Seek(static_cast<uint32_t>(frame * m_FrameBytes)) == kOK; }

private:
    std::unique_ptr<ByteSource> m_Source;
    uint32_t m_FrameBytes = 2;
};

// Eight characters without a terminator: compare it by size with memcmp, not as a string.
constexpr char kBankMagic[8] = {'Q', 'S', 'N', 'D', 'B', 'A', 'N', 'K'};
} // namespace

Result OpenFileSource(const char* name, const FileCallbacks& callbacks, uint32_t offset, uint32_t length,
                      std::unique_ptr<ByteSource>& source)
{
    // The callbacks are used only as a full set; if one is missing, the name is opened as a path
    // on disk.
    if (callbacks.open != nullptr && callbacks.read != nullptr && callbacks.seek != nullptr && callbacks.close != nullptr)
    {
        uint32_t fileSize = 0;
        void* handle = nullptr;
        void* userData = nullptr;
        const Result result = callbacks.open(name, 0, &fileSize, &handle, &userData);
        if (result != kOK)
            return result;
        if (offset > fileSize)
        {
            // Until a source takes the handle over, closing it falls to this function.
            callbacks.close(handle, userData);
            return kErrFileCouldNotSeek;
        }
        const uint32_t available = fileSize - offset;
        // Length 0 means the rest of the file, and a longer request is cut. With 1000 bytes,
        // offset 200 and length 900, the window is 800 bytes.
        source = std::make_unique<CallbackFileSource>(callbacks, handle, userData, offset,
                                                      length == 0 ? available : std::min(length, available));
        return kOK;
    }
    // Opened as the engine opens its files: a pipe or a device in a sound file's place neither blocks
    // nor streams without end. Only nothing at the path is a file not found; what is there and cannot be
    // opened (another kind of file, a file without read permission) is a bad file.
    std::string reason;
    int error = 0;
    const int fd = OpenFileDescriptor(name, O_RDONLY, false, reason, &error);
    if (fd < 0)
        return error == ENOENT || error == ENOTDIR ? kErrFileNotFound : kErrFileBad;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr)
    {
        // A failed fdopen leaves the descriptor with the caller. Once it succeeds, fclose closes
        // both, so the paths below must not close fd as well.
        close(fd);
        return kErrFileBad;
    }
    if (std::fseek(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return kErrFileBad;
    }
    const long size = std::ftell(file);
    // The sign is tested first, since ftell's -1 would become a huge size when cast.
    if (size < 0 || static_cast<uint64_t>(size) < offset)
    {
        std::fclose(file);
        return kErrFileCouldNotSeek;
    }
    const uint32_t available = static_cast<uint32_t>(size) - offset;
    source = std::make_unique<StdioFileSource>(file, offset, length == 0 ? available : std::min(length, available));
    return kOK;
}

std::unique_ptr<ByteSource> MakeMemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    return std::make_unique<MemorySource>(std::move(bytes));
}

Result ReadAll(ByteSource& source, std::vector<uint8_t>& bytes)
{
    // Sized by what the source declares, then cut to what it delivered.
    bytes.resize(source.Size());
    source.Seek(0);
    uint32_t total = 0;
    while (total < bytes.size())
    {
        uint32_t got = 0;
        const Result result = source.Read(bytes.data() + total, static_cast<uint32_t>(bytes.size()) - total, &got);
        // Counted before the result is judged, because a short read brings its last bytes along
        // with kErrFileEOF. The loop ends when a read brings nothing.
        total += got;
        if (result == kErrNotReady)
            return kErrNotReady;
        if (got == 0)
            break;
    }
    bytes.resize(total);
    // Leaves the source at its start, so after IsTrackerModule has looked through it a decoder can
    // still read it whole.
    source.Seek(0);
    return kOK;
}

// Each test checks the count first, so a short or empty prefix falls through without being read
// past its end.
SoundType DetectSoundType(const uint8_t* bytes, size_t count)
{
    if (count >= sizeof(kBankMagic) && std::memcmp(bytes, kBankMagic, sizeof(kBankMagic)) == 0)
        return kSoundTypeBank;
    if (count >= 12 && (std::memcmp(bytes, "RIFF", 4) == 0 || std::memcmp(bytes, "RIFX", 4) == 0) && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return kSoundTypeWAV;
    // AIFF and FLAC are given the WAV type because CreateDecoder sends that type to libsndfile,
    // which reads them as well.
    if (count >= 4 && (std::memcmp(bytes, "FORM", 4) == 0 || std::memcmp(bytes, "fLaC", 4) == 0))
        return kSoundTypeWAV;
    if (count >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    if (count >= 3 && std::memcmp(bytes, "ID3", 3) == 0)
        return kSoundTypeMPEG;
    // The layer bits must not be zero. FF FB passes as layer III, while FF F1, the start of an AAC
    // stream in ADTS form, does not.
    if (count >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0)
        return kSoundTypeMPEG;
    if (count >= 17 && std::memcmp(bytes, "Extended Module: ", 17) == 0)
        return kSoundTypeXM;
    if (count >= 4 && std::memcmp(bytes, "IMPM", 4) == 0)
        return kSoundTypeIT;
    // Modules without one of the marks above end up here too; IsTrackerModule puts that question
    // to libxmp.
    return kSoundTypeUnknown;
}

// Reads the entire source into memory to answer, so it costs far more than DetectSoundType does on
// a few leading bytes.
bool IsTrackerModule(ByteSource& source)
{
    std::vector<uint8_t> bytes;
    if (ReadAll(source, bytes) != kOK || bytes.empty())
        return false;
    xmp_test_info info{};
    return xmp_test_module_from_memory(bytes.data(), static_cast<long>(bytes.size()), &info) == 0;
}

bool ParseBank(const uint8_t* bytes, size_t count, std::vector<BankEntry>& entries)
{
    entries.clear();
    // The fixed part is 16 bytes: the magic, a version that must be 1 and the number of subsounds.
    // The table follows with 8 bytes per entry.
    if (count < 16 || std::memcmp(bytes, kBankMagic, sizeof(kBankMagic)) != 0 || ReadLE32(bytes + 8) != 1)
        return false;
    // Compared below by dividing the space there is, since multiplying a huge count could
    // overflow. A 40-byte bank has room for (40 - 16) / 8 = 3 entries.
    const uint32_t subsounds = ReadLE32(bytes + 12);
    // Every count and range is checked against the bytes there are before any is used.
    if (subsounds > (count - 16) / 8)
        return false;
    // Subsounds lie after the table: an entry over the header or the table would hold the bank
    // itself, and opening it would open the bank again.
    const size_t tableEnd = 16 + static_cast<size_t>(subsounds) * 8;
    for (uint32_t i = 0; i < subsounds; ++i)
    {
        BankEntry entry{ReadLE32(bytes + 16 + i * 8), ReadLE32(bytes + 20 + i * 8)};
        // The offset is held against the count before it is subtracted from it, and the length
        // against the remainder, so no sum can wrap. One bad entry refuses the whole bank, though
        // entries before it stay in the list.
        if (entry.offset < tableEnd || entry.offset > count || entry.length > count - entry.offset || entry.length == 0)
            return false;
        entries.push_back(entry);
    }
    return true;
}

// The source is moved into the decoder, so it is used up even when opening fails; to try another
// type, the caller needs a new source.
Result CreateDecoder(SoundType type, std::unique_ptr<ByteSource> source, const CreateSoundExInfo* exinfo, int32_t outputRate,
                     std::unique_ptr<Decoder>& decoder)
{
    decoder.reset();
    Result result = kErrFormat;
    switch (type)
    {
    case kSoundTypeWAV:
    {
        auto made = std::make_unique<SndfileDecoder>();
        result = made->Open(std::move(source));
        decoder = std::move(made);
        break;
    }
    case kSoundTypeOggVorbis:
    {
        auto made = std::make_unique<VorbisDecoder>();
        result = made->Open(std::move(source));
        decoder = std::move(made);
        break;
    }
    case kSoundTypeMPEG:
    {
        auto made = std::make_unique<MpegDecoder>();
        result = made->Open(std::move(source), outputRate);
        decoder = std::move(made);
        break;
    }
    // The four tracker types share one decoder, which finds out the actual format itself, so a
    // wrong guess among them does no harm.
    case kSoundTypeIT:
    case kSoundTypeMOD:
    case kSoundTypeS3M:
    case kSoundTypeXM:
    {
        auto made = std::make_unique<TrackerDecoder>();
        result = made->Open(std::move(source), outputRate);
        decoder = std::move(made);
        break;
    }
    case kSoundTypeRaw:
    {
        auto made = std::make_unique<RawDecoder>();
        result = made->Open(std::move(source), exinfo);
        decoder = std::move(made);
        break;
    }
    // Banks, user sounds and unknown types have no decoder and keep kErrFormat.
    default: break;
    }
    // The channel count is known only after opening. The result is tested first because the
    // decoder is null for a type without one.
    if (result == kOK && decoder->channels > kMaxSoundChannels)
        result = kErrTooManyChannels;
    // A decoder that failed to open is dropped, so the caller gets either kOK with a usable
    // decoder or an error with null.
    if (result != kOK)
        decoder.reset();
    return result;
}
} // namespace SoundKit::detail
