/*
 * Connects an animator's skeleton and its controller's merged curve bindings to live Transforms
 * and component properties, and writes evaluated values back to them. The builders walk the
 * hierarchy once, hash the paths, match them to skeleton nodes and bindings, then capture starting
 * values as defaults. The writers later find each value by a per-channel running index, so builder
 * and writer must count bindings in the same order. Destruction callbacks null the stored targets
 * in place, which keeps those indices valid. Transform writes mostly gather pending changes that
 * reach listeners only when the root is flushed, and each table must go through its release
 * function.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
// Largest absolute difference per component at which a constant still counts as equal to the
// current value: 1.000005 against 1.0 matches, 1.00002 does not.
constexpr float kBindingsDefaultTolerance = 1e-5f;

// Linear search that returns the first match, or -1. The position doubles as a node index into
// arrays that run parallel to the ID list, so the result must be checked before it is used as an
// index.
int32_t BindingsFindNode(const OffsetArray<uint32_t>& ids, uint32_t hash)
{
    for (uint32_t i = 0; i < ids.count; ++i)
        if (ids[i] == hash)
            return int32_t(i);
    return -1;
}

// Appends one record per Transform, parent first. The running CRC state is handed down unfinished,
// so a child extends its parent's hash and the path is never built as a string.
void BindingsCollect(Transform& transform, uint32_t running, bool isRoot, std::vector<TransformRecord>& records, const AvatarConstant* avatar,
                     int mode)
{
    TransformRecord record;
    record.transform = &transform;
    // The complement finishes the hash for this record only; the running state itself stays open
    // for the children.
    record.pathHash = isRoot ? 0u : ~running;
    if (avatar != nullptr)
    {
        // With no avatar, or a mode other than 0 and 1, the record keeps a node index of -1.
        if (mode == 1 && !avatar->m_AvatarSkeleton.IsNull())
            record.skeletonIndex = BindingsFindNode(avatar->m_AvatarSkeleton->m_ID, record.pathHash);
        else if (mode == 0)
            record.skeletonIndex = BindingsFindNode(avatar->m_SkeletonNameIDArray, record.pathHash);
    }
    records.push_back(record);
    for (Transform* child : transform.GetChildren())
    {
        if (child == nullptr)
            continue;
        uint32_t next = running;
        // The separator goes between names only, so nothing precedes the first one: a child Hips
        // of the root hashes as "Hips", and its child Spine as "Hips/Spine".
        if (!isRoot)
            next = Crc32Update(next, "/", 1);
        const char* name = child->GetName();
        next = Crc32Update(next, name, std::strlen(name));
        BindingsCollect(*child, next, false, records, avatar, mode);
    }
}

// Siblings of the same name share a hash, and the first in depth-first order wins. The returned
// pointer refers into the vector and is valid only while the vector is unchanged.
const TransformRecord* BindingsRecordOf(const std::vector<TransformRecord>& records, uint32_t pathHash)
{
    for (const TransformRecord& record : records)
        if (record.pathHash == pathHash)
            return &record;
    return nullptr;
}

// A reverse index of -1 marks a node without a human counterpart. An absent avatar or human, a
// node of -1 and a node beyond the table give false as well, so callers can pass an unmatched
// record's index directly.
bool BindingsMapsToHumanBone(const AvatarConstant* avatar, int32_t node)
{
    if (avatar == nullptr || avatar->m_Human.IsNull() || node < 0 || uint32_t(node) >= avatar->m_HumanSkeletonReverseIndexArray.count)
        return false;
    return avatar->m_HumanSkeletonReverseIndexArray[uint32_t(node)] != -1;
}

bool BindingsIsRectTransform(const Transform* transform)
{
    return transform != nullptr && IsDerivedFrom(transform->GetClassID(), ClassIDs::RectTransform);
}

// Also the step through the packed constants of a binding set, where a rotation takes four floats
// and the other channels three.
int BindingsChannelSize(uint32_t channel) { return channel == 2 ? 4 : 3; }

// The scene's value of a channel, as 4 floats (scales with w 1).
float4 BindingsSceneValue(const Transform& transform, uint32_t channel)
{
    if (channel == 1)
    {
        const Vector3f& p = transform.GetLocalPosition();
        return float4{p.x, p.y, p.z, 0.0f};
    }
    if (channel == 2)
    {
        const Quaternionf& q = transform.GetLocalRotation();
        return float4{q.x, q.y, q.z, q.w};
    }
    // Whatever is neither 1 nor 2 is read as scale, so callers filter out channels outside 1 to 3
    // first.
    const Vector3f& s = transform.GetLocalScale();
    return float4{s.x, s.y, s.z, 1.0f};
}

float4 BindingsPoseValue(const xform& x, uint32_t channel) { return channel == 1 ? x.t : channel == 2 ? x.q : x.s; }

// Returns a copy, empty when there is no avatar or no default pose; callers therefore check a node
// against its size before reading.
std::vector<xform> BindingsDefaultPose(const AvatarConstant* avatar)
{
    std::vector<xform> pose;
    if (avatar != nullptr && !avatar->m_DefaultPose.IsNull())
        pose.assign(avatar->m_DefaultPose->m_X.begin(), avatar->m_DefaultPose->m_X.end());
    return pose;
}

// Nulls the dying Transform's entries instead of erasing them: nodes is indexed by skeleton node,
// and exposed runs in step with the bindings' scale flags, so removing an entry would shift the
// later ones.
void BindingsOnAvatarTableEvent(void* userData, Object* object, int32_t code)
{
    if (code != kObjectEventWillDestroy)
        return;
    auto* table = static_cast<AvatarTransformTable*>(userData);
    // The cast is sound because this table only watches Transforms, and the pointer is merely
    // compared, not followed.
    std::replace(table->nodes.begin(), table->nodes.end(), static_cast<Transform*>(object), static_cast<Transform*>(nullptr));
    for (AvatarTransformTable::Exposed& entry : table->exposed)
        if (entry.transform == object)
            entry.transform = nullptr;
    // Dropping the object here keeps the later unwatch pass from touching a destroyed object.
    table->watched.erase(std::remove(table->watched.begin(), table->watched.end(), object), table->watched.end());
}

// Clears the targets but keeps the records, since the position of a record selects its value.
// Objects here may be components as well as Transforms, so the comparison stays at Object level.
void BindingsOnBindingsEvent(void* userData, Object* object, int32_t code)
{
    if (code != kObjectEventWillDestroy)
        return;
    auto* bindings = static_cast<AnimatorBindings*>(userData);
    for (AnimatorBindings::TransformBinding& binding : bindings->transforms)
        if (binding.transform == object)
            binding.transform = nullptr;
    // One object can be the target of several float and reference records, so both lists are
    // searched to the end.
    for (std::vector<BoundProperty>* records : {&bindings->floats, &bindings->objectReferences})
        for (BoundProperty& record : *records)
            if (record.target == object)
                record.target = nullptr;
    bindings->watched.erase(std::remove(bindings->watched.begin(), bindings->watched.end(), object), bindings->watched.end());
}

// Registers the table's address as the callback's user data, so the table must stay at that
// address until it is unwatched; the builders allocate it on the heap. A repeated object is
// registered and listed once, so one removal per entry is enough.
template<class Table>
void BindingsWatch(Table& table, Object* object, ObjectEventCallback callback)
{
    if (object == nullptr || HasObjectEventCallback(object, callback, &table))
        return;
    AddObjectEventCallback(object, callback, &table);
    table.watched.push_back(object);
}

// Has to run before the table is deleted, because the registered callbacks still hold its address.
template<class Table>
void BindingsUnwatchAll(Table& table, ObjectEventCallback callback)
{
    for (Object* object : table.watched)
        RemoveObjectEventCallback(object, callback, &table);
    table.watched.clear();
}

// The defaults and values of the bindings: the clip set's values less the trimmed transform bindings.
void BindingsSizeValues(AnimatorBindingMemory& memory, const ControllerBindingSet& set, int32_t keptTransforms, skarvel::memory::Allocator& allocator)
{
    const ControllerClipSet* clipSet = set.clipSet;
    const ValueArrayConstant* full = clipSet != nullptr ? clipSet->valueArrayConstant : nullptr;
    const size_t properties = set.floatBindings.size() + set.objectReferenceBindings.size();
    uint32_t kept = 0;
    // The count is capped by what the clip set holds. With 10 values, 3 properties and 4 kept
    // transforms it is min(10, 3 + 4) = 7; a negative transform count is taken as 0.
    if (full != nullptr)
        kept = uint32_t(std::min<size_t>(full->m_ValueArray.count, properties + size_t(std::max(keptTransforms, 0))));
    // The shape is needed only while the two arrays are created and is destroyed right after;
    // without a clip set it stays null and a null shape is passed on.
    ValueArrayConstant* shape = full != nullptr ? ValueArrayConstant::Copy(*full, kept, allocator) : nullptr;
    memory.defaults = ValueArray::Create(shape, allocator);
    memory.values = ValueArray::Create(shape, allocator);
    ValueArrayConstant::Destroy(shape, allocator);
}

// The index counts within one channel, not across the binding list. An index of -1 or past the end
// gives null, which callers take as nothing to read or write.
float4* BindingsChannelValue(ValueArray& values, uint32_t channel, int32_t index)
{
    OffsetArray<float4>& list = channel == 1 ? values.m_PositionValues : channel == 2 ? values.m_QuaternionValues : values.m_ScaleValues;
    return index >= 0 && uint32_t(index) < list.count ? &list[uint32_t(index)] : nullptr;
}

// Read-only counterpart for the writers, with the same null result for an unbound or trimmed
// index.
const float4* BindingsChannelValue(const ValueArray& values, uint32_t channel, int32_t index)
{
    const OffsetArray<float4>& list = channel == 1 ? values.m_PositionValues : channel == 2 ? values.m_QuaternionValues : values.m_ScaleValues;
    return index >= 0 && uint32_t(index) < list.count ? &list[uint32_t(index)] : nullptr;
}

// Appends one flag per controller layer, telling whether its mask lets the root motion node
// through. It appends without clearing, so it must run once on fresh memory.
void BindingsLayerRootMotion(AnimatorBindingMemory& memory, const ControllerConstant* controller, const AvatarConstant* avatar)
{
    if (controller == nullptr)
        return;
    // Stays 0, the path hash given to the root, when the avatar names no usable root motion bone.
    uint32_t rootMotionNode = 0;
    if (avatar != nullptr && avatar->m_RootMotionBoneIndex >= 0 && !avatar->m_AvatarSkeleton.IsNull() &&
        uint32_t(avatar->m_RootMotionBoneIndex) < avatar->m_AvatarSkeleton->m_ID.count)
        rootMotionNode = avatar->m_AvatarSkeleton->m_ID[uint32_t(avatar->m_RootMotionBoneIndex)];
    for (uint32_t l = 0; l < controller->m_LayerArray.count; ++l)
    {
        const LayerConstant* layer = controller->m_LayerArray[l].Get();
        const SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        // A missing or empty mask restricts nothing; otherwise the node needs an entry of its own
        // with a weight above zero.
        bool through = mask == nullptr || mask->m_Data.count == 0;
        for (uint32_t e = 0; mask != nullptr && e < mask->m_Data.count; ++e)
            through = through || (mask->m_Data[e].m_PathHash == rootMotionNode && mask->m_Data[e].m_Weight > 0.0f);
        memory.layerRootMotion.push_back(through ? 1 : 0);
    }
}

// Binds the float and object-reference records of the set to the Transforms the lookup gives.
template<class TransformOf>
void BindingsBindProperties(const ControllerBindingSet& set, AnimatorBindings& bindings, TransformOf transformOf)
{
    PropertyBindingCache* cache = PropertyBindingCache::Get();
    // Both lists are sized in full before binding, so record i belongs to value i even if its path
    // finds no Transform or there is no cache. Such records simply stay in their default state.
    bindings.floats.assign(set.floatBindings.size(), BoundProperty());
    bindings.objectReferences.assign(set.objectReferenceBindings.size(), BoundProperty());
    for (size_t i = 0; i < set.floatBindings.size() && cache != nullptr; ++i)
        if (Transform* transform = transformOf(set.floatBindings[i].path))
            cache->BindFloat(set.floatBindings[i], *transform, bindings.floats[i]);
    for (size_t i = 0; i < set.objectReferenceBindings.size() && cache != nullptr; ++i)
        if (Transform* transform = transformOf(set.objectReferenceBindings[i].path))
            cache->BindObjectRef(set.objectReferenceBindings[i], *transform, bindings.objectReferences[i]);
}

// Replaces the property defaults by the targets' current values, then starts the evaluation values
// from the defaults. The builders call it after filling the transform defaults, because the final
// copy carries those across too.
void BindingsCaptureProperties(AnimatorBindings& bindings)
{
    AnimatorBindingMemory& memory = bindings.memory;
    if (memory.defaults == nullptr || memory.values == nullptr)
        return;
    // An unbound record keeps the default that came with the array; the second bound covers a
    // value array shorter than the record list.
    for (size_t i = 0; i < bindings.floats.size() && i < memory.defaults->m_FloatValues.count; ++i)
        if (bindings.floats[i].kind != 0 && bindings.floats[i].target != nullptr)
            memory.defaults->m_FloatValues[uint32_t(i)] = bindings.floats[i].GetFloat();
    for (size_t i = 0; i < bindings.objectReferences.size() && i < memory.defaults->m_IntValues.count; ++i)
        if (bindings.objectReferences[i].kind != 0 && bindings.objectReferences[i].target != nullptr)
            memory.defaults->m_IntValues[uint32_t(i)] = bindings.objectReferences[i].GetObjectRef();
    ValueArray::Copy(*memory.defaults, *memory.values);
}

// Runs once the targets are final. A Transform bound on three channels is still watched once, and
// null targets are passed over.
void BindingsWatchProperties(AnimatorBindings& bindings)
{
    for (const AnimatorBindings::TransformBinding& binding : bindings.transforms)
        BindingsWatch(bindings, binding.transform, &BindingsOnBindingsEvent);
    for (const std::vector<BoundProperty>* records : {&bindings.floats, &bindings.objectReferences})
        for (const BoundProperty& record : *records)
            BindingsWatch(bindings, record.target, &BindingsOnBindingsEvent);
}

// Stores the local values directly, or (rect transforms) only when they changed, marking the change.
void BindingsWriteChannel(Transform& transform, uint32_t channel, const float4& value, bool viaIfChanged)
{
    if (channel == 1)
    {
        const Vector3f position(value.x, value.y, value.z);
        if (viaIfChanged)
            transform.SetLocalPositionDeferred(position);
        else
        {
            // The silent store sends nothing by itself; the change flag set next is what a later
            // flush works from, so the two belong together.
            transform.StoreLocalPositionWithoutNotification(position);
            transform.AddPendingChanges(kChangePosition);
        }
    }
    else if (channel == 2)
    {
        Quaternionf rotation(value.x, value.y, value.z, value.w);
        // Evaluated rotations need not have unit length, so (0, 0, 0, 2) is stored as (0, 0, 0,
        // 1). A zero quaternion is passed on unchanged to avoid dividing by zero.
        const float length = Magnitude(rotation);
        if (length > 0.0f)
            rotation = rotation / length;
        if (viaIfChanged)
            transform.SetLocalRotationDeferred(rotation);
        else
        {
            transform.StoreLocalRotationWithoutNotification(rotation);
            transform.AddPendingChanges(kChangeRotation);
        }
    }
    else
    {
        const Vector3f scale(value.x, value.y, value.z);
        if (viaIfChanged)
            transform.SetLocalScaleDeferred(scale);
        else
        {
            transform.StoreLocalScaleWithoutNotification(scale);
            transform.AddPendingChanges(kChangeScale);
            // Comes after the store so that it sees the new scale.
            ClassifyLocalScale(transform);
        }
    }
}
} // namespace

// Discards earlier contents, so a vector can be reused. The root is always record 0, with path
// hash 0.
void CollectTransformRecords(Transform& root, std::vector<TransformRecord>& records, const AvatarConstant* avatar, int mode)
{
    records.clear();
    BindingsCollect(root, Crc32Init(), true, records, avatar, mode);
}

// ---- avatar tables ----

AvatarTransformTable* BuildAvatarTransformTable(Transform& root, const AvatarConstant* avatar)
{
    // A table is returned even without an avatar skeleton; its node list is then empty and its
    // flags stay 0.
    auto* table = new AvatarTransformTable();
    if (root.GetGameObjectPtr() != nullptr)
        table->rootGameObjectID = root.GetGameObject().GetInstanceID();
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return table;
    table->nodes.assign(skeleton->m_Node.count, nullptr);
    std::vector<TransformRecord> records;
    CollectTransformRecords(root, records, avatar, 1);
    // The nodes of the human skeleton and their ancestors.
    std::vector<uint8_t> required(skeleton->m_Node.count, 0);
    // The climb stops at a node already marked, since an earlier climb marked its ancestors. In a
    // chain 0-1-2-3, bone 3 marks 3, 2, 1 and 0; a second bone under 2 then marks only itself.
    // Index entries of -1 do not enter the loop.
    if (!avatar->m_Human.IsNull())
        for (int32_t node : avatar->m_HumanSkeletonIndexArray)
            for (int32_t at = node; at >= 0 && uint32_t(at) < skeleton->m_Node.count && required[size_t(at)] == 0;
                 at = skeleton->m_Node[uint32_t(at)].m_ParentId)
                required[size_t(at)] = 1;
    for (const TransformRecord& record : records)
        if (record.skeletonIndex >= 0 && required[size_t(record.skeletonIndex)] != 0)
        {
            table->nodes[size_t(record.skeletonIndex)] = record.transform;
            table->flags = 3;
        }
    // Watching waits until the nodes are settled; the empty slots are ignored by the helper.
    for (Transform* transform : table->nodes)
        BindingsWatch(*table, transform, &BindingsOnAvatarTableEvent);
    return table;
}

// Collects the root's direct children that follow a skeleton node. Each entry keeps its own node
// for the scale flag and a separate pose node for placement, which differ when a skinned mesh
// follows its root bone.
AvatarTransformTable* BuildExposedTransformTable(Transform& root, const AvatarConstant* avatar)
{
    auto* table = new AvatarTransformTable();
    if (root.GetGameObjectPtr() != nullptr)
        table->rootGameObjectID = root.GetGameObject().GetInstanceID();
    std::vector<TransformRecord> records;
    CollectTransformRecords(root, records, avatar, 0);
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    for (const TransformRecord& record : records)
    {
        // Deeper Transforms are skipped: they move along with the exposed child above them.
        if (record.transform->GetParent() != &root)
            continue;
        AvatarTransformTable::Exposed entry{record.transform, record.skeletonIndex, record.skeletonIndex};
        // A skinned mesh below the root is placed by the node of its mesh's root bone.
        if (skeleton != nullptr && record.transform->GetGameObjectPtr() != nullptr)
            if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(record.transform->GetGameObject().FindComponentOfClass(ClassIDs::SkinnedMeshRenderer)))
                if (const Mesh* mesh = skin->GetMesh(); mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
                    if (const int32_t node = FindSkeletonNodeByID(*skeleton, mesh->GetRootBoneNameHash()); node != -1)
                        entry.poseIndex = node;
        // Tested after the mesh lookup, so a skinned mesh whose own path names no node is still
        // kept if its root bone does.
        if (entry.poseIndex == -1)
            continue;
        table->exposed.push_back(entry);
        BindingsWatch(*table, record.transform, &BindingsOnAvatarTableEvent);
    }
    return table;
}

// Accepts null. The callbacks are removed first because they refer to the table being deleted.
void ReleaseAvatarTransformTable(AvatarTransformTable* table)
{
    if (table == nullptr)
        return;
    BindingsUnwatchAll(*table, &BindingsOnAvatarTableEvent);
    delete table;
}

// ---- controller bindings ----

int32_t CountNeededTransformBindings(const ControllerBindingSet& set, const std::vector<TransformRecord>& records,
                                     const std::vector<int32_t>& recordOfBinding, const AvatarConstant* avatar, int mode)
{
    // The varying bindings come first in the set and are kept without a test; only the constant
    // ones after them are compared.
    int32_t count = set.varyingTransformCount;
    const std::vector<xform> pose = mode == 0 ? BindingsDefaultPose(avatar) : std::vector<xform>();
    size_t defaultAt = 0;
    for (size_t i = size_t(set.varyingTransformCount); i < set.transformBindings.size(); ++i)
    {
        const uint32_t channel = set.transformBindings[i].attribute;
        const int size = BindingsChannelSize(channel);
        // Constants lie back to back in binding order. For a position, a rotation and a scale they
        // start at 0, 3 and 7; one that would run past the end is left out of the comparison.
        const float* constant = defaultAt + size_t(size) <= set.defaultValues.size() ? set.defaultValues.data() + defaultAt : nullptr;
        // Advances before the checks that may skip this binding, otherwise the constants after it
        // would be read from the wrong place.
        defaultAt += size_t(size);
        if (constant == nullptr || channel < 1 || channel > 3)
            continue;
        bool have = false;
        float4 current{};
        if (mode == 1)
        {
            // A binding without a record, such as one on a human bone, has no scene value to
            // compare and does not raise the count.
            const int32_t record = i < recordOfBinding.size() ? recordOfBinding[i] : -1;
            if (record >= 0)
                current = BindingsSceneValue(*records[size_t(record)].transform, channel), have = true;
        }
        else
        {
            // An optimized hierarchy has no Transform per bone, so the avatar's default pose
            // stands in for the scene.
            const int32_t node = avatar != nullptr ? BindingsFindNode(avatar->m_SkeletonNameIDArray, set.transformBindings[i].path) : -1;
            if (node >= 0 && size_t(node) < pose.size())
                current = BindingsPoseValue(pose[size_t(node)], channel), have = true;
        }
        if (!have)
            continue;
        const float components[4] = {current.x, current.y, current.z, current.w};
        for (int k = 0; k < size; ++k)
            if (std::fabs(components[k] - constant[k]) > kBindingsDefaultTolerance)
            {
                // Only a tail can be dropped, so one difference keeps the bindings before it too.
                // With 4 varying bindings out of 8 and the last difference at index 5, the count
                // is 6 and bindings 6 and 7 go.
                count = int32_t(i) + 1;
                break;
            }
    }
    return count;
}

// Resolves paths, settles the trimmed count, numbers the values, then sizes and fills the arrays;
// each step uses the one before. The allocator is stored for the release and must outlive the
// result.
AnimatorBindings* BuildAnimatorBindings(const ControllerBindingSet& set, Transform& root, const AvatarConstant* avatar,
                                        const ControllerConstant* controller, bool trim, skarvel::memory::Allocator& allocator)
{
    auto* bindings = new AnimatorBindings();
    bindings->allocator = &allocator;
    std::vector<TransformRecord> records;
    CollectTransformRecords(root, records, avatar, 1);
    std::vector<int32_t> recordOf(set.transformBindings.size(), -1);
    // The first record with the path decides. If that is a human bone the search ends there too,
    // and the binding keeps -1.
    for (size_t i = 0; i < set.transformBindings.size(); ++i)
        for (size_t r = 0; r < records.size(); ++r)
            if (records[r].pathHash == set.transformBindings[i].path)
            {
                // A human bone is driven by the human pose instead.
                if (!BindingsMapsToHumanBone(avatar, records[r].skeletonIndex))
                    recordOf[i] = int32_t(r);
                break;
            }
    const int32_t count = trim ? CountNeededTransformBindings(set, records, recordOf, avatar, 1) : int32_t(set.transformBindings.size());

    // Values are numbered separately per channel: the channels 1, 2, 1, 3 receive the indices 0,
    // 0, 1, 0.
    int32_t channelCounts[3] = {};
    const size_t nodeCount = avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton->m_Node.count : 0;
    // One triple per skeleton node holds the value indices of its position, rotation and scale,
    // with -1 for a channel that has no binding.
    bindings->memory.skeletonValueIndices.assign(nodeCount, {-1, -1, -1});
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t channel = set.transformBindings[size_t(i)].attribute;
        Transform* transform = recordOf[size_t(i)] >= 0 ? records[size_t(recordOf[size_t(i)])].transform : nullptr;
        // Stored even with a null Transform, because the writers repeat this numbering from the
        // list and need its gaps.
        bindings->transforms.push_back(AnimatorBindings::TransformBinding{int32_t(channel), transform});
        if (channel < 1 || channel > 3)
            continue;
        // The index is used up before the Transform is checked; a missing target must not shift
        // the values of the bindings after it.
        const int32_t index = channelCounts[channel - 1]++;
        if (transform == nullptr)
            continue;
        bindings->hasRectTransform = bindings->hasRectTransform || BindingsIsRectTransform(transform);
        // Scale sets one bit more than position and rotation: 11 is 3 plus the bit of value 8.
        // Bindings without a Transform add nothing.
        bindings->channelMask |= channel == 3 ? 11u : 3u;
        if (transform == &root)
            (channel == 1 ? bindings->rootPositionIndex : channel == 2 ? bindings->rootRotationIndex : bindings->rootScaleIndex) = index;
        const int32_t node = records[size_t(recordOf[size_t(i)])].skeletonIndex;
        if (node >= 0 && size_t(node) < nodeCount)
            bindings->memory.skeletonValueIndices[size_t(node)][channel - 1] = index;
    }
    // Properties are looked up among the full records, so those on a human bone are bound although
    // its transform channels are not. The lambda is used only during this call, while the records
    // exist.
    BindingsBindProperties(set, *bindings, [&records](uint32_t path) {
        const TransformRecord* record = BindingsRecordOf(records, path);
        return record != nullptr ? record->transform : nullptr;
    });

    AnimatorBindingMemory& memory = bindings->memory;
    memory.avatar = avatar;
    memory.controller = controller;
    memory.clipSet = set.clipSet;
    BindingsLayerRootMotion(memory, controller, avatar);
    BindingsSizeValues(memory, set, count, allocator);
    // Repeats the numbering of the first loop over the stored list, so each scene value lands in
    // the slot the writers will read.
    int32_t running[3] = {};
    for (const AnimatorBindings::TransformBinding& binding : bindings->transforms)
    {
        if (binding.channel < 1 || binding.channel > 3)
            continue;
        const int32_t index = running[binding.channel - 1]++;
        float4* slot = memory.defaults != nullptr ? BindingsChannelValue(*memory.defaults, uint32_t(binding.channel), index) : nullptr;
        if (binding.transform != nullptr && slot != nullptr)
            *slot = BindingsSceneValue(*binding.transform, uint32_t(binding.channel));
    }
    BindingsCaptureProperties(*bindings);
    BindingsWatchProperties(*bindings);
    // True only if trimming removed the whole constant part, for example 4 varying bindings out of
    // 9 and a count of 4. An untrimmed build leaves it false.
    bindings->allDefaultsMatch = trim && count == set.varyingTransformCount;
    return bindings;
}

// Fills no Transform list and no root indices, so the bound-transform and root writers find
// nothing to write here. Transform values are tied to skeleton nodes instead, and their defaults
// come from the avatar's default pose.
AnimatorBindings* BuildOptimizedAnimatorBindings(const ControllerBindingSet& set, Transform& root, const AvatarConstant* avatar,
                                                 const ControllerConstant* controller, const AvatarTransformTable& avatarTable, bool trim,
                                                 skarvel::memory::Allocator& allocator)
{
    auto* bindings = new AnimatorBindings();
    bindings->allocator = &allocator;
    std::vector<TransformRecord> records;
    CollectTransformRecords(root, records, avatar, 0);
    // The record map may be empty, as mode 0 compares against the default pose and does not read
    // it.
    const int32_t count = trim ? CountNeededTransformBindings(set, records, {}, avatar, 0) : int32_t(set.transformBindings.size());
    const size_t nodeCount = avatar != nullptr ? avatar->m_SkeletonNameIDArray.count : 0;
    AnimatorBindingMemory& memory = bindings->memory;
    memory.skeletonValueIndices.assign(nodeCount, {-1, -1, -1});
    std::vector<uint8_t> scaled(nodeCount, 0);
    int32_t channelCounts[3] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        const TransformBindingKey& key = set.transformBindings[size_t(i)];
        if (key.attribute < 1 || key.attribute > 3)
            continue;
        // As in the other builder, the index is taken before the node is known, so an unmatched
        // path leaves a gap instead of moving later values.
        const int32_t index = channelCounts[key.attribute - 1]++;
        const int32_t node = avatar != nullptr ? BindingsFindNode(avatar->m_SkeletonNameIDArray, key.path) : -1;
        if (node < 0)
            continue;
        memory.skeletonValueIndices[size_t(node)][key.attribute - 1] = index;
        if (key.attribute == 3)
            scaled[size_t(node)] = 1;
    }
    // A node inherits its parent's animated scale, up to the nearest human bone.
    const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // Node 0 keeps its own flag. One ascending pass passes a flag down a chain whose parents have
    // lower indices: if node 2 is scaled, its child 3 is flagged, a human node 4 below it is
    // cleared, and 5 under 4 starts afresh.
    for (size_t n = 1; n < nodeCount && skeleton != nullptr && n < skeleton->m_Node.count; ++n)
    {
        if (BindingsMapsToHumanBone(avatar, int32_t(n)))
            scaled[n] = 0;
        else
        {
            const int32_t parent = skeleton->m_Node[uint32_t(n)].m_ParentId;
            if (parent >= 0 && size_t(parent) < nodeCount && scaled[size_t(parent)] != 0)
                scaled[n] = 1;
        }
    }
    // Adds one flag per exposed entry in table order, since the exposed writer pairs them by
    // position. An entry placed only through its mesh's root bone has no node of its own and gets
    // 0.
    for (const AvatarTransformTable::Exposed& entry : avatarTable.exposed)
        bindings->scaleFlags.push_back(entry.skeletonIndex >= 0 && size_t(entry.skeletonIndex) < nodeCount ? scaled[size_t(entry.skeletonIndex)] : 0);
    // A property goes to the object of its skeleton node; a path that names no node (an object kept below
    // the root that is no bone) is bound by its own path, or the curves animating it would never reach it.
    BindingsBindProperties(set, *bindings, [&records, avatar](uint32_t path) -> Transform* {
        // Matching by node works because the records were collected in mode 0, which takes node
        // indices from this same ID array.
        const int32_t node = avatar != nullptr ? BindingsFindNode(avatar->m_SkeletonNameIDArray, path) : -1;
        for (const TransformRecord& record : records)
            if (node >= 0 ? record.skeletonIndex == node : record.pathHash == path)
                return record.transform;
        return nullptr;
    });
    memory.avatar = avatar;
    memory.controller = controller;
    memory.clipSet = set.clipSet;
    BindingsLayerRootMotion(memory, controller, avatar);
    BindingsSizeValues(memory, set, count, allocator);
    const std::vector<xform> pose = BindingsDefaultPose(avatar);
    // Nodes beyond the pose, channels without a binding and trimmed indices keep the defaults the
    // arrays were created with.
    for (size_t n = 0; n < nodeCount && n < pose.size(); ++n)
        for (uint32_t channel = 1; channel <= 3; ++channel)
            if (const int32_t index = memory.skeletonValueIndices[n][channel - 1]; index >= 0 && memory.defaults != nullptr)
                if (float4* slot = BindingsChannelValue(*memory.defaults, channel, index))
                    *slot = BindingsPoseValue(pose[n], channel);
    BindingsCaptureProperties(*bindings);
    BindingsWatchProperties(*bindings);
    bindings->allDefaultsMatch = trim && count == set.varyingTransformCount;
    return bindings;
}

// Accepts null. Callbacks go first, then both arrays through the allocator they came from, and
// last the struct that holds these pointers.
void ReleaseAnimatorBindings(AnimatorBindings* bindings)
{
    if (bindings == nullptr)
        return;
    BindingsUnwatchAll(*bindings, &BindingsOnBindingsEvent);
    if (bindings->allocator != nullptr)
    {
        ValueArray::Destroy(bindings->memory.defaults, *bindings->allocator);
        ValueArray::Destroy(bindings->memory.values, *bindings->allocator);
    }
    delete bindings;
}

// ---- writing ----

bool RootTransformBound(const AnimatorBindings& bindings, bool skipPositionAndRotation)
{
    // The skip flag concerns position and rotation only: a root with just a bound position counts
    // as unbound when they are skipped, while a bound scale still counts.
    if (!skipPositionAndRotation && (bindings.rootPositionIndex != -1 || bindings.rootRotationIndex != -1))
        return true;
    return bindings.rootScaleIndex != -1;
}

void WriteRootTransform(const AnimatorBindings& bindings, const ValueArray& values, Transform& root, bool skipPositionAndRotation)
{
    // One rect transform among the bindings switches the root to the deferred setters, whichever
    // Transform it was.
    const bool viaIfChanged = bindings.hasRectTransform;
    const float4* position = BindingsChannelValue(values, 1, bindings.rootPositionIndex);
    const float4* rotation = BindingsChannelValue(values, 2, bindings.rootRotationIndex);
    const float4* scale = BindingsChannelValue(values, 3, bindings.rootScaleIndex);
    if (!skipPositionAndRotation && position != nullptr)
        BindingsWriteChannel(root, 1, *position, viaIfChanged);
    if (!skipPositionAndRotation && rotation != nullptr)
        BindingsWriteChannel(root, 2, *rotation, viaIfChanged);
    if (scale != nullptr)
        BindingsWriteChannel(root, 3, *scale, viaIfChanged);
    // Flushes at once, so changes still pending from earlier writes to this hierarchy may go out
    // here as well.
    SendPendingTransformChanges(root);
}

void WriteFloatPropertyBindings(const AnimatorBindings& bindings, const ValueArray& values)
{
    // The shorter list sets the limit, so neither records nor values are read past their end.
    const size_t count = std::min<size_t>(bindings.floats.size(), values.m_FloatValues.count);
    if (count > 0)
        BoundProperty::ApplyFloats(bindings.floats.data(), values.m_FloatValues.begin(), count);
}

// Object references travel in the integer values, in the same order as their records.
void WriteReferencePropertyBindings(const AnimatorBindings& bindings, const ValueArray& values)
{
    const size_t count = std::min<size_t>(bindings.objectReferences.size(), values.m_IntValues.count);
    if (count > 0)
        BoundProperty::ApplyObjectRefs(bindings.objectReferences.data(), values.m_IntValues.begin(), count);
}

void WriteBoundTransforms(const AnimatorBindings& bindings, const ValueArray& values, const Transform* excluded)
{
    int32_t running[3] = {};
    for (const AnimatorBindings::TransformBinding& binding : bindings.transforms)
    {
        if (binding.channel < 1 || binding.channel > 3)
            continue;
        // Advances for null and excluded Transforms too. With position bindings A, B and C and B
        // excluded, C must still read position 2.
        const int32_t index = running[binding.channel - 1]++;
        const float4* value = BindingsChannelValue(values, uint32_t(binding.channel), index);
        if (binding.transform == nullptr || binding.transform == excluded || value == nullptr)
            continue;
        BindingsWriteChannel(*binding.transform, uint32_t(binding.channel), *value, bindings.hasRectTransform);
    }
}

// Writes human-driven bones from a local pose. Node 0 is left out and scale is not touched; the
// changes stay pending until the root is flushed.
void WriteSkeletonLocalPose(const AvatarTransformTable& table, const SkeletonPose& pose)
{
    for (size_t n = 1; n < table.nodes.size() && n < pose.m_X.count; ++n)
    {
        Transform* transform = table.nodes[n];
        if (transform == nullptr)
            continue;
        BindingsWriteChannel(*transform, 1, pose.m_X[uint32_t(n)].t, false);
        BindingsWriteChannel(*transform, 2, pose.m_X[uint32_t(n)].q, false);
    }
}

// Places the exposed children from world-space poses through the ordinary setters instead of the
// pending-change path of the other writers. A destroyed child has a null Transform and is skipped
// without disturbing the pairing with the scale flags.
void WriteExposedTransforms(const AvatarTransformTable& table, const AnimatorBindings& bindings, const SkeletonPose& worldPose)
{
    for (size_t i = 0; i < table.exposed.size(); ++i)
    {
        const AvatarTransformTable::Exposed& entry = table.exposed[i];
        if (entry.transform == nullptr || entry.poseIndex < 0 || uint32_t(entry.poseIndex) >= worldPose.m_X.count)
            continue;
        const xform& x = worldPose.m_X[uint32_t(entry.poseIndex)];
        Quaternionf rotation(x.q.x, x.q.y, x.q.z, x.q.w);
        const float length = Magnitude(rotation);
        if (length > 0.0f)
            rotation = rotation / length;
        entry.transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z), rotation);
        // Without an animated scale on its node the child keeps the scale it has in the scene.
        if (i < bindings.scaleFlags.size() && bindings.scaleFlags[i] != 0)
        {
            Vector3f scale(x.s.x, x.s.y, x.s.z);
            if (const Transform* parent = entry.transform->GetParent())
            {
                // The pose's scale is turned into a local one by dividing by the parent's local
                // scale per axis: 3 under a parent of 2 is stored as 1.5.
                const Vector3f& parentScale = parent->GetLocalScale();
                scale = Vector3f(scale.x / parentScale.x, scale.y / parentScale.y, scale.z / parentScale.z);
            }
            entry.transform->SetLocalScale(scale);
        }
    }
}

// Ends a batch of writes: call it after the bound-transform and skeleton writers, which only leave
// change flags behind.
void SendPendingTransformChanges(Transform& root) { root.FlushPendingChanges(); }
