#pragma once
#include <cstdint>

#include "Runtime/SkeletalAnimation/AvatarConstant.h"

// The elementary operations on skeletons and their poses. A pose is used with a skeleton of at least its
// count of nodes; element i belongs to node i. Nothing checks indices, counts or parents beyond what is
// said here: they are trusted to match the skeleton.

// count = the skeleton's node count, every value the identity (no values for 0 nodes). Null when the
// record cannot be had; a refused value array leaves the count with no values.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, skarvel::memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, skarvel::memory::Allocator& allocator);
// min(source count, destination count) transforms.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[indices[k]] = source[k] for k below count.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices);

// The smallest node index with the identifier, or -1.
int32_t FindSkeletonNodeByID(const Skeleton& skeleton, uint32_t id);
// out[i] = the node of `to` with the identifier of node i of `from` (-1 none).
void BuildSkeletonNodeMap(int32_t* out, const Skeleton& from, const Skeleton& to);
// out[0 .. outCount-1] = -1, then out[map[i]] = i for every mapped i (a later i wins).
void InvertSkeletonNodeMap(int32_t* out, const int32_t* map, uint32_t mapCount, uint32_t outCount);

// global[i] = global[parent(i)] . local[i] in node order; node 0 as it is.
void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// Refreshes the globals of the chain from top (an ancestor of node, or node) down to node; the global of
// top's parent must be valid.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t top);
// The same on rotations alone.
void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t top);
// Converts the chain from node up to top back to locals, child first (source and destination may be
// the same pose).
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t top);
void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t top);
