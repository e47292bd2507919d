// The script-side textures over the real texture natives: whole-level pixel writes, the size setters
// of the base class, the render texture's construction and colour-space rule, the temporary pool's
// depth buffers, the short forms' defaults and the byte-array round trip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/Texture2D.h"

namespace
{
namespace qe = QuarnEngine;

// Read by the capture-free query lambda in SetUp, hence a global. SetUp does not reset it, so a
// test that clears it must set it again before it ends.
bool g_TextureApiLinearSupported = true;

// Fixture that runs the script textures on a null graphics device with generous capabilities, so
// results depend on the engine's own rules and not on the machine. Tests act through the script
// objects and check through NativeOf; the colour space is switched through the player settings
// made for each test.
class TextureApi : public EngineSceneTest
{
protected:
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        // Reset comes first, so that no limit left by another test survives next to the ones set
        // here.
        caps.Reset();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        caps.hasRenderTextures = true;
        caps.maxRenderTextureSize = 4096;
        // With every format marked as supported, creation cannot fail or fall back because of a
        // missing format.
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        SetGfxDevice(&m_Device);
        GfxDeviceQueries queries;
        queries.hasDevice = [] { return true; };
        queries.supportsLinearColorSpace = [] { return g_TextureApiLinearSupported; };
        SetGfxDeviceQueries(&queries);
        // Each test gets fresh player settings, so a colour space chosen by one test does not
        // reach the next. They are registered in the manager table because the engine looks them
        // up there.
        m_Settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kPlayerSettingsSlot, m_Settings);
        CreateTemporaryRenderTexturePool();
        // The script manager's load reports the engine classes this program lacks.
        ClearLog();
    }
    void TearDown() override
    {
        // The pool and the textures go while the device and its queries are still installed, since
        // releasing them may need both. The global state they relied on is removed after them, and
        // the base fixture last.
        DestroyTemporaryRenderTexturePool();
        for (const auto& texture : m_Textures)
            if (Object* native = GetWrapperCachedPtr(texture.Get()))
                DestroyObjectNow(native);
        m_Textures.clear();
        // The slot is cleared before the settings are destroyed, so the table does not point at a
        // dead object in between.
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        SetGfxDeviceQueries(nullptr);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
        EngineSceneTest::TearDown();
    }

    // Creates an RGBA32 texture and records it for TearDown. Eight bits a channel is what lets the
    // pixel comparisons be exact.
    scripting::Ref<qe::Texture2D> MakeTexture(int32_t width, int32_t height, bool mipmap)
    {
        auto texture = qe::Texture2D::New(width, height, qe::TextureFormat::RGBA32, mipmap);
        m_Textures.push_back(texture);
        return texture;
    }
    // Records a render texture made by a test and hands it back. Temporary ones do not go through
    // here: they are returned with ReleaseTemporary and belong to the pool.
    scripting::Ref<qe::RenderTexture> Keep(scripting::Ref<qe::RenderTexture> texture)
    {
        m_Textures.push_back(texture);
        return texture;
    }
    // Pass 1 for linear and 0 for gamma. Call it before making the texture under test, as the
    // choice is settled at construction.
    void UseColorSpace(int32_t colorSpace) { m_Settings->m_ActiveColorSpace = colorSpace; }

    template<class T>
    static T& NativeOf(const scripting::Ref<qe::Texture>& texture)
    {
        // The cast is unchecked and the pointer is dereferenced at once, so T must be the real
        // native type and the native object must still exist.
        return *static_cast<T*>(GetWrapperCachedPtr(texture.Get()));
    }

    // Colours whose channels survive eight bits exactly, different for every index.
    static scripting::Ref<qe::ColorArray> DistinctColors(int32_t count)
    {
        // Red rises from 10, green falls from 200 and blue climbs in steps of 3. Blue reaches 255
        // at index 85, so count must not exceed 86; the largest use here is 16 * 4 = 64.
        auto colors = qe::ColorArray::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*colors)[i] = qe::Color(float(10 + i) / 255.0f, float(200 - i) / 255.0f, float(3 * i) / 255.0f, 1.0f);
        return colors;
    }
    // Mirrors the engine's conversion to bytes. Adding 0.5 matters because 10 / 255 * 255 may come
    // out just below 10 and would otherwise be cut to 9. Channels must lie between 0 and 1, as
    // there is no clamp.
    static qe::Color32 Packed(const qe::Color& color)
    {
        auto channel = [](float value) { return static_cast<uint8_t>(value * 255.0f + 0.5f); };
        return qe::Color32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    }

    NullGfxDevice m_Device;
    PlayerSettings* m_Settings = nullptr;
    std::vector<scripting::Ref<qe::Texture>> m_Textures;
};

// Each case writes one level with exactly as many colours as that level holds (64, 4, 2 and 1) and
// reads the same level back.
TEST_F(TextureApi, SetPixelsForALevelWritesThatWholeLevel)
{
    // 16 x 4 with mips: levels of 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1. A side that shifts to 0 stays 1.
    const struct
    {
        int32_t mip;
        int32_t width;
        int32_t height;
    } cases[] = {{0, 16, 4}, {2, 4, 1}, {3, 2, 1}, {4, 1, 1}};
    for (const auto& each : cases)
    {
        // A new texture for each case keeps pixels written for one level from satisfying the check
        // of another.
        auto texture = MakeTexture(16, 4, true);
        auto colors = DistinctColors(each.width * each.height);
        // Level 0 goes through the form without a level argument, which must mean the top level.
        if (each.mip == 0)
            texture->SetPixels(colors);
        else
            texture->SetPixels(colors, each.mip);
        auto pixels = texture->GetPixels32(each.mip);
        ASSERT_TRUE(pixels) << "level " << each.mip;
        ASSERT_EQ(pixels->Length(), each.width * each.height) << "level " << each.mip;
        for (int32_t i = 0; i < pixels->Length(); ++i)
        {
            const qe::Color32 expected = Packed((*colors)[i]);
            const qe::Color32 actual = (*pixels)[i];
            EXPECT_TRUE(actual.r == expected.r && actual.g == expected.g && actual.b == expected.b && actual.a == expected.a)
                << "level " << each.mip << " pixel " << i;
        }
    }
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// Both objects are held as the base type, so the setters reach the behaviour of the actual class:
// a 2D texture raises an exception, and a render texture takes the size.
TEST_F(TextureApi, TheBaseClassRefusesSizeChangesWhileARenderTextureTakesThem)
{
    scripting::Ref<qe::Texture> plain = MakeTexture(8, 4, false);
    EXPECT_EQ(plain->get_width(), 8);
    EXPECT_EQ(plain->get_height(), 4);
    // Width and height are tried in turn, each in its own try block, so that a refusal of the
    // first does not hide the second.
    for (int dimension = 0; dimension < 2; ++dimension)
    {
        try
        {
            dimension == 0 ? plain->set_width(32) : plain->set_height(32);
            ADD_FAILURE() << "a 2D texture took a new size";
        }
        catch (const System::Exception& e)
        {
            // The catch would also accept derived exceptions, so the class name is compared to
            // require System.Exception itself. current_exception is valid here because the handler
            // is still active.
            EXPECT_EQ(scripting::DescribeException(std::current_exception()).className, "System.Exception") << e.GetMessage();
        }
    }
    // The refusal must also leave the native size alone, not just raise.
    EXPECT_EQ(NativeOf<Texture2D>(plain).GetSourceWidth(), 8);
    EXPECT_EQ(NativeOf<Texture2D>(plain).GetSourceHeight(), 4);

    scripting::Ref<qe::Texture> target = Keep(qe::RenderTexture::New(16, 16, 0, qe::RenderTextureFormat::ARGB32, qe::RenderTextureReadWrite::Linear));
    target->set_width(64);
    target->set_height(32);
    EXPECT_EQ(target->get_width(), 64);
    EXPECT_EQ(target->get_height(), 32);
    EXPECT_EQ(NativeOf<RenderTexture>(target).GetWidth(), 64);
    EXPECT_EQ(NativeOf<RenderTexture>(target).GetHeight(), 32);
}

// First checks that the constructor arguments arrive natively, with 16 depth bits becoming the
// 16-bit format, and then how the read-write mode and the project's colour space decide on sRGB
// conversion.
TEST_F(TextureApi, ARenderTextureIsMadeWithItsSettingsAndTheColourSpaceRule)
{
    auto made = Keep(qe::RenderTexture::New(128, 64, 16, qe::RenderTextureFormat::ARGBHalf, qe::RenderTextureReadWrite::Linear));
    const RenderTexture& native = NativeOf<RenderTexture>(made);
    EXPECT_EQ(native.GetWidth(), 128);
    EXPECT_EQ(native.GetHeight(), 64);
    EXPECT_EQ(native.GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(native.GetColorFormat(), kRTFormatARGBHalf);
    EXPECT_TRUE(native.IsScriptMade());
    EXPECT_FALSE(made->IsCreated()) << "surfaces wait for Create or first use";

    // Default follows the colour space (1 is linear); sRGB converts and any other mode does not (the
    // native texture converts only in linear space, so those are shown there).
    const struct
    {
        int32_t readWrite;
        int32_t colorSpace;
        bool sRGB;
    } cases[] = {{0, 1, true}, {0, 0, false}, {2, 1, true}, {1, 1, false}, {5, 1, false}};
    // The first two cases differ in colour space alone, which shows that Default depends on it;
    // the last three keep linear space and vary the mode.
    for (const auto& each : cases)
    {
        UseColorSpace(each.colorSpace);
        auto texture = Keep(qe::RenderTexture::New(8, 8, 0, qe::RenderTextureFormat::ARGB32, static_cast<qe::RenderTextureReadWrite>(each.readWrite)));
        EXPECT_EQ(NativeOf<RenderTexture>(texture).GetSRGBReadWrite(), each.sRGB)
            << "read-write " << each.readWrite << ", colour space " << each.colorSpace;
    }

    // A device without linear rendering keeps the project in gamma space.
    g_TextureApiLinearSupported = false;
    UseColorSpace(1);
    auto gamma = Keep(qe::RenderTexture::New(8, 8, 0, qe::RenderTextureFormat::ARGB32, qe::RenderTextureReadWrite::Default));
    g_TextureApiLinearSupported = true;
    EXPECT_FALSE(NativeOf<RenderTexture>(gamma).GetSRGBReadWrite());
}

// The four-argument form leaves out the read-write mode and the sample count, which must then be
// Default and 1. No colour space is set for the loop, so it relies on new player settings starting
// in gamma space.
TEST_F(TextureApi, TemporaryTexturesMapDepthBitsAndTheShortFormTakesTheDefaults)
{
    const struct
    {
        int32_t bits;
        int depthFormat;
    } cases[] = {{24, kDepthFormat24Stencil}, {16, kDepthFormat16}, {0, kDepthFormatNone}};
    for (const auto& each : cases)
    {
        auto temporary = qe::RenderTexture::GetTemporary(32, 16, each.bits, qe::RenderTextureFormat::ARGB32);
        ASSERT_TRUE(temporary) << each.bits;
        const RenderTexture& native = NativeOf<RenderTexture>(temporary);
        EXPECT_EQ(native.GetDepthFormat(), each.depthFormat) << each.bits;
        EXPECT_EQ(native.GetAntiAliasing(), 1);
        EXPECT_FALSE(native.GetSRGBReadWrite()) << "read-write Default in gamma space";
        EXPECT_EQ(temporary->get_width(), 32);
        // Returned at the end of each round, so no temporary is still in use when the pool is
        // destroyed.
        qe::RenderTexture::ReleaseTemporary(temporary);
    }
    UseColorSpace(1);
    auto linear = qe::RenderTexture::GetTemporary(32, 16, 0, qe::RenderTextureFormat::ARGB32);
    EXPECT_TRUE(NativeOf<RenderTexture>(linear).GetSRGBReadWrite()) << "read-write Default in linear space";
    // Requested while the previous texture is still held, with the same size and format but
    // explicit mode and samples. It must come back with 4 samples and no conversion, although the
    // project is now linear.
    auto multisampled = qe::RenderTexture::GetTemporary(32, 16, 0, qe::RenderTextureFormat::ARGB32, qe::RenderTextureReadWrite::Linear, 4);
    EXPECT_EQ(NativeOf<RenderTexture>(multisampled).GetAntiAliasing(), 4);
    EXPECT_FALSE(NativeOf<RenderTexture>(multisampled).GetSRGBReadWrite());
    qe::RenderTexture::ReleaseTemporary(linear);
    qe::RenderTexture::ReleaseTemporary(multisampled);
}

// A 2 x 2 texture with mipmaps has one further level of 1 x 1, so a single pixel tells whether the
// chain was rebuilt. One texture applies with the defaults and the other with the rebuild turned
// off.
TEST_F(TextureApi, ApplyWithoutArgumentsRebuildsTheMipmapsAndKeepsTheTextureReadable)
{
    const qe::Color red(1.0f, 0.0f, 0.0f, 1.0f);
    auto fillRed = [&](const scripting::Ref<qe::Texture2D>& texture) {
        // Four colours cover the whole 2 x 2 level, so its average is pure red with no rounding.
        auto colors = qe::ColorArray::New(4);
        for (auto& each : *colors)
            each = red;
        texture->SetPixels(colors);
    };
    auto rebuilt = MakeTexture(2, 2, true);
    fillRed(rebuilt);
    rebuilt->Apply();
    auto kept = MakeTexture(2, 2, true);
    // Read before the fill, because the initial content of a new texture is not assumed; the later
    // check compares against this value.
    const qe::Color32 before = (*kept->GetPixels32(1))[0];
    fillRed(kept);
    // Level 1 is read back afterwards, so this call must also leave the pixels readable.
    kept->Apply(false, false);

    const qe::Color32 level1 = (*rebuilt->GetPixels32(1))[0];
    EXPECT_TRUE(level1.r == 255 && level1.g == 0 && level1.b == 0) << "the 1 x 1 level was rebuilt from the red level 0";
    const qe::Color32 untouched = (*kept->GetPixels32(1))[0];
    EXPECT_TRUE(untouched.r == before.r && untouched.g == before.g && untouched.b == before.b) << "no rebuild without updateMipmaps";
    EXPECT_TRUE(qe::Color::OperatorEqual(rebuilt->GetPixel(0, 0), red)) << "still readable after Apply()";
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// PNG is lossless, so the colours must come back exactly. The 3 x 2 size is not square, which
// would expose swapped sides.
TEST_F(TextureApi, EncodedBytesLoadIntoAnotherTextureAndUndecodableBytesDoNot)
{
    auto source = MakeTexture(3, 2, false);
    auto colors = DistinctColors(6);
    source->SetPixels(colors);
    auto png = source->EncodeToPNG();
    ASSERT_TRUE(png);
    // A PNG starts with a signature of 8 bytes, so a longer result holds at least some content
    // after it.
    ASSERT_GT(png->Length(), 8);

    // Starts at 1 x 1 so that the 3 x 2 read below proves LoadImage resized the texture to the
    // image.
    auto loaded = MakeTexture(1, 1, false);
    ASSERT_TRUE(loaded->LoadImage(png));
    EXPECT_EQ(loaded->get_width(), 3);
    EXPECT_EQ(loaded->get_height(), 2);
    auto pixels = loaded->GetPixels32();
    ASSERT_EQ(pixels->Length(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        const qe::Color32 expected = Packed((*colors)[i]);
        EXPECT_TRUE((*pixels)[i].r == expected.r && (*pixels)[i].g == expected.g && (*pixels)[i].b == expected.b) << "pixel " << i;
    }

    // The cast keeps the low eight bits, so index 7 gives 259 - 256 = 3. The bytes begin 0, 37,
    // 74, which matches neither the PNG nor the JPEG signature, and the load must report failure.
    auto garbage = qe::ByteArray::New(16);
    for (int32_t i = 0; i < 16; ++i)
        (*garbage)[i] = static_cast<uint8_t>(i * 37);
    auto failed = MakeTexture(2, 2, false);
    EXPECT_FALSE(failed->LoadImage(garbage));
}

// Follows one texture through its life: sampler settings and pixels on the way in, then the
// exceptions once its native object is gone.
TEST_F(TextureApi, SamplerSettingsAndSinglePixelsReachTheNativeTexture)
{
    auto texture = MakeTexture(2, 2, false);
    texture->set_filterMode(qe::FilterMode::Point);
    texture->set_wrapMode(qe::TextureWrapMode::Clamp);
    EXPECT_EQ(NativeOf<Texture2D>(texture).GetSettings().m_FilterMode, 0);
    EXPECT_EQ(NativeOf<Texture2D>(texture).GetSettings().m_WrapMode, 1);

    const qe::Color green(0.0f, 1.0f, 0.0f, 1.0f);
    // No Apply follows, so GetPixel reads the pixels held in memory. Channels of 0 and 1 survive
    // eight bits exactly, which allows the equality check.
    texture->SetPixel(1, 0, green);
    EXPECT_TRUE(qe::Color::OperatorEqual(texture->GetPixel(1, 0), green));
    // Clamped, a coordinate past the edge reads the edge texel.
    EXPECT_TRUE(qe::Color::OperatorEqual(texture->GetPixel(5, 0), green));
    EXPECT_EQ(texture->get_mipmapCount(), 1);

    // Destroyed, the texture's members raise the null-reference error.
    DestroyObjectNow(GetWrapperCachedPtr(texture.Get()));
    // The wrapper is still alive and must raise an exception for a pixel read as well as for a
    // base class property.
    EXPECT_THROW(texture->GetPixel(0, 0), System::NullReferenceException);
    EXPECT_THROW(texture->get_width(), System::NullReferenceException);
}

} // namespace
