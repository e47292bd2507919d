#pragma once
#include <string>

// The engine's persistent key-value store for scripts, the engine and the kits. Keys are UTF-8;
// every '@' in a key becomes '_' before it reaches the store. Reads are strict about kinds: a value
// of another kind gives the caller's default, never a conversion.
bool PrefsSetInt(const std::string& key, int value);
bool PrefsSetFloat(const std::string& key, float value);
bool PrefsSetString(const std::string& key, const std::string& value);
int PrefsGetInt(const std::string& key, int defaultValue = 0);
float PrefsGetFloat(const std::string& key, float defaultValue = 0.0f);
std::string PrefsGetString(const std::string& key, const std::string& defaultValue = std::string());
bool PrefsHasKey(const std::string& key);
void PrefsDeleteKey(const std::string& key);
void PrefsDeleteAll();
// Writes the store to disk now; false (after a warning naming the file and the reason) when it
// could not be written.
bool PrefsFlush();
// The run's last write: as PrefsFlush, and what could not be written is told as lost.
bool PrefsFlushAtEnd();
