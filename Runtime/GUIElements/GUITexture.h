#pragma once
#include <cstdint>

#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Texture;
namespace ShaderLang
{
class PropertySheet;
}

// A texture drawn flat over a camera's image: placed by its transform's world position and scale in
// viewport units (0 to 1) grown by a pixel inset, stretched with unscaled borders, tinted by its
// colour (0.5 is the texture's own colour in the GUI texture shader). Main thread only.
class GUITexture : public GUIElement
{
    QUARN_DECLARE_OBJECT_CLASS(GUITexture, GUIElement)
    DECLARE_TRANSFER_PASSES(override)
    explicit GUITexture(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~GUITexture() override;

    void ResetToDefaults() override;
    void PostLoad(int32_t loadMode) override;
    void ReleaseBeforeDestroy() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    // Relative to the camera rectangle's origin, y up.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }

    // Makes the element's property sheet for its texture: "_MainTex", scaled to the image area of a
    // texture the device pads to a power of two. With no texture the sheet stays as it is. With no
    // graphics device (a tool writing a scene that holds the element) nothing is made until the first
    // draw.
    void BuildSheet();
    ShaderLang::PropertySheet* GetSheet() const { return m_Sheet; }

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;

private:
    void ReleaseSheet();

    ShaderLang::PropertySheet* m_Sheet = nullptr;
    // The texture size and quality shift the sheet was built for.
    int32_t m_CachedWidth = 0;
    int32_t m_CachedHeight = 0;
    int32_t m_CachedQualityShift = 0;
    // A BuildSheet was asked for while no graphics device existed: the first draw runs it.
    bool m_SheetDeferred = false;
};
