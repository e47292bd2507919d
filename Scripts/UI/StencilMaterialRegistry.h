#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
class Material;
}

namespace QuarnEngine::UI
{
// The hide flags of the material copies the UI makes for itself: hidden from the hierarchy and never
// saved (61: every flag but hide-in-inspector).
constexpr HideFlags kMaterialCopyHideFlags = static_cast<HideFlags>(61);

// One shared stencil copy of a base material for one stencil reference, and how many graphics use it.
struct StencilMaterialEntry
{
    scripting::Ref<Material> baseMat;
    scripting::Ref<Material> customMat;
    int32_t count = 0;
    int32_t stencilID = 0;
};

// Hands out copies of materials that draw only where the stencil buffer holds a given reference.
// Graphics with the same base material and reference share one copy; the last release destroys it.
class StencilMaterialRegistry final
{
public:
    // The shader properties the copies set.
    static constexpr const char* kStencilProperty = "_Stencil";
    static constexpr const char* kStencilCompareProperty = "_StencilComp";
    // The stencil comparison the copies use: draw where the buffer equals the reference.
    static constexpr int32_t kStencilCompareEqual = 3;

    StencilMaterialRegistry() = delete;

    // The shared copy for the base material and reference, one user more; null for a reference below
    // 1, a null base, or a base whose shader has no stencil reference (after a warning).
    static scripting::Ref<Material> Add(const scripting::Ref<Material>& baseMat, int32_t stencilID);
    // One user fewer of the copy; the last user destroys it. Nothing for null or a material the
    // registry does not hold.
    static void Remove(const scripting::Ref<Material>& customMat);

    // The number of copies held, and the users of the entry holding the copy (0 when none holds it).
    static int32_t EntryCount();
    static int32_t UserCount(const scripting::Ref<Material>& customMat);
};
} // namespace QuarnEngine::UI
