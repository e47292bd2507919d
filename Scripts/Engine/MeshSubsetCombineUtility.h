#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
// The records that describe one static batch to the native combine. Arrays of them cross to the
// native side element by element, so their layouts are fixed: consecutive fields, no gaps.
class MeshSubsetCombineUtility : public scripting::ScriptObject
{
public:
    // One mesh of the batch, whose vertices follow those of the records before it.
    struct MeshInstance
    {
        int32_t meshId = 0;
        int32_t rendererId = 0;
        // The mesh renderer's additional vertex streams; 0 for none.
        int32_t extraStreamsMeshId = 0;
        // Into the space of the batch's root (the world without one).
        Matrix4x4 transform;
        Vector4 lightmapScaleOffset;
        Vector4 realtimeLightmapScaleOffset;
    };

    // One sub-mesh of the batch: becomes the combined mesh's sub-mesh of the same position.
    struct SubMeshInstance
    {
        int32_t meshId = 0;
        // The vertices of the batch that precede this sub-mesh's mesh.
        int32_t vertexOffset = 0;
        int32_t gameObjectId = 0;
        int32_t subMeshIndex = 0;
        Matrix4x4 transform;
    };
};

using MeshInstanceArray = scripting::Array<MeshSubsetCombineUtility::MeshInstance>;
using SubMeshInstanceArray = scripting::Array<MeshSubsetCombineUtility::SubMeshInstance>;
} // namespace QuarnEngine
