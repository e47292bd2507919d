#pragma once
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Tests/Support/TemporaryFolder.h"

// Writes a device file directly, bypassing the code under test.
inline void WriteRawFile(const std::string& path, const std::string& bytes)
{
    FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
}

inline std::string ReadRawFile(const std::string& path)
{
    std::string bytes;
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), stream)) > 0)
        bytes.append(buffer, n);
    std::fclose(stream);
    return bytes;
}

// Captures the console prints and log entries made while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        Messages().clear();
        SetPrintHook(&Print);
        SetLogListener(&Listen, true);
    }
    ~LogCapture()
    {
        SetPrintHook(nullptr);
        SetLogListener(nullptr);
    }
    std::vector<std::string> PrintedLines() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Lines();
    }
    std::vector<std::string> LoggedMessages() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Messages();
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static int Print(int level, const char* format, va_list args)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().push_back(FormatToStringV(format, args));
        return 0;
    }
    static void Listen(const std::string& message, const std::string&, int)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().push_back(message);
    }
};
