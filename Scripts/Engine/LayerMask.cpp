/*
 * Backs the script type LayerMask: name and number lookups go straight to native functions held in
 * two slots, while GetMask builds its bits here from repeated NameToLayer calls. The block at the
 * end registers the type with the scripting runtime.
 */
#include "Scripts/Engine/LayerMask.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AssetBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct LayerMaskWrapperSlots
{
    detail::WrapperSlot<asset_bindings::LayerToNameFunction> layerToName{"QuarnEngine.LayerMask::LayerToName(System.Int32)"};
    detail::WrapperSlot<asset_bindings::NameToLayerFunction> nameToLayer{"QuarnEngine.LayerMask::NameToLayer(System.String)"};
};
LayerMaskWrapperSlots g_LayerMaskSlots;
} // namespace

std::string LayerMask::LayerToName(int32_t layer)
{
    return g_LayerMaskSlots.layerToName()(layer);
}

int32_t LayerMask::NameToLayer(const std::string& layerName)
{
    return g_LayerMaskSlots.nameToLayer()(layerName.c_str());
}

int32_t LayerMask::GetMask(const scripting::Ref<scripting::Array<std::string>>& layerNames)
{
    // Unsigned, so that 1u << 31 for layer 31 is well defined; the final cast turns that mask into
    // -2147483648.
    uint32_t mask = 0;
    for (const std::string& name : *layerNames)
    {
        const int32_t layer = NameToLayer(name);
        // Skips the -1 of an unknown name and keeps the shift within 32 bits. Layers 0 and 8 give
        // 1 | 256 = 257; a repeated name changes nothing.
        if (layer >= 0 && layer < 32)
            mask |= 1u << layer;
    }
    return static_cast<int32_t>(mask);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::LayerMask, "QuarnEngine.dll", "QuarnEngine", "LayerMask")
{
    using QuarnEngine::LayerMask;
    c.Field("m_Mask", &LayerMask::m_Mask, scripting::kFieldPrivate);
    c.Property<&LayerMask::get_value, &LayerMask::set_value>("value");
    c.Method<&LayerMask::ToInt>("ToInt").Method<&LayerMask::FromInt>("FromInt");
    c.Method<&LayerMask::LayerToName>("LayerToName").Method<&LayerMask::NameToLayer>("NameToLayer");
    c.Method<&LayerMask::GetMask>("GetMask");
}
