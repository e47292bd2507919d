/*
 * Holds one behaviour tree's tasks and variables together with the stored form they are loaded
 * from. Loading is lazy: asking for the variables runs the JSON or binary loader once, chosen by
 * whether JSON text is present, and the loader fills the source through its setters. Variables
 * live in a list, with an index from name to position beside it that must be rebuilt whenever the
 * list or a name changes. Tasks refer to one another in rings, so the source cuts those references
 * when it unloads or is destroyed. The pair of loaders is shared by all sources.
 */
#include "Scripts/BehaviourTree/Loading/TreeSource.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Loading/TreeLoadSupport.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/Engine/Object.h"

namespace Quarn::BehaviourTree
{
namespace
{
// The loaders of the area are installed from the start.
struct TreeSourceLoaders
{
    // The built-in loaders are the member defaults, so a freshly made pair is also what
    // RestoreStoredFormLoaders puts back.
    TreeSource::StoredFormLoader binary = &TreeLoadBinaryStoredForm;
    TreeSource::StoredFormLoader json = &TreeLoadJsonStoredForm;
};

TreeSourceLoaders& SourceLoaders()
{
    // Created on first use, so sources made during static initialisation of other units find the
    // loaders in place.
    static TreeSourceLoaders s_Loaders;
    return s_Loaders;
}

// Looks at the JSON text, the task type names and the variable starts. LoadStoredForm uses it to
// stay quiet about a missing loader when there was nothing to load.
bool TreeSourceDataIsEmpty(const SerializedTreeData* data)
{
    return data == nullptr || (data->JsonText.empty() && (data->TaskTypeNames == nullptr || data->TaskTypeNames->Count() == 0) &&
                               (data->VariableFieldStarts == nullptr || data->VariableFieldStarts->Count() == 0));
}

std::string TreeSourceFormat(const char* format, const std::string& first, const std::string& second)
{
    std::string text = format;
    const size_t firstSlot = text.find("%s");
    if (firstSlot != std::string::npos)
        text.replace(firstSlot, 2, first);
    // Starts behind the inserted text, so a "%s" within an owner's name is left alone.
    const size_t secondSlot = text.find("%s", firstSlot == std::string::npos ? 0 : firstSlot + first.size());
    if (secondSlot != std::string::npos)
        text.replace(secondSlot, 2, second);
    return text;
}
} // namespace

SerializedFieldData::SerializedFieldData() = default;
SerializedFieldData::~SerializedFieldData() = default;
SerializedTreeData::SerializedTreeData() = default;
SerializedTreeData::~SerializedTreeData() = default;
SerializedVariableData::SerializedVariableData() = default;
SerializedVariableData::~SerializedVariableData() = default;

TreeSource::TreeSource() : TreeName(TreeStoredNames::kDefaultTreeName) {}

TreeSource::TreeSource(ITreeOwner* owner) : TreeName(TreeStoredNames::kDefaultTreeName), m_Owner(owner) {}

namespace
{
// Linked tasks list one another, so their references form rings that counting alone never frees.
// The source owns its tasks: when it goes, it cuts every field marked as a link.
void TreeSourceCutTaskLinks(const scripting::Ref<TreeTask>& first)
{
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
    std::vector<TreeTask*> pending;
    if (first != nullptr)
        pending.push_back(first.Get());
    const scripting::ScriptClass* linkMark = scripting::ClassOf<LinkedTaskNote>();
    while (!pending.empty())
    {
        TreeTask* task = pending.back();
        pending.pop_back();
        // The mark on the field decides, not its type: unmarked fields keep their values, among
        // them references to tasks that are no links.
        for (const scripting::ScriptField* field : TaskReflection::GetSerializableFields(task->GetClass()))
            if (TaskReflection::HasAttribute(field, linkMark))
                field->SetValue(static_cast<scripting::InstancePointer>(task), scripting::Value());
        // Tasks without children end the descent here. Children are pushed last to first, so the
        // first child is popped next.
        if (auto* branch = dynamic_cast<TreeBranchTask*>(task))
            if (const scripting::Ref<TreeBranchTask::ChildList>& children = branch->GetChildren())
                for (int32_t i = children->Count() - 1; i >= 0; --i)
                    if ((*children)[i] != nullptr)
                        pending.push_back((*children)[i].Get());
    }
}

} // namespace

// Fields recorded through KeepTaskLink are cut first, then the marked fields of the trees under
// the entry, root and detached tasks. Without this, tasks in a ring would keep one another alive
// after the source is gone.
TreeSource::~TreeSource()
{
    CutTaskLinks();
    TreeSourceCutTaskLinks(EntryTask);
    TreeSourceCutTaskLinks(RootTask);
    if (DetachedTasks != nullptr)
        for (int32_t i = 0; i < DetachedTasks->Count(); ++i)
            TreeSourceCutTaskLinks((*DetachedTasks)[i]);
}

void TreeSource::SetEntryTask(scripting::Ref<TreeTask> task)
{
    EntryTask = std::move(task);
}

void TreeSource::SetRootTask(scripting::Ref<TreeTask> task)
{
    RootTask = std::move(task);
}

void TreeSource::SetDetachedTasks(scripting::Ref<TaskList> tasks)
{
    DetachedTasks = std::move(tasks);
}

scripting::Ref<VariableList> TreeSource::GetVariables()
{
    LoadStoredForm(false, nullptr);
    return Variables;
}

// Raises System.ArgumentException when two variables share a name, since the index is rebuilt at
// once. Null is accepted and leaves no index.
void TreeSource::SetVariables(scripting::Ref<VariableList> variables)
{
    Variables = std::move(variables);
    RebuildVariableIndex();
}

void TreeSource::SetSerializedData(scripting::Ref<SerializedTreeData> data)
{
    SerializedData = std::move(data);
}

void TreeSource::SetTasks(scripting::Ref<TreeTask> entry, scripting::Ref<TreeTask> root, scripting::Ref<TaskList> detached)
{
    // Forgets the recorded links without clearing their fields. A caller that wants the old ones
    // cut must do so beforehand, as UnloadTasks does, and links of the new tasks must be recorded
    // after this call.
    m_TaskLinks.clear();
    EntryTask = std::move(entry);
    RootTask = std::move(root);
    DetachedTasks = std::move(detached);
}

void TreeSource::UnloadTasks()
{
    CutTaskLinks();
    SetTasks(nullptr, nullptr, nullptr);
}

// Records a field to be emptied on unload or destruction, for references that the walk over marked
// link fields would not reach. The holder is kept alive until then; a null holder or field is
// ignored.
void TreeSource::KeepTaskLink(scripting::Ref<scripting::ScriptObject> holder, const scripting::ScriptField* field)
{
    if (holder != nullptr && field != nullptr)
        m_TaskLinks.emplace_back(std::move(holder), field);
}

void TreeSource::CutTaskLinks()
{
    // Taken out first: clearing a field may free a task whose destruction reaches this source.
    std::vector<std::pair<scripting::Ref<scripting::ScriptObject>, const scripting::ScriptField*>> links;
    links.swap(m_TaskLinks);
    // The references in the local list keep the holders valid until all fields are emptied.
    for (const auto& [holder, field] : links)
        field->SetValue(static_cast<scripting::InstancePointer>(holder.Get()), scripting::Value());
}

void TreeSource::GetTasks(scripting::Ref<TreeTask>& entry, scripting::Ref<TreeTask>& root, scripting::Ref<TaskList>& detached) const
{
    entry = EntryTask;
    root = RootTask;
    detached = DetachedTasks;
}

// Reads this source's stored data but writes into the target, or into itself when the target is
// null. True means that a load was carried out, not that it succeeded: the built-in loaders log a
// damaged form and return normally.
bool TreeSource::LoadStoredForm(bool force, TreeSource* target)
{
    TreeSource& into = target != nullptr ? *target : *this;
    // The flag of the receiving source counts, so one source can fill several targets, once each
    // unless forced.
    if (into.HasLoaded && !force)
        return false;
    // Set before the loader runs, so a GetVariables call on the receiving source during the load
    // returns at once and does not start a second load. A failed load is likewise not repeated
    // unless forced.
    into.HasLoaded = true;
    // Kept alive for the load: a loader may replace this source's data on the way.
    scripting::Ref<SerializedTreeData> data = SerializedData;
    // JSON text wins when both forms are present. Null data goes to the binary loader.
    const bool json = data != nullptr && !data->JsonText.empty();
    StoredFormLoader loader = json ? SourceLoaders().json : SourceLoaders().binary;
    if (loader != nullptr)
    {
        loader(data.Get(), into);
        return true;
    }
    // Without a loader the receiving source is emptied, so it does not keep tasks or variables
    // from an earlier load.
    into.SetTasks(nullptr, nullptr, nullptr);
    into.SetVariables(nullptr);
    if (!TreeSourceDataIsEmpty(data.Get()))
        TreeEngineLog(2, "Unable to load the behavior tree " + ToString() + ": no loader for its " + (json ? "JSON" : "binary") +
                             " stored form is installed");
    return true;
}

// Does not trigger a load: before one, with no list set, the answer is null.
scripting::Ref<SharedVariable> TreeSource::FindVariable(const std::string& name)
{
    if (Variables == nullptr)
        return nullptr;
    // The list can be changed from outside through the reference GetVariables returns. Comparing
    // the sizes catches additions and removals: 3 index entries against 4 variables cause a
    // rebuild.
    if (!m_HasVariableIndex || static_cast<int32_t>(m_VariableIndex.size()) != Variables->Count())
        RebuildVariableIndex();
    return IndexedVariable(*Variables, m_VariableIndex, name);
}

scripting::Ref<VariableList> TreeSource::ListVariables()
{
    LoadStoredForm(false, nullptr);
    return Variables;
}

// Null entries are skipped but still count for the positions: in a list of A, null, B the index
// holds A at 0 and B at 2. The index is added to, not cleared, so callers pass an empty one.
void IndexVariablesByName(const VariableList& list, std::unordered_map<std::string, int32_t>& index)
{
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const scripting::Ref<SharedVariable>& variable = list[i];
        if (variable == nullptr)
            continue;
        if (!index.emplace(variable->GetName(), i).second)
            throw System::ArgumentException("An item with the same key has already been added. Key: " + variable->GetName());
    }
}

// The index must belong to this list in its present state, as the position found is used directly.
scripting::Ref<SharedVariable> IndexedVariable(const VariableList& list, const std::unordered_map<std::string, int32_t>& index,
                                               const std::string& name)
{
    auto found = index.find(name);
    return found != index.end() ? list[found->second] : nullptr;
}

// Returns true when the variable was appended, which tells the caller that its index is out of
// date. False covers both a value copied into the existing variable and a refused assignment.
bool AssignVariableInList(VariableList& list, const std::unordered_map<std::string, int32_t>& index, const std::string& name,
                          const scripting::Ref<SharedVariable>& variable)
{
    // The passed variable takes the name in every case, even when it does not enter the list
    // itself.
    variable->SetName(name);
    auto found = index.find(name);
    if (found == index.end())
    {
        list.Add(variable);
        return true;
    }
    const scripting::Ref<SharedVariable>& existing = list[found->second];
    const scripting::ScriptClass* existingClass = existing->GetClass();
    // An existing variable of the exact base class accepts a value from any variable class;
    // otherwise both classes must be the same, and a derived class does not fit.
    if (existingClass != scripting::ClassOf<SharedVariable>() && existingClass != variable->GetClass())
    {
        TreeEngineLog(2, "Unable to assign a variable of type " + variable->GetClass()->GetFullName() + " to the existing variable " + name +
                             " of type " + existingClass->GetFullName());
        return false;
    }
    // The existing object stays in the list and takes over the value, so tasks that refer to it
    // see the change.
    existing->SetValue(variable->GetValue());
    return false;
}

void TreeSource::AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable)
{
    if (Variables == nullptr)
        Variables = VariableList::New();
    else if (!m_HasVariableIndex)
        RebuildVariableIndex();
    if (variable == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // A changed value or a refusal leaves names and positions alone, so the index is rebuilt after
    // an append alone.
    if (AssignVariableInList(*Variables, m_VariableIndex, name, variable))
        RebuildVariableIndex();
}

void TreeSource::RenameVariable(const scripting::Ref<SharedVariable>& variable, const std::string& name)
{
    // Loads first, so that the index is rebuilt over the loaded list.
    LoadStoredForm(false, nullptr);
    if (variable == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    variable->SetName(name);
    // The index still has the old name as its key. A new name that another listed variable already
    // bears makes this rebuild raise System.ArgumentException, with the name already set.
    RebuildVariableIndex();
}

void TreeSource::ReplaceVariables(scripting::Ref<VariableList> variables)
{
    Variables = std::move(variables);
    RebuildVariableIndex();
}

void TreeSource::RebuildVariableIndex()
{
    m_VariableIndex.clear();
    // A separate flag is needed because an empty index may also belong to an empty list; with no
    // list there is no index.
    m_HasVariableIndex = Variables != nullptr;
    if (Variables != nullptr)
        IndexVariablesByName(*Variables, m_VariableIndex);
}

std::string TreeSource::ToString() const
{
    if (m_Owner == nullptr)
        return TreeName;
    scripting::Ref<QuarnEngine::Object> ownerObject = m_Owner->OwnerObject();
    // The owner interface can outlive its engine object. Once that is destroyed the tree name
    // stands alone and the owner is not asked for its display name.
    if (QuarnEngine::Object::OperatorEqual(ownerObject, nullptr))
        return TreeName;
    return TreeSourceFormat(TreeStoredNames::kTreeSourceTextFormat, m_Owner->OwnerDisplayName(), TreeName);
}

// Applies to all sources from their next load on. A null loader is allowed and leads
// LoadStoredForm into its branch that empties the target.
void TreeSource::SetStoredFormLoaders(StoredFormLoader binary, StoredFormLoader json)
{
    SourceLoaders().binary = binary;
    SourceLoaders().json = json;
}

void TreeSource::RestoreStoredFormLoaders()
{
    SourceLoaders() = TreeSourceLoaders();
}

bool TreeSource::UsesBuiltInLoaders()
{
    // Both must be the built-in ones; replacing a single loader already gives false.
    return SourceLoaders().binary == &TreeLoadBinaryStoredForm && SourceLoaders().json == &TreeLoadJsonStoredForm;
}
} // namespace Quarn::BehaviourTree

// Stored with the scenes and assets that hold them (a tree owner's source, a global variable asset).
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SerializedFieldData, TreeStoredNames::kRuntimeLibrary, "SerializedFieldData",
                               SERIALIZED_FIELD_DATA_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SerializedTreeData, TreeStoredNames::kRuntimeLibrary, "SerializedTreeData",
                               SERIALIZED_TREE_DATA_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SerializedVariableData, TreeStoredNames::kRuntimeLibrary, "SerializedVariableData",
                               SERIALIZED_VARIABLE_DATA_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TreeSource, TreeStoredNames::kRuntimeLibrary, "TreeSource", TREE_SOURCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
