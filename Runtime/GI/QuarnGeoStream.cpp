/*
 * Gives the GI kit a buffered, positioned stream over a FileAccessor. Read and Write share one
 * window, which holds either file bytes or pending writes, as m_WindowHoldsWrites tells. Switching
 * to reading flushes the pending bytes first, and switching to writing discards the bytes read, so
 * a read sees earlier writes. Requests that do not fit the window go straight to the file, and the
 * position advances only when a request succeeds in full.
 */
#include "Runtime/GI/QuarnGeoStream.h"

#include <cstring>
#include <limits>

#include "Runtime/Files/FileEntry.h"

QuarnGeoStream::QuarnGeoStream(FileAccessor* file) : m_File(file) {}

QuarnGeoStream::~QuarnGeoStream()
{
    // The file must outlive the stream for this. A failure here can no longer be seen through
    // IsOk, so a writer that needs the outcome calls FlushWindow beforehand.
    if (m_WindowHoldsWrites)
        FlushWindow();
}

bool QuarnGeoStream::SetPosition(int64_t position)
{
    if (position < 0)
        return false;
    m_Position = static_cast<uint64_t>(position);
    return true;
}

bool QuarnGeoStream::FlushWindow()
{
    if (!m_WindowHoldsWrites || m_WindowLength == 0)
    {
        if (m_WindowHoldsWrites)
            m_WindowHoldsWrites = false;
        return true;
    }
    uint64_t written = 0;
    if (m_File == nullptr || !m_File->WriteAt(m_WindowStart, m_WindowLength, m_Window, &written) || written != m_WindowLength)
    {
        // The window keeps its bytes and its flag, so a later flush tries the same write again.
        m_Ok = false;
        return false;
    }
    m_WindowLength = 0;
    m_WindowHoldsWrites = false;
    return true;
}

size_t QuarnGeoStream::Read(void* destination, size_t elementSize, size_t elementCount)
{
    if (elementSize == 0 || elementCount == 0)
        return 0;
    // The division tests for overflow without causing it, before the product is formed.
    if (elementCount > std::numeric_limits<size_t>::max() / elementSize || m_File == nullptr)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t request = static_cast<uint64_t>(elementSize) * elementCount;
    if (m_WindowHoldsWrites && !FlushWindow())
        return 0;
    const uint64_t windowEnd = m_WindowStart + m_WindowLength;
    if (m_Position < m_WindowStart || m_Position + request > windowEnd)
    {
        // The mask needs a power-of-two window size. A 16-byte read at 5000 loads the block at
        // 4096; one at 8190 would cross 8192, so it skips the window.
        const uint64_t aligned = m_Position & ~static_cast<uint64_t>(kWindowSize - 1);
        if (m_Position + request <= aligned + kWindowSize)
        {
            uint64_t got = 0;
            if (!m_File->ReadAt(aligned, kWindowSize, m_Window, &got))
            {
                m_WindowLength = 0;
                m_Ok = false;
                return 0;
            }
            m_WindowStart = aligned;
            // Near the end of the file this may be less than a full block; the test below uses the
            // real length.
            m_WindowLength = got;
        }
    }
    if (m_Position >= m_WindowStart && m_Position + request <= m_WindowStart + m_WindowLength)
    {
        std::memcpy(destination, m_Window + (m_Position - m_WindowStart), static_cast<size_t>(request));
    }
    else
    {
        uint64_t got = 0;
        if (!m_File->ReadAt(m_Position, request, destination, &got) || got < request)
        {
            m_Ok = false;
            return static_cast<size_t>(got / elementSize);
        }
    }
    m_Position += request;
    return elementCount;
}

size_t QuarnGeoStream::Write(const void* source, size_t elementSize, size_t elementCount)
{
    if (elementSize == 0 || elementCount == 0)
        return 0;
    if (elementCount > std::numeric_limits<size_t>::max() / elementSize || m_File == nullptr)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t request = static_cast<uint64_t>(elementSize) * elementCount;
    if (!m_WindowHoldsWrites)
    {
        // The window held bytes read from the file; from here on it collects writes.
        m_WindowHoldsWrites = true;
        m_WindowStart = m_Position;
        m_WindowLength = 0;
    }
    // The last condition keeps gaps out of the window: with 20 bytes pending from 100, a write at
    // 130 starts a new window.
    if (m_Position < m_WindowStart || m_Position + request > m_WindowStart + kWindowSize ||
        m_Position > m_WindowStart + m_WindowLength)
    {
        if (!FlushWindow())
            return 0;
        m_WindowHoldsWrites = true;
        m_WindowStart = m_Position;
        m_WindowLength = 0;
    }
    if (m_Position + request <= m_WindowStart + kWindowSize)
    {
        std::memcpy(m_Window + (m_Position - m_WindowStart), source, static_cast<size_t>(request));
        const uint64_t end = m_Position + request - m_WindowStart;
        // Rewriting earlier bytes must not shorten the pending range: 8 bytes at offset 4 of 100
        // leave it at 100.
        if (end > m_WindowLength)
            m_WindowLength = end;
        m_Position += request;
        return elementCount;
    }
    uint64_t written = 0;
    if (!m_File->WriteAt(m_Position, request, source, &written) || written < request)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += request;
    return elementCount;
}
