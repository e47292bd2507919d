/*
 * Binds animation curves to live values and then reads or writes them. BindFloat and BindObjectRef
 * choose a route by custom type and ClassID: a registered binder, the game object's active flag,
 * or a field table searched by attribute hash. A table is built from a type tree on the first
 * binding that needs it and is kept for later ones. The resulting BoundProperty holds either an
 * address, a script field or a binder, and its kind tells which. ApplyFloats and ApplyObjectRefs
 * write many records and notify the targets that changed.
 */
#include "Runtime/Animation/PropertyBindingCache.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Animation/Internal/BindingComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
constexpr uint32_t kCacheMetaNotAnimatable = 0x800000;
constexpr uint32_t kCacheMetaTreatIntegerAsBool = 0x100;
// Kind 0 marks an unbound record. BindCustom stores the custom type in the same kind member, and
// the accessors test for these values before they turn to the binder.
constexpr int32_t kCacheKindFloat = 5;
constexpr int32_t kCacheKindBool = 6;
constexpr int32_t kCacheKindActive = 7;
constexpr int32_t kCacheKindObjectReference = 9;

PropertyBindingCache* g_PropertyBindingCache = nullptr;

// Answers 0 for a node that has no float or bool of its own to animate. A "UInt8" node counts as a
// bool only with the treat-as-bool flag; other integer types give 0. The answer concerns this node
// alone, as Visit still walks its children.
int32_t CacheFieldKind(const TypeTreeIterator& node)
{
    if (node.Node().m_MetaFlag & kCacheMetaNotAnimatable)
        return 0;
    const char* type = node.TypeString();
    if (std::strcmp(type, "float") == 0)
        return kCacheKindFloat;
    if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (node.Node().m_MetaFlag & kCacheMetaTreatIntegerAsBool) != 0))
        return kCacheKindBool;
    return 0;
}

// The component a binding names; the script is looked up only for a script component.
Component* CacheFindComponent(GameObject& gameObject, int32_t classID, int32_t scriptInstanceID)
{
    return FindBindingComponent(gameObject, classID, classID == ClassIDs::ScriptBehaviour ? ResolvePPtr(scriptInstanceID) : nullptr);
}

void CacheReleaseScriptTablesHook() { PropertyBindingCache::ReleaseScriptTables(); }

struct CacheTreeWalk
{
    std::vector<PropertyBindingCache::FieldEntry>& entries;
    const TypeTree& tree;
    // A script class's table: its fields are those of the managed instance.
    bool scriptTable;
    const scripting::ScriptClass* scriptClass;

    // Adds the node and everything below it to the entries. runningCrc is the CRC state before the
    // final complement, so a child can extend its parent's path without hashing it again: field
    // "a" with child "b" is entered under the hash of "a.b".
    void Visit(const TypeTreeIterator& node, uint32_t runningCrc, bool topLevel)
    {
        const int32_t kind = CacheFieldKind(node);
        // An offset of -1 means the node has no usable place. It has bit 31 set too, so it must be
        // excluded before that bit is tested, or it would pass for a script offset.
        const int32_t offset = tree.GetByteOffset(node);
        const uint32_t hash = ~runningCrc;
        if (kind == kCacheKindFloat || kind == kCacheKindBool)
        {
            // Bit 31 marks an offset in the managed instance (a script component's tree is generated
            // with its instance's range); a script table takes only those, a component table none of them.
            if (offset != -1 && ((offset & TypeTree::kScriptOffsetBit) != 0) == scriptTable)
                entries.push_back({hash, uint32_t(offset) & ~uint32_t(TypeTree::kScriptOffsetBit), kind, -1, nullptr});
        }
        else if (topLevel && scriptClass != nullptr)
        {
            // Object references are entered only for direct fields of the script class, because
            // they are reached through the field object and not through an address within nested
            // data.
            const scripting::ScriptField* field = scriptClass->GetField(node.NameString());
            const scripting::ScriptClass* type = field != nullptr ? field->GetType() : nullptr;
            const ScriptingManager* manager = GetScriptingManager();
            // A value type holds no reference, and a static field does not belong to one instance,
            // so neither can be an object binding.
            if (type != nullptr && !type->IsValueType() && manager != nullptr && !field->IsStatic())
            {
                // The ClassID found here is what FindField later returns as the bound type. A
                // class with no usable native ClassID, or one whose nearest is the script
                // component, gets no entry.
                const int32_t classID = manager->NearestClassIDForClass(type);
                if (classID != -1 && classID != 0 && classID != ClassIDs::ScriptBehaviour)
                    entries.push_back({hash, uint32_t(field->GetOffset()), kCacheKindObjectReference, classID, field});
            }
        }
        // Children are visited whatever the parent's kind, so a struct that is not animatable
        // itself still contributes its floats and bools.
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const char* name = child.NameString();
            const uint32_t crc = Crc32Update(Crc32Update(runningCrc, ".", 1), name, std::strlen(name));
            Visit(child, crc, false);
        }
    }
};

// Reads the object currently held by a kind 9 record, whose value is the script field and not an
// address. The instance is asked for on each access, so a component that has lost its instance
// gives null.
scripting::ScriptObject* CacheObjectInField(const BoundProperty& record)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(record.target);
    const auto* field = static_cast<const scripting::ScriptField*>(record.value);
    if (behaviour == nullptr || field == nullptr || behaviour->GetInstance() == nullptr)
        return nullptr;
    return field->GetValue(behaviour->GetInstance()).GetObject();
}
} // namespace

uint32_t GenericBindingHash(const char* text) { return ComputeCrc32(text, std::strlen(text)); }

PropertyBindingCache* PropertyBindingCache::Get() { return g_PropertyBindingCache; }

// A second call leaves the existing cache and its registrations as they are, and does not register
// the hook twice.
void PropertyBindingCache::Create()
{
    if (g_PropertyBindingCache != nullptr)
        return;
    g_PropertyBindingCache = new PropertyBindingCache();
    g_PropertyBindingCache->m_ActiveHash = GenericBindingHash("m_IsActive");
    GetEngineHookTable()->scriptClassesChanged.Register(&CacheReleaseScriptTablesHook);
}

void PropertyBindingCache::Destroy()
{
    // The hook is taken out before the cache goes, mirroring Create.
    GetEngineHookTable()->scriptClassesChanged.Unregister(&CacheReleaseScriptTablesHook);
    delete g_PropertyBindingCache;
    g_PropertyBindingCache = nullptr;
}

// Accepts types 0 to 24 and drops others without a report. A later binder for the same type
// replaces the earlier one, while the registration list gains another pair. Type 0 is not reached
// by the bind calls, which read it as "no custom binding".
void PropertyBindingCache::RegisterCustomBinding(int32_t classID, int32_t customType, const IAnimationBinding* binder)
{
    if (customType < 0 || customType >= kCustomBindingCount)
        return;
    m_Registrations.emplace_back(classID, customType);
    m_Binders[customType] = binder;
}

const IAnimationBinding* PropertyBindingCache::GetCustomBinding(int32_t customType) const
{
    return customType >= 0 && customType < kCustomBindingCount ? m_Binders[customType] : nullptr;
}

// Component tables are kept, since they are built without a script class and hold no script field
// pointers.
void PropertyBindingCache::ReleaseScriptTables()
{
    if (g_PropertyBindingCache != nullptr)
        g_PropertyBindingCache->m_ScriptTables.clear();
}

// Returns the bound type, or kNotBound. The custom type is tested first, so it takes precedence
// over the ClassID routes. For an Animator a float type is returned while out stays untouched, so
// the caller must not take the return value alone as proof of a filled record.
int32_t PropertyBindingCache::BindFloat(const GenericBinding& binding, Transform& transform, BoundProperty& out)
{
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    if (binding.classID == ClassIDs::ScriptBehaviour)
        return BindScriptField(binding, transform, out);
    // Animator parameters are mapped by the controller, not bound to a field.
    if (binding.classID == ClassIDs::Animator)
        return kBoundTypeFloat;
    if (binding.classID == ClassIDs::GameObject)
    {
        // The animated root's own active flag is never animated.
        if (binding.attribute != m_ActiveHash || binding.path == 0 || transform.GetGameObjectPtr() == nullptr)
            return kNotBound;
        out = BoundProperty();
        out.kind = kCacheKindActive;
        out.target = transform.GetGameObjectPtr();
        return kBoundTypeBool;
    }
    return BindComponentField(binding, transform, out);
}

// Native components have no object references in their field tables, so without a custom binder
// only script fields can be bound here.
int32_t PropertyBindingCache::BindObjectRef(const GenericBinding& binding, Transform& transform, BoundProperty& out)
{
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    if (binding.classID == ClassIDs::ScriptBehaviour)
        return BindScriptField(binding, transform, out);
    return kNotBound;
}

int32_t PropertyBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundProperty& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kNotBound;
    Component* component = CacheFindComponent(*gameObject, binding.classID, binding.script);
    const IAnimationBinding* binder = GetCustomBinding(binding.customType);
    if (binder == nullptr || component == nullptr)
        return kNotBound;
    // Work is done on a local record, so a binder that refuses the binding leaves out unchanged.
    // The kind, binder and target are set before BindValue, which may fill in or alter the rest.
    BoundProperty record;
    record.kind = binding.customType;
    record.binder = binder;
    record.target = component;
    const int32_t type = binder->BindValue(*component, binding, record);
    if (type == kNotBound)
        return kNotBound;
    out = record;
    return type;
}

int32_t PropertyBindingCache::BindScriptField(const GenericBinding& binding, Transform& transform, BoundProperty& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    // The cast relies on FindBindingComponent answering only script components for this ClassID.
    auto* behaviour = gameObject != nullptr ? static_cast<ScriptBehaviour*>(CacheFindComponent(*gameObject, ClassIDs::ScriptBehaviour, binding.script))
                                            : nullptr;
    void* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        // Kind 0 makes CacheApply skip the record, even if out held an earlier binding.
        out.kind = 0;
        return kNotBound;
    }
    const scripting::ScriptClass* scriptClass = behaviour->GetScriptClass();
    FieldTable* table = nullptr;
    // Tables are matched by class pointer, so a derived script class gets its own table with its
    // own offsets.
    for (const std::unique_ptr<FieldTable>& candidate : m_ScriptTables)
        if (candidate->scriptClass == scriptClass)
            table = candidate.get();
    if (table == nullptr)
    {
        // The first instance met serves to build the table for its class. Entries hold offsets and
        // not addresses, so the table also fits later instances.
        m_ScriptTables.push_back(BuildFieldTable(binding.classID, instance, scriptClass, *behaviour));
        table = m_ScriptTables.back().get();
    }
    return FindField(*table, binding, behaviour, instance, out);
}

int32_t PropertyBindingCache::BindComponentField(const GenericBinding& binding, Transform& transform, BoundProperty& out)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    Component* component = gameObject != nullptr ? gameObject->FindComponentOfClass(binding.classID) : nullptr;
    // The table array has slots 0 to 302, so a ClassID of 303 or more is not bound even when the
    // component exists.
    if (component == nullptr || binding.classID >= kComponentTableCount)
        return kNotBound;
    std::unique_ptr<FieldTable>& table = m_ComponentTables[binding.classID];
    if (table == nullptr)
        table = BuildFieldTable(binding.classID, nullptr, nullptr, *component);
    return FindField(*table, binding, component, component, out);
}

// Searches by hash and then checks that the curve type suits the field. base is the address the
// offsets count from: the component itself, or the script instance when target is its component.
int32_t PropertyBindingCache::FindField(const FieldTable& table, const GenericBinding& binding, Object* target, void* base, BoundProperty& out)
{
    // The binary search depends on the sort by hash at the end of BuildFieldTable.
    const auto found = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
                                        [](const FieldEntry& entry, uint32_t hash) { return entry.hash < hash; });
    if (found == table.entries.end() || found->hash != binding.attribute)
    {
        out.kind = 0;
        return kNotBound;
    }
    out = BoundProperty();
    // For an object reference the value is the script field; GetObjectRef and SetObjectRef cast it
    // back to const. Otherwise it is an address: an offset of 48 gives base plus 48 bytes.
    out.value = found->kind == kCacheKindObjectReference ? const_cast<void*>(found->field) : static_cast<uint8_t*>(base) + found->offset;
    out.kind = found->kind;
    out.target = target;
    if (binding.isPPtrCurve == 0 && found->kind == kCacheKindBool)
        return kBoundTypeBool;
    if (binding.isPPtrCurve == 0 && found->kind == kCacheKindFloat)
        return kBoundTypeFloat;
    if (binding.isPPtrCurve == 1 && found->kind == kCacheKindObjectReference)
        return found->referencedClassID;
    // The hash matched but the curve is of the wrong sort, such as a float curve on an object
    // field. The record is reset so that it cannot be used with the wrong accessor.
    out = BoundProperty();
    return kNotBound;
}

// A non-null instance selects the script table, which takes offsets into the managed instance;
// null selects the component table. The object supplies the type tree in both cases.
std::unique_ptr<PropertyBindingCache::FieldTable> PropertyBindingCache::BuildFieldTable(int32_t classID, void* instance,
                                                                                       const scripting::ScriptClass* scriptClass, Object& object)
{
    auto table = std::make_unique<FieldTable>();
    table->scriptClass = scriptClass;
    table->classID = classID;
    TypeTree tree;
    GenerateTypeTree(object, tree);
    CacheTreeWalk walk{table->entries, tree, instance != nullptr, scriptClass};
    const TypeTreeIterator root = tree.Root();
    // The walk starts below the root, so paths begin with the field's name and not with the
    // class's.
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.NameString();
        walk.Visit(child, Crc32Update(Crc32Init(), name, std::strlen(name)), true);
    }
    std::sort(table->entries.begin(), table->entries.end(), [](const FieldEntry& a, const FieldEntry& b) { return a.hash < b.hash; });
    return table;
}

// ---- reading and writing through a record ----

float BoundProperty::GetFloat() const
{
    switch (kind)
    {
        case kCacheKindFloat: return *static_cast<const float*>(value);
        case kCacheKindBool: return *static_cast<const uint8_t*>(value) != 0 ? 1.0f : 0.0f;
        case kCacheKindActive: return static_cast<const GameObject*>(target)->IsSelfActive() ? 1.0f : 0.0f;
        default: return binder != nullptr ? binder->GetFloatValue(*this) : 0.0f;
    }
}

// Returns true only when a value written straight to memory has changed, which is CacheApply's cue
// to call PostLoad. The active flag and binder routes return false, so no PostLoad follows them.
bool BoundProperty::SetFloat(float x) const
{
    switch (kind)
    {
        case kCacheKindActive: static_cast<GameObject*>(target)->SetActive(x > 0.001f || x < -0.001f); return false;
        case kCacheKindBool:
        {
            uint8_t& stored = *static_cast<uint8_t*>(value);
            // Values within 0.001 of zero count as false: 0.0005 stores 0, while 0.5 and -0.5
            // store 1. A NaN fails both comparisons and stores 0.
            const uint8_t next = (x > 0.001f || x < -0.001f) ? 1 : 0;
            const bool changed = stored != next;
            stored = next;
            return changed;
        }
        case kCacheKindFloat:
        {
            float& stored = *static_cast<float*>(value);
            // A NaN is unequal to everything including itself, so writing one reports a change
            // each time.
            const bool changed = stored != x;
            stored = x;
            return changed;
        }
        default:
            if (binder != nullptr)
                binder->SetFloatValue(*this, x);
            return false;
    }
}

int32_t BoundProperty::GetObjectRef() const
{
    if (kind != kCacheKindObjectReference)
        return binder != nullptr ? binder->GetPPtrValue(*this) : 0;
    auto* wrapper = dynamic_cast<EngineObjectWrapper*>(CacheObjectInField(*this));
    return wrapper != nullptr ? wrapper->objectId : 0;
}

// Returns true only if the script field now holds a different object. Binder writes return false,
// as in SetFloat.
bool BoundProperty::SetObjectRef(int32_t instanceID) const
{
    if (kind != kCacheKindObjectReference)
    {
        if (binder != nullptr)
            binder->SetPPtrValue(*this, instanceID);
        return false;
    }
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(target);
    const auto* field = static_cast<const scripting::ScriptField*>(value);
    if (behaviour == nullptr || field == nullptr || behaviour->GetInstance() == nullptr)
        return false;
    // An identifier that resolves to no object writes null to the field.
    Object* object = ResolvePPtr(instanceID);
    scripting::ScriptObject* wrapper = object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
    // Comparing wrappers first avoids a needless write and the PostLoad that a reported change
    // would cause.
    if (CacheObjectInField(*this) == wrapper)
        return false;
    // A wrapper of a class the field does not take leaves the field as it was.
    try
    {
        field->SetValue(behaviour->GetInstance(), scripting::Value(wrapper));
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

namespace
{
// Writes the records in order and merges neighbouring changes to one target into a single
// PostLoad. Changes to targets A, A, B, A cause three calls, for A, B and A, so records grouped by
// target cost the least.
template<class Value, class Set>
void CacheApply(const BoundProperty* records, const Value* values, size_t count, bool markRectTransforms, Set set)
{
    Object* pending = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const BoundProperty& record = records[i];
        if (record.kind == 0 || record.target == nullptr)
            continue;
        if (!set(record, values[i]))
            continue;
        // Writing a RectTransform's fields directly bypasses its setters, so the position change
        // is flagged here, before the target's PostLoad.
        if (markRectTransforms && IsDerivedFrom(record.target->GetClassID(), ClassIDs::RectTransform))
            static_cast<Transform*>(record.target)->AddPendingChanges(kChangePosition);
        // A new target ends the previous run. Skipped and unchanged records do not reach this
        // point, so they do not split a run.
        if (record.target != pending)
        {
            if (pending != nullptr)
                pending->PostLoad(16);
            pending = record.target;
        }
    }
    // The last run has no following target to end it.
    if (pending != nullptr)
        pending->PostLoad(16);
}
} // namespace

void BoundProperty::ApplyFloats(const BoundProperty* records, const float* values, size_t count)
{
    CacheApply(records, values, count, true, [](const BoundProperty& record, float x) { return record.SetFloat(x); });
}

void BoundProperty::ApplyObjectRefs(const BoundProperty* records, const int32_t* instanceIDs, size_t count)
{
    CacheApply(records, instanceIDs, count, false, [](const BoundProperty& record, int32_t id) { return record.SetObjectRef(id); });
}
