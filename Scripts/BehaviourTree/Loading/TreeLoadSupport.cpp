/*
 * Gives the stored-form loaders their common ground: running a loader behind an error guard,
 * creating variables, finding and writing fields, and judging field types. Tree sources enter
 * through the two stored-form functions at the end, which hand a loader to LoadSupportRun so that
 * a standard exception becomes one logged error and does not reach the caller. The remaining
 * helpers work on reflection data and keep no state of their own. Where a type does not fit, the
 * reference writer leaves the field as it is, while variable creation raises.
 */
#include "Scripts/BehaviourTree/Loading/TreeLoadSupport.h"

#include <cstdio>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/BehaviourTree/Loading/BinaryTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/JsonTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeTask.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Fills up to two "%s" slots in order. A format with fewer slots drops the surplus text, and a
// third slot would stay as written.
std::string LoadSupportFill(const char* format, const std::string& first, const std::string& second)
{
    std::string text = format;
    const size_t firstSlot = text.find("%s");
    if (firstSlot == std::string::npos)
        return text;
    text.replace(firstSlot, 2, first);
    // The search resumes behind the inserted text, so a "%s" inside it is not taken for the second
    // slot. With "[%s] %s" and first "x%s" the text becomes "[x%s] %s"; the search starts at 1 + 3
    // = 4 and finds the slot at 6.
    const size_t secondSlot = text.find("%s", firstSlot + first.size());
    if (secondSlot != std::string::npos)
        text.replace(secondSlot, 2, second);
    return text;
}

void LoadSupportRun(void (*loader)(const SerializedTreeData*, TreeSource&), const SerializedTreeData* data, TreeSource& target)
{
    try
    {
        loader(data, target);
    }
    catch (const std::exception& error)
    {
        // Nothing is rolled back here: whatever the loader wrote into the target before it raised
        // stays there. Exceptions not derived from std::exception pass through.
        TreeLoadReport(2, LoadSupportFill(TreeDataKeys::kLoadFailedFormat, target.ToString(), error.what()));
    }
}
} // namespace

scripting::Ref<GlobalVariableAsset> TreeLoadGlobals()
{
    // The asset's Instance keeps it, and fetches it again once it was destroyed.
    return GlobalVariableAsset::Instance();
}

scripting::Ref<SharedVariable> TreeLoadCreateVariable(const scripting::ScriptClass* variableClass, const std::string& typeName)
{
    // The null test comes first because a stored name may match no class; both cases raise the
    // same error.
    if (variableClass == nullptr || !variableClass->IsSubclassOf(scripting::ClassOf<SharedVariable>()))
        throw System::FormatException("the class " + typeName + " is no shared variable");
    return TaskReflection::CreateInstanceOf<SharedVariable>(variableClass);
}

bool TreeLoadIsPresent(const scripting::Value& value)
{
    if (value.IsNull())
        return false;
    // Numbers, text and other non-object kinds have no destroyed state, so being non-null is
    // enough.
    if (value.GetKind() != scripting::ValueKind::Object)
        return true;
    auto* object = dynamic_cast<QuarnEngine::Object*>(value.GetObject());
    // A destroyed engine object is still a non-null reference and is found out by the engine's own
    // comparison. Objects of other classes fail the cast and count as present.
    return object == nullptr || !QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(object), nullptr);
}

void TreeLoadWriteField(const scripting::ScriptField& field, void* object, const scripting::Value& value)
{
    field.SetValue(object, value);
}

const scripting::ScriptField* TreeLoadFindInstanceField(const scripting::ScriptClass* cls, const std::string& name)
{
    if (cls == nullptr)
        return nullptr;
    return cls->GetField(name, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic);
}

TreeOwnerBehavior* TreeLoadOwnerOf(const TreeSource& source)
{
    ITreeOwner* owner = source.GetOwner();
    if (owner == nullptr)
        return nullptr;
    // The result is a plain pointer that holds no reference, so the owner must be kept alive
    // elsewhere while it is used.
    return dynamic_cast<TreeOwnerBehavior*>(owner->OwnerObject().Get());
}

const scripting::ScriptClass* TreeLoadElementClass(const scripting::ScriptClass* type)
{
    if (type->IsArray())
        return type->GetElementClass();
    // The walk lets a plain class derived from a generic one work: for a class deriving from a
    // list of T, the class itself has no arguments, its parent yields T. With several arguments
    // the first is taken.
    for (const scripting::ScriptClass* current = type; current != nullptr; current = current->GetParent())
        if (current->IsGenericInstance() && !current->GetGenericArguments().empty())
            return current->GetGenericArguments()[0];
    return nullptr;
}

bool TreeLoadIsList(const scripting::ScriptClass* type)
{
    if (type->IsArray())
        return true;
    const scripting::CollectionOps* ops = type->GetCollectionOps();
    return ops != nullptr && ops->add != nullptr && ops->count != nullptr;
}

void TreeLoadWriteTaskReferences(const TaskFieldKey& key, const std::vector<scripting::Ref<TreeTask>>& tasks)
{
    const scripting::ScriptField& field = *key.Field;
    const scripting::ScriptClass* type = field.GetType();
    const scripting::CollectionOps* ops = type->GetCollectionOps();
    if (type->IsArray() || (ops != nullptr && ops->add != nullptr))
    {
        const scripting::ScriptClass* element = TreeLoadElementClass(type);
        if (element == nullptr || ops == nullptr)
            return;
        // Fitting tasks are gathered first because an array needs its final length on creation.
        // Three tasks of which one is null and one of another class give an array of length 1,
        // without gaps. The pointers refer into the caller's vector, which stays unchanged
        // meanwhile.
        std::vector<const scripting::Ref<TreeTask>*> fitting;
        for (const scripting::Ref<TreeTask>& task : tasks)
            if (task != nullptr && element->IsInstance(task.Get()))
                fitting.push_back(&task);
        scripting::Ref<scripting::ScriptObject> list;
        if (type->IsArray())
        {
            list = ops->createArray(static_cast<int32_t>(fitting.size()));
            for (size_t i = 0; i < fitting.size(); ++i)
                ops->set(list.Get(), static_cast<int32_t>(i), scripting::Value(*fitting[i]));
        }
        else
        {
            list = type->CreateObject();
            for (const scripting::Ref<TreeTask>* task : fitting)
                ops->add(list.Get(), scripting::Value(*task));
        }
        // Written even when nothing fitted, so the field then holds an empty collection and not
        // its former value.
        field.SetValue(key.Target.Get(), scripting::Value(list.Get()));
        return;
    }
    // Later tasks are not tried when the first does not fit; the field then keeps its value.
    if (!tasks.empty() && tasks.front() != nullptr && type->IsInstance(tasks.front().Get()))
        field.SetValue(key.Target.Get(), scripting::Value(tasks.front()));
}

void TreeLoadReport(int level, const std::string& message)
{
    TreeEngineLog(level, message);
}

std::string TreeLoadFormat(const char* format, int32_t first, int32_t second)
{
    char buffer[256];
    // Longer text is cut to 255 characters plus the terminator. The format must take exactly two
    // int arguments, as nothing checks it.
    std::snprintf(buffer, sizeof(buffer), format, first, second);
    return buffer;
}

void TreeLoadBinaryStoredForm(const SerializedTreeData* data, TreeSource& target)
{
    LoadSupportRun(&BinaryTreeLoader::LoadTree, data, target);
}

void TreeLoadJsonStoredForm(const SerializedTreeData* data, TreeSource& target)
{
    LoadSupportRun(&JsonTreeLoader::LoadTree, data, target);
}
} // namespace Quarn::BehaviourTree
