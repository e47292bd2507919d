#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GIKit/GeoCore.h"
#include "Tools/GIWriter/GIWriter.h"

// A stream over bytes in memory that marks every byte it hands out.
class GIMemoryStream : public Geo::IGeoStream
{
public:
    explicit GIMemoryStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)), m_Delivered(m_Bytes.size(), false) {}

    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* destination, size_t elementSize, size_t elementCount) override
    {
        if (elementSize == 0 || elementCount == 0)
            return 0;
        const uint64_t wanted = static_cast<uint64_t>(elementSize) * elementCount;
        const uint64_t available = m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0;
        const uint64_t taken = wanted < available ? wanted : available;
        std::memcpy(destination, m_Bytes.data() + m_Position, static_cast<size_t>(taken));
        for (uint64_t i = 0; i < taken; ++i)
            m_Delivered[static_cast<size_t>(m_Position + i)] = true;
        if (taken < wanted)
        {
            m_Ok = false;
            return static_cast<size_t>(taken / elementSize);
        }
        m_Position += taken;
        return elementCount;
    }
    int64_t GetPosition() const override { return static_cast<int64_t>(m_Position); }
    bool SetPosition(int64_t position) override
    {
        if (position < 0)
            return false;
        m_Position = static_cast<uint64_t>(position);
        return true;
    }
    bool IsByteSwapped() const override { return false; }
    bool IsOk() const override { return m_Ok; }

    uint64_t Size() const { return m_Bytes.size(); }
    bool WasDelivered(size_t offset) const { return offset < m_Delivered.size() && m_Delivered[offset]; }

private:
    std::vector<uint8_t> m_Bytes;
    std::vector<bool> m_Delivered;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

// The live blocks of the kit's built-in allocator (what a refused read must leave as it found).
int64_t GIKitLiveBlocks();

// A hash whose bytes are the given ones (the rest zero).
Hash128 MakeGIHashFromBytes(std::initializer_list<uint8_t> bytes);

// A system of two facing quads, 1 x 1 patch each, as the writer writes it.
GIWriter::GIWriterSystem MakeSmallWriterSystem(uint64_t seed);
// The writer's files of one system, keyed by extension ("iws", "vis", "rsc", "rnt", "ecm", "taw").
struct GISmallSystemFiles
{
    GIWriter::GIWriterSystem system;
    std::vector<GIWriter::GIWriterFile> files;
    const std::vector<uint8_t>& Bytes(const std::string& extension) const;
    std::vector<uint8_t>& Bytes(const std::string& extension);
};
GISmallSystemFiles MakeSmallSystemFiles(uint64_t seed);
// Writes the files under the folder; false when a file cannot be written.
bool WriteGIFiles(const std::string& folder, const std::vector<GIWriter::GIWriterFile>& files);
