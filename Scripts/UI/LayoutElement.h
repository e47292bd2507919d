#pragma once
#include <cstdint>

#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
// Overrides the sizes the other components of its object report (its priority, 1, is above theirs)
// and can take its object out of the parent group's layout. A negative size leaves that size to the
// others. Every change asks for a layout of the rect transform's root.
class LayoutElement : public UIComponentBase, public LayoutItem, public LayoutIgnorer
{
public:
    LayoutElement();
    ~LayoutElement() override;

    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    int32_t get_layoutPriority() override { return 1; }

    void CalculateWidths() override {}
    void CalculateHeights() override {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnBeforeTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;

    // Asks for layout when the element is active.
    void SetDirty();

    bool m_IgnoreLayout = false;
    float m_MinWidth = -1.0f;
    float m_MinHeight = -1.0f;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
    float m_FlexibleWidth = -1.0f;
    float m_FlexibleHeight = -1.0f;

private:
    void SetSize(float& field, float value);
};
} // namespace QuarnEngine::UI
