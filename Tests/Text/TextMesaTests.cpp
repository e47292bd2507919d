// Real glyphs: a dynamic font rasterises "HI" into its texture on Mesa's OpenGL ES, a GUI text draws it
// with the text shader, and the pixels read back show the two letters where the layout put them.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Text/GUIText.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "TextTestSupport.h"

namespace
{
constexpr int kTextMesaWidth = 128;
constexpr int kTextMesaHeight = 64;
} // namespace

class TextMesaTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        ASSERT_TRUE(m_Direct.Start(2));
        m_Gles = m_Direct.Get();
        GetGlobalShaderState().globalKeywords.Reset();
        m_Target = m_Gles->CreateColorTarget(m_Gles->AllocateTextureId(), kTextMesaWidth, kTextMesaHeight, 1, 1, 2, 0, 0);
        RenderTargetSetup setup;
        InitRenderTargetSetup(setup, m_Target, nullptr);
        m_Gles->ChangeRenderTargets(setup);
        m_Gles->SetViewport(RectInt{0, 0, kTextMesaWidth, kTextMesaHeight});
    }

    void TearDown() override
    {
        if (m_Gles != nullptr)
        {
            m_Gles->ChangeRenderTargets(m_Gles->GetGlesFramebufferState()->GetDefaultSetup());
            m_Gles->DestroyTargetSurface(m_Target);
        }
        // Objects with device resources go while the device still runs.
        TextTest::TearDown();
        m_Direct.Stop();
        m_Mesa.Close();
    }

    // Bottom row first.
    std::vector<ColorRGBA32> Read()
    {
        std::vector<ColorRGBA32> pixels(kTextMesaWidth * kTextMesaHeight);
        ImageView image(kTextMesaWidth, kTextMesaHeight, kTextMesaWidth * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(m_Gles->ReadPixels(image, 0, 0, kTextMesaWidth, kTextMesaHeight, 0, 0));
        return pixels;
    }

    MesaContextScope m_Mesa;
    MesaDirectDevice m_Direct;
    GfxDeviceGLES* m_Gles = nullptr;
    RenderSurfaceBase* m_Target = nullptr;
};

TEST_F(TextMesaTest, AGUITextDrawsItsGlyphsWhereTheLayoutPutsThem)
{
    TextRendering::Font& font = MakeDynamicFont(32);
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    const char* source = FindBuiltinShaderText("Font.shader");
    ASSERT_NE(source, nullptr);
    shader->SetScript(source);
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    Material* material = Material::NewForShader(shader, 0);
    material->SetTexture(PropertyIDForName("_MainTex"), ResolvePPtr(font.m_Texture.GetInstanceID()));
    font.m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());

    GameObject& gameObject = MakeObject("Title");
    QueryTransform(gameObject)->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    auto* text = static_cast<TextRenderingPrivate::GUIText*>(AddComponentValidated(gameObject, ClassIDs::GUIText, nullptr, nullptr));
    text->m_Font = PPtr<TextRendering::Font>(font.GetInstanceID());
    text->SetText("HI");
    text->m_Anchor = 4;
    text->m_Alignment = 1;

    m_Gles->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    text->RenderGUIElement(Rectf(0.0f, 0.0f, float(kTextMesaWidth), float(kTextMesaHeight)));
    const std::vector<ColorRGBA32> pixels = Read();

    // The screen rectangle is measured in the window, which is the target here.
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(kTextMesaWidth), float(kTextMesaHeight)));
    // The block is centred on the target: every inked pixel lies inside the screen rectangle, there
    // is ink in both of its halves (H and I) and none in the rows and columns around it.
    const Rectf block = text->GetScreenRect(Rectf(0.0f, 0.0f, float(kTextMesaWidth), float(kTextMesaHeight)));
    ASSERT_GT(block.width, 10.0f);
    int inked = 0;
    int left = 0;
    int right = 0;
    for (int y = 0; y < kTextMesaHeight; ++y)
        for (int x = 0; x < kTextMesaWidth; ++x)
        {
            const ColorRGBA32 p = pixels[size_t(y * kTextMesaWidth + x)];
            if (p.r < 128)
                continue;
            ++inked;
            EXPECT_GE(float(x), block.x - 1.0f) << x << ", " << y;
            EXPECT_LE(float(x), block.x + block.width + 1.0f) << x << ", " << y;
            EXPECT_GE(float(y), block.y - 1.0f) << x << ", " << y;
            EXPECT_LE(float(y), block.y + block.height + 1.0f) << x << ", " << y;
            (float(x) < block.x + block.width * 0.5f ? left : right) += 1;
            EXPECT_EQ(p.r, p.g) << "white text";
        }
    EXPECT_GT(inked, 60) << "the strokes of two 32-pixel capitals";
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 10);
    EXPECT_EQ(pixels[0].r, 0) << "the corner stays clear";
}
