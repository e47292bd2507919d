/*
 * Supplies the default behaviour of the cache reader and writer bases, and holds two process-wide
 * atomics: the corrupted-file handler and the flag that stops object reads. The optional features
 * answer here with null, false or nothing, so a derived class overrides just those it supports.
 */
#include "Runtime/Serialize/CacheReaderBase.h"

#include <atomic>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/CacheWriterBase.h"

CacheReaderBase::~CacheReaderBase() = default;

const uint8_t* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

CacheWriterBase::~CacheWriterBase() = default;

int CacheWriterBase::GetWriterQuery() const { return 0; }

uint8_t* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

namespace
{
std::atomic<CorruptedFileHandler> g_CorruptedFileHandler{nullptr};
std::atomic<bool> g_ObjectReadsStopped{false};
}

void SetCorruptedFileHandler(CorruptedFileHandler handler) { g_CorruptedFileHandler.store(handler); }
CorruptedFileHandler GetCorruptedFileHandler() { return g_CorruptedFileHandler.load(); }

void SetObjectReadsStopped(bool stopped) { g_ObjectReadsStopped.store(stopped); }
// Relaxed order is enough for the flag's own value, but seeing true does not make the setting
// thread's other writes visible.
bool AreObjectReadsStopped() { return g_ObjectReadsStopped.load(std::memory_order_relaxed); }

void ReportCorruptedFile(const std::string& pathName)
{
    // The handler is loaded once, so another thread setting null between the test and the call
    // does no harm. A handler that returns false leaves the standard message to be given.
    if (const CorruptedFileHandler handler = g_CorruptedFileHandler.load(); handler != nullptr && handler(pathName))
        return;
    std::string message = "The file '" + EscapeStoredText(pathName) + "' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]";
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeInternalError, 0);
}

bool CacheReaderBase::HoldWholeStream(int64_t) { return false; }

const uint8_t* CacheReaderBase::ReadAheadOfWholeStream(int64_t, int64_t) { return nullptr; }

void CacheReaderBase::ReleaseWholeStream() {}
