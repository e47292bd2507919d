/*
 * Turns booleans into two words kept through the string preferences, so a number stored under the
 * key yields the caller's default.
 */
#include "Platform/Defaults/YesNoPreferences.h"

#include "Platform/Defaults/PlayerPrefs.h"

bool GetPreferenceBool(const std::string& key, bool defaultValue)
{
    const std::string stored = PrefsGetString(key, std::string());
    if (stored == "yes")
        return true;
    if (stored == "no")
        return false;
    return defaultValue;
}

void SetPreferenceBool(const std::string& key, bool value)
{
    PrefsSetString(key, value ? "yes" : "no");
}
