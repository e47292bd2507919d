#pragma once
#include <cstdint>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
enum class AspectMode : int32_t
{
    None = 0,
    HeightFromWidth = 1,
    WidthFromHeight = 2,
    FitInsideParent = 3,
    CoverParent = 4,
};

// Keeps its rect transform at a width-to-height ratio: one side derived from the other, or the rect fitted
// inside or covering its parent. It sizes the rect at once (on enable, on a setting change, when the
// rect's dimensions change), not in the layout passes.
class AspectRatioFitter : public UIComponentBase, public SelfLayoutController
{
public:
    AspectRatioFitter();
    ~AspectRatioFitter() override;

    AspectMode GetAspectMode() const { return m_AspectMode; }
    void SetAspectMode(AspectMode value);
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value);

    void SetDirty();
    void UpdateRect();
    void ApplyWidths() override {}
    void ApplyHeights() override {}

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    // Stored with the scene.
    AspectMode m_AspectMode = AspectMode::None;
    // Width over height.
    float m_AspectRatio = 1.0f;

private:
    scripting::Ref<RectTransform> GetRectTransform();

    scripting::Ref<RectTransform> m_Rect;
    DrivenPropertyTracker m_Tracker;
};
} // namespace QuarnEngine::UI
