/*
 * Passes bone-matrix requests from a skinned renderer to whatever callback is installed, and holds
 * the matrix product that finishes them. A job copies the bone indices and takes a reference on
 * the mesh data, so both last until the job is destroyed; the output matrices stay the caller's.
 */
#include "Runtime/Renderers/SkinningPose.h"

#include <atomic>
#include <cstring>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/VectorKernels.h"

namespace
{
std::atomic<SkinningPoseCallback> g_SkinningPoseCallback{nullptr};
}

void SetSkinningPoseCallback(SkinningPoseCallback callback) { g_SkinningPoseCallback.store(callback); }
SkinningPoseCallback GetSkinningPoseCallback() { return g_SkinningPoseCallback.load(); }

SkinningPoseJob* CreateSkinningPoseJob(Object* animator, const uint16_t* boneIndices, int32_t boneCount, int32_t rootBoneIndex,
                                       SharedMeshData* skinning, Matrix4x4f* outMatrices)
{
    // A negative count is treated as zero, and the extra element keeps the array non-empty even
    // then.
    const int32_t count = boneCount > 0 ? boneCount : 0;
    auto* job = new SkinningPoseJob();
    job->animator = animator;
    job->boneIndices = new uint16_t[size_t(count) + 1];
    if (count > 0 && boneIndices != nullptr)
        std::memcpy(job->boneIndices, boneIndices, sizeof(uint16_t) * size_t(count));
    job->boneCount = count;
    job->rootBoneIndex = rootBoneIndex;
    job->outMatrices = outMatrices;
    job->skinning = skinning;
    if (skinning != nullptr)
        skinning->AddReference();
    return job;
}

void DestroySkinningPoseJob(SkinningPoseJob* job)
{
    if (job == nullptr)
        return;
    // Gives back the reference taken at creation; outMatrices is not freed here, since the job
    // just borrows it.
    if (job->skinning != nullptr)
        job->skinning->DropReference();
    delete[] job->boneIndices;
    delete job;
}

void CombineSkinningMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* matrices, const Matrix4x4f* bindPoses, int32_t count)
{
    // The guard also keeps a negative count from turning into a huge size_t below. The product is
    // written over its own input, so a second call on the same array would apply root and bind
    // poses twice.
    if (count <= 0)
        return;
    MultiplyMatrixArrayWithBase(rootInverse, matrices, bindPoses, matrices, size_t(count));
}
