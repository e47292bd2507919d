// An overlay canvas drawn for real on Mesa's OpenGL ES through the GLES device with the "UI/Default"
// shader, read back and compared with the colours the blend should give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "CanvasBatchTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
// Large enough for the three quads: the last ends at 16 + 2 * 36 + 24 = 112 across and 24 + 24 =
// 48 up, which leaves a border that shows the clear colour.
constexpr int kCanvasMesaWidth = 128;
constexpr int kCanvasMesaHeight = 96;

class CanvasBatchMesaTest : public CanvasBatchTest
{
protected:
    // Replaces the base SetUp without calling it, since the recording null device has no place
    // here. The steps still needed, registering the classes, resetting the keywords and loading
    // the shader, are repeated on the GLES device.
    void SetUp() override
    {
        EnsureCanvasClasses();
        if (!m_Mesa.Open())
        {
            // Ends the test when no context can be opened. TearDown runs even then, with m_Gles
            // still null.
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        ASSERT_TRUE(m_Direct.Start(2));
        m_Gles = m_Direct.Get();
        GetGlobalShaderState().globalKeywords.Reset();
        InitializeBuiltinTextures();
        // The shader is parsed on the current device, so this has to follow the device's start and
        // the keyword reset.
        LoadUIShader();
        m_Target = m_Gles->CreateColorTarget(m_Gles->AllocateTextureId(), kCanvasMesaWidth, kCanvasMesaHeight, 1, 1, 2, 0, 0);
        RenderTargetSetup setup;
        InitRenderTargetSetup(setup, m_Target, nullptr);
        m_Gles->ChangeRenderTargets(setup);
        // The viewport covers the whole target from its corner. The test relies on this when it
        // takes a world position as a pixel position.
        m_Gles->SetViewport(RectInt{0, 0, kCanvasMesaWidth, kCanvasMesaHeight});
        // What the overlay pass sets before it draws: depth test "always".
        GetGlobalShaderState().globalSheet.SetFloat(PropertyIDForName("quarn_GUIZTestMode"), 8.0f);
    }

    void TearDown() override
    {
        // Objects go first, while the device and its context can still release what belongs to
        // them. The device stops next and the context closes last.
        DestroyMadeObjects();
        DestroyAllLiveObjects();
        ForgetBuiltinTextures();
        if (m_Gles != nullptr)
        {
            // Binds the default framebuffer again, so that the target is no longer in use when it
            // is destroyed.
            m_Gles->ChangeRenderTargets(m_Gles->GetGlesFramebufferState()->GetDefaultSetup());
            m_Gles->DestroyTargetSurface(m_Target);
        }
        m_Direct.Stop();
        m_Mesa.Close();
    }

    // Bottom row first.
    std::vector<ColorRGBA32> Read()
    {
        // Rows are packed without padding, 4 bytes a pixel, so the pixel (x, y) is at index y *
        // width + x.
        std::vector<ColorRGBA32> pixels(kCanvasMesaWidth * kCanvasMesaHeight);
        ImageView image(kCanvasMesaWidth, kCanvasMesaHeight, kCanvasMesaWidth * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(m_Gles->ReadPixels(image, 0, 0, kCanvasMesaWidth, kCanvasMesaHeight, 0, 0));
        return pixels;
    }

    // Members are destroyed in reverse order, so the context declared first outlives the device
    // that runs on it.
    MesaContextScope m_Mesa;
    MesaDirectDevice m_Direct;
    GfxDeviceGLES* m_Gles = nullptr;
    RenderSurfaceBase* m_Target = nullptr;
};
} // namespace

TEST_F(CanvasBatchMesaTest, OverlayQuadsBlendOverTheClearColour)
{
    GameObject& root = MakeObject("Canvas");
    UI::Canvas& canvas = AddCanvas(root, 0);
    Material& material = MakeMaterial();
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(white, nullptr);

    struct Quad
    {
        const char* name;
        ColorRGBA32 color;
        bool underGroup;
        UI::CanvasRenderer* renderer;
    } quads[] = {
        {"Red", ColorRGBA32(255, 0, 0, 255), false, nullptr},
        {"Green", ColorRGBA32(0, 255, 0, 255), false, nullptr},
        {"Blue", ColorRGBA32(0, 0, 255, 255), true, nullptr},
    };
    GameObject& faded = MakeObject("Faded", &root);
    // The alpha is set on the parent and not on the quad, so the blue quad shows that a group's
    // alpha reaches the renderers below it.
    AddGroup(faded).SetAlpha(0.5f);
    // Each quad 24 x 24 canvas units, side by side, placed from the canvas's own origin.
    const Matrix4x4f rootToWorld = QueryTransform(root)->GetLocalToWorldMatrix();
    const Vector3f origin = rootToWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<Vector3f> centres;
    for (size_t i = 0; i < 3; ++i)
    {
        Quad& quad = quads[i];
        quad.renderer = &AddRenderer(MakeObject(quad.name, quad.underGroup ? &faded : &root));
        // The rectangle is in the renderer's space, so the canvas origin is taken off to measure
        // from the canvas's corner. A step of 36 with a width of 24 leaves gaps of 12, so no quad
        // blends over another.
        const Rectf rect(16.0f + 36.0f * float(i) - origin.x, 24.0f - origin.y, 24.0f, 24.0f);
        const std::vector<UIVertex> vertices = CanvasBatchTest::Quad(rect, quad.color);
        quad.renderer->SetVertices(vertices.data(), 4);
        // A white texture leaves the vertex colour unchanged when the two are multiplied, so the
        // expected value needs only the vertex colour and the alpha.
        quad.renderer->SetMaterial(material.GetInstanceID(), white->GetInstanceID());
        const Matrix4x4f toWorld = QueryTransform(quad.renderer->GetGameObject())->GetLocalToWorldMatrix();
        centres.push_back(toWorld.MultiplyPoint3(Vector3f(rect.x + 12.0f, rect.y + 12.0f, 0.0f)));
    }

    m_Gles->Clear(kGfxClearColor, ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f), 1.0f, 0);
    // The background is read back rather than computed, so the expected blend starts from the
    // bytes the target really holds.
    const ColorRGBA32 background = Read()[0];
    canvas.DrawOverlay();
    EXPECT_EQ(m_Gles->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<ColorRGBA32> pixels = Read();

    EXPECT_EQ(pixels[0].AsUInt32(), background.AsUInt32()) << "the corner stays clear";
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(quads[i].name);
        const int x = static_cast<int>(std::floor(centres[i].x));
        const int y = static_cast<int>(std::floor(centres[i].y));
        // Checked before the index is formed, as a misplaced quad would otherwise read outside the
        // vector.
        ASSERT_TRUE(x >= 0 && x < kCanvasMesaWidth && y >= 0 && y < kCanvasMesaHeight) << x << ", " << y;
        const ColorRGBA32 seen = pixels[size_t(y * kCanvasMesaWidth + x)];
        // Source alpha: the vertex alpha times the group's 0.5, packed to a byte.
        const float alpha = quads[i].underGroup ? 128.0f / 255.0f : 1.0f;
        const uint8_t source[3] = {quads[i].color.r, quads[i].color.g, quads[i].color.b};
        const uint8_t behind[3] = {background.r, background.g, background.b};
        const uint8_t got[3] = {seen.r, seen.g, seen.b};
        for (int c = 0; c < 3; ++c)
        {
            // Blue channel of the faded quad: 255 * 128/255 = 128 plus 102 * 127/255 = 50.8 gives
            // about 178.8. The opaque quads have alpha 1 and must hide the background fully. Two
            // steps of slack allow for rounding in the shader and the blend.
            const float expected = float(source[c]) * alpha + float(behind[c]) * (1.0f - alpha);
            EXPECT_NEAR(float(got[c]), expected, 2.0f) << "channel " << c;
        }
    }
}
