#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class FileStream;
struct WebStreamHeader;

// What a web request needs of the job that unpacks a downloaded web stream while it downloads. The
// job is reference counted: its creator takes the first reference.
class WebStreamJob
{
public:
    virtual void AddReference() = 0;
    virtual void Release() = 0;
    // Main thread: the next bytes of the download; finished is set on the last call.
    virtual void Feed(const uint8_t* bytes, size_t length, bool finished) = 0;
    // Failed, or enough levels unpacked, or (with an expected CRC) all of it unpacked and verified.
    virtual bool IsDone() const = 0;
    virtual bool HasFailed() const = 0;
    virtual std::string GetError() const = 0;
    virtual bool HasCacheName() const = 0;
    virtual void SetThreadPriority(int priority) = 0;
    // The header once the job's thread has parsed it, else null.
    virtual const WebStreamHeader* GetParsedHeader() const = 0;
    // Waits for the job's thread to end, then integrates what it unpacked.
    virtual void WaitAndIntegrate() = 0;
    // The stream that receives the files, once there is one; read its files once the job is done.
    virtual const FileStream* GetFileStream() const { return nullptr; }

protected:
    virtual ~WebStreamJob() = default;
};

// Makes the job of a detected stream: the cache name is null for a stream kept in memory.
using WebStreamJobFactory = WebStreamJob* (*)(const char* cacheName, uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc);
// Installed by the stream decompression at start-up; null removes it. Without one, a detected
// stream is reported once and the download stays plain bytes.
void SetWebStreamJobFactory(WebStreamJobFactory factory);
WebStreamJobFactory GetWebStreamJobFactory();
