/*
 * Turns a behaviour tree or a list of shared variables into stored data, either as keyed byte
 * entries or as JSON text. The tasks are first numbered depth-first, and both forms use these
 * numbers for references between tasks. Each form has a writer that walks the fields by
 * reflection, calling itself for lists, nested objects and variables, while engine objects go into
 * a list in the result and are stored as indexes into it. The store functions at the end hand the
 * result to a tree's owner or to a variable asset and reset what was loaded before.
 */
#include "Tools/TreeWriter/TreeWriter.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/Loading/TreeJson.h"
#include "Scripts/BehaviourTree/Loading/TreeLoadSupport.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

using namespace Quarn::BehaviourTree;

namespace
{
// The tasks of a tree in stored order, with their parent positions as the loader reads them.
struct WriterTaskOrder
{
    // The tasks and parents run in parallel: entry i of one belongs to entry i of the other. The
    // map is the reverse, from a task to its position, and keeps the first position if a task is
    // met twice.
    std::vector<scripting::Ref<TreeTask>> tasks;
    std::vector<int32_t> parents;
    std::unordered_map<const TreeTask*, int32_t> positions;

    void AddSubtree(const scripting::Ref<TreeTask>& task, int32_t parent)
    {
        // A task takes its number before its children do, so a parent's position is always lower
        // than its child's. An entry and a root with children A and B, where A has a child C, give
        // entry 0, root 1, A 2, C 3, B 4, with the parents -1, 0, 1, 2, 1. Null children take no
        // number.
        const int32_t position = static_cast<int32_t>(tasks.size());
        tasks.push_back(task);
        parents.push_back(parent);
        positions.emplace(task.Get(), position);
        if (auto* branch = dynamic_cast<TreeBranchTask*>(task.Get()); branch != nullptr && branch->GetChildren() != nullptr)
            for (const scripting::Ref<TreeTask>& child : *branch->GetChildren())
                if (child != nullptr)
                {
                    // A child here would be stored with parent 0, the value that marks the root,
                    // and the two could not be told apart. Throwing stops the write for both
                    // forms, as the order is built for either.
                    if (position == 0)
                        throw std::invalid_argument("the task at stored position 0 cannot have children: a parent 0 names the root");
                    AddSubtree(child, position);
                }
    }

    explicit WriterTaskOrder(const TreeWriter::Tree& tree)
    {
        // The entry must come first to get position 0. The root is given parent 0 whether or not
        // an entry exists, and the detached tasks have no parent, hence -1.
        if (tree.entry != nullptr)
            AddSubtree(tree.entry, -1);
        if (tree.root != nullptr)
            AddSubtree(tree.root, 0);
        for (const scripting::Ref<TreeTask>& task : tree.detached)
            if (task != nullptr)
                AddSubtree(task, -1);
    }

    int32_t PositionOf(const TreeTask* task) const
    {
        // Answers -1 for a task outside the tree and for null, which is never entered in the map.
        // Callers treat a negative number as no reference.
        auto found = positions.find(task);
        return found != positions.end() ? found->second : -1;
    }
};

struct WriterEngineObjects
{
    // This is the list of the field data being written, so objects added here are part of the
    // result.
    scripting::Ref<scripting::List<scripting::Ref<QuarnEngine::Object>>> list;
    int32_t IndexOf(QuarnEngine::Object* object)
    {
        // Null becomes -1 and takes no place in the list. Other objects are compared by identity
        // and entered once: writing A, B, A gives 0, 1, 0. The indexes stay valid because objects
        // are only added at the end.
        if (object == nullptr)
            return -1;
        for (int32_t i = 0; i < list->Count(); ++i)
            if ((*list)[i].Get() == object)
                return i;
        list->Add(scripting::Ref<QuarnEngine::Object>(object));
        return list->Count() - 1;
    }
};

// The fields the binary loader reads.
bool WriterStoresField(const scripting::ScriptField* field, bool branch)
{
    // A field marked as not serialized is left out even if it is public. A field that is not
    // public needs the SerializeField attribute.
    if (field->IsNotSerialized())
        return false;
    if (!field->IsPublic() && !TaskReflection::HasAttribute(field, scripting::ClassOf<QuarnEngine::SerializeField>()))
        return false;
    // A branch's child list is left out because the parent indexes already hold the structure. In
    // other classes a field of that name is stored like the rest.
    return !(branch && field->GetName() == TreeDataKeys::kReservedChildListField);
}

template<class T>
const T& WriterStruct(const scripting::Value& value)
{
    // The cast is unchecked: the caller must have compared the value's type with T before. The
    // reference points at the value's own data and must not outlive it.
    return *static_cast<const T*>(value.GetStructData());
}

// A curve's keys and wrap modes as the stored forms hold them, read from the native curve behind
// the object: the script API reads no pre-wrap mode, and its keys need a running player.
struct WriterCurve
{
    std::vector<::Keyframe> keys;
    int32_t preWrap = 0;
    int32_t postWrap = 0;

    explicit WriterCurve(const QuarnEngine::AnimationCurve& curve)
    {
        // Without a native curve, the object is stored as a curve with no keys and both wrap modes
        // 0.
        const auto* native = static_cast<const ::AnimationCurve*>(curve.handlePtr);
        if (native == nullptr)
            return;
        keys = native->GetKeys();
        preWrap = native->GetPreInfinity();
        postWrap = native->GetPostInfinity();
    }
};

// ---- Binary form ----

class BinaryTreeWriter
{
public:
    // The order may be null when variables are written without a tree; a single task reference in
    // them is then left out.
    BinaryTreeWriter(SerializedFieldData& fieldData, const WriterTaskOrder* order)
        : m_Data(fieldData), m_Order(order), m_Objects{fieldData.EngineObjects}
    {
    }

    // This is also the index of the next entry. Callers record it just before they write a
    // variable or a task, to mark where its entries begin.
    int32_t EntryCount() const { return m_Data.Keys->Count(); }

    // A key is a short type name, then the prefix, then the field's own name. The prefix is empty
    // for a variable of the tree and the field's key for one held in a field. Top-level variables
    // therefore repeat the same keys, and only the recorded start positions separate them.
    void WriteVariable(const SharedVariable& variable, const std::string& prefix)
    {
        const std::string s = TreeDataKeys::kShortString;
        const std::string b = TreeDataKeys::kShortBoolean;
        PutString(s + prefix + TreeDataKeys::kVariableType, variable.GetClass()->GetFullName());
        PutString(s + prefix + TreeDataKeys::kVariableName, variable.GetName());
        PutBool(b + prefix + TreeDataKeys::kVariableShared, variable.GetIsShared());
        PutBool(b + prefix + TreeDataKeys::kVariableGlobal, variable.GetIsGlobal());
        PutBool(b + prefix + TreeDataKeys::kVariableReserved, variable.GetReservedFlag());
        // A global variable gets no mapping entries. For others the mapping text is stored even
        // when it is empty, unlike in the JSON form, and the owner is added only if there is one.
        if (!variable.GetIsGlobal())
        {
            PutString(s + prefix + TreeDataKeys::kVariableMapping, variable.GetPropertyMapping());
            if (variable.GetPropertyMappingOwner() != nullptr)
                PutInt32(std::string(TreeDataKeys::kShortGameObject) + prefix + TreeDataKeys::kVariableMappingOwner,
                         m_Objects.IndexOf(variable.GetPropertyMappingOwner().Get()));
        }
        // Reading a field by reflection takes a pointer to non-const; the variable is not changed.
        WriteFields(const_cast<SharedVariable*>(&variable), variable.GetClass(), prefix);
    }

    void WriteTask(const TreeTask& task, int32_t number)
    {
        // The number is the task's position in the stored order, the same one that references to
        // the task use.
        PutInt32(std::string(TreeDataKeys::kShortInt32) + TreeDataKeys::kTaskId, number);
        PutString(std::string(TreeDataKeys::kShortString) + TreeDataKeys::kTaskName, task.GetDisplayName());
        PutBool(std::string(TreeDataKeys::kShortBoolean) + TreeDataKeys::kTaskInstant, task.GetIsInstant());
        const TaskRunInfo* info = task.GetRunInfo().Get();
        // A task without run information is written with the defaults, so its entries are the same
        // as for one that has it, apart from the watched names.
        const TaskRunInfo defaults;
        if (info == nullptr)
            info = &defaults;
        // Passes the address of x and a count of 2, so y must follow x directly in memory.
        PutVector(std::string(TreeDataKeys::kShortVector2) + TreeDataKeys::kRunInfoPosition, &info->Position.x, 2);
        PutString(std::string(TreeDataKeys::kShortString) + TreeDataKeys::kRunInfoComment, info->Comment);
        const std::string b = TreeDataKeys::kShortBoolean;
        PutBool(b + TreeDataKeys::kRunInfoBreakpoint, info->Breakpoint);
        PutBool(b + TreeDataKeys::kRunInfoDisabled, info->Disabled);
        PutBool(b + TreeDataKeys::kRunInfoCollapsed, info->Collapsed);
        PutInt32(std::string(TreeDataKeys::kShortInt32) + TreeDataKeys::kRunInfoDisplayValue, info->DisplayValue);
        if (info->WatchedFieldNames != nullptr)
        {
            // The count is stored under the list's key and each name under that key with its index
            // added, so the third name's key ends in 2. A null list leaves no count, while an
            // empty one leaves a count of 0.
            const std::string listKey = std::string(TreeDataKeys::kShortList) + TreeDataKeys::kRunInfoWatchedFields;
            PutInt32(listKey, info->WatchedFieldNames->Count());
            for (int32_t i = 0; i < info->WatchedFieldNames->Count(); ++i)
                PutString(std::string(TreeDataKeys::kShortString) + listKey + std::to_string(i), (*info->WatchedFieldNames)[i]);
        }
        WriteFields(const_cast<TreeTask*>(&task), task.GetClass(), "");
    }

private:
    // Adds one entry to the parallel lists of keys and value indexes, and its bytes to the shared
    // byte list. No length is stored, so a value's extent shows only from where the next one
    // starts. An integer, a boolean and a text in this order start at bytes 0, 4 and 5.
    void Put(const std::string& key, const void* bytes, size_t size)
    {
        m_Data.Keys->Add(key);
        // Taken before the position is added, so it is the index that the position gets on the
        // next line.
        m_Data.ValueIndexes->Add(m_Data.DataPositions->Count());
        m_Data.DataPositions->Add(m_Data.Bytes->Count());
        const auto* data = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < size; ++i)
            m_Data.Bytes->Add(data[i]);
    }
    void PutBig(const std::string& key, uint64_t bits, int size)
    {
        // The most significant byte comes first: 258 in four bytes is 00 00 01 02. The size must
        // not exceed the 8 bytes of the buffer.
        uint8_t bytes[8];
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(bits >> (8 * (size - 1 - i)));
        Put(key, bytes, static_cast<size_t>(size));
    }
    void PutInt32(const std::string& key, int32_t value) { PutBig(key, static_cast<uint32_t>(value), 4); }
    void PutBool(const std::string& key, bool value)
    {
        const uint8_t byte = value ? 1 : 0;
        Put(key, &byte, 1);
    }
    // Neither a length nor an ending zero is added; an empty text is an entry with no bytes.
    void PutString(const std::string& key, const std::string& text) { Put(key, text.data(), text.size()); }
    // The components are stored least significant byte first, while a single float goes through
    // PutBig the other way round. So 1.0 is 00 00 80 3F as part of a vector and 3F 80 00 00 as a
    // field of its own. The values must be consecutive floats.
    void PutVector(const std::string& key, const float* values, int count)
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < count; ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &values[i], 4);
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
        }
        Put(key, bytes.data(), bytes.size());
    }
    // An entry without bytes shows that an object is there at all, since a null value leaves no
    // key. The object's fields follow under keys that begin with this one's.
    void PutMarker(const std::string& key) { Put(key, nullptr, 0); }
    // Least significant byte first: the count, 20 bytes per key (a tangent mode of 0 last), the two wrap modes.
    void PutCurve(const std::string& key, const WriterCurve& curve)
    {
        std::vector<uint8_t> bytes;
        auto little = [&bytes](uint32_t bits) {
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
        };
        auto single = [&little](float value) {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            little(bits);
        };
        // The size is 4 + 20 for each key + 8, so a curve with two keys takes 52 bytes. The count
        // has to come first because the wrap modes stand behind a list of varying length.
        little(static_cast<uint32_t>(curve.keys.size()));
        for (const ::Keyframe& k : curve.keys)
        {
            single(k.time);
            single(k.value);
            single(k.inSlope);
            single(k.outSlope);
            little(0);
        }
        little(static_cast<uint32_t>(curve.preWrap));
        little(static_cast<uint32_t>(curve.postWrap));
        Put(key, bytes.data(), bytes.size());
    }

    void WriteFields(void* object, const scripting::ScriptClass* objectClass, const std::string& prefix)
    {
        // Found once for the class, because only branch tasks have the child list that the filter
        // leaves out.
        const bool branch = objectClass->IsSubclassOf(scripting::ClassOf<TreeBranchTask>());
        for (const scripting::ScriptField* field : TaskReflection::GetSerializableFields(objectClass))
            if (WriterStoresField(field, branch))
                WriteValue(field->GetType(), prefix + field->GetName(), field->GetValue(object), field);
    }

    void WriteValue(const scripting::ScriptClass* type, const std::string& name, const scripting::Value& value, const scripting::ScriptField* field)
    {
        using scripting::ClassOf;
        // The type is the declared one, from the field or the list, and not the class of the
        // value. An object held in a field of a base type is thus keyed by the base type's name.
        const std::string key = type->GetName() + name;
        // A null leaves no entry, and inside a list it leaves a gap in the numbered keys, which
        // the stored count still covers.
        if (value.IsNull())
            return;
        if (TreeLoadIsList(type))
        {
            const scripting::CollectionOps* ops = type->GetCollectionOps();
            scripting::ScriptObject* list = value.GetObject();
            const int32_t count = ops->count(list);
            const scripting::ScriptClass* element = TreeLoadElementClass(type);
            // The count is stored under the list's key. Element 2 then gets the element type's
            // name, the list's key and the digit 2. The field is passed on, so that a note on a
            // list field holds for its elements too.
            PutInt32(key, count);
            for (int32_t i = 0; i < count; ++i)
                WriteValue(element, key + std::to_string(i), ops->get(list, i), field);
            return;
        }
        // The tests for tasks, variables and engine objects must come before the general case at
        // the end, which would write the whole object in place of a reference.
        if (type->IsSubclassOf(ClassOf<TreeTask>()))
        {
            auto* task = static_cast<TreeTask*>(value.GetObject());
            if (field != nullptr && TaskReflection::HasAttribute(field, ClassOf<InlineTaskNote>()))
            {
                // The value is the object's actual class, which the key does not show, and the
                // task's fields follow under the key. Such a task is stored inside the field and
                // needs no position in the tree.
                PutString(key, task->GetClass()->GetFullName());
                WriteFields(task, task->GetClass(), key);
                return;
            }
            // Other tasks are stored as a position only. A task outside the tree leaves no entry,
            // just as null does.
            const int32_t position = m_Order != nullptr ? m_Order->PositionOf(task) : -1;
            if (position >= 0)
                PutInt32(key, position);
            return;
        }
        if (type->IsSubclassOf(ClassOf<SharedVariable>()))
        {
            // The marker stands for the field itself. The variable's class and fields follow with
            // the key as their prefix, so they cannot be mixed up with those of the surrounding
            // object.
            PutMarker(key);
            WriteVariable(*static_cast<SharedVariable*>(value.GetObject()), key);
            return;
        }
        if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>()))
        {
            PutInt32(key, m_Objects.IndexOf(static_cast<QuarnEngine::Object*>(value.GetObject())));
            return;
        }
        // An enum is stored by its number in four bytes, while the JSON form stores its name.
        if (type == ClassOf<int32_t>() || type->IsEnum())
            PutInt32(key, static_cast<int32_t>(value.GetRawInteger()));
        else if (type == ClassOf<uint32_t>())
            PutBig(key, static_cast<uint32_t>(value.GetRawInteger()), 4);
        else if (type == ClassOf<float>())
        {
            const float number = static_cast<float>(value.ToDouble());
            // The bits are copied, not converted, so that the stored number is exactly the float.
            uint32_t bits;
            std::memcpy(&bits, &number, 4);
            PutBig(key, bits, 4);
        }
        else if (type == ClassOf<double>())
        {
            const double number = value.ToDouble();
            uint64_t bits;
            std::memcpy(&bits, &number, 8);
            PutBig(key, bits, 8);
        }
        else if (type == ClassOf<int64_t>())
            PutBig(key, static_cast<uint64_t>(value.GetRawInteger()), 8);
        else if (type == ClassOf<bool>())
            PutBool(key, value.GetBoolean());
        else if (type == ClassOf<std::string>())
            PutString(key, value.GetString());
        else if (type == ClassOf<uint8_t>())
        {
            const uint8_t byte = static_cast<uint8_t>(value.GetRawInteger());
            Put(key, &byte, 1);
        }
        else if (type == ClassOf<QuarnEngine::Vector2>())
            PutVector(key, &WriterStruct<QuarnEngine::Vector2>(value).x, 2);
        else if (type == ClassOf<QuarnEngine::Vector3>())
            PutVector(key, &WriterStruct<QuarnEngine::Vector3>(value).x, 3);
        else if (type == ClassOf<QuarnEngine::Vector4>())
            PutVector(key, &WriterStruct<QuarnEngine::Vector4>(value).x, 4);
        else if (type == ClassOf<QuarnEngine::Quaternion>())
            PutVector(key, &WriterStruct<QuarnEngine::Quaternion>(value).x, 4);
        else if (type == ClassOf<QuarnEngine::Color>())
            PutVector(key, &WriterStruct<QuarnEngine::Color>(value).r, 4);
        else if (type == ClassOf<QuarnEngine::Rect>())
            PutVector(key, &WriterStruct<QuarnEngine::Rect>(value).x, 4);
        else if (type == ClassOf<QuarnEngine::Matrix4x4>())
        {
            // The elements are fetched by row and column, so the stored order is row by row
            // whatever the matrix's layout in memory. Row 1, column 2 goes to place 1 * 4 + 2 = 6.
            const QuarnEngine::Matrix4x4& matrix = WriterStruct<QuarnEngine::Matrix4x4>(value);
            float rows[16];
            for (int32_t row = 0; row < 4; ++row)
                for (int32_t column = 0; column < 4; ++column)
                    rows[row * 4 + column] = matrix.get_Item(row, column);
            PutVector(key, rows, 16);
        }
        else if (type == ClassOf<QuarnEngine::LayerMask>())
            PutInt32(key, WriterStruct<QuarnEngine::LayerMask>(value).m_Mask);
        else if (type == ClassOf<QuarnEngine::AnimationCurve>())
            PutCurve(key, WriterCurve(*static_cast<QuarnEngine::AnimationCurve*>(value.GetObject())));
        else if (!type->IsPrimitive())
        {
            // Any other class or struct is written field by field under this key. A primitive type
            // without a branch above gets no entry.
            PutMarker(key);
            if (type->IsValueType())
            {
                // The struct's data is reached through a mutable pointer, which the constant value
                // does not offer, so a copy is made and read.
                scripting::Value copy = value;
                WriteFields(copy.GetMutableStructData(), type, key);
            }
            else
                WriteFields(value.GetObject(), type, key);
        }
    }

    SerializedFieldData& m_Data;
    const WriterTaskOrder* m_Order;
    WriterEngineObjects m_Objects;
};

// ---- JSON form ----

std::string WriterFloat(float value)
{
    // Nine significant digits are enough to read back the same float: 0.1f is written as
    // 0.100000001. The longest such text is far shorter than the buffer.
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    return buffer;
}

std::string WriterFloats(const float* values, int count, const char* head, const char* separator)
{
    // The head brings the opening bracket and the closing one is added here. Three floats with the
    // head "(" and the separator ", " give "(1, 2.5, 0)", and a colour's head gives "RGBA(1, 0, 0,
    // 1)".
    std::string text = head;
    for (int i = 0; i < count; ++i)
    {
        if (i != 0)
            text += separator;
        text += WriterFloat(values[i]);
    }
    return text + ")";
}

class JsonTreeWriter
{
public:
    // Only the engine object list of the field data is used; all else is returned as JSON values.
    // The order may be null as long as no task is written through Task.
    JsonTreeWriter(SerializedFieldData& fieldData, const WriterTaskOrder* order) : m_Order(order), m_Objects{fieldData.EngineObjects} {}

    TreeJsonValue Variable(const SharedVariable& variable)
    {
        // The head and the fields share one object. The fields' keys also carry the type's name,
        // unlike those of the head.
        TreeJsonValue map = TreeJsonValue::MakeObject();
        map.Set(TreeDataKeys::kJsonType, variable.GetClass()->GetFullName());
        map.Set(TreeDataKeys::kJsonName, variable.GetName());
        map.Set(TreeDataKeys::kJsonShared, variable.GetIsShared());
        map.Set(TreeDataKeys::kJsonGlobal, variable.GetIsGlobal());
        map.Set(TreeDataKeys::kJsonReserved, variable.GetReservedFlag());
        // An empty mapping leaves out the owner as well, so that an owner is never stored without
        // a mapping.
        if (!variable.GetIsGlobal() && !variable.GetPropertyMapping().empty())
        {
            map.Set(TreeDataKeys::kJsonMapping, variable.GetPropertyMapping());
            if (variable.GetPropertyMappingOwner() != nullptr)
                map.Set(TreeDataKeys::kJsonMappingOwner, m_Objects.IndexOf(variable.GetPropertyMappingOwner().Get()));
        }
        Fields(map, const_cast<SharedVariable*>(&variable), variable.GetClass());
        return map;
    }

    TreeJsonValue Task(const TreeTask& task)
    {
        TreeJsonValue map = TreeJsonValue::MakeObject();
        map.Set(TreeDataKeys::kJsonType, task.GetClass()->GetFullName());
        // The nesting shows the structure, but fields that refer to tasks hold numbers, so each
        // task stores the number by which they find it.
        map.Set(TreeDataKeys::kJsonId, m_Order->PositionOf(&task));
        map.Set(TreeDataKeys::kJsonName, task.GetDisplayName());
        map.Set(TreeDataKeys::kJsonInstant, task.GetIsInstant());
        // Without run information the object stays empty but is still stored; the binary form
        // writes the defaults instead.
        TreeJsonValue info = TreeJsonValue::MakeObject();
        if (const TaskRunInfo* runInfo = task.GetRunInfo().Get())
        {
            info.Set(TreeDataKeys::kJsonPosition, WriterFloats(&runInfo->Position.x, 2, "(", ","));
            info.Set(TreeDataKeys::kJsonComment, runInfo->Comment);
            info.Set(TreeDataKeys::kJsonBreakpoint, runInfo->Breakpoint);
            info.Set(TreeDataKeys::kJsonCollapsed, runInfo->Collapsed);
            info.Set(TreeDataKeys::kJsonDisabled, runInfo->Disabled);
            info.Set(TreeDataKeys::kJsonDisplayValue, runInfo->DisplayValue);
            if (runInfo->WatchedFieldNames != nullptr)
            {
                TreeJsonValue names = TreeJsonValue::MakeArray();
                for (const std::string& name : *runInfo->WatchedFieldNames)
                    names.Add(name);
                info.Set(TreeDataKeys::kJsonWatchedFields, std::move(names));
            }
        }
        map.Set(TreeDataKeys::kJsonRunInfo, std::move(info));
        Fields(map, const_cast<TreeTask*>(&task), task.GetClass());
        // Children are written inside their parent, in their own order. A null child keeps its
        // place as an empty value, although it has no number in the task order.
        if (auto* branch = dynamic_cast<const TreeBranchTask*>(&task); branch != nullptr && branch->GetChildren() != nullptr)
        {
            TreeJsonValue children = TreeJsonValue::MakeArray();
            for (const scripting::Ref<TreeTask>& child : *branch->GetChildren())
                children.Add(child != nullptr ? Task(*child) : TreeJsonValue());
            map.Set(TreeDataKeys::kJsonChildren, std::move(children));
        }
        return map;
    }

private:
    void Fields(TreeJsonValue& map, void* object, const scripting::ScriptClass* objectClass)
    {
        // Takes the fields as the reflection gives them, without the extra filter of the binary
        // form. A null value or one that Value refuses gets no key. The key is the declared type's
        // full name, the separator and the field's name.
        for (const scripting::ScriptField* field : TaskReflection::GetSerializableFields(objectClass))
        {
            const scripting::Value value = field->GetValue(object);
            if (value.IsNull())
                continue;
            TreeJsonValue written;
            if (Value(field->GetType(), value, field, written))
                map.Set(field->GetType()->GetFullName() + TreeDataKeys::kJsonFieldSeparator + field->GetName(), std::move(written));
        }
    }

    int32_t TaskNumber(const scripting::Value& value) const
    {
        // The null test comes first, since a list may hold null tasks. The result is -1 for those
        // and for tasks outside the tree.
        return value.IsNull() ? -1 : m_Order->PositionOf(static_cast<TreeTask*>(value.GetObject()));
    }

    // Fills the output and answers true, or answers false if a task reference has no number. The
    // value must not be null; both callers test this first.
    bool Value(const scripting::ScriptClass* type, const scripting::Value& value, const scripting::ScriptField* field, TreeJsonValue& out)
    {
        using scripting::ClassOf;
        if (TreeLoadIsList(type))
        {
            const scripting::CollectionOps* ops = type->GetCollectionOps();
            const scripting::ScriptClass* element = TreeLoadElementClass(type);
            out = TreeJsonValue::MakeArray();
            scripting::ScriptObject* list = value.GetObject();
            for (int32_t i = 0; i < ops->count(list); ++i)
            {
                const scripting::Value item = ops->get(list, i);
                if (element->IsSubclassOf(ClassOf<TreeTask>()))
                {
                    // In a list of tasks, those without a number are left out, so the array can be
                    // shorter than the list.
                    if (TaskNumber(item) >= 0)
                        out.Add(TaskNumber(item));
                    continue;
                }
                TreeJsonValue written;
                // In other lists a null element becomes an empty value, so the elements behind it
                // keep their index.
                if (item.IsNull() || !Value(element, item, field, written))
                    written = TreeJsonValue();
                out.Add(std::move(written));
            }
            return true;
        }
        if (type->IsSubclassOf(ClassOf<TreeTask>()))
        {
            if (field != nullptr && TaskReflection::HasAttribute(field, ClassOf<InlineTaskNote>()))
            {
                // The task is written out in place, with its actual class, since it is not found
                // by number in the tree.
                auto* task = static_cast<TreeTask*>(value.GetObject());
                out = TreeJsonValue::MakeObject();
                out.Set(TreeDataKeys::kJsonType, task->GetClass()->GetFullName());
                Fields(out, task, task->GetClass());
                return true;
            }
            // The order is tested first because TaskNumber uses it without a check of its own.
            if (m_Order == nullptr || TaskNumber(value) < 0)
                return false;
            out = TreeJsonValue(TaskNumber(value));
            return true;
        }
        if (type->IsSubclassOf(ClassOf<SharedVariable>()))
        {
            // A variable in a field has the same shape as one in the tree's list, so both come
            // from one method.
            out = Variable(*static_cast<SharedVariable*>(value.GetObject()));
            return true;
        }
        if (type->IsSubclassOf(ClassOf<QuarnEngine::Object>()))
        {
            out = TreeJsonValue(m_Objects.IndexOf(static_cast<QuarnEngine::Object*>(value.GetObject())));
            return true;
        }
        // The order of this chain matters: enums give their name, and bool, float and double must
        // be caught before the general primitive case, which turns what is left into a 64-bit
        // integer.
        if (type->IsEnum())
            out = TreeJsonValue(type->GetEnumName(value.GetRawInteger()));
        else if (type == ClassOf<bool>())
            out = TreeJsonValue(value.GetBoolean());
        else if (type == ClassOf<std::string>())
            out = TreeJsonValue(value.GetString());
        else if (type == ClassOf<float>())
            out = TreeJsonValue(static_cast<float>(value.ToDouble()));
        else if (type == ClassOf<double>())
            out = TreeJsonValue(value.ToDouble());
        else if (type->IsPrimitive())
            out = TreeJsonValue(static_cast<int64_t>(value.GetRawInteger()));
        else if (type == ClassOf<QuarnEngine::Vector2>())
            out = TreeJsonValue(WriterFloats(&WriterStruct<QuarnEngine::Vector2>(value).x, 2, "(", ", "));
        else if (type == ClassOf<QuarnEngine::Vector3>())
            out = TreeJsonValue(WriterFloats(&WriterStruct<QuarnEngine::Vector3>(value).x, 3, "(", ", "));
        else if (type == ClassOf<QuarnEngine::Vector4>())
            out = TreeJsonValue(WriterFloats(&WriterStruct<QuarnEngine::Vector4>(value).x, 4, "(", ", "));
        else if (type == ClassOf<QuarnEngine::Quaternion>())
            out = TreeJsonValue(WriterFloats(&WriterStruct<QuarnEngine::Quaternion>(value).x, 4, "(", ", "));
        else if (type == ClassOf<QuarnEngine::Color>())
            out = TreeJsonValue(WriterFloats(&WriterStruct<QuarnEngine::Color>(value).r, 4, "RGBA(", ", "));
        else if (type == ClassOf<QuarnEngine::Rect>())
        {
            // Unlike the vectors, the parts are named: "(x:0, y:0, width:10, height:5)".
            const QuarnEngine::Rect& rect = WriterStruct<QuarnEngine::Rect>(value);
            out = TreeJsonValue("(x:" + WriterFloat(rect.x) + ", y:" + WriterFloat(rect.y) + ", width:" + WriterFloat(rect.width) +
                                ", height:" + WriterFloat(rect.height) + ")");
        }
        else if (type == ClassOf<QuarnEngine::Matrix4x4>())
        {
            const QuarnEngine::Matrix4x4& matrix = WriterStruct<QuarnEngine::Matrix4x4>(value);
            // Sixteen numbers, row by row, with single spaces and no brackets; an identity matrix
            // begins "1 0 0 0 0 1 0 0". The text is empty only before the first number, so only
            // that one has no space in front.
            std::string text;
            for (int32_t row = 0; row < 4; ++row)
                for (int32_t column = 0; column < 4; ++column)
                    text += (text.empty() ? "" : " ") + WriterFloat(matrix.get_Item(row, column));
            out = TreeJsonValue(text);
        }
        else if (type == ClassOf<QuarnEngine::LayerMask>())
            out = TreeJsonValue(WriterStruct<QuarnEngine::LayerMask>(value).m_Mask);
        else if (type == ClassOf<QuarnEngine::AnimationCurve>())
        {
            const WriterCurve curve(*static_cast<QuarnEngine::AnimationCurve*>(value.GetObject()));
            // Each key is an array of five numbers: time, value, the two slopes and a 0, in the
            // order of the binary form. A curve without keys gives an empty array.
            TreeJsonValue keys = TreeJsonValue::MakeArray();
            for (const ::Keyframe& k : curve.keys)
                keys.Add(TreeJsonValue::MakeArray(
                    {TreeJsonValue(k.time), TreeJsonValue(k.value), TreeJsonValue(k.inSlope), TreeJsonValue(k.outSlope), TreeJsonValue(int32_t(0))}));
            // The native curve holds the wrap modes as numbers, so the script enum is used to find
            // their names.
            const scripting::ScriptClass* wrapModes = ClassOf<QuarnEngine::WrapMode>();
            out = TreeJsonValue::MakeObject();
            out.Set(TreeDataKeys::kJsonCurveKeys, std::move(keys));
            out.Set(TreeDataKeys::kJsonCurvePreWrap, wrapModes->GetEnumName(curve.preWrap));
            out.Set(TreeDataKeys::kJsonCurvePostWrap, wrapModes->GetEnumName(curve.postWrap));
        }
        else
        {
            // Any other class or struct becomes a nested object. A struct is copied first, as its
            // fields are read through a mutable pointer.
            out = TreeJsonValue::MakeObject();
            if (type->IsValueType())
            {
                scripting::Value copy = value;
                Fields(out, copy.GetMutableStructData(), type);
            }
            else
                Fields(out, value.GetObject(), type);
        }
        return true;
    }

    const WriterTaskOrder* m_Order;
    WriterEngineObjects m_Objects;
};
} // namespace

scripting::Ref<SerializedTreeData> TreeWriter::WriteTree(const Tree& tree, Form form)
{
    // Without an entry the root would take position 0, where its children's parent number could
    // not be told from the root's mark. Testing here gives a message about the cause, and also
    // refuses a child list that holds only nulls.
    if (tree.root != nullptr && tree.entry == nullptr)
        if (auto* branch = dynamic_cast<TreeBranchTask*>(tree.root.Get()); branch != nullptr && branch->GetChildren() != nullptr &&
                                                                          branch->GetChildren()->Count() > 0)
            throw std::invalid_argument("a root with children needs an entry task before it");
    // The whole tree is numbered before anything is written, because a field may refer to a task
    // that comes later in the order.
    const WriterTaskOrder order(tree);
    scripting::Ref<SerializedTreeData> data = scripting::MakeRef<SerializedTreeData>();
    // A reference into the result, so what the writers add is already in place when the data is
    // returned.
    SerializedFieldData& fieldData = *data->FieldData;
    if (form == Form::Json)
    {
        JsonTreeWriter writer(fieldData, &order);
        TreeJsonValue map = TreeJsonValue::MakeObject();
        if (tree.entry != nullptr)
            map.Set(TreeDataKeys::kJsonEntryTask, writer.Task(*tree.entry));
        if (tree.root != nullptr)
            map.Set(TreeDataKeys::kJsonRootTask, writer.Task(*tree.root));
        // The key is left out when there are no detached tasks, while the variables below are
        // stored even as an empty array. A null task keeps its place in the array.
        if (!tree.detached.empty())
        {
            TreeJsonValue detached = TreeJsonValue::MakeArray();
            for (const scripting::Ref<TreeTask>& task : tree.detached)
                detached.Add(task != nullptr ? writer.Task(*task) : TreeJsonValue());
            map.Set(TreeDataKeys::kJsonDetachedTasks, std::move(detached));
        }
        TreeJsonValue variables = TreeJsonValue::MakeArray();
        for (const scripting::Ref<SharedVariable>& variable : tree.variables)
            variables.Add(variable != nullptr ? writer.Variable(*variable) : TreeJsonValue());
        map.Set(TreeDataKeys::kJsonVariables, std::move(variables));
        data->JsonText = TreeJson::WriteText(map);
        return data;
    }
    BinaryTreeWriter writer(fieldData, &order);
    for (const scripting::Ref<SharedVariable>& variable : tree.variables)
        if (variable != nullptr)
        {
            // The start is recorded before the variable is written. A variable that is not global,
            // has no mapping owner and stores one plain field takes 7 entries, so the next one
            // starts at 7. A null variable is skipped and gets no start.
            data->VariableFieldStarts->Add(writer.EntryCount());
            writer.WriteVariable(*variable, "");
        }
    // The tasks continue the entry list behind the variables, so the first task's start is the
    // number of entries that the variables took. Type name, parent and start are added once per
    // task and stay parallel by position.
    for (size_t i = 0; i < order.tasks.size(); ++i)
    {
        data->TaskTypeNames->Add(order.tasks[i]->GetClass()->GetFullName());
        data->ParentIndexes->Add(order.parents[i]);
        data->FieldStarts->Add(writer.EntryCount());
        writer.WriteTask(*order.tasks[i], static_cast<int32_t>(i));
    }
    return data;
}

scripting::Ref<SerializedVariableData> TreeWriter::WriteVariables(const std::vector<scripting::Ref<SharedVariable>>& variables, Form form)
{
    scripting::Ref<SerializedVariableData> data = scripting::MakeRef<SerializedVariableData>();
    if (form == Form::Json)
    {
        // There is no tree here and so no task order, which is why null is passed in both forms.
        JsonTreeWriter writer(*data->FieldData, nullptr);
        TreeJsonValue map = TreeJsonValue::MakeObject();
        TreeJsonValue list = TreeJsonValue::MakeArray();
        // A null variable keeps its place in the array as an empty value, whereas the binary form
        // below leaves it out.
        for (const scripting::Ref<SharedVariable>& variable : variables)
            list.Add(variable != nullptr ? writer.Variable(*variable) : TreeJsonValue());
        map.Set(TreeDataKeys::kJsonVariables, std::move(list));
        data->JsonText = TreeJson::WriteText(map);
        return data;
    }
    BinaryTreeWriter writer(*data->FieldData, nullptr);
    for (const scripting::Ref<SharedVariable>& variable : variables)
        if (variable != nullptr)
        {
            data->VariableFieldStarts->Add(writer.EntryCount());
            writer.WriteVariable(*variable, "");
        }
    return data;
}

void TreeWriter::StoreTree(ITreeOwner& owner, const Tree& tree, Form form)
{
    // The owner may have no source yet. One is then made and handed over before the data is set,
    // so that the data ends up in the source that the owner holds.
    scripting::Ref<TreeSource> source = owner.GetSource();
    if (source == nullptr)
    {
        source = scripting::MakeRef<TreeSource>(&owner);
        owner.SetSource(source);
    }
    // The loaders give the tasks to the source's owner.
    if (source->GetOwner() == nullptr)
        source->SetOwner(&owner);
    // WriteTree can throw for a tree it cannot store; the source then keeps its former data and
    // loaded state, since nothing on it has been replaced yet.
    source->SetSerializedData(WriteTree(tree, form));
    // Reset only after the new data is in place, so that the source does not count as loaded from
    // data it no longer holds.
    source->SetHasLoaded(false);
}

void TreeWriter::StoreVariables(GlobalVariableAsset& asset, const std::vector<scripting::Ref<SharedVariable>>& variables, Form form)
{
    // The new data is built and set first. The list the asset held is dropped after that, so that
    // it does not remain beside data it did not come from.
    asset.SetSerializedData(WriteVariables(variables, form));
    asset.ReplaceVariables(nullptr);
}

std::string TreeWriter::GlobalVariablesResourcePath()
{
    return GlobalVariableAsset::GetResourcePath();
}
