// Texture, render texture, screen and immediate-drawing bindings called through the binding table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/ScreenBindings.h"
#include "Runtime/Bindings/TextureBindings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/DefaultVertexChannels.h"
#include "Scripts/Engine/Color32.h"

namespace
{
namespace texb = texture_bindings;
namespace scrb = screen_bindings;

// The null device with the immediate primitives it was asked to begin.
class TextureBindingDevice : public NullGfxDevice
{
public:
    // Nothing is drawn. Each call is appended in order, so a test can check both which topology
    // reached the device and whether a call reached it at all.
    void ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns* channels) override
    {
        begun.push_back(topology);
        lastChannels = channels;
    }
    void ImmediateEndAndDraw() override { ++ended; }
    std::vector<GfxPrimitiveType> begun;
    // Borrowed from the caller and overwritten by each begin. The tests compare its address and do
    // not read through it.
    const ChannelAssigns* lastChannels = nullptr;
    int ended = 0;
};

// Sets up the global state the texture bindings depend on: graphics caps, the current device and a
// script manager. Textures from MakeTexture are listed in m_Objects, so TearDown can destroy them
// while the manager and device are still in place. A test that makes a native object by another
// route has to add it to m_Objects itself, unless something else owns it.
class TextureScreenBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // Taking the address refers to Color32's code, so the test binary has to link it; volatile
        // stops the otherwise unused value from being dropped.
        [[maybe_unused]] volatile auto keepColor32Class = &QuarnEngine::Color32::FromColor;
        scripting::ClassOf<scripting::Array<QuarnEngine::Color32>>();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The caps are one global object, so they are reset before being filled in. Values left by
        // an earlier test then cannot decide whether a texture is accepted here.
        caps.Reset();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        caps.hasRenderTextures = true;
        caps.maxRenderTextureSize = 4096;
        // Every format is marked as supported, so creating a texture by its bare format number
        // does not depend on the machine running the tests.
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        // The device is a member of the fixture but is installed globally by address, so TearDown
        // has to uninstall it before the fixture goes away.
        SetGfxDevice(&m_Device);
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The names are given before PostLoad, which is called by hand because this manager is
        // produced directly rather than loaded from a file.
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }
    void TearDown() override
    {
        // The order matters: the pool and the textures go first, then the script manager, and the
        // device is taken away only after the objects that may still use it.
        DestroyTemporaryRenderTexturePool();
        for (Object* each : m_Objects)
            if (ResolvePPtr(each->GetInstanceID()) == each)
                DestroyObjectNow(each);
        DestroyObjectNow(m_Manager);
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
    }

    // A texture made the way the script constructor makes one.
    Texture2D* MakeTexture(const char* name, int width, int height, int format = 5, bool mipmap = false)
    {
        scripting::Ref<scripting::ScriptObject> self = NewWrapperForClassID(ClassIDs::Texture2D);
        // The stored reference keeps the script object alive for the whole test, after the local
        // one goes out of scope.
        m_Wrappers.push_back(self);
        ResolvedBinding<texb::Texture2DCreate>("QuarnEngine.Texture2D::Internal_Create")(self.Get(), width, height, format, mipmap, false,
                                                                                       nullptr);
        // The create binding's result is not used; the new native texture is read back through the
        // pointer cached in the wrapper.
        auto* texture = static_cast<Texture2D*>(GetWrapperCachedPtr(self.Get()));
        texture->SetName(name);
        m_Objects.push_back(texture);
        return texture;
    }

    TextureBindingDevice m_Device;
    ScriptManager* m_Manager = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<scripting::Ref<scripting::ScriptObject>> m_Wrappers;
};

TEST_F(TextureScreenBindings, GLBeginMapsTheScriptModesAndRefusesTheRest)
{
    // The binding is looked up once by its script name, and the calls below go through the
    // resolved function, as a call from a script would.
    auto begin = ResolvedBinding<scrb::GLBegin>("QuarnEngine.GL::Begin");
    const struct
    {
        int32_t mode;
        GfxPrimitiveType primitive;
    } accepted[] = {{1, kPrimitiveLines}, {4, kPrimitiveTriangles}, {5, kPrimitiveTriangleStrip}, {7, kPrimitiveQuads}};
    for (const auto& each : accepted)
    {
        // Cleared on each pass, so the size check proves that this one call began exactly one
        // primitive.
        m_Device.begun.clear();
        begin(each.mode);
        ASSERT_EQ(m_Device.begun.size(), 1u) << each.mode;
        EXPECT_EQ(m_Device.begun[0], each.primitive) << each.mode;
        // Compares addresses: the device must be handed the shared default channel set itself, not
        // an equal copy.
        EXPECT_EQ(m_Device.lastChannels, &GetDefaultVertexChannelAssigns());
    }
    m_Device.begun.clear();
    // These values cover the gaps between the accepted modes 1, 4, 5 and 7, as well as zero, one
    // past the end and a negative number.
    for (int32_t refused : {0, 2, 3, 6, 8, -1})
        ExpectThrowsWithMessage<QuarnEngine::QuarnException>([&] { begin(refused); }, "Invalid mode for GL.Begin", "refused mode");
    // Still empty after six refusals, so the mode is checked before the device is touched.
    EXPECT_TRUE(m_Device.begun.empty());
    ResolvedBinding<scrb::GLEnd>("QuarnEngine.GL::End")();
    EXPECT_EQ(m_Device.ended, 1);
}

TEST_F(TextureScreenBindings, UnreadableTextureRaisesTheReadabilityTextNamingIt)
{
    Texture2D* texture = MakeTexture("Grass", 4, 4);
    scripting::ScriptObject* self = GetOrCreateScriptingWrapper(texture);
    // The components are only 0 and 1, so the exact comparison after the round trip does not
    // depend on how finely the format stores values in between.
    const ColorRGBAf red(1, 0, 0, 1);
    ResolvedBinding<texb::Texture2DSetPixel>("QuarnEngine.Texture2D::INTERNAL_CALL_SetPixel")(self, 1, 2, &red);
    EXPECT_EQ(ResolvedBinding<texb::Texture2DGetPixel>("QuarnEngine.Texture2D::GetPixel")(self, 1, 2), red);

    // The same texture was just written and read successfully, so the failures below can only come
    // from this flag.
    texture->SetIsReadable(false);
    const std::string text = "Texture 'Grass' is not readable, the texture memory can not be accessed from scripts. You can make the "
                             "texture readable in the Texture Import Settings.";
    using QE = QuarnEngine::QuarnException;
    ExpectThrowsWithMessage<QE>([&] { ResolvedBinding<texb::Texture2DGetPixel>("QuarnEngine.Texture2D::GetPixel")(self, 0, 0); }, text, "GetPixel");
    ExpectThrowsWithMessage<QE>([&] { ResolvedBinding<texb::Texture2DSetPixel>("QuarnEngine.Texture2D::INTERNAL_CALL_SetPixel")(self, 0, 0, &red); },
                                text, "SetPixel");
    ExpectThrowsWithMessage<QE>([&] { ResolvedBinding<texb::Texture2DGetPixels32>("QuarnEngine.Texture2D::GetPixels32")(self, 0); }, text,
                                "GetPixels32");
    ExpectThrowsWithMessage<QE>([&] { ResolvedBinding<texb::Texture2DApply>("QuarnEngine.Texture2D::Apply")(self, false, false); }, text, "Apply");
    ExpectThrowsWithMessage<QE>([&] { ResolvedBinding<texb::Texture2DEncode>("QuarnEngine.Texture2D::EncodeToPNG")(self); }, text, "EncodeToPNG");
}

TEST_F(TextureScreenBindings, GetPixels32ChecksTheLevelAndKeepsWholeBlocks)
{
    auto getPixels = ResolvedBinding<texb::Texture2DGetPixels32>("QuarnEngine.Texture2D::GetPixels32");
    Texture2D* plain = MakeTexture("Plain", 8, 4, 5, true);
    scripting::ScriptObject* self = GetOrCreateScriptingWrapper(plain);
    // An 8 x 4 texture has levels 8x4, 4x2, 2x1 and 1x1, which makes four, so the valid indices
    // are 0 to 3.
    EXPECT_EQ(ResolvedBinding<texb::TextureGetInt>("QuarnEngine.Texture2D::get_mipmapCount")(self), 4);
    // The first index past the end and the first below zero. Both give a null array and one log
    // message instead of an exception.
    for (int32_t bad : {4, -1})
    {
        BindingsLogCapture log;
        EXPECT_FALSE(getPixels(self, bad)) << bad;
        EXPECT_EQ(log.messages, std::vector<std::string>{"GetPixels32 failed: invalid miplevel, must be between 0 and 4"});
    }
    // Level 1 halves both sides: 8 x 4 becomes 4 x 2, so eight colours come back.
    auto level1 = getPixels(self, 1);
    EXPECT_EQ(GetScriptingArrayLength(level1.Get()), 4 * 2);
    auto level3 = getPixels(self, 3);
    EXPECT_EQ(GetScriptingArrayLength(level3.Get()), 1) << "an uncompressed level goes down to one pixel";

    // Format 30 is read in 16-pixel-wide blocks: a 32-wide level 2 still answers 16 x 16.
    Texture2D* compressed = MakeTexture("Packed", 32, 32, 30, true);
    // Halving 32 twice gives 8 x 8, which is smaller than one block, so 256 colours are expected
    // rather than 64.
    auto level2 = getPixels(GetOrCreateScriptingWrapper(compressed), 2);
    EXPECT_EQ(GetScriptingArrayLength(level2.Get()), 16 * 16);
}

TEST_F(TextureScreenBindings, InvalidCreationDestroysTheTextureAndRaises)
{
    // MakeTexture is not used because it expects creation to succeed and names the texture
    // straight away.
    scripting::Ref<scripting::ScriptObject> self = NewWrapperForClassID(ClassIDs::Texture2D);
    BindingsLogCapture log;
    ExpectThrowsWithMessage<QuarnEngine::QuarnException>(
        [&] { ResolvedBinding<texb::Texture2DCreate>("QuarnEngine.Texture2D::Internal_Create")(self.Get(), -5, 4, 5, false, false, nullptr); },
        "Failed to create texture because of invalid parameters.", "negative width");
    EXPECT_EQ(GetWrapperCachedPtr(self.Get()), nullptr) << "no texture is left bound to the script object";
}

TEST_F(TextureScreenBindings, ReadPixelsNeedsTheScreenReadPermission)
{
    Texture2D* texture = MakeTexture("Capture", 4, 4);
    scripting::ScriptObject* self = GetOrCreateScriptingWrapper(texture);
    const Rectf source(0, 0, 4, 4);
    auto readPixels = ResolvedBinding<texb::Texture2DReadPixels>("QuarnEngine.Texture2D::INTERNAL_CALL_ReadPixels");
    // Checked first, so that the successful read below shows the permission is what makes the
    // difference.
    ASSERT_TRUE(GetScreenReadAllowed());
    readPixels(self, &source, 0, 0, false);

    ClearScreenReadAllowed();
    // The second attempt shows that a refusal does not bring the permission back.
    for (int attempt = 0; attempt < 2; ++attempt)
        ExpectThrowsWithMessage<System::Security::SecurityException>(
            [&] { readPixels(self, &source, 0, 0, false); },
            "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml authorization",
            "after the permission went");
}

TEST_F(TextureScreenBindings, TemporaryTexturesMapTheDepthBits)
{
    // Only this test needs the pool, so it is made here; the fixture's TearDown destroys it.
    CreateTemporaryRenderTexturePool();
    auto getTemporary = ResolvedBinding<texb::RenderTextureGetTemporary>("QuarnEngine.RenderTexture::GetTemporary");
    // The cases sit on the boundaries: above 16 bits gives format 2, 1 to 16 gives format 1, and
    // zero or less gives 0. So 17 already counts as the deeper format, while 1 is enough for the
    // shallower one.
    const struct
    {
        int32_t bits;
        int depthFormat;
    } cases[] = {{24, 2}, {17, 2}, {16, 1}, {1, 1}, {0, 0}, {-3, 0}};
    for (const auto& each : cases)
    {
        scripting::ScriptObject* wrapper = getTemporary(64, 32, each.bits, 0, 0, 1);
        auto* texture = dynamic_cast<RenderTexture*>(GetWrapperCachedPtr(wrapper));
        ASSERT_NE(texture, nullptr) << each.bits;
        EXPECT_EQ(texture->GetDepthFormat(), each.depthFormat) << each.bits;
        ResolvedBinding<texb::RenderTextureStaticSetBool>("QuarnEngine.RenderTexture::Internal_SetSRGBReadWrite")(wrapper, true);
        // Sixteen bits must give format 1 whichever format the texture started with, so the setter
        // follows the same mapping as GetTemporary.
        ResolvedBinding<texb::TextureSetInt>("QuarnEngine.RenderTexture::set_depth")(wrapper, 16);
        EXPECT_EQ(texture->GetDepthFormat(), 1);
        // Temporaries are handed back through the binding and are not put in m_Objects, unlike the
        // script-made texture below.
        ResolvedBinding<texb::RenderTextureStatic>("QuarnEngine.RenderTexture::ReleaseTemporary")(wrapper);
    }

    scripting::Ref<scripting::ScriptObject> made = NewWrapperForClassID(ClassIDs::RenderTexture);
    ResolvedBinding<texb::RenderTextureStatic>("QuarnEngine.RenderTexture::Internal_CreateRenderTexture")(made.Get());
    auto* texture = dynamic_cast<RenderTexture*>(GetWrapperCachedPtr(made.Get()));
    ASSERT_NE(texture, nullptr);
    m_Objects.push_back(texture);
    EXPECT_TRUE(texture->IsScriptMade());
    // No size was set, so 256 is the width a script-made render texture starts with.
    EXPECT_EQ(ResolvedBinding<texb::TextureGetInt>("QuarnEngine.RenderTexture::Internal_GetWidth")(made.Get()), 256);
}
} // namespace
