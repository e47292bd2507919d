#include "Scripts/Engine/Renderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/RendererBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MaterialPropertyBlock.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
using namespace renderer_bindings;

struct RendererWrapperSlots
{
    detail::WrapperSlot<RendererSetObject> setStaticBatchRootTransform{
        "QuarnEngine.Renderer::set_staticBatchRootTransform(QuarnEngine.Transform)"};
    detail::WrapperSlot<RendererGetInt> getStaticBatchIndex{"QuarnEngine.Renderer::get_staticBatchIndex()"};
    detail::WrapperSlot<RendererSetTwoInts> setSubsetIndex{"QuarnEngine.Renderer::SetSubsetIndex(System.Int32,System.Int32)"};
    detail::WrapperSlot<RendererGetFlag> getEnabled{"QuarnEngine.Renderer::get_enabled()"};
    detail::WrapperSlot<RendererSetFlag> setEnabled{"QuarnEngine.Renderer::set_enabled(System.Boolean)"};
    detail::WrapperSlot<RendererSetInt> setShadowCastingMode{
        "QuarnEngine.Renderer::set_shadowCastingMode(QuarnEngine.Rendering.ShadowCastingMode)"};
    detail::WrapperSlot<RendererSetFlag> setReceiveShadows{"QuarnEngine.Renderer::set_receiveShadows(System.Boolean)"};
    detail::WrapperSlot<RendererGetObject> getMaterial{"QuarnEngine.Renderer::get_material()"};
    detail::WrapperSlot<RendererSetObject> setMaterial{"QuarnEngine.Renderer::set_material(QuarnEngine.Material)"};
    detail::WrapperSlot<RendererGetObject> getSharedMaterial{"QuarnEngine.Renderer::get_sharedMaterial()"};
    detail::WrapperSlot<RendererSetObject> setSharedMaterial{"QuarnEngine.Renderer::set_sharedMaterial(QuarnEngine.Material)"};
    detail::WrapperSlot<RendererGetArray> getMaterials{"QuarnEngine.Renderer::get_materials()"};
    detail::WrapperSlot<RendererSetObject> setMaterials{"QuarnEngine.Renderer::set_materials(QuarnEngine.Material[])"};
    detail::WrapperSlot<RendererGetArray> getSharedMaterials{"QuarnEngine.Renderer::get_sharedMaterials()"};
    detail::WrapperSlot<RendererSetObject> setSharedMaterials{"QuarnEngine.Renderer::set_sharedMaterials(QuarnEngine.Material[])"};
    detail::WrapperSlot<RendererGetBounds> getBounds{"QuarnEngine.Renderer::INTERNAL_get_bounds(QuarnEngine.Bounds&)"};
    detail::WrapperSlot<RendererGetInt> getLightmapIndex{"QuarnEngine.Renderer::get_lightmapIndex()"};
    detail::WrapperSlot<RendererGetVector4> getLightmapScaleOffset{
        "QuarnEngine.Renderer::INTERNAL_get_lightmapScaleOffset(QuarnEngine.Vector4&)"};
    detail::WrapperSlot<RendererGetVector4> getRealtimeLightmapScaleOffset{
        "QuarnEngine.Renderer::INTERNAL_get_realtimeLightmapScaleOffset(QuarnEngine.Vector4&)"};
    detail::WrapperSlot<RendererGetFlag> getIsVisible{"QuarnEngine.Renderer::get_isVisible()"};
    detail::WrapperSlot<RendererSetObject> setPropertyBlock{"QuarnEngine.Renderer::SetPropertyBlock(QuarnEngine.MaterialPropertyBlock)"};
    detail::WrapperSlot<RendererGetString> getSortingLayerName{"QuarnEngine.Renderer::get_sortingLayerName()"};
    detail::WrapperSlot<RendererSetString> setSortingLayerName{"QuarnEngine.Renderer::set_sortingLayerName(System.String)"};
    detail::WrapperSlot<RendererGetInt> getSortingLayerID{"QuarnEngine.Renderer::get_sortingLayerID()"};
    detail::WrapperSlot<RendererSetInt> setSortingLayerID{"QuarnEngine.Renderer::set_sortingLayerID(System.Int32)"};
    detail::WrapperSlot<RendererGetInt> getSortingOrder{"QuarnEngine.Renderer::get_sortingOrder()"};
    detail::WrapperSlot<RendererSetInt> setSortingOrder{"QuarnEngine.Renderer::set_sortingOrder(System.Int32)"};
};
RendererWrapperSlots g_RendererSlots;

scripting::Ref<MaterialArray> RendererMaterialArray(const ArrayRef& array) { return CastObjectArray<Material>(array); }
} // namespace

void Renderer::set_staticBatchRootTransform(const scripting::Ref<Transform>& value)
{
    g_RendererSlots.setStaticBatchRootTransform()(this, value.Get());
}

int32_t Renderer::get_staticBatchIndex() { return g_RendererSlots.getStaticBatchIndex()(this); }

void Renderer::SetSubsetIndex(int32_t index, int32_t subSetIndexForMaterial)
{
    g_RendererSlots.setSubsetIndex()(this, index, subSetIndexForMaterial);
}

bool Renderer::get_enabled() { return g_RendererSlots.getEnabled()(this) != 0; }
void Renderer::set_enabled(bool enabled) { g_RendererSlots.setEnabled()(this, enabled ? 1 : 0); }

void Renderer::set_shadowCastingMode(Rendering::ShadowCastingMode mode)
{
    g_RendererSlots.setShadowCastingMode()(this, static_cast<int32_t>(mode));
}

void Renderer::set_receiveShadows(bool receive) { g_RendererSlots.setReceiveShadows()(this, receive ? 1 : 0); }

scripting::Ref<Material> Renderer::get_material() { return detail::CastReference<Material>(g_RendererSlots.getMaterial()(this)); }
void Renderer::set_material(const scripting::Ref<Material>& value) { g_RendererSlots.setMaterial()(this, value.Get()); }

scripting::Ref<Material> Renderer::get_sharedMaterial()
{
    return detail::CastReference<Material>(g_RendererSlots.getSharedMaterial()(this));
}

void Renderer::set_sharedMaterial(const scripting::Ref<Material>& value) { g_RendererSlots.setSharedMaterial()(this, value.Get()); }
scripting::Ref<MaterialArray> Renderer::get_materials() { return RendererMaterialArray(g_RendererSlots.getMaterials()(this)); }
void Renderer::set_materials(const scripting::Ref<MaterialArray>& value) { g_RendererSlots.setMaterials()(this, value.Get()); }

scripting::Ref<MaterialArray> Renderer::get_sharedMaterials()
{
    return RendererMaterialArray(g_RendererSlots.getSharedMaterials()(this));
}

void Renderer::set_sharedMaterials(const scripting::Ref<MaterialArray>& value)
{
    g_RendererSlots.setSharedMaterials()(this, value.Get());
}

void Renderer::INTERNAL_get_bounds(Bounds& value)
{
    AABB box;
    g_RendererSlots.getBounds()(this, &box);
    value = detail::AsNative<Bounds>(box);
}

Bounds Renderer::get_bounds()
{
    Bounds value;
    INTERNAL_get_bounds(value);
    return value;
}

int32_t Renderer::get_lightmapIndex() { return g_RendererSlots.getLightmapIndex()(this); }

void Renderer::INTERNAL_get_lightmapScaleOffset(Vector4& value)
{
    Vector4f native;
    g_RendererSlots.getLightmapScaleOffset()(this, &native);
    value = detail::AsNative<Vector4>(native);
}

Vector4 Renderer::get_lightmapScaleOffset()
{
    Vector4 value;
    INTERNAL_get_lightmapScaleOffset(value);
    return value;
}

void Renderer::INTERNAL_get_realtimeLightmapScaleOffset(Vector4& value)
{
    Vector4f native;
    g_RendererSlots.getRealtimeLightmapScaleOffset()(this, &native);
    value = detail::AsNative<Vector4>(native);
}

Vector4 Renderer::get_realtimeLightmapScaleOffset()
{
    Vector4 value;
    INTERNAL_get_realtimeLightmapScaleOffset(value);
    return value;
}

bool Renderer::get_isVisible() { return g_RendererSlots.getIsVisible()(this) != 0; }

void Renderer::SetPropertyBlock(const scripting::Ref<MaterialPropertyBlock>& properties)
{
    // A block whose sheet is gone must not be read as "remove the overrides".
    if (properties && properties->handlePtr == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    g_RendererSlots.setPropertyBlock()(this, properties.Get());
}

std::string Renderer::get_sortingLayerName() { return g_RendererSlots.getSortingLayerName()(this); }
void Renderer::set_sortingLayerName(const std::string& value) { g_RendererSlots.setSortingLayerName()(this, value.c_str()); }
int32_t Renderer::get_sortingLayerID() { return g_RendererSlots.getSortingLayerID()(this); }
void Renderer::set_sortingLayerID(int32_t value) { g_RendererSlots.setSortingLayerID()(this, value); }
int32_t Renderer::get_sortingOrder() { return g_RendererSlots.getSortingOrder()(this); }
void Renderer::set_sortingOrder(int32_t value) { g_RendererSlots.setSortingOrder()(this, value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Rendering::ShadowCastingMode, "QuarnEngine.dll", "QuarnEngine.Rendering", "ShadowCastingMode")
{
    using Mode = QuarnEngine::Rendering::ShadowCastingMode;
    c.Item("Off", Mode::Off).Item("On", Mode::On).Item("TwoSided", Mode::TwoSided).Item("ShadowsOnly", Mode::ShadowsOnly);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Renderer, "QuarnEngine.dll", "QuarnEngine", "Renderer")
{
    using QuarnEngine::Renderer;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Component>();
    c.Method<&Renderer::set_staticBatchRootTransform>("set_staticBatchRootTransform", kSpecial);
    c.Property<&Renderer::get_staticBatchIndex>("staticBatchIndex");
    c.Method<&Renderer::SetSubsetIndex>("SetSubsetIndex");
    c.Property<&Renderer::get_enabled, &Renderer::set_enabled>("enabled");
    c.Method<&Renderer::set_shadowCastingMode>("set_shadowCastingMode", kSpecial);
    c.Method<&Renderer::set_receiveShadows>("set_receiveShadows", kSpecial);
    c.Property<&Renderer::get_material, &Renderer::set_material>("material");
    c.Property<&Renderer::get_sharedMaterial, &Renderer::set_sharedMaterial>("sharedMaterial");
    c.Property<&Renderer::get_materials, &Renderer::set_materials>("materials");
    c.Property<&Renderer::get_sharedMaterials, &Renderer::set_sharedMaterials>("sharedMaterials");
    c.Method<&Renderer::INTERNAL_get_bounds>("INTERNAL_get_bounds", scripting::kMethodPrivate);
    c.Property<&Renderer::get_bounds>("bounds");
    c.Property<&Renderer::get_lightmapIndex>("lightmapIndex");
    c.Method<&Renderer::INTERNAL_get_lightmapScaleOffset>("INTERNAL_get_lightmapScaleOffset", scripting::kMethodPrivate);
    c.Property<&Renderer::get_lightmapScaleOffset>("lightmapScaleOffset");
    c.Method<&Renderer::INTERNAL_get_realtimeLightmapScaleOffset>("INTERNAL_get_realtimeLightmapScaleOffset", scripting::kMethodPrivate);
    c.Property<&Renderer::get_realtimeLightmapScaleOffset>("realtimeLightmapScaleOffset");
    c.Property<&Renderer::get_isVisible>("isVisible");
    c.Method<&Renderer::SetPropertyBlock>("SetPropertyBlock");
    c.Property<&Renderer::get_sortingLayerName, &Renderer::set_sortingLayerName>("sortingLayerName");
    c.Property<&Renderer::get_sortingLayerID, &Renderer::set_sortingLayerID>("sortingLayerID");
    c.Property<&Renderer::get_sortingOrder, &Renderer::set_sortingOrder>("sortingOrder");
}
