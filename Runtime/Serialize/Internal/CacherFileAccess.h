#pragma once
// The file cacher's and the resource images' contact with the file layer: byte ranges are read on
// the engine's asynchronous reader, lengths and absolute paths come from the virtual file system.
#include <cstdint>
#include <string>

#include "Runtime/Files/AsyncReadManager.h"

// Queues the command on the asynchronous reader. Programs that read files without the engine's
// start-up (tools, tests) have the reader started here on first use.
void RequestCacherRead(AsyncReadCommand& command);
// Blocks while the command is queued or being read.
void WaitForCacherRead(AsyncReadCommand& command);
// The command is queued or being read; safe while the reader thread completes it.
bool IsCacherReadInProgress(const AsyncReadCommand& command);
// Lets the reader close its open handle of the path; nothing when no reader runs.
void CloseCacherFile(const std::string& path);

// Length of the file at a path; false when there is no such file (or it is a directory).
bool GetCacherFileLength(const std::string& path, uint64_t& length);
std::string ToCacherAbsolutePath(const std::string& path);

// Number of read commands submitted so far (lets tests see which blocks were read).
uint64_t GetCacherReadCount();
// Number of bytes those commands asked for (lets tests see that nothing was read twice).
uint64_t GetCacherReadBytes();
