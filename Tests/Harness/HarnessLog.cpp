/*
 * Collects log entries and printed text while a HarnessLog lives, and turns unexpected errors into
 * test failures. The constructor publishes the object through a file-level pointer and installs
 * two hooks, which append to it under one mutex. Readers take the same mutex and return copies or
 * counts. The lists of expected errors are used outside that lock, so they belong to the test's
 * own thread.
 */
#include "Tests/Harness/HarnessLog.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <mutex>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Read and written under the mutex below. While it is null the hooks drop what they are given.
HarnessLog* g_HarnessLog = nullptr;
// Loader threads report while the main thread steps frames.
std::mutex g_HarnessLogMutex;
}

struct HarnessLogAccess
{
    // The entry is filled in before the lock is taken. The mutex is not recursive, so an object
    // lookup that logged something while holding it would deadlock.
    static void Observe(const char* message, int32_t mode, int instanceID)
    {
        HarnessLog::Entry entry;
        entry.text = message != nullptr ? message : "";
        entry.mode = mode;
        entry.instanceID = instanceID;
        // Objects are only looked at from the main thread, which owns them.
        if (instanceID != 0 && IsMainThread())
            if (Object* object = InstanceIDMapFind(instanceID))
                if (const char* name = object->GetName())
                    entry.contextName = name;
        std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
        if (g_HarnessLog == nullptr)
            return;
        entry.frame = g_HarnessLog->m_Frame;
        g_HarnessLog->m_Entries.push_back(std::move(entry));
    }

    static int Print(int, const char* format, va_list args)
    {
        std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
        if (g_HarnessLog != nullptr)
            g_HarnessLog->m_Printed += FormatToStringV(format, args);
        return 0;
    }
};

HarnessLog::HarnessLog()
{
    {
        // Published before the hooks go in, so the first report already finds its log. The inner
        // block frees the mutex before the hooks are set.
        std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
        g_HarnessLog = this;
    }
    SetLogEntryObserver(&HarnessLogAccess::Observe);
    SetPrintHook(&HarnessLogAccess::Print);
}

HarnessLog::~HarnessLog()
{
    // Hooks come off first and the pointer is cleared last, under the lock: a report already under
    // way on another thread either finishes its append before that or finds null.
    if (GetLogEntryObserver() == &HarnessLogAccess::Observe)
        SetLogEntryObserver(nullptr);
    SetPrintHook(nullptr);
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    if (g_HarnessLog == this)
        g_HarnessLog = nullptr;
}

void HarnessLog::Clear()
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    m_Entries.clear();
    m_Printed.clear();
    // Must go back to zero with the entries. Left at 5, it would make CheckErrors pass over the
    // next five.
    m_CheckedEntries = 0;
}

bool HarnessLog::IsError(int32_t mode)
{
    const int type = LogTypeForMode(mode);
    return type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException;
}

std::vector<HarnessLog::Entry> HarnessLog::Entries() const
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    return m_Entries;
}

size_t HarnessLog::EntryCount() const
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    return m_Entries.size();
}

std::string HarnessLog::Printed() const
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    return m_Printed;
}

void HarnessLog::SetFrame(int frame)
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    m_Frame = frame;
}

size_t HarnessLog::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        count += entry.text == text ? 1 : 0;
    return count;
}

// An entry counts once however often the fragment occurs in it, and an empty fragment matches
// every entry.
size_t HarnessLog::CountContaining(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    size_t count = 0;
    for (const Entry& entry : m_Entries)
        count += entry.text.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

bool HarnessLog::ExpectOnce(const std::string& text) const
{
    // Count takes the mutex itself, so this method must not hold it.
    const size_t count = Count(text);
    EXPECT_EQ(count, 1u) << "log entries with the text \"" << text << "\"";
    return count == 1;
}

std::optional<HarnessLog::Entry> HarnessLog::Find(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    for (const Entry& entry : m_Entries)
        if (entry.text == text)
            return entry;
    return std::nullopt;
}

// The two vectors run in parallel: index e is the same expectation in both. Errors are judged only
// in CheckErrors, so this may also be called after the error was logged.
void HarnessLog::ExpectError(const std::string& fragment)
{
    m_ExpectedErrors.push_back(fragment);
    m_ExpectedErrorsMet.push_back(false);
}

bool HarnessLog::CheckErrors()
{
    // The entries not checked yet, copied under the lock: other threads may log while the failures
    // are reported.
    std::vector<Entry> unchecked;
    {
        std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
        // With five entries and three already checked, those at indices 3 and 4 are copied and the
        // mark moves to 5, so no error is reported twice.
        if (m_CheckedEntries < m_Entries.size())
            unchecked.assign(m_Entries.begin() + static_cast<std::ptrdiff_t>(m_CheckedEntries), m_Entries.end());
        m_CheckedEntries = m_Entries.size();
    }
    bool asExpected = true;
    for (const Entry& entry : unchecked)
    {
        if (!IsError(entry.mode) || entry.tolerated)
            continue;
        bool covered = false;
        // The loop goes on after a match: one error can meet several expectations, and one
        // expectation can cover several errors.
        for (size_t e = 0; e < m_ExpectedErrors.size(); ++e)
            if (entry.text.find(m_ExpectedErrors[e]) != std::string::npos)
            {
                m_ExpectedErrorsMet[e] = true;
                covered = true;
            }
        if (!covered)
        {
            ADD_FAILURE() << "unexpected error in frame " << entry.frame << ": " << entry.text
                          << (entry.contextName.empty() ? "" : " [" + entry.contextName + "]");
            asExpected = false;
        }
    }
    for (size_t e = 0; e < m_ExpectedErrors.size(); ++e)
        if (!m_ExpectedErrorsMet[e])
        {
            ADD_FAILURE() << "an expected error did not come: " << m_ExpectedErrors[e];
            asExpected = false;
        }
    // Expectations last for one check, met or not.
    m_ExpectedErrors.clear();
    m_ExpectedErrorsMet.clear();
    return asExpected;
}

// Searching backwards from position 0 can match only at the start of the text, so this tests for a
// prefix. Call it before CheckErrors, which reads the flag; a from beyond the last entry marks
// nothing.
void HarnessLog::Tolerate(size_t from, const std::vector<std::string>& prefixes)
{
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    for (size_t i = from; i < m_Entries.size(); ++i)
        for (const std::string& prefix : prefixes)
            if (m_Entries[i].text.rfind(prefix, 0) == 0)
                m_Entries[i].tolerated = true;
}

std::vector<std::string> HarnessLog::Transcript() const
{
    // Indexed by the value LogTypeForMode returns, so the order of the names must follow the log
    // types' numbering.
    static const char* const kTypeNames[] = {"error", "assert", "warning", "log", "exception"};
    std::lock_guard<std::mutex> lock(g_HarnessLogMutex);
    std::vector<std::string> lines;
    lines.reserve(m_Entries.size());
    for (const Entry& entry : m_Entries)
    {
        // An error "No mesh" in frame 3 about an object named Door becomes "3 error No mesh
        // [Door]".
        std::string line = std::to_string(entry.frame) + " " + kTypeNames[LogTypeForMode(entry.mode)] + " " + entry.text;
        if (!entry.contextName.empty())
            line += " [" + entry.contextName + "]";
        lines.push_back(std::move(line));
    }
    return lines;
}
