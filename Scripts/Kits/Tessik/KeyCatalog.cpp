/*
 * Edits and searches a list of key definitions and registers the key classes with the script
 * runtime. The operations that add or remove a key change the stored list first and then rebuild
 * the read-only view over it. Lookups walk the list from the front and give null when nothing
 * matches. New ids come from the highest id in use, and new names are checked against the names
 * already listed.
 */
#include "Scripts/Kits/Tessik/KeyCatalog.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"

namespace Tessik
{
KeyDefinition::~KeyDefinition() = default;
KeyCountRule::~KeyCountRule() = default;
KeyCatalog::~KeyCatalog() = default;

namespace
{
// Copies the names for the uniqueness check. Entries are dereferenced unchecked, so the list must
// hold no null.
std::vector<std::string> KeyNames(const KeyDefinitionList& keys)
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(keys.Count()));
    for (const scripting::Ref<KeyDefinition>& key : keys)
        names.push_back(key->Name);
    return names;
}
} // namespace

scripting::Ref<KeyCatalog> KeyCatalog::Create()
{
    return QuarnEngine::ScriptableObject::New<KeyCatalog>();
}

void KeyCatalog::RebuildView()
{
    m_KeysView = scripting::MakeRef<KeyDefinitionListView>(keys);
}

scripting::Ref<KeyDefinition> KeyCatalog::CreateKey()
{
    // Id and name are both settled before the key is added, so the new key is not compared with
    // itself.
    scripting::Ref<KeyDefinition> key = scripting::MakeRef<KeyDefinition>(NextFreeId());
    key->Name = TessikUtil::UniqueName(kDefaultKeyName, KeyNames(*keys));
    // Three separate statements fix the order of the draws; C++ leaves the order open for calls
    // written as arguments of one call.
    const float r = QuarnEngine::Random::get_value();
    const float g = QuarnEngine::Random::get_value();
    const float b = QuarnEngine::Random::get_value();
    key->Colour = QuarnEngine::Color(r, g, b);
    keys->Add(key);
    RebuildView();
    return key;
}

void KeyCatalog::DeleteKeyAt(int32_t index)
{
    // Keys after the removed one move down an index but keep their ids, so an id is the lasting
    // way to refer to a key.
    keys->RemoveAt(index);
    RebuildView();
}

scripting::Ref<KeyDefinition> KeyCatalog::GetKeyById(int32_t keyId) const
{
    for (const scripting::Ref<KeyDefinition>& key : *keys)
        if (key->Id == keyId)
            return key;
    return nullptr;
}

scripting::Ref<KeyDefinition> KeyCatalog::GetKeyByName(const std::string& keyName) const
{
    for (const scripting::Ref<KeyDefinition>& key : *keys)
        if (key->Name == keyName)
            return key;
    return nullptr;
}

bool KeyCatalog::RenameKeyAt(int32_t index, const std::string& newName)
{
    const scripting::Ref<KeyDefinition> key = keys->Get(index);
    // Returns before the uniqueness check because KeyNames includes this key's own name, which
    // would count as taken.
    if (key->Name == newName)
        return false;
    // The stored name can differ from newName when another key has that name; the result is true
    // all the same.
    key->Name = TessikUtil::UniqueName(newName, KeyNames(*keys));
    return true;
}

int32_t KeyCatalog::NextFreeId() const
{
    // One past the highest id, with gaps left unused: ids 0, 1 and 5 give 6, and an empty list
    // gives 0. The count has 64 bits so that the largest id plus one still fits.
    int64_t next = 0;
    for (const scripting::Ref<KeyDefinition>& key : *keys)
        next = std::max<int64_t>(next, static_cast<int64_t>(key->Id) + 1);
    // Past the largest id the count would wrap to a negative number, and the 0 it then falls back
    // to may be a taken id: two keys would share one id.
    if (next > INT32_MAX)
        throw System::OverflowException("Every key id up to the largest is taken; no free id is left.");
    return static_cast<int32_t>(next);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::KeyDefinition, Tessik::kTessikLibrary, "KeyDefinition", TESSIK_KEY_DEFINITION_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    // Corresponds to the constructor that takes the key id.
    c.Constructor<int32_t>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::KeyCountRule, Tessik::kTessikLibrary, "KeyCountRule", TESSIK_KEY_COUNT_RULE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(Tessik::KeyAssignable, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "KeyAssignable") {}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::KeyCatalog, Tessik::kTessikLibrary, "KeyCatalog", TESSIK_KEY_CATALOG_FIELDS)
{
    using Tessik::KeyCatalog;
    c.Base<QuarnEngine::ScriptableObject>();
    c.Method<&KeyCatalog::CreateKey>("CreateKey");
    c.Method<&KeyCatalog::DeleteKeyAt>("DeleteKeyAt");
    c.Method<&KeyCatalog::GetKeyById>("GetKeyById");
    c.Method<&KeyCatalog::GetKeyByName>("GetKeyByName");
    c.Method<&KeyCatalog::RenameKeyAt>("RenameKeyAt");
    c.Method<&KeyCatalog::NextFreeId>("NextFreeId");
}
