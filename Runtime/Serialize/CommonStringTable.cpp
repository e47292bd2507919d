/*
 * Joins the common names into one constant block at compile time and maps between names and their
 * offsets in it. A hash table built over the block speeds up the search from text to name; its
 * entries point into the block, so it owns no text. Offset lookups work without the table too, by
 * walking the block.
 */
#include "Runtime/Serialize/CommonStringTable.h"

#include <array>
#include <cstring>
#include <string_view>

#include "Runtime/Core/StartupTable.h"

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
    // Each name takes its length plus a NUL: "AABB" fills offsets 0 to 4, so "AnimationClip"
    // starts at 5. Inserting or reordering names shifts the offsets of those behind.
    for (const char* name : kCommonNames)
        size += std::char_traits<char>::length(name) + 1;
    return size + 1; // the closing empty string
}

constexpr size_t kCommonStringBlockSize = ComputeBufferSize();

constexpr std::array<char, kCommonStringBlockSize> BuildBlock()
{
    std::array<char, kCommonStringBlockSize> block{};
    size_t offset = 0;
    for (const char* name : kCommonNames)
    {
        for (size_t i = 0; name[i] != '\0'; ++i)
            block[offset++] = name[i];
        block[offset++] = '\0';
    }
    // The last byte was never written and is still zero from the initialisation; it forms the
    // closing empty string.
    return block;
}

// Built by the compiler: valid before any start-up code, for readers that run without the engine.
constexpr std::array<char, kCommonStringBlockSize> kCommonStringBlock = BuildBlock();
const char* const kCommonStringBlockEnd = kCommonStringBlock.data() + kCommonStringBlockSize - 1; // the closing empty string

// The lookup's buckets come from the start-up pass (order 0, before any object exists) and go with
// the clean-up pass.
LabelledStatic<CommonStringTable> g_CommonStringTable(kMemString, "Serialize", "CommonStringTable", kCreateInStartupPass, 0);

const char* FindByWalkingTheBlock(const char* text)
{
    // Steps from name to name over each NUL and stops before the closing empty string, so an empty
    // text finds nothing.
    for (const char* name = kCommonStringBlock.data(); name < kCommonStringBlockEnd; name += std::strlen(name) + 1)
        if (std::strcmp(name, text) == 0)
            return name;
    return nullptr;
}
}

uint32_t HashName(const char* text)
{
    uint32_t hash = 0;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // The byte is sign-extended, so one of 0x80 or above adds a negative number modulo 2^32.
        // Going through signed char gives the same hash whether plain char is signed or not.
        const uint32_t x = (hash << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        const uint32_t g = x & 0xF0000000u;
        // Clears the top four bits and folds them into bits 4 to 7. The hash therefore stays below
        // 2^28 and the next shift by 4 loses no bits. "int" gives 105, 1790, then 28756, which
        // falls in bucket 28756 % 19 = 9.
        hash = x ^ g ^ (g >> 24);
    }
    return hash;
}

CommonStringTable::CommonStringTable()
{
    // The first pass over the block only counts the names per bucket, so that each bucket can be
    // reserved once before the second pass fills it.
    uint32_t counts[kBucketCount] = {};
    for (const char* name = kCommonStringBlock.data(); name < kCommonStringBlockEnd; name += std::strlen(name) + 1)
        ++counts[HashName(name) % kBucketCount];
    for (int i = 0; i < kBucketCount; ++i)
    {
        m_Buckets[i].set_memory_label(kMemString);
        m_Buckets[i].reserve(counts[i]); // each bucket holds exactly its entries
    }
    for (const char* name = kCommonStringBlock.data(); name < kCommonStringBlockEnd; name += std::strlen(name) + 1)
    {
        // The full hash is kept with the entry, because different hashes share a bucket and Find
        // compares them before the text.
        const uint32_t hash = HashName(name);
        m_Buckets[hash % kBucketCount].push_back(Entry{hash, name});
    }
}

const char* CommonStringTable::Find(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    // The closing empty string is included here, unlike in ContainsPointer, so Find can return
    // kCommonStringBlockEnd. An empty text stored elsewhere is hashed and gives null.
    if (text >= kCommonStringBlock.data() && text <= kCommonStringBlockEnd)
        return text;
    const uint32_t hash = HashName(text);
    for (const Entry& entry : m_Buckets[hash % kBucketCount])
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    return nullptr;
}

const CommonStringTable* GetCommonStringTable() { return g_CommonStringTable.Get(); }

const char* CommonStringTable::GetBuffer() { return kCommonStringBlock.data(); }

size_t CommonStringTable::GetBufferSize() { return kCommonStringBlockSize; }

int32_t CommonStringTable::FindOffset(const char* name)
{
    if (name == nullptr)
        return -1;
    // A pointer into the block needs no search: its distance from the start is the offset. One
    // into the middle of a name passes as well, so the second 'B' of "AABB" gives 3.
    if (ContainsPointer(name))
        return int32_t(name - kCommonStringBlock.data());
    // Readers and tools may run without the start-up pass; they walk the block instead.
    const CommonStringTable* table = GetCommonStringTable();
    const char* common = table != nullptr ? table->Find(name) : FindByWalkingTheBlock(name);
    // The closing empty string is no name: a file offset never points at it.
    return common != nullptr && common != kCommonStringBlockEnd ? int32_t(common - kCommonStringBlock.data()) : -1;
}

const char* CommonStringTable::GetString(uint32_t offset)
{
    // The caller removes kCommonStringBit first; with it still set, the offset is past the block
    // and gives null. An offset inside a name yields the rest of that name, and the last valid
    // offset yields the empty string.
    return offset < kCommonStringBlockSize ? kCommonStringBlock.data() + offset : nullptr;
}

bool CommonStringTable::ContainsPointer(const char* pointer)
{
    return pointer >= kCommonStringBlock.data() && pointer < kCommonStringBlockEnd;
}
