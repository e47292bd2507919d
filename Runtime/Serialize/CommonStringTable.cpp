#include "Runtime/Serialize/CommonStringTable.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace
{
// Order and spelling are part of the file format: files written elsewhere refer to these offsets.
constexpr const char* kCommonNames[] = {
    "AABB", "AnimationClip", "AnimationCurve", "AnimationState", "Array", "Base", "BitField", "bitset", "bool",
    "char", "ColorRGBA", "Component", "data", "deque", "double", "dynamic_array", "FastPropertyName", "first",
    "float", "Font", "GameObject", "Generic Managed", "GradientNEW", "GUID", "GUIStyle", "int", "list",
    "long long", "map", "Matrix4x4f", "MdFour", "ScriptBehaviour", "ScriptAsset", "m_ByteSize", "m_Curve",
    "m_EditorClassIdentifier", "m_EditorHideFlags", "m_Enabled", "m_ExtensionPtr", "m_GameObject", "m_Index",
    "m_IsArray", "m_IsStatic", "m_MetaFlag", "m_Name", "m_ObjectHideFlags", "m_PrefabInternal",
    "m_PrefabParentObject", "m_Script", "m_StaticEditorFlags", "m_Type", "m_Version", "Object", "pair",
    "PPtr<Component>", "PPtr<GameObject>", "PPtr<Material>", "PPtr<ScriptBehaviour>", "PPtr<ScriptAsset>",
    "PPtr<Object>", "PPtr<Prefab>", "PPtr<Sprite>", "PPtr<TextAsset>", "PPtr<Texture>", "PPtr<Texture2D>",
    "PPtr<Transform>", "Prefab", "Quaternionf", "Rectf", "RectInt", "RectOffset", "second", "set", "short",
    "size", "SInt16", "SInt32", "SInt64", "SInt8", "staticvector", "string", "TextAsset", "TextMesh", "Texture",
    "Texture2D", "Transform", "TypelessData", "UInt16", "UInt32", "UInt64", "UInt8", "unsigned int",
    "unsigned long long", "unsigned short", "vector", "Vector2f", "Vector3f", "Vector4f",
    "m_ScriptingClassIdentifier",
};

constexpr size_t ComputeBufferSize()
{
    size_t size = 0;
    for (const char* name : kCommonNames)
        size += std::char_traits<char>::length(name) + 1;
    return size + 1; // the closing extra NUL
}

constexpr size_t kBufferSize = ComputeBufferSize();

struct Table
{
    char buffer[kBufferSize];
    std::unordered_map<std::string_view, int32_t> offsets;

    Table()
    {
        size_t offset = 0;
        for (const char* name : kCommonNames)
        {
            size_t length = std::strlen(name);
            std::memcpy(buffer + offset, name, length + 1);
            offsets.emplace(std::string_view(buffer + offset, length), int32_t(offset));
            offset += length + 1;
        }
        buffer[offset] = '\0';
    }
};

// Immutable after construction; the function-local static makes first use from any thread safe.
const Table& GetTable()
{
    static const Table table;
    return table;
}
}

const char* CommonStringTable::GetBuffer() { return GetTable().buffer; }

size_t CommonStringTable::GetBufferSize() { return kBufferSize; }

int32_t CommonStringTable::FindOffset(const char* name)
{
    if (name == nullptr)
        return -1;
    const Table& table = GetTable();
    if (ContainsPointer(name))
        return int32_t(name - table.buffer);
    auto found = table.offsets.find(std::string_view(name));
    return found == table.offsets.end() ? -1 : found->second;
}

const char* CommonStringTable::GetString(uint32_t offset)
{
    return offset < kBufferSize ? GetTable().buffer + offset : nullptr;
}

bool CommonStringTable::ContainsPointer(const char* pointer)
{
    const char* buffer = GetTable().buffer;
    return pointer >= buffer && pointer < buffer + kBufferSize - 1;
}
