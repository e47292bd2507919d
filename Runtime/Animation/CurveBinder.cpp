/*
 * Turns the path, ClassID and attribute texts of legacy animation curves into table rows that
 * blended values can be written through without another lookup. Keys first get a hash and are
 * numbered in a CurveTargetSet; BindAll then finds each key's object below the root and
 * ResolveAttribute packs the property into a value pointer and a kind word. WriteFloat later
 * decodes that same word, so the bit layout has to change in both places together. Type trees are
 * kept in one process-wide cache, and the transient marks on Transforms are borrowed during
 * BindAll to find which Transforms to notify.
 */
#include "Runtime/Animation/CurveBinder.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Animation/Internal/BindingComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
constexpr uint32_t kBinderMetaTreatIntegerAsBool = 0x100;
constexpr size_t kBinderMinimumBuckets = 32;

// Each step shifts in four bits, then folds the top nibble back into bits 4-7 and clears it, so
// the result stays below 2^28. Characters are added sign-extended, so bytes from 0x80 up subtract.
// "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
uint32_t BinderElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p != '\0'; ++p)
    {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(*p)));
        const uint32_t g = h & 0xF0000000u;
        h = (h & ~g) ^ (g >> 24);
    }
    return h;
}

bool BinderStartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Visits the whole hierarchy, marked or not, since a mark can sit below an unmarked Transform.
void BinderClearMarks(Transform& transform)
{
    transform.SetTransientMark(false);
    for (Transform* child : transform.GetChildren())
        if (child != nullptr)
            BinderClearMarks(*child);
}

// The topmost marked Transforms, depth first in child order; a marked Transform's subtree is not entered.
void BinderCollectBoundRoots(Transform& transform, std::vector<Transform*>& notifyList)
{
    if (transform.HasTransientMark())
    {
        notifyList.push_back(&transform);
        return;
    }
    for (Transform* child : transform.GetChildren())
        if (child != nullptr)
            BinderCollectBoundRoots(*child, notifyList);
}

// A material attribute of the renderer: an optional "[slot]." prefix, the property name and an optional
// component ("x" ... "w", "r" ... "a", "scale.x/y", "offset.x/y").
bool BinderResolveMaterialAttribute(const char* attribute, void*& value, uint32_t& kindWord)
{
    value = nullptr;
    kindWord = 0;
    const char* rest = attribute;
    long slot = 0;
    if (rest[0] == '[')
    {
        // "[2]._Color.r" gives slot 2 and leaves "_Color.r" to parse. Without the prefix the slot
        // stays 0.
        slot = std::strtol(rest + 1, nullptr, 10);
        const char* dot = std::strchr(rest, '.');
        if (dot == nullptr)
            return false;
        rest = dot + 1;
    }
    // strtol accepts a minus sign, and WriteFloat checks the slot only against the upper bound.
    if (slot < 0)
        return false;
    const char* dot = std::strchr(rest, '.');
    if (dot == nullptr || *rest == '\0')
    {
        // With no component the whole rest is the property name, and bits 28-31 are not used by
        // the write.
        kindWord = (uint32_t(PropertyIDForName(rest)) << 4) | kBoundMaterialFloat;
        // The slot number itself is stored in the pointer; it is not an address and must not be
        // dereferenced. WriteFloat casts it back.
        value = reinterpret_cast<void*>(intptr_t(slot));
        return true;
    }
    const std::string name(rest, size_t(dot - rest));
    const uint32_t id = uint32_t(PropertyIDForName(name.c_str()));
    const size_t length = std::strlen(attribute);
    // Scale and offset are told apart by the first letter after the dot, their axis by the last
    // letter of the whole attribute: "_MainTex.offset.y" has 'o' and 'y', which gives component 3.
    const char last = attribute[length - 1];
    const char* letter = dot + 1;
    uint32_t kind = kBoundMaterialComponent;
    uint32_t component = 0;
    switch (*letter)
    {
        case 'x': component = 0; break;
        case 'y': component = 1; break;
        case 'z': component = 2; break;
        case 'w': component = 3; break;
        // An 'r' counts as the red component only when it is the last character; a longer word
        // starting with it does not bind.
        case 'r':
            if (letter != attribute + length - 1)
                return false;
            component = 0;
            break;
        case 'g': component = 1; break;
        case 'b': component = 2; break;
        case 'a': component = 3; break;
        case 's':
            kind = kBoundMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            kind = kBoundMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
            break;
        default: return false;
    }
    // Component 3 of property id 5 with kind 13 packs to 0x3000005D. The id is cut to 24 bits so
    // that it cannot spill into the component.
    kindWord = (component << 28) | ((id & 0xFFFFFFu) << 4) | kind;
    value = reinterpret_cast<void*>(intptr_t(slot));
    return true;
}

CurveBinder::TypeTreeCache* g_TypeTreeCache = nullptr;
} // namespace

// ---- keys and the set ----

void CurveTargetKey::ComputeHash()
{
    // ClassID and script are left out, so keys that differ only in those share a hash and are
    // separated by operator==.
    uint32_t h = BinderElfHash(path) ^ 4u ^ BinderElfHash(attribute);
    if (h == 0 || h == 1)
        h = 2;
    hash = h;
}

// The cached hashes are compared first, so most unequal keys are rejected before the string
// compares. Both keys need ComputeHash to have run.
bool CurveTargetKey::operator==(const CurveTargetKey& other) const
{
    return hash == other.hash && classID == other.classID && script == other.script && std::strcmp(path, other.path) == 0 &&
           std::strcmp(attribute, other.attribute) == 0;
}

CurveTargetSet::CurveTargetSet(size_t expected)
{
    // Keeps at least two buckets per expected key and a power of two, which Probe's mask relies
    // on: 1024 expected keys give 2048 buckets.
    size_t buckets = kBinderMinimumBuckets;
    while (buckets < expected * 2)
        buckets *= 2;
    m_Buckets.resize(buckets);
    m_Used.assign(buckets, 0);
}

// Returns the bucket holding an equal key, or else the free bucket where it belongs. The steps 1,
// 2, 3 ... reach every bucket of a power-of-two table, and the loop ends because Add keeps at
// least half of them free.
size_t CurveTargetSet::Probe(const CurveTargetKey& key) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t at = key.hash & mask;
    for (size_t step = 1; m_Used[at] != 0 && !(m_Buckets[at] == key); ++step)
        at = (at + step) & mask;
    return at;
}

// Every key is probed again because its bucket depends on the table size. The stored index travels
// with the key, so numbers already handed out stay valid.
void CurveTargetSet::Grow()
{
    std::vector<CurveTargetKey> old;
    std::vector<uint8_t> oldUsed;
    old.swap(m_Buckets);
    oldUsed.swap(m_Used);
    m_Buckets.resize(old.size() * 2);
    m_Used.assign(old.size() * 2, 0);
    for (size_t i = 0; i < old.size(); ++i)
    {
        if (oldUsed[i] == 0)
            continue;
        const size_t at = Probe(old[i]);
        m_Buckets[at] = old[i];
        m_Used[at] = 1;
    }
}

int32_t CurveTargetSet::Add(const CurveTargetKey& key)
{
    size_t at = Probe(key);
    if (m_Used[at] != 0)
        return m_Buckets[at].index;
    // With 32 buckets the 16th key still fits and the 17th doubles the table. Growing moves the
    // keys, so the free bucket found above has to be looked up again.
    if (size_t(m_Count + 1) * 2 > m_Buckets.size())
    {
        Grow();
        at = Probe(key);
    }
    m_Buckets[at] = key;
    // The index field of the caller's key is ignored; the stored copy gets the next number.
    m_Buckets[at].index = m_Count;
    m_Used[at] = 1;
    return m_Count++;
}

int32_t CurveTargetSet::Find(const CurveTargetKey& key) const
{
    const size_t at = Probe(key);
    return m_Used[at] != 0 ? m_Buckets[at].index : -1;
}

// ---- binding ----

namespace CurveBinder
{
TypeTreeCache::TypeTreeCache() = default;
TypeTreeCache::~TypeTreeCache() = default;

// Only the first object of a ClassID shapes the tree; later calls ignore the object passed. The
// reference stays valid until Clear or the cache's destruction.
const TypeTree& TypeTreeCache::TreeOf(int32_t classID, Object& firstObject)
{
    std::unique_ptr<TypeTree>& slot = m_Trees[classID];
    if (slot == nullptr)
    {
        slot = std::make_unique<TypeTree>();
        GenerateTypeTree(firstObject, *slot);
    }
    return *slot;
}

void TypeTreeCache::Clear() { m_Trees.clear(); }

TypeTreeCache& GetTypeTreeCache()
{
    if (g_TypeTreeCache == nullptr)
        g_TypeTreeCache = new TypeTreeCache();
    return *g_TypeTreeCache;
}

// Ends the life of every tree reference obtained from the cache. A later GetTypeTreeCache starts
// an empty one.
void ReleaseTypeTreeCache()
{
    delete g_TypeTreeCache;
    g_TypeTreeCache = nullptr;
}

// Tries the special cases first and falls back to the serialized layout. A blend shape with no
// matching channel, or a Transform attribute other than the three below, also reaches that
// fallback, whereas a Material attribute never does.
bool ResolveAttribute(TypeTreeCache& cache, int32_t classID, Object& target, const char* attribute, void*& value, uint32_t& kindWord)
{
    value = nullptr;
    kindWord = 0;
    // Blend-shape weights: "blendShape." + a channel name of the skinned mesh renderer's mesh.
    if (classID == ClassIDs::SkinnedMeshRenderer && BinderStartsWith(attribute, "blendShape."))
    {
        auto* skin = dynamic_cast<SkinnedMeshRenderer*>(&target);
        Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
        // 11 is the length of "blendShape.", so the lookup sees only the channel name.
        const int32_t channel = mesh != nullptr ? mesh->GetBlendShapeData().GetChannelIndex(attribute + 11) : -1;
        if (channel != -1)
        {
            value = &target;
            kindWord = (uint32_t(channel) << 4) | kBoundBlendShape;
            return true;
        }
    }
    if (classID == ClassIDs::GameObject && std::strcmp(attribute, "m_IsActive") == 0)
    {
        value = &target;
        kindWord = kBoundGameObjectActive;
        return true;
    }
    if (classID == ClassIDs::Transform)
    {
        auto* transform = dynamic_cast<Transform*>(&target);
        if (transform != nullptr)
        {
            if (std::strcmp(attribute, "m_LocalPosition") == 0)
                value = const_cast<Vector3f*>(&transform->GetLocalPosition()), kindWord = kBoundLocalPosition;
            else if (std::strcmp(attribute, "m_LocalScale") == 0)
                value = const_cast<Vector3f*>(&transform->GetLocalScale()), kindWord = kBoundLocalScale;
            else if (std::strcmp(attribute, "m_LocalRotation") == 0)
                value = const_cast<Quaternionf*>(&transform->GetLocalRotation()), kindWord = kBoundLocalRotation;
            if (kindWord != 0)
                return true;
        }
    }
    if (classID == ClassIDs::Material)
        return BinderResolveMaterialAttribute(attribute, value, kindWord);

    // A serialized field by its dotted path.
    TypeTree scriptTree;
    const TypeTree* tree = nullptr;
    if (classID == ClassIDs::ScriptBehaviour)
    {
        // Built anew for each call: the cache is keyed by ClassID alone, which all script
        // components share whatever their script.
        GenerateTypeTree(target, scriptTree);
        tree = &scriptTree;
    }
    else
        tree = &cache.TreeOf(classID, target);
    const TypeTreeIterator node = FindChildByPath(tree->Root(), attribute);
    if (node.IsNull())
        return false;
    const char* typeName = node.TypeString();
    uint32_t kind = kBoundUnbound;
    if (std::strcmp(typeName, "float") == 0)
        kind = kBoundFloat;
    else if (std::strcmp(typeName, "bool") == 0 ||
             (std::strcmp(typeName, "UInt8") == 0 && (node.Node().m_MetaFlag & kBinderMetaTreatIntegerAsBool) != 0))
        kind = kBoundBool;
    else if (std::strcmp(typeName, "PPtr<Material>") == 0)
        kind = kBoundMaterialReference;
    else if (std::strcmp(typeName, "PPtr<Sprite>") == 0)
        kind = kBoundSpriteReference;
    // Other field types have no kind and stay unbound. The two reference kinds do bind, but
    // WriteFloat refuses them.
    if (kind == kBoundUnbound)
        return false;
    // A field with bit 31 set lies in a script component's managed object (the tree was generated with
    // that object's range); one with no offset has no fixed place to write to.
    const int32_t offset = tree->GetByteOffset(node);
    // Has to come before the bit test below, because -1 also has bit 31 set.
    if (offset == -1)
        return false;
    if ((offset & TypeTree::kScriptOffsetBit) == 0)
        value = reinterpret_cast<uint8_t*>(&target) + offset;
    else if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(&target); behaviour != nullptr && behaviour->GetInstance() != nullptr)
        value = reinterpret_cast<uint8_t*>(behaviour->GetInstance()) + (uint32_t(offset) & ~uint32_t(TypeTree::kScriptOffsetBit));
    // Reached with null when the field is in a managed object and the component has no instance.
    if (value == nullptr)
        return false;
    kindWord = kind;
    return true;
}

void BindAll(TypeTreeCache& cache, const CurveTargetSet& set, Transform& root, dynamic_array<BoundTarget>& table,
             std::vector<Transform*>& notifyList, TransformChannelMask& channelMask)
{
    // One row per key index. ForEach visits in bucket order, so rows are filled out of sequence
    // through key.index.
    table.resize_initialized(size_t(set.GetCount()));
    notifyList.clear();
    channelMask = 0;
    // A mark left over from elsewhere would put an unbound Transform into the notify list.
    BinderClearMarks(root);
    set.ForEach([&](const CurveTargetKey& key) {
        BoundTarget& row = table[size_t(key.index)];
        // Rows start out unbound, so each early return below leaves a row that WriteFloat rejects.
        row.targetInstanceID = 0;
        row.value = nullptr;
        row.kind = kBoundUnbound;
        row.target = nullptr;
        Transform* transform = key.path[0] == '\0' ? &root : root.Find(key.path, false);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            return;
        GameObject& gameObject = transform->GetGameObject();
        // A Material key targets the GameObject's Renderer, since the material is reached through
        // a slot of it.
        Object* target = nullptr;
        if (key.classID == ClassIDs::GameObject)
            target = &gameObject;
        else if (key.classID == ClassIDs::Material)
            target = gameObject.FindComponentOfClass(ClassIDs::Renderer);
        else
            target = FindBindingComponent(gameObject, key.classID, key.script);
        if (target == nullptr)
            return;
        void* value = nullptr;
        uint32_t kindWord = 0;
        if (!ResolveAttribute(cache, key.classID, *target, key.attribute, value, kindWord))
            return;
        // Marks are set only once the attribute has resolved. Another serialized field of a
        // Transform marks it too but adds no channel; position and rotation together give a mask
        // of 3.
        if (key.classID == ClassIDs::Transform)
        {
            transform->SetTransientMark(true);
            if (std::strcmp(key.attribute, "m_LocalRotation") == 0)
                channelMask |= 2;
            else if (std::strcmp(key.attribute, "m_LocalPosition") == 0)
                channelMask |= 1;
            else if (std::strcmp(key.attribute, "m_LocalScale") == 0)
                channelMask |= 8;
        }
        row.targetInstanceID = target->GetInstanceID();
        row.value = value;
        row.kind = kindWord;
        row.target = target;
    });
    // With "a" and "a/b" both bound, only "a" is listed. The marks must survive until here and are
    // then removed for the next user.
    BinderCollectBoundRoots(root, notifyList);
    BinderClearMarks(root);
}

// Writes through the raw pointers stored by BindAll without checking that the target still exists,
// so the table must not outlive its targets.
bool WriteFloat(const BoundTarget& row, float x)
{
    switch (row.GetKind())
    {
        case kBoundFloat: *static_cast<float*>(row.value) = x; return true;
        // Values within 0.001 of zero count as false: 0.0005 writes 0, and -0.5 writes 1.
        case kBoundBool: *static_cast<uint8_t*>(row.value) = (x > 0.001f || x < -0.001f) ? 1 : 0; return true;
        case kBoundGameObjectActive:
            static_cast<GameObject*>(row.target)->SetActive(x > 0.001f || x < -0.001f);
            return true;
        case kBoundMaterialFloat:
        case kBoundMaterialComponent:
        case kBoundMaterialScaleOffset:
        {
            auto* renderer = dynamic_cast<Renderer*>(row.target);
            const int32_t slot = int32_t(reinterpret_cast<intptr_t>(row.value));
            // Checked at each write, as the renderer's material count can differ from what it was
            // at binding.
            if (renderer == nullptr || slot >= renderer->GetMaterialCount())
                return false;
            // An empty slot has nothing to animate; the first write makes the slot's material the
            // renderer's own copy.
            if (ResolvePPtr(renderer->GetMaterial(slot)) == nullptr)
                return false;
            Material* material = renderer->GetInstantiatedMaterial(slot);
            if (material == nullptr)
                return false;
            // Undoes the packing of BinderResolveMaterialAttribute: 0x3000005D gives id 5 and
            // component 3.
            const int32_t id = int32_t((row.kind >> 4) & 0xFFFFFFu);
            const int component = int(row.kind >> 28);
            if (row.GetKind() == kBoundMaterialScaleOffset)
                material->SetTextureScaleOffsetComponent(id, component, x);
            else if (row.GetKind() == kBoundMaterialComponent)
                material->SetColorComponent(id, component, x);
            else
                material->SetFloat(id, x);
            return true;
        }
        // The cast needs no check because ResolveAttribute gives this kind only after its
        // dynamic_cast to SkinnedMeshRenderer succeeded.
        case kBoundBlendShape:
            static_cast<SkinnedMeshRenderer*>(row.target)->SetBlendShapeWeight(row.kind >> 4, x);
            return true;
        // Unbound rows, object references and the three local Transform kinds end here; a single
        // float cannot set them.
        default: return false;
    }
}
} // namespace CurveBinder
