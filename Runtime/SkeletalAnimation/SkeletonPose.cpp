/*
 * Creates, copies, remaps and converts poses that hold one transform per skeleton node. A global
 * transform is the product of the locals from the root down, so conversions to global work parent
 * first and the chain conversions back to local work child first. The whole-pose conversion walks
 * the node array in order, while the chain functions follow m_ParentId between node and top and
 * leave other nodes alone. Node maps use -1 for a node with no counterpart, and
 * ScatterSkeletonPose skips such entries.
 */
#include "Runtime/SkeletalAnimation/SkeletonPose.h"

#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(SkeletonPose), 8);
    if (memory == nullptr)
        return nullptr;
    auto* pose = new (memory) SkeletonPose();
    const uint32_t count = skeleton.m_Node.count;
    pose->m_X.count = count;
    if (count == 0)
        return pose;
    // The count is already stored, so a pose whose values could not be allocated is still
    // returned; test m_X.data before indexing it.
    if (void* values = allocator.Allocate(sizeof(xform) * count, 16))
    {
        auto* x = static_cast<xform*>(values);
        for (uint32_t i = 0; i < count; ++i)
            new (x + i) xform();
        pose->m_X.data.Set(x);
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, skarvel::memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The values are freed before the record because their pointer is read from it. Pass the
    // allocator that created the pose.
    if (!pose->m_X.data.IsNull())
        allocator.Deallocate(pose->m_X.data.Get());
    allocator.Deallocate(pose);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = source.m_X.count < destination.m_X.count ? source.m_X.count : destination.m_X.count;
    if (source.m_X.data.IsNull() || destination.m_X.data.IsNull())
        return;
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices)
{
    // With indices {4, -1, 0}, source 0 goes to node 4, source 1 is dropped and source 2 goes to
    // node 0. Nodes not named keep their transforms.
    for (uint32_t k = 0; k < count; ++k)
        if (indices[k] >= 0)
            destination.m_X[uint32_t(indices[k])] = source.m_X[k];
}

int32_t FindSkeletonNodeByID(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_ID.count; ++i)
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    return -1;
}

void BuildSkeletonNodeMap(int32_t* out, const Skeleton& from, const Skeleton& to)
{
    // A node beyond the identifier array has nothing to search by and gets -1. out needs room for
    // every node of from.
    for (uint32_t i = 0; i < from.m_Node.count; ++i)
        out[i] = i < from.m_ID.count ? FindSkeletonNodeByID(to, from.m_ID[i]) : -1;
}

void InvertSkeletonNodeMap(int32_t* out, const int32_t* map, uint32_t mapCount, uint32_t outCount)
{
    for (uint32_t i = 0; i < outCount; ++i)
        out[i] = -1;
    // The map {1, 2, -1} with outCount 3 gives {-1, 0, 1}.
    for (uint32_t i = 0; i < mapCount; ++i)
        if (map[i] >= 0 && uint32_t(map[i]) < outCount)
            out[map[i]] = int32_t(i);
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_Node.count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    // Each parent must have a smaller index than its child, since its global is read here and has
    // to be finished already.
    for (uint32_t i = 1; i < skeleton.m_Node.count; ++i)
        global.m_X[i] = XformMul(global.m_X[uint32_t(skeleton.m_Node[i].m_ParentId)], local.m_X[i]);
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t top)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    if (parent < 0)
    {
        global.m_X[uint32_t(node)] = local.m_X[uint32_t(node)];
        return;
    }
    // The recursion climbs to top before anything is multiplied, so globals are written on the way
    // back down, each from a parent that was just refreshed.
    if (node != top)
        SkeletonPoseComputeGlobal(skeleton, local, global, parent, top);
    global.m_X[uint32_t(node)] = XformMul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)]);
}

void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t top)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    if (parent < 0)
    {
        global.m_X[uint32_t(node)].q = local.m_X[uint32_t(node)].q;
        return;
    }
    if (node != top)
        SkeletonPoseComputeGlobalQ(skeleton, local, global, parent, top);
    // Normalizing at every link keeps rounding error from growing along the chain.
    global.m_X[uint32_t(node)].q = QuatNormalize(QuatMul(global.m_X[uint32_t(parent)].q, local.m_X[uint32_t(node)].q));
}

void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t top)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
        if (parent < 0)
        {
            local.m_X[uint32_t(node)] = global.m_X[uint32_t(node)];
            return;
        }
        // The parent's global is still untouched here, because the walk converts it only
        // afterwards. That order is what lets both arguments be the same pose.
        local.m_X[uint32_t(node)] = XformInvMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(node)]);
        if (node == top)
            return;
        node = parent;
    }
}

void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t top)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
        if (parent < 0)
        {
            local.m_X[uint32_t(node)].q = global.m_X[uint32_t(node)].q;
            return;
        }
        local.m_X[uint32_t(node)].q = QuatNormalize(QuatMul(QuatConj(global.m_X[uint32_t(parent)].q), global.m_X[uint32_t(node)].q));
        if (node == top)
            return;
        node = parent;
    }
}
