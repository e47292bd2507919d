#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace scripting
{
class ScriptField;
}

namespace QuarnEngine
{
class AnimationCurve;
}

namespace Quarn::BehaviourTree
{
class GlobalVariableAsset;
class SerializedFieldData;
class SerializedTreeData;
class TreeSource;
class TreeTask;

// A task field waiting for the tasks it refers to: the object holding the field, and the field.
struct TaskFieldKey
{
    scripting::Ref<scripting::ScriptObject> Target;
    const scripting::ScriptField* Field = nullptr;
};

// Equal when both name the same field of the same object.
struct TaskFieldKeyComparer
{
    bool operator()(const TaskFieldKey& a, const TaskFieldKey& b) const { return a.Target == b.Target && a.Field == b.Field; }
    size_t operator()(const TaskFieldKey& key) const
    {
        return std::hash<const void*>()(key.Target.Get()) * 31u + std::hash<const void*>()(key.Field);
    }
};

// The task references a load collects, in the order first recorded, to be written once every task
// of the tree exists. Positions are stored-task positions (binary) or task numbers (JSON).
class PendingTaskReferences
{
public:
    using Entry = std::pair<TaskFieldKey, std::vector<int32_t>>;
    // Appends to the key's list, making it on first use.
    void Append(const TaskFieldKey& key, int32_t position);
    // False when the key already has a list (nothing is recorded then).
    bool Record(const TaskFieldKey& key, std::vector<int32_t> positions);
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    std::vector<Entry> m_Entries;
    std::unordered_map<TaskFieldKey, size_t, TaskFieldKeyComparer, TaskFieldKeyComparer> m_Index;
};

// Builds trees and the global variables from the binary stored form: per task and per variable a
// range of keyed values, each key the short class name of the value's declared type followed by
// the field's name (after the enclosing value's key for nested values). Scalars are big-endian,
// the engine's vector-like types little-endian. Damaged data (a value past the bytes, a count or
// range the data cannot hold, a duplicate key, a required value missing, a class of the wrong
// kind, a reference out of the task list) raises System.FormatException naming what was wrong and
// where; what was built until then stays in the target. Main thread.
class BinaryTreeLoader
{
public:
    static void LoadSource(TreeSource& source);
    // Clears the target, then builds the stored tree into it. The target must have an owner when
    // the data holds tasks.
    static void LoadTree(const SerializedTreeData* data, TreeSource& target);
    // Replaces the asset's variables with those its stored form holds.
    static void LoadGlobalVariables(GlobalVariableAsset* asset);

    // The decoders; each checks that the value lies inside the bytes.
    static int32_t ReadInt32(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static uint32_t ReadUInt32(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static float ReadSingle(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static double ReadDouble(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static int64_t ReadInt64(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static bool ReadBool(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static uint8_t ReadByte(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static std::string ReadString(const scripting::Array<uint8_t>& bytes, int32_t offset, int32_t size);
    static QuarnEngine::Vector2 ReadVector2(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::Vector3 ReadVector3(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::Vector4 ReadVector4(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::Quaternion ReadQuaternion(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::Color ReadColor(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::Rect ReadRect(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::Matrix4x4 ReadMatrix4x4(const scripting::Array<uint8_t>& bytes, int32_t offset);
    // The key count, then per key its time, value, in and out tangents and a tangent mode (which the
    // curve does not keep), then the pre- and post-wrap modes; all least significant byte first.
    static scripting::Ref<QuarnEngine::AnimationCurve> ReadAnimationCurve(const scripting::Array<uint8_t>& bytes, int32_t offset);
    static QuarnEngine::LayerMask ReadLayerMask(const scripting::Array<uint8_t>& bytes, int32_t offset);
    // The engine object at the index of the field data's list; null for an index outside it.
    static scripting::Value ReadEngineObject(const SerializedFieldData& fieldData, int32_t index);
};
} // namespace Quarn::BehaviourTree
