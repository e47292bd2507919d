/*
 * Collects log messages through global hooks into one shared list, and builds the expected texts
 * and bytes that tests compare with.
 */
#include "SerializeTestSupport.h"

namespace
{
// Shared by all captures: constructing a second one empties the list, and destroying either
// unhooks both.
std::vector<LogCapture::Entry> g_Entries;

void RecordMessage(const std::string& message, std::string&, std::string&, int, std::string&, int*, int32_t mode, int)
{
    g_Entries.push_back({message, mode});
}

int SilentPrint(int, const char*, va_list) { return 0; }
}

LogCapture::LogCapture()
{
    g_Entries.clear();
    SetLogMessageHook(&RecordMessage);
    SetPrintHook(&SilentPrint);
}

LogCapture::~LogCapture()
{
    SetLogMessageHook(nullptr);
    SetPrintHook(nullptr);
}

const std::vector<LogCapture::Entry>& LogCapture::Entries() const { return g_Entries; }

size_t LogCapture::Count(const std::string& message) const
{
    size_t count = 0;
    // Matches the whole text, mode ignored; a message that merely starts the same is not counted.
    for (const Entry& entry : g_Entries)
        count += entry.message == message ? 1 : 0;
    return count;
}

void LogCapture::Clear() { g_Entries.clear(); }

std::string CorruptedFileMessage(const std::string& pathName)
{
    return "The file '" + pathName + "' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]";
}

std::vector<uint8_t> PatternBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Byte 256 holds 5, not 0, so data shifted by a 256-byte block differs.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i % 251);
    return bytes;
}
