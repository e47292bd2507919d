/*
 * Makes sound files as byte vectors in three ways: libsndfile encodes float samples through
 * callbacks onto a growing buffer, libogg takes an Ogg stream apart and pages it anew, and tracker
 * modules and banks are laid out byte by byte. Samples are interleaved, and the channel count
 * given to an encoder has to match the one they were generated with. Results can be nested, since
 * a bank takes finished files as its subsounds. Where libsndfile, the repaging or the disk fails,
 * std::runtime_error is thrown, so a test does not run on with a broken fixture.
 */
#include "SoundFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <ogg/ogg.h>
#include <sndfile.h>

#include "Tests/Support/ScriptedAudio.h"

namespace sound_fixtures
{
namespace
{
void PutLE16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}
void PutLE32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
    PutLE16(bytes, value & 0xFFFF);
    PutLE16(bytes, value >> 16);
}
// Tracker modules store their words high byte first, unlike the bank header: 256 becomes 01 00.
void PutBE16(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

// libsndfile writing into memory.
struct MemoryFile
{
    // The vector's size is the file's length; the position may lie beyond it after a seek.
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};
sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->position + offset : MemoryLength(user) + offset;
    // Clamped at the start only. In a file of 10 bytes, seeking 5 past the end gives 15, and a
    // write of 2 bytes there grows the file to 17 with zeros in the gap.
    file->position = std::max<sf_count_t>(target, 0);
    return file->position;
}
sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    // Past the end this would be negative, so it is held at 0 and the read reports that nothing
    // was left.
    const sf_count_t available = std::max<sf_count_t>(MemoryLength(user) - file->position, 0);
    const sf_count_t got = std::min(count, available);
    std::memcpy(buffer, file->bytes.data() + file->position, static_cast<size_t>(got));
    file->position += got;
    return got;
}
sf_count_t MemoryWrite(const void* buffer, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(file->position + count);
    // The file never shrinks: a write in the middle replaces bytes in place, which lets libsndfile
    // return to the header once it knows the sizes.
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<size_t>(count));
    file->position += count;
    return count;
}
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The single way from samples to an encoded file for the formats that libsndfile writes. The
// buffer is a local that the handle points to, so the handle is closed before the function
// returns.
std::vector<uint8_t> Encode(const std::vector<float>& samples, int32_t channels, int32_t rate, int format)
{
    MemoryFile file;
    SF_VIRTUAL_IO io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* handle = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    // With no handle to ask, sf_strerror(nullptr) gives the reason for the last failed open, for
    // example a format the library was built without.
    if (handle == nullptr)
        throw std::runtime_error(std::string("libsndfile cannot write the fixture: ") + sf_strerror(nullptr));
    // Takes a count of frames, so the number of samples is divided by the channels; a remainder
    // that fills no whole frame is dropped.
    sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    // Closing writes what the encoder still holds and completes the header. Bytes taken before
    // this would be an unfinished file.
    sf_close(handle);
    return file.bytes;
}
} // namespace

std::vector<float> Sine(float amplitude, float frequency, int32_t rate, uint32_t frames, int32_t channels)
{
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The phase is worked out afresh from the frame number, in double, so rounding errors do
        // not add up over a long tone. At 1000 Hz and a rate of 8000, frame 2 has a phase of pi /
        // 2 and holds the full amplitude.
        const double phase = 2.0 * 3.14159265358979323846 * frequency * static_cast<double>(i) / static_cast<double>(rate);
        const float value = amplitude * static_cast<float>(std::sin(phase));
        // Every channel gets the same value, so the result has frames * channels entries.
        for (int32_t c = 0; c < channels; ++c)
            samples.push_back(value);
    }
    return samples;
}

std::vector<float> Constant(float level, uint32_t frames, int32_t channels)
{
    return std::vector<float>(static_cast<size_t>(frames) * static_cast<size_t>(channels), level);
}

std::vector<uint8_t> Wav16(const std::vector<float>& samples, int32_t channels, int32_t rate) { return WaveFile16(samples, channels, rate); }

std::vector<uint8_t> OggVorbis(const std::vector<float>& samples, int32_t channels, int32_t rate)
{
    // Vorbis is lossy, as is MP3 below: decoded samples come close to the input but do not equal
    // it.
    return Encode(samples, channels, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}

std::vector<uint8_t> Mp3(const std::vector<float>& samples, int32_t channels, int32_t rate)
{
    return Encode(samples, channels, rate, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

// Carries the packets over into new pages under a serial number shifted by serialOffset; an offset
// of 0 keeps the number. On request it also zeroes the first codebook's dimension count, leaving a
// stream whose pages are valid and whose setup header is not.
std::vector<uint8_t> RepagedOggVorbis(const std::vector<uint8_t>& oggVorbis, int serialOffset, bool withoutCodebookDimensions)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(oggVorbis.size()));
    std::memcpy(buffer, oggVorbis.data(), oggVorbis.size());
    ogg_sync_wrote(&sync, static_cast<long>(oggVorbis.size()));
    ogg_stream_state in, out;
    bool started = false;
    int packetNumber = 0;
    std::vector<uint8_t> result;
    auto append = [&result](const ogg_page& page) {
        result.insert(result.end(), page.header, page.header + page.header_len);
        result.insert(result.end(), page.body, page.body + page.body_len);
    };
    ogg_page page;
    // The whole file was handed over at once, so a result of 0 means that it is used up rather
    // than that more data is to come.
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        // Both streams need a serial number to start with, and the first page is the earliest
        // place to learn it.
        if (!started)
        {
            ogg_stream_init(&in, ogg_page_serialno(&page));
            ogg_stream_init(&out, ogg_page_serialno(&page) + serialOffset);
            started = true;
        }
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1)
        {
            // The packet's memory belongs to the input stream, so the edit is made on a copy.
            std::vector<uint8_t> bytes(packet.packet, packet.packet + packet.bytes);
            // The setup header: type 5, "vorbis", the codebook count, then the first codebook's
            // 24-bit sync pattern and its 16-bit dimension count, all byte-aligned.
            if (packetNumber == 2 && withoutCodebookDimensions)
            {
                // Checked before anything is changed: byte 0 is the type, bytes 1 to 6 the name,
                // byte 7 the codebook count, 8 to 10 the sync pattern, which leaves 11 and 12 for
                // the dimensions.
                if (bytes.size() < 13 || bytes[0] != 5 || bytes[8] != 0x42 || bytes[9] != 0x43 || bytes[10] != 0x56)
                    throw std::runtime_error("the fixture's setup header is not as expected");
                bytes[11] = 0;
                bytes[12] = 0;
            }
            // Copying the packet keeps its granule position and its start and end flags; only the
            // data and its length are replaced. libogg copies the data on entry, so the local
            // vector may go afterwards.
            ogg_packet copy = packet;
            copy.packet = bytes.data();
            copy.bytes = static_cast<long>(bytes.size());
            ogg_stream_packetin(&out, &copy);
            // The identification header alone on the first page, the other two ending the second.
            ogg_page written;
            // A flush forces a page out, while pageout waits until one is full. Packet 1 therefore
            // normally stays pending until packet 2 arrives and shares its page, and the audio
            // begins on a fresh one.
            if (packetNumber == 0 || packetNumber == 2)
                while (ogg_stream_flush(&out, &written) != 0)
                    append(written);
            else
                while (ogg_stream_pageout(&out, &written) != 0)
                    append(written);
            ++packetNumber;
        }
    }
    // Audio too short to fill a page is still pending here and would be lost without the flush. If
    // no page was found, the streams were never initialised and must not be cleared.
    if (started)
    {
        ogg_page written;
        while (ogg_stream_flush(&out, &written) != 0)
            append(written);
        ogg_stream_clear(&in);
        ogg_stream_clear(&out);
    }
    ogg_sync_clear(&sync);
    return result;
}

std::vector<uint8_t> Flac(const std::vector<float>& samples, int32_t channels, int32_t rate)
{
    // FLAC is lossless, so the only change to the samples is the rounding to 16 bits.
    return Encode(samples, channels, rate, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
}

// The layout is fixed: 20 bytes of title, 31 headers of 30, then 134 bytes of song data make 1084;
// one pattern of 1024 and 512 bytes of sample follow, 2620 in all.
std::vector<uint8_t> TrackerModule()
{
    std::vector<uint8_t> bytes;
    // Fills a field of fixed width: shorter text is padded with zeros, longer text is cut off.
    auto text = [&bytes](const char* value, size_t width) {
        const size_t length = std::strlen(value);
        for (size_t i = 0; i < width; ++i)
            bytes.push_back(i < length ? static_cast<uint8_t>(value[i]) : 0);
    };
    text("fixture", 20);
    // 31 sample headers; sample 1 holds 256 words of a square wave looping over all of it.
    for (int sample = 0; sample < 31; ++sample)
    {
        text("", 22);
        // 256 words are the 512 bytes appended at the end; the two have to be changed together.
        PutBE16(bytes, sample == 0 ? 256 : 0); // length in words
        bytes.push_back(0);                      // finetune
        bytes.push_back(sample == 0 ? 64 : 0);   // volume
        PutBE16(bytes, 0);                       // loop start
        PutBE16(bytes, sample == 0 ? 256 : 1);   // loop length
    }
    bytes.push_back(1);   // song length
    bytes.push_back(127);
    // All 128 entries of the order table name pattern 0, which is why a single pattern is enough.
    for (int i = 0; i < 128; ++i)
        bytes.push_back(0);
    bytes.insert(bytes.end(), {'M', '.', 'K', '.'});
    // Pattern 0: row 0, channel 0 plays sample 1 at period 428; everything else is empty.
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < 4; ++channel)
        {
            // The period is the low 12 bits of the first two bytes, 0x1AC or 428. The high half of
            // the third byte is the low half of the sample number, here 1.
            if (row == 0 && channel == 0)
                bytes.insert(bytes.end(), {0x01, 0xAC, 0x10, 0x00});
            else
                bytes.insert(bytes.end(), {0, 0, 0, 0});
        }
    // Samples are signed bytes: 16 at +64, then 16 at -64, so a cycle takes 32 bytes and the
    // sample holds 16 whole cycles.
    for (int i = 0; i < 512; ++i)
        bytes.push_back(static_cast<uint8_t>(i % 32 < 16 ? 0x40 : 0xC0));
    return bytes;
}

// A silent module whose playing time has little to do with its size. A row lasts speed ticks of
// 2.5 / tempo seconds each, so 128 positions at speed 31 and tempo 32 take 128 * 64 * 31 * 2.5 /
// 32 = 19840 seconds, from 2108 bytes. Positions may go up to 128, the size of the order table.
std::vector<uint8_t> LongTrackerModule(int positions, int speed, int tempo)
{
    std::vector<uint8_t> bytes(20, 0);
    for (int sample = 0; sample < 31; ++sample)
    {
        bytes.insert(bytes.end(), 22, 0);
        PutBE16(bytes, 0);   // length in words
        bytes.push_back(0);  // finetune
        bytes.push_back(0);  // volume
        PutBE16(bytes, 0);   // loop start
        PutBE16(bytes, 1);   // loop length
    }
    bytes.push_back(static_cast<uint8_t>(positions));
    bytes.push_back(127);
    for (int i = 0; i < 128; ++i)
        bytes.push_back(0); // every position plays pattern 0
    bytes.insert(bytes.end(), {'M', '.', 'K', '.'});
    // Row 0 sets the speed (effect F below 32) on channel 0 and the tempo (F from 32) on channel 1.
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < 4; ++channel)
        {
            // The low half of the third byte is the effect and the fourth byte its value. Which of
            // the two settings is meant depends on the value alone, so speed has to stay below 32
            // and tempo between 32 and 255.
            if (row == 0 && channel < 2)
                bytes.insert(bytes.end(), {0, 0, 0x0F, static_cast<uint8_t>(channel == 0 ? speed : tempo)});
            else
                bytes.insert(bytes.end(), {0, 0, 0, 0});
        }
    return bytes;
}

std::vector<uint8_t> Bank(const std::vector<std::vector<uint8_t>>& subsounds)
{
    std::vector<uint8_t> bytes = {'Q', 'S', 'N', 'D', 'B', 'A', 'N', 'K'};
    PutLE32(bytes, 1);
    PutLE32(bytes, static_cast<uint32_t>(subsounds.size()));
    // Offsets count from the start of the bank: 16 bytes of header, then 8 for each table entry.
    // Two subsounds of 100 and 50 bytes start at 32 and 132.
    uint32_t offset = 16 + static_cast<uint32_t>(subsounds.size()) * 8;
    for (const std::vector<uint8_t>& subsound : subsounds)
    {
        PutLE32(bytes, offset);
        PutLE32(bytes, static_cast<uint32_t>(subsound.size()));
        offset += static_cast<uint32_t>(subsound.size());
    }
    // The data has to follow in the order of the table, without padding, since the offsets were
    // added up that way.
    for (const std::vector<uint8_t>& subsound : subsounds)
        bytes.insert(bytes.end(), subsound.begin(), subsound.end());
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both steps: if the file could not be opened, the stream has already failed
    // and the write does nothing. An existing file of that name is replaced.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
} // namespace sound_fixtures
