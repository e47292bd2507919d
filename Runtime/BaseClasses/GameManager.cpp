/*
 * Gives managers their shared behaviour: leaving the manager table on destruction, taking their
 * name from their class, and correcting stored settings. Both ReplaceStoredValue overloads go
 * through one template, which picks the text form by value type.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include <charconv>
#include <string>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GameManager, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(GlobalGameManager, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(LevelGameManager, kAbstractClass);

void GameManager::ReleaseBeforeDestroy()
{
    GlobalManagerTable& table = GetGlobalManagerTable();
    // Slots are taken by reference so that they can be cleared, and the loop does not stop at the
    // first match.
    for (GameManager*& slot : table.managers)
        if (slot == this)
            slot = nullptr;
}

// Empty defaults let a caller invoke these on any manager without checking its class.
void GameManager::StopNetworkingOnQuit() {}
void GameManager::UpdateNetworking() {}

const char* GlobalGameManager::GetName() const { return ClassIDToName(GetCachedClassID()); }
const char* LevelGameManager::GetName() const { return ClassIDToName(GetCachedClassID()); }

namespace
{
// The shortest text that reads back as the same float: 0.0001, 1e-30, nan, inf.
std::string StoredValueText(float value)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is built up to end.ptr.
    const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value, std::chars_format::general);
    return std::string(text, end.ptr);
}

std::string StoredValueText(int32_t value) { return std::to_string(value); }

template<class T>
void ReplaceStoredSetting(const GlobalGameManager& manager, T& value, T used, const char* field, const char* rule, bool tell)
{
    // Written as a negation so that a stored value that is not a number differs from every value used.
    if (tell && !(value == used))
        WarningStringObject(std::string(manager.GetName()) + " \"" + field + "\" stored as " + StoredValueText(value) + ": " + rule +
                                " Using " + StoredValueText(used) + ".",
                            manager.GetInstanceID());
    // Assigned after the warning, which still needs the old value for its text. Without tell, the
    // correction is silent.
    value = used;
}
} // namespace

void GlobalGameManager::ReplaceStoredValue(float& value, float used, const char* field, const char* rule, bool tell)
{
    ReplaceStoredSetting(*this, value, used, field, rule, tell);
}

void GlobalGameManager::ReplaceStoredValue(int32_t& value, int32_t used, const char* field, const char* rule, bool tell)
{
    ReplaceStoredSetting(*this, value, used, field, rule, tell);
}
