#pragma once
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Text/Font.h"

class Mesh;

namespace TextRenderingPrivate
{
// A text shown in the world: its own mesh, filled from the text mesh cache, scaled by the character size
// and handed to the mesh renderer on the same game object, which draws it with its materials (the
// font's default material when it has none). Main thread only.
class TextMesh : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(TextMesh, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit TextMesh(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TextMesh() override;

    // The "OnDidAddComponent" handler, which connects a renderer added later.
    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;

    Mesh* GetOrCreateMesh();
    // m_Font when it resolves, else the built-in default font (null when that is missing too).
    TextRendering::Font* GetFont() const;
    void SetupRenderer();
    void ApplyToMesh();
    const std::string& GetText() const { return m_Text; }
    // Regenerates only when the text changed.
    void SetText(const std::string& text);

    std::string m_Text;
    float m_OffsetZ = 0.0f;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_RichText = true;
    PPtr<TextRendering::Font> m_Font;
    ColorRGBA32 m_Color{255, 255, 255, 255};

private:
    // The own mesh by instance ID: whatever destroyed it, a stale ID resolves to nothing.
    int32_t m_MeshID = 0;
};
} // namespace TextRenderingPrivate
