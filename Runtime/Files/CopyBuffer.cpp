/*
 * Holds one text in function-local statics, built on first use, and copies it in and out under a
 * lock.
 */
#include "Runtime/Files/CopyBuffer.h"

#include "Runtime/Threads/Mutex.h"

namespace
{
Mutex& CopyBufferLock()
{
    static Mutex lock;
    return lock;
}

std::string& CopyBufferText()
{
    static std::string text;
    return text;
}
}

std::string GetCopyBufferText()
{
    Mutex::AutoLock lock(CopyBufferLock());
    return CopyBufferText();
}

void SetCopyBufferText(const std::string& text)
{
    Mutex::AutoLock lock(CopyBufferLock());
    CopyBufferText() = text;
}
