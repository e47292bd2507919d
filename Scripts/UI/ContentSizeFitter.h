#pragma once
#include <cstdint>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
enum class FitMode : int32_t
{
    None = 0,
    MinSize = 1,
    PreferredSize = 2,
};

// Sizes its rect transform, per axis, to the minimum or preferred size the layout system reports for its
// own object. It only asks for a layout rebuild; the sizes are set in the rebuild's width and height passes.
class ContentSizeFitter : public UIComponentBase, public SelfLayoutController
{
public:
    ContentSizeFitter();
    ~ContentSizeFitter() override;

    FitMode GetHorizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode value);
    FitMode GetVerticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode value);

    void SetDirty();
    // Axis 0 horizontal, 1 vertical.
    void FitAxis(int32_t axis);
    void ApplyWidths() override;
    void ApplyHeights() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    // Stored with the scene.
    FitMode m_HorizontalFit = FitMode::None;
    FitMode m_VerticalFit = FitMode::None;

private:
    scripting::Ref<RectTransform> GetRectTransform();

    scripting::Ref<RectTransform> m_Rect;
    DrivenPropertyTracker m_Tracker;
};
} // namespace QuarnEngine::UI
