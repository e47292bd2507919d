#pragma once
#include "Scripts/UI/GraphicModifiers.h"
#include "Scripts/UI/MaskInterfaces.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class Material;
class RectTransform;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
class Graphic;

// Clips everything drawn below its object to the shape of the graphic on its object. The graphic's
// canvas renderer is marked as a mask, so the canvas draws it into the stencil buffer; the stencil
// graphics below draw with stencil copies of their materials. The mask's own pixels can be hidden
// while it still clips, and pointer hits outside its rectangle are rejected while it masks.
class Mask : public UIComponentBase, public MaskSource, public RaycastFilter, public MaterialModifier, public SiblingGraphicListener
{
public:
    // The shader property that selects which colour channels a material writes.
    static constexpr const char* kColorMaskProperty = "_ColorMask";
    // Colour write masks: every channel, and none.
    static constexpr int32_t kColorWriteAll = 15;
    static constexpr int32_t kColorWriteNone = 0;

    Mask();
    ~Mask() override;

    // The graphic on the mask's object, looked up again while the cached one is gone.
    scripting::Ref<Graphic> GetGraphic();
    bool GetShowMaskGraphic() const { return m_ShowMaskGraphic; }
    // A change re-applies the graphic's material, so its colour writes follow at once.
    void SetShowMaskGraphic(bool value);
    scripting::Ref<RectTransform> GetRectTransform();
    // The colour-mask copy the mask's graphic draws with, or null.
    const scripting::Ref<Material>& GetMaskMaterial() const { return m_MaskMaterial; }

    bool IsMaskingActive() override;
    // Rejects points outside the mask's rectangle while the mask clips; an inactive mask rejects nothing.
    bool IsValidRaycastLocation(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera) override;
    // A copy of the base material with colour writes on or off as the mask graphic is shown; the base
    // itself while the mask is inactive.
    scripting::Ref<Material> GetModifiedMaterial(const scripting::Ref<Material>& baseMaterial) override;
    void OnSiblingGraphicToggled() override;

    void OnEnable() override;
    void OnDisable() override;

    bool m_ShowMaskGraphic = true;

protected:
    // Flags the graphic's renderer and tells every mask-state listener below the object.
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();

private:
    scripting::Ref<Material> m_MaskMaterial;
    scripting::Ref<Graphic> m_Graphic;
    scripting::Ref<RectTransform> m_RectTransform;
};
} // namespace QuarnEngine::UI
