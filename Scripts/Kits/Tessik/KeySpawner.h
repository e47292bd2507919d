#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
class KeyDefinition;

// A component that can receive a key in a tile: the lock-and-key pass hands it each key it is
// chosen for.
class KeySpawner : public scripting::ScriptInterface
{
public:
    virtual void SpawnKey(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog) = 0;
};
} // namespace Tessik
