#pragma once
#include <string>

// Boolean preferences kept in the player preferences as the exact words "yes" and "no".

// True for a stored "yes", false for a stored "no", the default for anything else or a missing key.
bool GetPreferenceBool(const std::string& key, bool defaultValue);
void SetPreferenceBool(const std::string& key, bool value);
