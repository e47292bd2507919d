#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Utilities/dynamic_array.h"

class Object;
class Transform;
class TypeTree;

// The identity of one animated property as legacy clips name it: a path below the animated root
// Transform (empty: the root), a ClassID, an attribute and, for script components, the script. The texts
// belong to the clip's curve records, which also cache the hash.
struct CurveTargetKey
{
    const char* path = "";
    int32_t classID = -1;
    const char* attribute = "";
    Object* script = nullptr;
    uint32_t hash = 0;
    int32_t index = -1;

    // The ELF hash of the path, XOR 4, XOR the ELF hash of the attribute; 0 and 1 become 2. ClassID and
    // script take part in equality only.
    void ComputeHash();
    bool operator==(const CurveTargetKey& other) const;
};

// The properties of one rebinding, numbered in order of first insertion. An open-addressing set:
// power-of-two buckets, triangular probing, grown before it would be more than half full. Lives for
// one rebuild.
class CurveTargetSet
{
public:
    explicit CurveTargetSet(size_t expected = 1024);

    // The index of the stored key equal to the given one, inserting it (with the next index) when new.
    // The key's hash must be computed.
    int32_t Add(const CurveTargetKey& key);
    // -1 when the set lacks the key.
    int32_t Find(const CurveTargetKey& key) const;
    int32_t GetCount() const { return m_Count; }
    // The stored keys, in bucket order.
    template<class Visit>
    void ForEach(Visit visit) const
    {
        for (const CurveTargetKey& entry : m_Buckets)
            if (m_Used[size_t(&entry - m_Buckets.data())] != 0)
                visit(entry);
    }

private:
    size_t Probe(const CurveTargetKey& key) const;
    void Grow();

    std::vector<CurveTargetKey> m_Buckets;
    std::vector<uint8_t> m_Used;
    int32_t m_Count = 0;
};

// What a bound property is and how it is written.
enum BoundTargetKind : uint32_t
{
    kBoundUnbound = 0,
    kBoundLocalPosition = 1,
    kBoundLocalRotation = 2,
    kBoundLocalScale = 3,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundBlendShape = 7,
    kBoundGameObjectActive = 8,
    kBoundMaterialReference = 9,
    kBoundSpriteReference = 10,
    kBoundMaterialFloat = 11,
    kBoundMaterialComponent = 12,
    kBoundMaterialScaleOffset = 13,
};

// One row of the bound-curve table: the target, where its value lives and the kind word (bits 0-3
// the kind; for material kinds bits 4-27 the shader property id and 28-31 the component; for blend
// shapes bits 4-31 the channel). For material kinds the value is the material slot index.
struct BoundTarget
{
    int32_t targetInstanceID = 0;
    void* value = nullptr;
    uint32_t kind = 0;
    int32_t stateMask = 0;
    Object* target = nullptr;

    uint32_t GetKind() const { return kind & 0xF; }
};

// Channels the bound Transform rows animate (bit 1 position, 2 rotation, 8 scale).
using TransformChannelMask = uint32_t;

namespace CurveBinder
{
// The serialized layouts of the component classes that were bound, by ClassID (script components are
// never cached). Process-wide, from first use to the module's clean-up.
class TypeTreeCache
{
public:
    TypeTreeCache();
    ~TypeTreeCache();
    const TypeTree& TreeOf(int32_t classID, Object& firstObject);
    void Clear();
    size_t GetSize() const { return m_Trees.size(); }

private:
    std::map<int32_t, std::unique_ptr<TypeTree>> m_Trees;
};
TypeTreeCache& GetTypeTreeCache();
void ReleaseTypeTreeCache();

// Binds every key of the set below the root into the table (one row per key index; unbound rows of
// kind 0), the list of the topmost bound Transforms to notify after a write, and the channel mask.
void BindAll(TypeTreeCache& cache, const CurveTargetSet& set, Transform& root, dynamic_array<BoundTarget>& table,
             std::vector<Transform*>& notifyList, TransformChannelMask& channelMask);
// One attribute of one object: its value address (or slot index) and kind word; false when unbound.
bool ResolveAttribute(TypeTreeCache& cache, int32_t classID, Object& target, const char* attribute, void*& value, uint32_t& kindWord);
// Writes a blended float into a row of a float-written kind; false when nothing was written.
bool WriteFloat(const BoundTarget& row, float value);
} // namespace CurveBinder
