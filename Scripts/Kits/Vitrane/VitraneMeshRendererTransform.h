/*
 * Declares a bar renderer that animates one image through separate translate, rotate and scale
 * functions. The field list feeds both the class declaration here and its script registration in
 * the source file, so a field added to the list reaches both.
 */
#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneCurveFunction.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererBase.h"

namespace VitraneToolkit
{
// All three transforms start disabled, so with default settings the image stays still and the
// displayed value does not move it. The default pivot of (0.5, 0.5) is the image's center.
#define VITRANE_MESH_RENDERER_TRANSFORM_FIELDS(FIELD)                                                          \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, imageTexture, )                                      \
    FIELD(public, std::string, imageAtlasItem, )                                                               \
    FIELD(public, QuarnEngine::Color, imageColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                \
    FIELD(public, QuarnEngine::Vector2, imagePivot, (QuarnEngine::Vector2(0.5f, 0.5f)))                        \
    FIELD(public, bool, translateEnabled, false)                                                               \
    FIELD(public, bool, rotateEnabled, false)                                                                  \
    FIELD(public, bool, scaleEnabled, false)                                                                   \
    FIELD(public, scripting::Ref<VitraneTranslateFunction>, translateFunction, scripting::MakeRef<VitraneTranslateFunction>()) \
    FIELD(public, scripting::Ref<VitraneRotateFunction>, rotateFunction, scripting::MakeRef<VitraneRotateFunction>())      \
    FIELD(public, scripting::Ref<VitraneScaleFunction>, scaleFunction, scripting::MakeRef<VitraneScaleFunction>())

// A bar of the sprite GUI as one image moved, turned and scaled by curve functions of the displayed
// value, about a pivot given as fractions of the image from its top-left corner.
class VitraneMeshRendererTransform final : public VitraneMeshRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneMeshRendererTransform, VITRANE_MESH_RENDERER_TRANSFORM_FIELDS);
    static constexpr const char* kImageName = "Image";

    VitraneMeshRendererTransform();
    ~VitraneMeshRendererTransform() override;

    void Start() override;
    void Rebuild() override;
    QuarnEngine::Rect BarRect() override;

    // Applies the enabled functions at the current displayed value; the image sprite must already
    // exist.
    void ApplyTransforms();
    // Returns the depth to use for the layer after the image.
    int32_t CreateImageSprite(int32_t depth);
    int32_t SettingsHashNow();

    const scripting::Ref<PelSprite>& get_imageSprite() const { return m_ImageSprite; }
    void TraceSprites(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    // Null until the first rebuild, and replaced by each later one, so callers should not hold on
    // to the sprite they got from the getter.
    scripting::Ref<PelSprite> m_ImageSprite;
};
} // namespace VitraneToolkit
