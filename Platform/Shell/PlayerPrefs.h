#pragma once
#include <string>

// The player preferences store. For now it lives in memory for the life of the process; every
// "@" in a key is stored as "_", so keys that differ only there name the same entry.
// Safe to call from any thread.

// The text stored under the key, or the default when the key holds none.
std::string PrefsGetString(const std::string& key, const std::string& defaultValue = std::string());
// Stores the text under the key; always answers true.
bool PrefsSetString(const std::string& key, const std::string& value);
bool PrefsHasKey(const std::string& key);
void PrefsDeleteKey(const std::string& key);
void PrefsDeleteAll();
