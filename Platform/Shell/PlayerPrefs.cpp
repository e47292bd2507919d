/*
 * Keeps text values in one in-process map. Each public function takes the same lock, and those
 * given a key rewrite it the same way, so reads, writes and deletes meet at one entry.
 */
#include "Platform/Shell/PlayerPrefs.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
std::mutex g_Lock;

// Hands out the map itself, so g_Lock must be held while the reference is used.
std::map<std::string, std::string>& Store()
{
    static std::map<std::string, std::string> store;
    return store;
}

// Edits its own copy: "a@b" becomes "a_b".
std::string StoreKey(std::string key)
{
    std::replace(key.begin(), key.end(), '@', '_');
    return key;
}
}

std::string PrefsGetString(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    auto found = Store().find(StoreKey(key));
    return found != Store().end() ? found->second : defaultValue;
}

bool PrefsSetString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    Store()[StoreKey(key)] = value;
    return true;
}

bool PrefsHasKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return Store().count(StoreKey(key)) != 0;
}

void PrefsDeleteKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    Store().erase(StoreKey(key));
}

void PrefsDeleteAll()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    Store().clear();
}
