#pragma once
#include <cstdint>

#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/MaskInterfaces.h"

namespace QuarnEngine::UI
{
// A graphic that can be clipped by the masks above it. Inside one or more active masks it draws with
// a shared copy of its material whose stencil reference has one bit set per enclosing mask; the copy
// comes from the stencil material registry and is released whenever the mask state may have changed.
// Depth and inclusion are recomputed only after a mask notification, an enable or a parent change.
class StencilGraphic : public Graphic, public MaskStateListener
{
public:
    // The deepest nesting of masks that is counted; deeper masks clip like the eighth.
    static constexpr int32_t kMaxStencilDepth = 8;

    StencilGraphic();
    ~StencilGraphic() override;

    bool GetMaskable() const { return m_Maskable; }
    // A change marks the material dirty; it takes effect at the next recalculation (enable, parent
    // change or mask notification).
    void SetMaskable(bool value);

    // The stencil copy while the graphic is inside a mask, else the base material.
    scripting::Ref<Material> GetMaterial() override;
    void SetMaterial(const scripting::Ref<Material>& material) override;
    // Marks the material dirty and releases the stencil copy, also while the graphic is inactive.
    void MarkMaterialDirty() override;
    void OnParentMaskStateChanged() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // The stencil copy currently held, or null.
    const scripting::Ref<Material>& GetMaskMaterial() const { return m_MaskMaterial; }
    // The values of the last recalculation.
    bool GetIncludeForMasking() const { return m_IncludeForMasking; }
    int32_t GetStencilValue() const { return m_StencilValue; }

    bool m_Maskable = true;

protected:
    // Releases the stencil copy back to the registry.
    void ClearMaskMaterial();
    // Recomputes depth and inclusion when a recalculation is pending.
    void UpdateInternalState();
    // The number of ancestor objects (the graphic's own excluded) with an active mask source, at most 8.
    int32_t GetStencilDepth();

    scripting::Ref<Material> m_MaskMaterial;
    bool m_IncludeForMasking = false;
    int32_t m_StencilValue = 0;
    bool m_ShouldRecalculate = true;
};
} // namespace QuarnEngine::UI
