#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneCurveFunction.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererBase.h"

namespace VitraneToolkit
{
#define VITRANE_GUI_RENDERER_TRANSFORM_FIELDS(FIELD)                                                     \
    FIELD(public, QuarnEngine::Vector2, position, (QuarnEngine::Vector2(10.0f, 10.0f)))                 \
    FIELD(public, bool, positionRelativeToScreen, false)                                                \
    FIELD(public, QuarnEngine::Vector2, size, (QuarnEngine::Vector2(100.0f, 20.0f)))                    \
    FIELD(public, scripting::Ref<VitraneTextureLayer>, image, scripting::MakeRef<VitraneTextureLayer>())                                         \
    FIELD(public, bool, translateEnabled, false)                                                        \
    FIELD(public, bool, rotateEnabled, false)                                                           \
    FIELD(public, bool, scaleEnabled, false)                                                            \
    FIELD(public, QuarnEngine::Vector2, imagePivot, (QuarnEngine::Vector2(0.5f, 0.5f)))                 \
    FIELD(public, scripting::Ref<VitraneTranslateFunction>, translateFunction, scripting::MakeRef<VitraneTranslateFunction>())                        \
    FIELD(public, scripting::Ref<VitraneRotateFunction>, rotateFunction, scripting::MakeRef<VitraneRotateFunction>())                              \
    FIELD(public, scripting::Ref<VitraneScaleFunction>, scaleFunction, scripting::MakeRef<VitraneScaleFunction>())                                \
    FIELD(public, bool, legacyScreenSize, false)                                                        \
    FIELD(public, bool, legacyNativeSize, true)

// An immediate-mode bar that moves, turns and scales one image (a needle over a dial) by the displayed
// value, through a GUI matrix that keeps the image's pivot at the centre of the drawn box and scales it
// as the reference texture (the first layer's) maps onto the box. The image leaves the identity as the
// GUI matrix, whatever was in force before; a reference size with a zero side draws no image.
class VitraneGuiRendererTransform final : public VitraneGuiRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneGuiRendererTransform, VITRANE_GUI_RENDERER_TRANSFORM_FIELDS);
    VitraneGuiRendererTransform();
    ~VitraneGuiRendererTransform() override;

    void Update() override;
    QuarnEngine::Rect BarRect() override { return QuarnEngine::Rect(m_DrawnPosition.x, m_DrawnPosition.y, m_DrawnSize.x, m_DrawnSize.y); }
    QuarnEngine::Vector2 SizeInPixels() override { return PixelSize(size); }
    void SetSizeInPixels(float width, float height) override { StoreSizeFromPixels(width, height, size); }
    QuarnEngine::Vector2 NativeSize() override;
    void UpgradeData() override;
    void UpgradeDataUnconditionally() override;

    QuarnEngine::Vector2 PositionInPixels();
    void DrawTransformed();
    QuarnEngine::Vector2 get_referenceSize() const { return m_ReferenceSize; }

protected:
    bool DrawContent() override;

private:
    void Layout();

    QuarnEngine::Vector2 m_DrawnSize;
    QuarnEngine::Vector2 m_ReferenceSize;
    QuarnEngine::Vector2 m_DrawnPosition;
    ChangeReport m_ReferenceReport;
};
} // namespace VitraneToolkit
