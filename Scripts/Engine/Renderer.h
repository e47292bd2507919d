#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class Material;
class MaterialPropertyBlock;
class Transform;

namespace Rendering
{
// How a renderer takes part in shadows.
enum class ShadowCastingMode : int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};
} // namespace Rendering

using MaterialArray = scripting::Array<scripting::Ref<Material>>;

// The component that draws its game object: its materials, per-renderer property overrides, shadows,
// sorting and visibility.
class Renderer : public Component
{
public:
    // Static batching support: the transform the combined mesh is placed under, the index of the
    // renderer's first sub-mesh in the combined mesh, and the sub-mesh a material draws.
    void set_staticBatchRootTransform(const scripting::Ref<Transform>& value);
    int32_t get_staticBatchIndex();
    void SetSubsetIndex(int32_t index, int32_t subSetIndexForMaterial);

    bool get_enabled();
    void set_enabled(bool enabled);
    void set_shadowCastingMode(Rendering::ShadowCastingMode mode);
    void set_receiveShadows(bool receive);

    // The renderer's own instance of its first material: the first read copies the shared material and
    // puts the copy in its place, later reads answer that copy.
    scripting::Ref<Material> get_material();
    // Stores the material at index 0, growing an empty material list to one entry.
    void set_material(const scripting::Ref<Material>& value);
    // Entry 0 without copying; null for an empty list.
    scripting::Ref<Material> get_sharedMaterial();
    void set_sharedMaterial(const scripting::Ref<Material>& value);
    // A new array with an own instance of every entry.
    scripting::Ref<MaterialArray> get_materials();
    // Resizes the list to the array and stores every entry; a null array raises
    // System.NullReferenceException "material array is null".
    void set_materials(const scripting::Ref<MaterialArray>& value);
    scripting::Ref<MaterialArray> get_sharedMaterials();
    void set_sharedMaterials(const scripting::Ref<MaterialArray>& value);

    // The world-space bounding box.
    void INTERNAL_get_bounds(Bounds& value);
    Bounds get_bounds();
    int32_t get_lightmapIndex();
    void INTERNAL_get_lightmapScaleOffset(Vector4& value);
    Vector4 get_lightmapScaleOffset();
    void INTERNAL_get_realtimeLightmapScaleOffset(Vector4& value);
    Vector4 get_realtimeLightmapScaleOffset();
    // The visibility the native renderer keeps: seen by a camera in the last frame.
    bool get_isVisible();

    // The block's values override the materials' for this renderer; null removes the overrides. A block
    // without its native sheet raises System.NullReferenceException "GetRef".
    void SetPropertyBlock(const scripting::Ref<MaterialPropertyBlock>& properties);

    std::string get_sortingLayerName();
    void set_sortingLayerName(const std::string& value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    // Kept as a signed 16-bit number: only the low 16 bits of the value count, sign-extended.
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};
} // namespace QuarnEngine
