#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneCurveFunction.h"

namespace VitraneToolkit
{
#define VITRANE_CANVAS_RENDERER_TRANSFORM_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<VitraneSpriteEntry>, barSprite, scripting::MakeRef<VitraneSpriteEntry>())                 \
    FIELD(public, QuarnEngine::Vector2, barPivot, (QuarnEngine::Vector2(0.5f, 0.5f)))                                      \
    FIELD(public, bool, translateEnabled, false)                                                                           \
    FIELD(public, bool, rotateEnabled, false)                                                                              \
    FIELD(public, bool, scaleEnabled, false)                                                                               \
    FIELD(public, scripting::Ref<VitraneTranslateFunction>, translateFunction, scripting::MakeRef<VitraneTranslateFunction>()) \
    FIELD(public, scripting::Ref<VitraneRotateFunction>, rotateFunction, scripting::MakeRef<VitraneRotateFunction>())      \
    FIELD(public, scripting::Ref<VitraneScaleFunction>, scaleFunction, scripting::MakeRef<VitraneScaleFunction>())

// A bar on the canvas as one image moved, turned (positive angles clockwise) and scaled by curves of the
// displayed value, a needle over a dial say. The image sits in a container scaled so that it keeps its
// proportion to the first background (or foreground) image when the rectangle is resized; without one
// there is no reference size and translation does nothing.
class VitraneCanvasRendererTransform final : public VitraneCanvasRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneCanvasRendererTransform, VITRANE_CANVAS_RENDERER_TRANSFORM_FIELDS);
    static constexpr const char* kContainerName = "Container";

    VitraneCanvasRendererTransform();
    ~VitraneCanvasRendererTransform() override;

    void SetNativeSize() override;
    void Rebuild();
    // The pixel size of the first created image other than the moving one; false without one (or with
    // one of no size).
    bool ReferenceSize(QuarnEngine::Vector2& size);
    const scripting::Ref<QuarnEngine::UI::Image>& get_movingImage() const { return m_MovingImage; }
    const scripting::Ref<QuarnEngine::RectTransform>& get_container() const { return m_Container; }
    void TraceGraphics(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    bool HasBarSprite() const { return barSprite && barSprite->HasSprite(); }
    void SizeChildren();

    scripting::Ref<QuarnEngine::UI::Image> m_MovingImage;
    scripting::Ref<QuarnEngine::RectTransform> m_Container;
};
} // namespace VitraneToolkit
