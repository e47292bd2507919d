#pragma once
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"

// The pool's fixed texts: the messages pooled instances receive, what is cut from a group's name to
// make a pool name, and the wording of its log lines and errors. Kept in one place so tests and the
// kit say the same thing.
namespace ObjectPool::Texts
{
// Broadcast to an instance and all its descendants, with the spawn pool as the argument.
inline constexpr const char* kSpawnedMessage = kSpawnedMessageName;
inline constexpr const char* kDespawnedMessage = kDespawnedMessageName;

// Removed from a group's name, in this order, when a pool takes its name from it.
inline constexpr const char* kPoolWord = "Pool";
inline constexpr const char* kCloneSuffix = "(Clone)";

// The text form of the registry and the prefab dictionary: the names, joined, inside the format.
inline constexpr const char* kNameSeparator = ", ";
inline constexpr const char* kNamesFormatLead = "[";
inline constexpr const char* kNamesFormatTail = "]";

inline constexpr const char* kReadOnlyMap = "The pool registry and prefab dictionary are read-only: pools and prefabs enter and leave them "
                                            "only through their spawn pools.";
inline constexpr const char* kReadOnlyAdd = "Items cannot be added: spawn them through the pool.";
inline constexpr const char* kReadOnlyRemove = "Items cannot be removed: despawn them through the pool.";
inline constexpr const char* kReadOnlySet = "Items cannot be replaced: the collection is read-only.";
inline constexpr const char* kReadOnlySearch = "Searching for the index of an item is not supported by the spawned list.";
inline constexpr const char* kReadOnlyOther = "The operation is not supported by a read-only collection.";

inline constexpr const char* kReusedInstanceDestroyed = "A despawned instance was destroyed by other code while its pool kept it.";
inline constexpr const char* kAdoptMissingPrefab = "A prefab pool has lost its prefab; the instance cannot be adopted.";
} // namespace ObjectPool::Texts
