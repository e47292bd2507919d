#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/KeySpawner.h"

namespace Tessik
{
#define TESSIK_DEMO_KEY_PICKUP_FIELDS(FIELD)  \
    FIELD(private, int32_t, keyId, 0)        \
    FIELD(private, scripting::Ref<KeyCatalog>, keyCatalog, )

// A key lying in a tile: a character with a key inventory that touches it takes the key, and the key
// object goes.
class DemoKeyPickup final : public QuarnEngine::ScriptBehaviour, public KeyAssignable
{
    SCRIPT_DECLARE_FIELDS(DemoKeyPickup, TESSIK_DEMO_KEY_PICKUP_FIELDS);
    DemoKeyPickup() = default;
    ~DemoKeyPickup() override;

    void OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog) override;
    void OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other);
};

using KeyIdList = scripting::List<int32_t>;

#define TESSIK_DEMO_KEY_INVENTORY_FIELDS(FIELD) FIELD(private, scripting::Ref<KeyIdList>, keys, KeyIdList::New())

// The keys a character carries, by id; one id may be held several times.
class DemoKeyInventory final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoKeyInventory, TESSIK_DEMO_KEY_INVENTORY_FIELDS);
    DemoKeyInventory() = default;
    ~DemoKeyInventory() override;

    bool HasKey(int32_t keyId) const;
    void AddKey(int32_t keyId);
    // Removes one of the keys of the id; nothing when none is held.
    void RemoveKey(int32_t keyId);
    int32_t GetKeyCount() const { return keys->Count(); }
};

#define TESSIK_DEMO_KEY_SPAWN_FIELDS(FIELD) FIELD(public, bool, TintKey, true)

// A place in a tile where the lock-and-key pass may put a key: the key's prefab is made here, and, while
// the game runs and TintKey is set, coloured in the key's colour.
class DemoKeySpawn final : public QuarnEngine::ScriptBehaviour, public KeySpawner
{
    SCRIPT_DECLARE_FIELDS(DemoKeySpawn, TESSIK_DEMO_KEY_SPAWN_FIELDS);
    DemoKeySpawn() = default;
    ~DemoKeySpawn() override;

    void SpawnKey(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog) override;
};

#define TESSIK_DEMO_KEY_COLOUR_FIELDS(FIELD)

// Colours its object in the colour of the key it stands for, while the game runs.
class DemoKeyColour final : public QuarnEngine::ScriptBehaviour, public KeyAssignable
{
    SCRIPT_DECLARE_FIELDS(DemoKeyColour, TESSIK_DEMO_KEY_COLOUR_FIELDS);
    DemoKeyColour() = default;
    ~DemoKeyColour() override;

    void OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog) override;
};
} // namespace Tessik
