/*
 * Gives one opener a position and an access mode over reference-counted bytes that other openers
 * can share. The plain read and write go through their positioned forms, and both forms leave the
 * position just past the bytes moved. The mode is checked here, before a call reaches the data.
 * Once closed, the file has no data and reads, writes and seeks fail.
 */
#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/MemoryFileData.h"

MemoryFile::MemoryFile(MemoryFileData* data, int mode, MemoryLabel label) : m_Mode(mode), m_Label(label)
{
    if (data != nullptr)
    {
        data->AddReference();
        m_Data = data;
    }
    else
    {
        m_Data = NewThreadShared<MultiBlocksMemoryFileData>(label);
    }
}

MemoryFile::~MemoryFile() { Close(); }

bool MemoryFile::Close()
{
    // The null test lets the destructor run after an explicit Close without dropping the reference
    // twice.
    if (m_Data != nullptr)
        m_Data->DropReference();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    if (m_Data == nullptr || (m_Mode != kFileRead && m_Mode != kFileReadWrite))
        return false;
    uint64_t read = m_Data->Read(position, count, buffer);
    m_Position = position + read;
    if (bytesRead != nullptr)
        *bytesRead = read;
    // Reading at or past the end still succeeds, with zero bytes read, so a caller finds the end
    // through bytesRead.
    return true;
}

bool MemoryFile::Read(uint64_t count, void* buffer, uint64_t* bytesRead) { return ReadAt(m_Position, count, buffer, bytesRead); }

bool MemoryFile::WriteAt(uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    uint64_t written = m_Data->Write(position, count, buffer);
    m_Position = position + written;
    if (bytesWritten != nullptr)
        *bytesWritten = written;
    return true;
}

bool MemoryFile::Write(uint64_t count, const void* buffer, uint64_t* bytesWritten) { return WriteAt(m_Position, count, buffer, bytesWritten); }

bool MemoryFile::Seek(int64_t offset, int origin)
{
    if (m_Data == nullptr)
        return false;
    uint64_t length = m_Data->Size();
    int64_t target;
    switch (origin)
    {
        case kSeekCurrent: target = static_cast<int64_t>(m_Position) + offset; break;
        case kSeekEnd: target = static_cast<int64_t>(length) - offset; break;
        default: target = offset; break;
    }
    // The end itself is a valid target: with length 100, an end offset of 0 gives 100 and 10 gives
    // 90, while -1 gives 101 and fails.
    if (target < 0 || static_cast<uint64_t>(target) > length)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    // The position stays put, so after a cut it can lie past the new end.
    return m_Data->SetLength(length);
}

uint64_t MemoryFile::Size() { return m_Data != nullptr ? m_Data->Size() : 0; }
