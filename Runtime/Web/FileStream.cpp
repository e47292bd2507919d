/*
 * Keeps the list of unpacked files and the running CRC that the stream classes share.
 */
#include "Runtime/Web/FileStream.h"

#include <cstdio>

#include "Runtime/Core/Crc32.h"

void FileStream::AddFile(const std::string& name, uint64_t begin, uint64_t end)
{
    WebStreamFileEntry entry;
    entry.name = name;
    entry.begin = begin;
    entry.end = end;
    m_Files.push_back(std::move(entry));
}

// Bytes are skipped while no CRC is expected, so SetExpectedCrc has to come before the first of
// them; otherwise CheckCrc would compare an incomplete sum.
void FileStream::UpdateCrc(const uint8_t* bytes, size_t length)
{
    if (m_ExpectedCrc != 0 && length != 0)
        m_RunningCrc = Crc32Update(m_RunningCrc, bytes, length);
}

bool FileStream::CheckCrc()
{
    if (m_ExpectedCrc == 0)
        return true;
    const uint32_t computed = Crc32Finish(m_RunningCrc);
    if (computed == m_ExpectedCrc)
        return true;
    char text[160];
    std::snprintf(text, sizeof text, "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                  m_ExpectedCrc, computed);
    SetError(text);
    return false;
}
