/*
 * Gives the process-wide DefaultsStore a set of typed free functions. Each function that takes a
 * key passes it through MapKey first, so writes, reads, tests and deletions agree on the stored
 * name. The setters change the store in memory and return true whatever later becomes of the file;
 * success or failure of a save is reported by the two flush functions.
 */
#include "Platform/Defaults/PlayerPrefs.h"

#include "Platform/Defaults/DefaultsStore.h"

namespace
{
std::string MapKey(std::string key)
{
    // The mapping cannot be undone: "a@b" and "a_b" both become "a_b" and share one entry, the
    // later write winning.
    for (char& c : key)
        if (c == '@')
            c = '_';
    return key;
}
}

bool PrefsSetInt(const std::string& key, int value)
{
    // Widened with its sign to the store's integer.
    DefaultsStore::Standard().SetInteger(MapKey(key), static_cast<int64_t>(value), 'q');
    return true;
}

bool PrefsSetFloat(const std::string& key, float value)
{
    DefaultsStore::Standard().SetFloat(MapKey(key), value);
    return true;
}

bool PrefsSetString(const std::string& key, const std::string& value)
{
    DefaultsStore::Standard().SetString(MapKey(key), value);
    return true;
}

int PrefsGetInt(const std::string& key, int defaultValue)
{
    DefaultsStore::Value value;
    if (!DefaultsStore::Standard().Get(MapKey(key), value) || !value.IsIntegerCode())
        return defaultValue;
    // An entry wider than 32 bits is cut to its low 32 bits, not saturated: a stored 4294967297
    // reads as 1.
    return value.IntValue();
}

float PrefsGetFloat(const std::string& key, float defaultValue)
{
    DefaultsStore::Value value;
    if (!DefaultsStore::Standard().Get(MapKey(key), value) || !value.IsFloatCode())
        return defaultValue;
    return value.FloatValue();
}

std::string PrefsGetString(const std::string& key, const std::string& defaultValue)
{
    DefaultsStore::Value value;
    if (!DefaultsStore::Standard().Get(MapKey(key), value) || value.kind != DefaultsStore::Value::kString)
        return defaultValue;
    return value.text;
}

bool PrefsHasKey(const std::string& key)
{
    return DefaultsStore::Standard().Has(MapKey(key));
}

void PrefsDeleteKey(const std::string& key)
{
    DefaultsStore::Standard().Remove(MapKey(key));
}

void PrefsDeleteAll()
{
    // Every key goes, as stored (no '@' mapping applies), those another player saved since this store
    // read the file too.
    DefaultsStore::Standard().RemoveAll();
}

bool PrefsFlush()
{
    return DefaultsStore::Standard().Synchronize();
}

bool PrefsFlushAtEnd()
{
    return DefaultsStore::Standard().SynchronizeAtEnd();
}
