#pragma once
#include <cstdint>

class Matrix4x4f;
class Object;
class SharedMeshData;

// A skinned mesh renderer's request for the bone matrices of an Animator's skeleton pose: the Animator,
// the skeleton node of each bone, the node of the root bone, the output matrices, and optionally the
// mesh data whose bind poses turn the matrices into skinning matrices (a reference held for the job).
// Made by the renderer; the callback fills the matrices and releases the record and the reference.
struct SkinningPoseJob
{
    Object* animator = nullptr;
    uint16_t* boneIndices = nullptr;
    int32_t rootBoneIndex = 0;
    int32_t boneCount = 0;
    SharedMeshData* skinning = nullptr;
    Matrix4x4f* outMatrices = nullptr;
};

using SkinningPoseCallback = void (*)(SkinningPoseJob* job);

// The animation module installs the callback; null while it is not there.
void SetSkinningPoseCallback(SkinningPoseCallback callback);
SkinningPoseCallback GetSkinningPoseCallback();

// A record with room for the bone indices and matrices in one allocation; released with
// DestroySkinningPoseJob (which also drops the mesh data reference).
SkinningPoseJob* CreateSkinningPoseJob(Object* animator, const uint16_t* boneIndices, int32_t boneCount, int32_t rootBoneIndex,
                                       SharedMeshData* skinning, Matrix4x4f* outMatrices);
void DestroySkinningPoseJob(SkinningPoseJob* job);

// matrices[i] = rootInverse × matrices[i] × bindPoses[i].
void CombineSkinningMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* matrices, const Matrix4x4f* bindPoses, int32_t count);
