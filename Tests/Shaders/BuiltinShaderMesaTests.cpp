// The built-in shader texts on Mesa's OpenGL ES, through the GLES device at both levels the player
// runs: ES 2.0 (renderer kind 8, the "gles" sections) and ES 3.0 (kind 11, the "gles3" sections).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/BuiltinResourceTestSupport.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

namespace
{
// A 4 x 4 colour target with a depth-stencil buffer, and a quad over the whole of it.
constexpr int kMesaTargetSize = 4;

struct MesaQuadVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// DrawQuadWith gives the attribute offsets 0, 12 and 16 as plain numbers: three floats take 12
// bytes, the colour 4 and the texture coordinates 8. Padding or a new field would make them wrong.
static_assert(sizeof(MesaQuadVertex) == 24, "position, colour, texture coordinate");

// The GLES device on Mesa's OpenGL ES without a window, at the level the test runs with (1 or 2), with
// the real program builder. Ends the test when no EGL context can be had (a failure under
// QUARN_REQUIRE_GL=1).
class BuiltinShaderMesaTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        EnsureShaderTestClasses();
        // When this fails the test ends before m_Device is created, and TearDown uses the null
        // device to skip what was never set up.
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        // Programs are compiled every time; no binary cache is written.
        m_SavedCaches = CachesDirectory();
        SetCachesDirectory(std::string());
        SetGpuProgramSourceSplitter(nullptr);
        // Keywords left on by another test could otherwise change which program variants are
        // chosen.
        GetGlobalShaderState().globalKeywords.Reset();
        m_Device = std::make_unique<GfxDeviceGLES>();
        ASSERT_TRUE(m_Device->Init(GetParam(), 5));
        // The device has to be the current one before shaders are made, as their programs are
        // built on it.
        SetGfxDevice(m_Device.get());
        m_Color = m_Device->CreateColorTarget(m_Device->AllocateTextureId(), kMesaTargetSize, kMesaTargetSize, 1, 1, 2, 0, 0);
        m_Depth = m_Device->CreateDepthTarget(TextureID(), kMesaTargetSize, kMesaTargetSize, 1, 2, 2, 0);
        RenderTargetSetup setup;
        InitRenderTargetSetup(setup, m_Color, m_Depth);
        m_Device->ChangeRenderTargets(setup);
        RectInt viewport;
        viewport.width = kMesaTargetSize;
        viewport.height = kMesaTargetSize;
        m_Device->SetViewport(viewport);
        // With three identity matrices the quad's corners at -1 and 1 are clip coordinates
        // already, so it covers the target exactly and its z is the clip depth.
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->SetProjectionMatrix(identity);
        m_Device->SetViewMatrix(identity);
        m_Device->SetWorldMatrix(identity);
    }

    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // Shaders and textures go first, while the device they were made on is still there and
            // current.
            for (Shader* shader : m_Shaders)
                DestroyObjectNow(shader);
            for (TextureID texture : m_Textures)
                m_Device->DeleteTexture(texture);
            // Binds the default targets first, so that the two surfaces are not in use when they
            // are destroyed.
            m_Device->ChangeRenderTargets(m_Device->GetGlesFramebufferState()->GetDefaultSetup());
            m_Device->DestroyTargetSurface(m_Color);
            m_Device->DestroyTargetSurface(m_Depth);
            // The global pointer is cleared before the device is deleted, and the context is
            // closed last because deleting the device may still need OpenGL.
            SetGfxDevice(nullptr);
            m_Device.reset();
            SetCachesDirectory(m_SavedCaches);
        }
        SetGpuProgramSourceSplitter(nullptr);
        m_Mesa.Close();
    }

    // A shader asset parsed on the device from a built-in text.
    Shader* Load(const std::string& assetName)
    {
        const char* text = FindBuiltinShaderText(assetName);
        EXPECT_NE(text, nullptr) << assetName;
        // EXPECT_NE lets the test go on after a missing text, and a std::string must not be built
        // from a null pointer, so an empty text takes its place.
        return LoadText(text != nullptr ? text : "");
    }
    Shader* LoadText(const std::string& text)
    {
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(text);
        // Kept so that TearDown can destroy the shader; the caller must not destroy it as well.
        m_Shaders.push_back(shader);
        return shader;
    }

    // A point-sampled, clamped RGBA32 texture; texels bottom row first.
    TextureID Texture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        const TextureID texture = m_Device->AllocateTextureId();
        // The data size is in bytes, four for each texel, so the caller has to pass width x height
        // texels.
        m_Device->UploadTexture2D(texture, 2, reinterpret_cast<const uint8_t*>(texels.data()), static_cast<int>(texels.size() * 4), width,
                                  height, kTexFormatRGBA32, 1, 0, 0, 0);
        m_Device->ApplyTextureSamplerParams(texture, 2, 0, 1, 0, false, 0);
        m_Textures.push_back(texture);
        return texture;
    }

    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil) { m_Device->Clear(flags, color, depth, stencil); }

    // Draws the target-filling quad at clip depth z with the pass of the shader's active subshader.
    void DrawQuad(Shader* shader, int pass, const ShaderLang::PropertySheet* sheet, ColorRGBA32 color, float z = 0.0f)
    {
        // Applying the pass sets the render state and returns the vertex channels its programs
        // read; the draw call needs these to match the vertex layout.
        const ChannelAssigns* channels = shader->ApplyPass(shader->GetActiveSubShaderIndex(), pass, 0, sheet, nullptr);
        // ASSERT_NE returns only from this helper. The calling test carries on with nothing drawn
        // and then fails on its pixels too.
        ASSERT_NE(channels, nullptr) << shader->GetName() << " pass " << pass;
        DrawQuadWith(*channels, color, z);
    }
    // The quad with the pass applied already; texture coordinates run from (0, 0) at the lower left
    // to (1, 1) at the upper right.
    void DrawQuadWith(const ChannelAssigns& channels, ColorRGBA32 color, float z = 0.0f)
    {
        // Clockwise, the device's front faces.
        const MesaQuadVertex vertices[4] = {{-1.0f, -1.0f, z, color, 0.0f, 0.0f},
                                            {-1.0f, 1.0f, z, color, 0.0f, 1.0f},
                                            {1.0f, 1.0f, z, color, 1.0f, 1.0f},
                                            {1.0f, -1.0f, z, color, 1.0f, 0.0f}};
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the clockwise order
        // of the corners. Reversing one would turn it into a back face, which a culling pass
        // drops.
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        VertexBuffer* vertexBuffer = m_Device->CreateVertexBuffer();
        m_Device->UpdateVertexBuffer(vertexBuffer, 0, 0, sizeof(vertices), vertices, 0);
        IndexBuffer* indexBuffer = m_Device->CreateIndexBuffer();
        m_Device->UpdateIndexBuffer(indexBuffer, 0, 0, sizeof(triangles), triangles, 0);
        // Each entry gives the stream, the byte offset within MesaQuadVertex, the format and the
        // number of components.
        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
        VertexStreamSource stream;
        stream.buffer = vertexBuffer;
        stream.stride = sizeof(MesaQuadVertex);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        range.instanceCount = 1;
        m_Device->DrawFromBuffers(indexBuffer, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout), channels);
        // The buffers are made anew for each quad, so they are released here and need no place in
        // TearDown.
        m_Device->DeleteIndexBuffer(indexBuffer);
        m_Device->DeleteVertexBuffer(vertexBuffer);
    }

    // The colour target, bottom row first.
    std::vector<ColorRGBA32> Read()
    {
        // Rows are packed without padding, 4 x 4 = 16 bytes each, so pixel (x, y) is at index y *
        // 4 + x.
        std::vector<ColorRGBA32> pixels(kMesaTargetSize * kMesaTargetSize);
        ImageView image(kMesaTargetSize, kMesaTargetSize, kMesaTargetSize * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(m_Device->ReadPixels(image, 0, 0, kMesaTargetSize, kMesaTargetSize, 0, 0));
        return pixels;
    }

    GLenum Error() { return m_Device->GetApi().gl.GetError(); }

    // Declared before m_Device, so that even in plain member destruction the device goes before
    // the context.
    MesaContextScope m_Mesa;
    std::unique_ptr<GfxDeviceGLES> m_Device;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<TextureID> m_Textures;
    std::string m_SavedCaches;
};

std::string MesaLevelName(const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? "ES2" : "ES3"; }

// The channels are promoted to int before the subtraction, so a difference may be negative without
// wrapping. A tolerance of 0 asks for exact equality.
bool MesaSameColor(ColorRGBA32 a, ColorRGBA32 b, int tolerance = 0)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string MesaDescribe(ColorRGBA32 c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

TEST_P(BuiltinShaderMesaTest, EveryShaderBuildsAndLinksOnTheDevice)
{
    // The test parameter is the level, not the renderer kind: 1 stands for kind 8 and 2 for kind
    // 11.
    const int renderer = GetParam() == 1 ? 8 : 11;
    ASSERT_EQ(m_Device->GetRenderer(), renderer);
    for (const BuiltinShaderText& source : GetBuiltinShaderTexts())
    {
        SCOPED_TRACE(source.assetName);
        // A new capture for each shader, so that a message is reported against the text that
        // caused it.
        LogCapture log;
        Shader* shader = LoadText(source.text);
        ASSERT_TRUE(shader->IsSupported()) << log.printed;
        EXPECT_EQ(log.printed.find("Unsupported: '"), std::string::npos) << log.printed;
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
        const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader();
        ASSERT_GE(runtime->subShaders.size(), 1u);
        // Every pass's GLSL section was compiled and linked: one program for both stages, in the
        // vertex slot.
        for (const ShaderLang::SubShader* subShader : runtime->subShaders)
            for (const ShaderLang::Pass* pass : subShader->passes)
            {
                const ShaderLang::Program* vertex = pass->state.programs[ShaderLang::kProgramKindVertex];
                ASSERT_NE(vertex, nullptr);
                ASSERT_GE(vertex->GetVariants().size(), 1u);
                // Every keyword variant the device kept (shadow receivers and casters have several).
                for (ShaderLang::ProgramVariant* variant : vertex->GetVariants())
                {
                    // Only the first variant is built along with the shader; the later ones wait
                    // for their first use, so they are built here to have them compiled and
                    // linked.
                    variant->Build();
                    const auto* program = dynamic_cast<const GlslGpuProgramGLES*>(variant->gpuProgram);
                    ASSERT_NE(program, nullptr);
                    EXPECT_TRUE(program->IsSupported());
                    // Adding 1 turns the all-ones value, which stands for a failed link, into 0 by
                    // unsigned wrap-around. The next check rules out 0 itself, which is no program
                    // name in OpenGL.
                    EXPECT_NE(program->GetProgram() + 1, 0u) << "the link failed";
                    EXPECT_NE(program->GetProgram(), 0u);
                }
            }
    }
    EXPECT_EQ(Error(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(BuiltinShaderMesaTest, ErrorShaderPaintsEveryPixelMagenta)
{
    Shader* error = Load("Internal-ErrorShader.shader");
    // The target is cleared to green and the vertices are black, so magenta can come only from the
    // shader.
    Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    DrawQuad(error, 0, nullptr, ColorRGBA32(0, 0, 0, 255));
    for (const ColorRGBA32& pixel : Read())
        ASSERT_TRUE(MesaSameColor(pixel, ColorRGBA32(255, 0, 255, 255))) << MesaDescribe(pixel);
    EXPECT_EQ(Error(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(BuiltinShaderMesaTest, BlitCopyCopiesTheTextureTexelForTexel)
{
    std::vector<ColorRGBA32> texels;
    // The formula gives 16 different texels, so a flipped or shifted copy shows up. Texel 15, for
    // example, is (240, 60, 108, 115). Odd texels have an alpha below 255, which would reveal
    // blending or a lost alpha channel.
    for (int i = 0; i < kMesaTargetSize * kMesaTargetSize; ++i)
        texels.emplace_back(static_cast<uint8_t>(16 * i), static_cast<uint8_t>(255 - 13 * i), static_cast<uint8_t>(7 * i + 3),
                            static_cast<uint8_t>(i % 2 == 0 ? 255 : 100 + i));
    // The texture is as large as the target, so each pixel centre falls on a texel centre, and the
    // copy can be compared without a tolerance.
    const TextureID texture = Texture(kMesaTargetSize, kMesaTargetSize, texels);
    Shader* blit = Load("Internal-BlitCopy.shader");
    auto* sheet = NewThreadShared<ShaderLang::PropertySheet>(kMemShader);
    // 0.25 is the size of one texel, 1 / 4, in each direction.
    sheet->SetTextureHandle(PropertyIDForName("_MainTex"), texture, kMesaTargetSize, kMesaTargetSize, 0.25f, 0.25f, 1.0f, 1.0f);
    Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    DrawQuad(blit, 0, sheet, ColorRGBA32(255, 255, 255, 255));
    // The sheet is needed only until the pass has been applied and drawn, so the reference from
    // NewThreadShared is dropped here.
    sheet->DropReference();
    EXPECT_EQ(Read(), texels);
    EXPECT_EQ(Error(), static_cast<GLenum>(GL_NO_ERROR));
}

// Pass k over a target of known colour, depth 0.25 and stencil 7: colour is the quad's when k & 1;
// depth is the far end when k & 2 (a probe at depth 0.5 passes "LEqual" only then); stencil is 0 when
// k & 4 (a probe testing "Equal 0" passes only then). Everything else keeps what it held.
TEST_P(BuiltinShaderMesaTest, ClearShaderPassKChangesExactlyTheBuffersOfMaskK)
{
    Shader* clear = Load("Internal-Clear.shader");
    // Three buffers give 2 x 2 x 2 = 8 masks, and the pass number is the mask itself.
    ASSERT_EQ(clear->GetRuntimeShader()->GetActiveSubShader()->passes.size(), 8u);
    // The probes draw the vertex colour over everything that passes their tests.
    const std::string colored = FindBuiltinShaderText("Internal-Colored.shader");
    // Inserts the state just before the vertex program, where pass state belongs, and so makes a
    // second shader from the same text. If the marker were missing, find would return npos and
    // insert would throw std::out_of_range.
    const auto probe = [&](const std::string& state) {
        std::string text = colored;
        const size_t program = text.find("Program \"vp\"");
        return LoadText(text.insert(program, state + "\n"));
    };
    Shader* depthProbe = probe("ZTest LEqual");
    // ZTest Always keeps the depth buffer out of it, so the result depends on the stencil alone,
    // whatever depth pass k left behind.
    Shader* stencilProbe = probe("ZTest Always Stencil { Ref 0 Comp Equal }");
    const ColorRGBAf before(0.2f, 0.4f, 0.6f, 1.0f);
    // The clear colour in bytes: 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.6 x 255 = 153.
    const ColorRGBA32 kept(51, 102, 153, 255);
    const ColorRGBA32 quad(230, 25, 75, 255);
    const ColorRGBA32 probed(10, 250, 10, 255);
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        // Each round starts from the same known contents, since the passes and probes before it
        // have changed them. For k = 5 the colour becomes the quad's, the depth probe fails
        // against the kept 0.25, and the stencil probe passes.
        Clear(kGfxClearAll, before, 0.25f, 7);
        DrawQuad(clear, k, nullptr, quad);
        // Pixels 5, 6 and 9 are (1, 1), (2, 1) and (1, 2), all inside the edge of the target.
        const ColorRGBA32 colour = Read()[5];
        EXPECT_TRUE(MesaSameColor(colour, (k & 1) != 0 ? quad : kept, 1)) << MesaDescribe(colour);

        // Clip depth 0 becomes (0 + 1) / 2 = 0.5 in the depth buffer: not less than or equal to
        // the kept 0.25, but below the far end at 1.
        DrawQuad(depthProbe, 0, nullptr, probed, 0.0f);
        const ColorRGBA32 afterDepth = Read()[6];
        EXPECT_EQ(MesaSameColor(afterDepth, probed), (k & 2) != 0) << "depth probe " << MesaDescribe(afterDepth);

        // Only the colour flag is given, so the depth and stencil arguments have no effect and the
        // stencil keeps what pass k left. Without this clear, the colour of a passed depth probe
        // would look like a passed stencil probe.
        Clear(kGfxClearColor, before, 1.0f, 0);
        DrawQuad(stencilProbe, 0, nullptr, probed);
        const ColorRGBA32 afterStencil = Read()[9];
        EXPECT_EQ(MesaSameColor(afterStencil, probed), (k & 4) != 0) << "stencil probe " << MesaDescribe(afterStencil);
    }
    EXPECT_EQ(Error(), static_cast<GLenum>(GL_NO_ERROR));
}

// "Sprites-Default.mat" from the Tools-written built-in file with a point-sampled 2 x 2 texture and a
// half-transparent vertex colour, over a cleared target: src = texel x vertex colour, blended as
// src x src.a + target x (1 - src.a) in every channel, alpha included.
TEST_P(BuiltinShaderMesaTest, SpriteMaterialBlendsTextureTimesVertexColourOverTheTarget)
{
    // A local of the test body, so it is destroyed before TearDown runs, and the objects it
    // destroys go while the device is still there. The test makes no shader through Load or
    // LoadText, as those would be destroyed along with them and then again in TearDown.
    ToolsWrittenDataFolder data;
    ASSERT_EQ(data.GetError(), "");
    auto* material = dynamic_cast<Material*>(GetDefaultResourceTable().Find(ClassIDs::Material, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    const std::vector<ColorRGBA32> texels = {{200, 100, 50, 255}, {30, 60, 90, 200}, {255, 255, 255, 128}, {10, 250, 130, 64}};
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    texture->ResetToDefaults();
    ASSERT_TRUE(texture->ResetSizeAndFormat(2, 2, kTexFormatRGBA32, 0, 1, 0));
    texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    // Point sampling keeps each pixel at the value of a single texel, which the expected colours
    // below rely on.
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    // The pixels set above have to reach the device before the material is applied.
    texture->Apply(false, false);
    material->SetTexture(PropertyIDForName("_MainTex"), texture);

    const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    Clear(kGfxClearAll, ColorRGBAf(clear[0], clear[1], clear[2], clear[3]), 1.0f, 0);
    const ColorRGBA32 tint(255, 200, 100, 128);
    // The material applies its own properties, the texture included, so no property sheet is
    // passed and the quad is drawn from the returned channels directly.
    const ChannelAssigns* channels = material->SetPass(0, GetGlobalShaderState(), material->GetShader()->GetActiveSubShaderIndex());
    ASSERT_NE(channels, nullptr);
    DrawQuadWith(*channels, tint);

    const std::vector<ColorRGBA32> pixels = Read();
    for (int y = 0; y < kMesaTargetSize; ++y)
        for (int x = 0; x < kMesaTargetSize; ++x)
        {
            // Each texel covers a 2 x 2 block of the 4 x 4 target.
            const ColorRGBA32 texel = texels[static_cast<size_t>((y / 2) * 2 + x / 2)];
            // Copied into arrays so that one loop handles the four channels alike. The texel index
            // follows the blocks: pixel (3, 1) gives 0 * 2 + 1 = 1 and pixel (1, 2) gives 1 * 2 +
            // 0 = 2.
            const uint8_t texelValues[4] = {texel.r, texel.g, texel.b, texel.a};
            const uint8_t tintValues[4] = {tint.r, tint.g, tint.b, tint.a};
            float source[4];
            for (int c = 0; c < 4; ++c)
                source[c] = (texelValues[c] / 255.0f) * (tintValues[c] / 255.0f);
            const ColorRGBA32 pixel = pixels[static_cast<size_t>(y * kMesaTargetSize + x)];
            const uint8_t read[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
            for (int c = 0; c < 4; ++c)
            {
                // For pixel (0, 0), red is 200 x 1 as source and 51 as target, with a source alpha
                // of 128 / 255 = 0.502: 200 x 0.502 + 51 x 0.498 is about 125.8. Alpha follows the
                // same formula: 255 x (0.502 x 0.502 + 0.498) is about 191.3.
                const float expected = 255.0f * (source[c] * source[3] + clear[c] * (1.0f - source[3]));
                // Rounding to bytes in the target can move the result slightly, so two steps
                // either way are allowed.
                EXPECT_NEAR(read[c], expected, 2.0f) << "pixel (" << x << ", " << y << ") channel " << c;
            }
        }
    EXPECT_EQ(Error(), static_cast<GLenum>(GL_NO_ERROR));
}

// Runs each test of the suite once per level, with ES2 or ES3 at the end of its name.
INSTANTIATE_TEST_SUITE_P(Levels, BuiltinShaderMesaTest, ::testing::Values(1, 2), MesaLevelName);
} // namespace
