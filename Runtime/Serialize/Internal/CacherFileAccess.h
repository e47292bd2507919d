#pragma once
// The file cacher's only contact with the file layer. Each call has the shape of the engine's
// asynchronous reader (a caller-owned command, submit, wait, close by path), so moving the cacher
// onto that reader changes these functions and nothing else.
#include <cstdint>
#include <string>

struct CacherReadCommand
{
    enum Status : int32_t { kDone = 0, kInProgress = 1, kFailed = 2, kIdle = 3 };

    std::string path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    int32_t status = kIdle;
};

void RequestCacherRead(CacherReadCommand& command);
void WaitForCacherRead(CacherReadCommand& command);
void CloseCacherFile(const std::string& path);

// Length of the file at a path; false when there is no such file.
bool GetCacherFileLength(const std::string& path, uint64_t& length);
std::string ToCacherAbsolutePath(const std::string& path);

// Number of read commands submitted so far (lets tests see which blocks were read).
uint64_t GetCacherReadCount();
