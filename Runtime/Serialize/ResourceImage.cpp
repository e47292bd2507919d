/*
 * Loads a file's bytes in one blocking read: the length sizes the buffer, then the constructor
 * waits for the request to finish.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path), m_Streamed(streamed)
{
    if (streamed)
        return;
    std::string absolute = ToCacherAbsolutePath(path);
    uint64_t length = 0;
    if (!GetCacherFileLength(absolute, length))
    {
        ErrorString("Resource image '" + EscapeStoredText(path) + "' could not be read.");
        return;
    }
    // The command points into this buffer, which must not be resized until the wait returns.
    m_Bytes.resize(size_t(length));
    AsyncReadCommand command;
    command.path = absolute;
    command.buffer = m_Bytes.data();
    command.size = length;
    command.offset = 0;
    // An empty file skips the read and reports no error.
    if (length != 0)
    {
        RequestCacherRead(command);
        WaitForCacherRead(command);
        if (command.status != AsyncReadCommand::kAsyncReadSucceeded)
        {
            // After a failed read GetSize() gives 0, not the length asked for.
            m_Bytes.clear();
            ErrorString("Resource image '" + EscapeStoredText(path) + "' could not be read.");
        }
    }
    CloseCacherFile(absolute);
}

ResourceImage::~ResourceImage() = default;
