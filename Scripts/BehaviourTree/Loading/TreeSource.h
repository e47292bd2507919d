#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/BehaviourTree/Loading/TreeInterfaces.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializeField.h"


namespace Quarn::BehaviourTree
{
// The binary values of a stored tree: keyed values back to back in Bytes, and the engine objects
// they refer to by position. ByteArray is the copy a binary load reads from.
#define SERIALIZED_FIELD_DATA_FIELDS(FIELD)                                                          \
    FIELD(public, scripting::Ref<scripting::List<std::string>>, Keys, scripting::List<std::string>::New()) \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, ValueIndexes, scripting::List<int32_t>::New()) \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, DataPositions, scripting::List<int32_t>::New()) \
    FIELD(public, scripting::Ref<EngineObjectList>, EngineObjects, EngineObjectList::New())            \
    FIELD(public, scripting::Ref<scripting::List<uint8_t>>, Bytes, scripting::List<uint8_t>::New())   \
    FIELD(public, scripting::Ref<scripting::Array<uint8_t>>, ByteArray, )

class SerializedFieldData final : public scripting::ScriptObject
{
public:
    using EngineObjectList = scripting::List<scripting::Ref<QuarnEngine::Object>>;
    SCRIPT_DECLARE_FIELDS(SerializedFieldData, SERIALIZED_FIELD_DATA_FIELDS);
    SerializedFieldData();
    ~SerializedFieldData() override;
};

// A tree as the editor stored it: per task its class name, parent position and first field key,
// per variable its first field key, and either JSON text or the binary field data.
#define SERIALIZED_TREE_DATA_FIELDS(FIELD)                                                                       \
    FIELD(public, scripting::Ref<scripting::List<std::string>>, TaskTypeNames, scripting::List<std::string>::New())  \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, ParentIndexes, scripting::List<int32_t>::New())          \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, FieldStarts, scripting::List<int32_t>::New())            \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, VariableFieldStarts, scripting::List<int32_t>::New())    \
    FIELD(public, std::string, JsonText, )                                                                           \
    FIELD(public, scripting::Ref<SerializedFieldData>, FieldData, scripting::MakeRef<SerializedFieldData>())

class SerializedTreeData final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SerializedTreeData, SERIALIZED_TREE_DATA_FIELDS);
    SerializedTreeData();
    ~SerializedTreeData() override;
};

// The stored variables of the global variable asset.
#define SERIALIZED_VARIABLE_DATA_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, VariableFieldStarts, scripting::List<int32_t>::New())    \
    FIELD(public, std::string, JsonText, )                                                                           \
    FIELD(public, scripting::Ref<SerializedFieldData>, FieldData, scripting::MakeRef<SerializedFieldData>())

class SerializedVariableData final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SerializedVariableData, SERIALIZED_VARIABLE_DATA_FIELDS);
    SerializedVariableData();
    ~SerializedVariableData() override;
};

// The names, the id and the stored form are kept with the owner's scene; the tasks and variables
// made from the stored form, and whether it was loaded, exist only while the game runs.
#define TREE_SOURCE_FIELDS(FIELD)                                                                                       \
    FIELD(protected, std::string, TreeName, , .Attr<QuarnEngine::SerializeField>())                                     \
    FIELD(protected, std::string, TreeDescription, , .Attr<QuarnEngine::SerializeField>())                              \
    FIELD(protected, int32_t, SourceId, -1, .Attr<QuarnEngine::SerializeField>())                                       \
    FIELD(protected, scripting::Ref<TreeTask>, EntryTask, )                                                             \
    FIELD(protected, scripting::Ref<TreeTask>, RootTask, )                                                              \
    FIELD(protected, scripting::Ref<TaskList>, DetachedTasks, )                                                         \
    FIELD(protected, scripting::Ref<VariableList>, Variables, )                                                         \
    FIELD(protected, bool, HasLoaded, false)                                                                            \
    FIELD(protected, scripting::Ref<SerializedTreeData>, SerializedData, scripting::MakeRef<SerializedTreeData>(),      \
          .Attr<QuarnEngine::SerializeField>())

// Puts `variable` under `name` into `list`, whose names `index` maps to positions: added when no
// variable has the name, else its value goes onto the existing variable when that one is of the same
// class or a plain SharedVariable (otherwise an error is logged). Returns true when it was added, so
// the caller's index must be rebuilt.
bool AssignVariableInList(VariableList& list, const std::unordered_map<std::string, int32_t>& index, const std::string& name,
                          const scripting::Ref<SharedVariable>& variable);
// Maps the names of the list's variables to their positions (absent entries are skipped), into an
// empty index; a name that two variables share throws System.ArgumentException.
void IndexVariablesByName(const VariableList& list, std::unordered_map<std::string, int32_t>& index);
// The list's variable that `index` places under `name`; none for a name it lacks.
scripting::Ref<SharedVariable> IndexedVariable(const VariableList& list, const std::unordered_map<std::string, int32_t>& index,
                                               const std::string& name);

// One tree's data apart from its running state: names, the stored form and, once loaded, the
// task objects and the tree's variables. Loading is lazy (LoadStoredForm). Main thread.
class TreeSource final : public scripting::ScriptObject, public IVariableSource
{
    SCRIPT_DECLARE_FIELDS(TreeSource, TREE_SOURCE_FIELDS);
    // Turns a stored form into the target's tasks and variables. The binary one also runs without
    // a stored form, and then only clears the target.
    using StoredFormLoader = void (*)(const SerializedTreeData* data, TreeSource& target);

    TreeSource();
    explicit TreeSource(ITreeOwner* owner);
    ~TreeSource() override;

    const std::string& GetTreeName() const { return TreeName; }
    void SetTreeName(std::string name) { TreeName = std::move(name); }
    const std::string& GetTreeDescription() const { return TreeDescription; }
    void SetTreeDescription(std::string description) { TreeDescription = std::move(description); }
    int32_t GetSourceId() const { return SourceId; }
    void SetSourceId(int32_t id) { SourceId = id; }
    const scripting::Ref<TreeTask>& GetEntryTask() const { return EntryTask; }
    void SetEntryTask(scripting::Ref<TreeTask> task);
    const scripting::Ref<TreeTask>& GetRootTask() const { return RootTask; }
    void SetRootTask(scripting::Ref<TreeTask> task);
    const scripting::Ref<TaskList>& GetDetachedTasks() const { return DetachedTasks; }
    void SetDetachedTasks(scripting::Ref<TaskList> tasks);
    // Loads on demand first.
    scripting::Ref<VariableList> GetVariables();
    void SetVariables(scripting::Ref<VariableList> variables);
    bool GetHasLoaded() const { return HasLoaded; }
    void SetHasLoaded(bool loaded) { HasLoaded = loaded; }
    const scripting::Ref<SerializedTreeData>& GetSerializedData() const { return SerializedData; }
    void SetSerializedData(scripting::Ref<SerializedTreeData> data);
    ITreeOwner* GetOwner() const { return m_Owner; }
    void SetOwner(ITreeOwner* owner) { m_Owner = owner; }

    // Replaces the tasks; the old ones pass to whoever holds them (a caller taking a loaded tree
    // out), so their links stay.
    void SetTasks(scripting::Ref<TreeTask> entry, scripting::Ref<TreeTask> root, scripting::Ref<TaskList> detached);
    // Drops the tasks for good: every task reference a load of this source wrote into them is cut
    // first, since tasks that refer to one another form rings that reference counting never frees.
    // A load does this before it replaces the tasks, and so does the source's destruction.
    void UnloadTasks();
    // A field a load wrote task references into (on a task or an object a task holds).
    void KeepTaskLink(scripting::Ref<scripting::ScriptObject> holder, const scripting::ScriptField* field);
    void GetTasks(scripting::Ref<TreeTask>& entry, scripting::Ref<TreeTask>& root, scripting::Ref<TaskList>& detached) const;

    // Loads this source's stored form into the target (this source when null) unless the target
    // has loaded and force is false; marks the target loaded before loading, so a failed load is
    // retried only when forced. JSON text, when present, wins over the binary data.
    bool LoadStoredForm(bool force = false, TreeSource* target = nullptr);

    // Never loads.
    scripting::Ref<SharedVariable> FindVariable(const std::string& name) override;
    scripting::Ref<VariableList> ListVariables() override;
    // Names the variable; over an existing variable of the same class (or of the base class) the
    // value is copied into the existing object, over one of another class an error is logged and
    // nothing is replaced; a new name appends the variable.
    void AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable) override;
    void RenameVariable(const scripting::Ref<SharedVariable>& variable, const std::string& name) override;
    void ReplaceVariables(scripting::Ref<VariableList> variables) override;
    // Null entries keep their places and stay out of the index. A name twice raises
    // System.ArgumentException, leaving the names indexed so far.
    void RebuildVariableIndex();

    std::string ToString() const;

    // The loaders of the two stored forms: the area's binary and JSON loaders from the start, which
    // report a damaged stored form as one error. Replaced (tests), a null loader leaves a stored
    // form that holds anything reported as unloadable and the target empty.
    static void SetStoredFormLoaders(StoredFormLoader binary, StoredFormLoader json);
    // Puts the area's own loaders back.
    static void RestoreStoredFormLoaders();
    static bool UsesBuiltInLoaders();

private:
    void CutTaskLinks();

    ITreeOwner* m_Owner = nullptr;
    std::vector<std::pair<scripting::Ref<scripting::ScriptObject>, const scripting::ScriptField*>> m_TaskLinks;
    std::unordered_map<std::string, int32_t> m_VariableIndex;
    bool m_HasVariableIndex = false;
};
} // namespace Quarn::BehaviourTree
