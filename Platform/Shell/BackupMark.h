#pragma once
#include <cstdint>

// The mark that keeps a file out of the device backup, an extended attribute of the file. When the
// mask has bit 0x01 or 0x08 the mark is set (value with 0x01 or 0x08) or removed (otherwise); the
// result is whether that succeeded. A mask without either bit does nothing and answers true.
//
// A file system that keeps no user attributes (tmpfs, some overlays) gets the mark in memory for
// the rest of the run instead; BackupMarkKeptInMemory then answers true.
bool SetExcludeFromBackup(const char* path, uint32_t mask, uint32_t value);
bool IsExcludedFromBackup(const char* path);
bool BackupMarkKeptInMemory();
