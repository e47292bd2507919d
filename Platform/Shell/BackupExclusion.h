#pragma once

// Marks a file or folder as left out of the user's backups (exclude true) or clears the mark.
// The mark is the extended attribute "user.com.apple.MobileBackup" holding one byte 1. When the file
// system refuses extended attributes the mark is kept in memory for this run instead. False when the
// path does not exist or the mark could not be changed.
bool SetExcludeFromBackup(const char* path, bool exclude);
// Whether the path carries the mark (on disk, or in memory where the file system refused it).
bool IsExcludedFromBackup(const char* path);
// True once a file system refused the attribute and a mark was kept in memory instead.
bool BackupMarkKeptInMemory();

// The attribute's name.
extern const char* const kBackupExclusionAttribute;
