#pragma once
#include <string>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Kits/Tessik/Spans.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
#define TESSIK_KEY_DEFINITION_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, Prefab, )                        \
    FIELD(public, QuarnEngine::Color, Colour, )                                             \
    FIELD(public, scripting::Ref<IntSpan>, SpawnCount, scripting::MakeRef<IntSpan>(1, 1))   \
    FIELD(public, int32_t, Id, 0)                                                           \
    FIELD(public, std::string, Name, )

// One kind of key: its id and name (unique within the catalog), colour, prefab and how many key
// objects one lock spawns.
class KeyDefinition final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(KeyDefinition, TESSIK_KEY_DEFINITION_FIELDS);
    KeyDefinition() = default;
    explicit KeyDefinition(int32_t keyId) : Id(keyId) {}
    ~KeyDefinition() override;

    int32_t get_Id() const { return Id; }
    void set_Id(int32_t value) { Id = value; }
    const std::string& get_Name() const { return Name; }
    void set_Name(std::string value) { Name = std::move(value); }
};

using KeyDefinitionList = scripting::List<scripting::Ref<KeyDefinition>>;
using KeyDefinitionListView = ReadOnlyListView<scripting::Ref<KeyDefinition>>;

#define TESSIK_KEY_COUNT_RULE_FIELDS(FIELD) \
    FIELD(public, int32_t, KeyId, 0)        \
    FIELD(public, scripting::Ref<IntSpan>, Count, scripting::MakeRef<IntSpan>(0, 1))

// A key id with a count: an entry of the key and lock lists of flow nodes and lines.
class KeyCountRule final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(KeyCountRule, TESSIK_KEY_COUNT_RULE_FIELDS);
    KeyCountRule() = default;
    ~KeyCountRule() override;
};

using KeyCountRuleList = scripting::List<scripting::Ref<KeyCountRule>>;

// Told which key its lock or key object stands for.
class KeyAssignable : public scripting::ScriptInterface
{
public:
    virtual void OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog) = 0;
};

#define TESSIK_KEY_CATALOG_FIELDS(FIELD) FIELD(public, scripting::Ref<KeyDefinitionList>, keys, KeyDefinitionList::New())

// The kinds of key a game uses. Its editing operations keep ids and names unique. A data asset.
class KeyCatalog final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(KeyCatalog, TESSIK_KEY_CATALOG_FIELDS);
    KeyCatalog() = default;
    ~KeyCatalog() override;
    static scripting::Ref<KeyCatalog> Create();

    // The stored list itself.
    const scripting::Ref<KeyDefinitionList>& GetKeyList() const { return keys; }
    // A live read-only view of the list: none until the first CreateKey or DeleteKeyAt since loading.
    const scripting::Ref<KeyDefinitionListView>& get_Keys() const { return m_KeysView; }

    scripting::Ref<KeyDefinition> CreateKey();
    void DeleteKeyAt(int32_t index);
    scripting::Ref<KeyDefinition> GetKeyById(int32_t keyId) const;
    scripting::Ref<KeyDefinition> GetKeyByName(const std::string& keyName) const;
    bool RenameKeyAt(int32_t index, const std::string& newName);
    int32_t NextFreeId() const;

    static constexpr const char* kDefaultKeyName = "New Key";

private:
    void RebuildView();
    scripting::Ref<KeyDefinitionListView> m_KeysView;
};
} // namespace Tessik
