// Render textures on the null device: creation and its checks, surfaces and memory, the target
// switch, releasing, the refused setters, load-time sanitising and the stored form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"
#include "RenderTextureTestSupport.h"

namespace
{
// Reads four bytes in the host's byte order. The memcpy avoids an unaligned read, but nothing
// checks the range: at + 4 must not exceed the size of bytes, so callers check the size first.
int RenderTextureStreamInt(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}
} // namespace

// Each row changes the capabilities or the device, then the texture, and calls Create once. A
// refused texture must log exactly one message and leave no surface behind; a created one must log
// nothing and have the expected size. The fixture is set up afresh after each row.
TEST_F(RenderTextureTest, CreateChecksSizesFormatsAndKinds)
{
    struct Case
    {
        const char* name;
        // Runs before the texture is made; a null function leaves the capabilities and the device
        // as SetUp made them.
        std::function<void(GraphicsCaps&, RenderTargetDevice&)> device;
        // Runs after the size is set and before Create; null keeps the texture's own settings.
        std::function<void(RenderTexture&)> texture;
        int width, height;
        const char* error; // null: created
        // The size after Create, which can be smaller than the one asked for; not read for rows
        // that expect an error.
        int createdWidth, createdHeight;
    };
    // Only power-of-two sizes are halved to fit: with a limit of 1024, 4096 x 2048 is halved twice
    // to 1024 x 512, while 300 x 300 above a limit of 256 is refused. A limit of 2 and a device
    // that refuses every size end in the same message. In SetDimension, 4 makes a cube and 3 a
    // volume.
    const Case cases[] = {
        {"npot unsupported", [](GraphicsCaps& c, RenderTargetDevice&) { c.npotRenderTextureSupport = 0; }, nullptr, 300, 200,
         "RenderTexture.Create failed: non-power-of-two sizes not supported.", 0, 0},
        {"halved to the limit", [](GraphicsCaps& c, RenderTargetDevice&) { c.maxRenderTextureSize = 1024; }, nullptr, 4096, 2048, nullptr,
         1024, 512},
        {"npot above the limit", [](GraphicsCaps& c, RenderTargetDevice&) { c.maxRenderTextureSize = 256; }, nullptr, 300, 300,
         "RenderTexture.Create failed: requested size is too large.", 0, 0},
        {"limit below 4", [](GraphicsCaps& c, RenderTargetDevice&) { c.maxRenderTextureSize = 2; }, nullptr, 64, 64,
         "RenderTexture.Create failed: maxRenderTextureSize is too small", 0, 0},
        {"device refuses every size", [](GraphicsCaps&, RenderTargetDevice& d) { d.refuseEverySize = true; }, nullptr, 64, 64,
         "RenderTexture.Create failed: maxRenderTextureSize is too small", 0, 0},
        {"empty", nullptr, nullptr, 0, 16, "RenderTexture.Create failed: width & height must be larger than 0", 0, 0},
        {"cube not square", nullptr, [](RenderTexture& t) { t.SetDimension(4); }, 256, 128,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", 0, 0},
        {"cube of depth", nullptr,
         [](RenderTexture& t) {
             t.SetDimension(4);
             t.SetColorFormat(kRTFormatDepth);
         },
         64, 64, "RenderTexture.Create failed: cubemap not supported.", 0, 0},
        {"cube without support", [](GraphicsCaps& c, RenderTargetDevice&) { c.hasRenderToCubemap = false; },
         [](RenderTexture& t) { t.SetDimension(4); }, 64, 64, "RenderTexture.Create failed: cubemap not supported.", 0, 0},
        {"volume without support", [](GraphicsCaps& c, RenderTargetDevice&) { c.hasRenderTo3DTexture = false; },
         [](RenderTexture& t) { t.SetDimension(3); }, 16, 16, "RenderTexture.Create failed: volume texture not supported.", 0, 0},
        {"format unsupported", [](GraphicsCaps& c, RenderTargetDevice&) { c.supportsRenderTextureFormat[kRTFormatARGBHalf] = false; },
         [](RenderTexture& t) { t.SetColorFormat(kRTFormatARGBHalf); }, 64, 64, "RenderTexture.Create failed: format unsupported.", 0, 0},
        {"cube", nullptr, [](RenderTexture& t) { t.SetDimension(4); }, 64, 64, nullptr, 64, 64},
        {"volume", nullptr, [](RenderTexture& t) { t.SetDimension(3); }, 16, 16, nullptr, 16, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.device)
            c.device(GetGraphicsCaps(), *targets);
        RenderTexture* texture = MakeRenderTexture(c.width, c.height);
        if (c.texture)
            c.texture(*texture);
        // Capturing starts after the setters have run, so the counts below hold only what Create
        // logs.
        LogCapture log;
        const bool created = texture->Create();
        EXPECT_EQ(created, c.error == nullptr);
        EXPECT_EQ(texture->IsCreated(), created);
        if (c.error != nullptr)
        {
            EXPECT_EQ(log.Count(c.error), 1u);
            EXPECT_EQ(log.messages.size(), 1u);
            // The two surfaces are the back buffer's colour and depth, made in the device's
            // constructor. A higher count would mean that a failed Create kept a surface it had
            // already made.
            EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u) << "only the back buffer's surfaces";
        }
        else
        {
            EXPECT_TRUE(log.messages.empty());
            EXPECT_EQ(texture->GetWidth(), c.createdWidth);
            EXPECT_EQ(texture->GetHeight(), c.createdHeight);
            ASSERT_NE(texture->GetColorSurface(), nullptr);
            EXPECT_EQ(texture->GetColorSurface()->width, c.createdWidth);
        }
        // The textures must go before SetUp below replaces the device, because their surfaces
        // belong to the old one.
        DestroyAllLiveObjects();
        EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u) << "destruction frees the surfaces";
        // Restores the capabilities this row changed and makes a new device, which also drops
        // refuseEverySize; without it a lowered limit would carry over into the next row.
        SetUp();
    }
}

TEST_F(RenderTextureTest, MemorySizeIsCountedWhileTheSurfacesExist)
{
    RenderTexture* flat = MakeRenderTexture(256, 256);
    // The estimate needs no surfaces. Colour takes 256 * 256 * 4 = 262144 bytes and the default
    // depth buffer the same again, which makes 524288.
    EXPECT_EQ(flat->GetExtraMemoryUsage(), 524288u);
    RenderTexture* cube = MakeRenderTexture(256, 256);
    cube->SetDimension(4);
    // Six colour faces but a single depth buffer: 6 * 262144 + 262144 = 1835008.
    EXPECT_EQ(cube->GetExtraMemoryUsage(), 1835008u);
    RenderTexture* mipped = MakeRenderTexture(256, 256);
    mipped->SetMipMap(true);
    mipped->SetDepthFormat(kDepthFormatNone);
    // Without a depth buffer only colour counts. The smaller mips add about a third of the base
    // level: 262144 + 87381 = 349525.
    EXPECT_EQ(mipped->GetExtraMemoryUsage(), 262144u + 262144u / 3);

    ASSERT_TRUE(flat->Create());
    ASSERT_TRUE(cube->Create());
    // The mipped texture is not created, so it has an estimate but adds nothing to the device's
    // total.
    EXPECT_EQ(targets->GetFrameStats().GetRenderTextureBytes(), 524288 + 1835008);
    EXPECT_EQ(flat->GetMemorySize(), 524288);
    // Two for the back buffer, then a colour and a depth surface for each of the two created
    // textures.
    EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u + 4u);
    flat->Release();
    EXPECT_FALSE(flat->IsCreated());
    EXPECT_EQ(flat->GetMemorySize(), 0);
    EXPECT_EQ(targets->GetFrameStats().GetRenderTextureBytes(), 1835008);
    EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u + 2u);
    // Releasing one texture must not disturb the id lookup of another that is still created.
    EXPECT_EQ(Texture::FindTextureById(cube->GetTextureID()), cube);
    // Two created textures with two surfaces each give four hints; releasing adds none.
    EXPECT_EQ(targets->surfaceHints, 4) << "script-made textures hint both surfaces";
}

TEST_F(RenderTextureTest, SurfacesTakeTheTextureIdsSamplesAndFlagsOfTheirKind)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisample = true;
    caps.hasDepthTextures = true;
    caps.hasSampleableDepthBuffer = true;
    // Bit n of a mask stands for n samples, so colour allows 1, 2 and 4. Asking for 8 therefore
    // ends at 4.
    for (uint32_t& mask : caps.renderTextureSampleMasks[0])
        mask = (1u << 1) | (1u << 2) | (1u << 4);
    // Depth would allow 8 as well, yet the depth surface below must get 4, the count of the colour
    // surface it is used with.
    for (uint32_t& mask : caps.depthBufferSampleMasks)
        mask = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8);

    // Eight samples asked, four allowed: a multisampled colour surface and a resolved one under the
    // texture's id; no sampleable depth for multisampled textures.
    RenderTexture* multisampled = MakeRenderTexture(64, 64);
    multisampled->SetAntiAliasing(8);
    ASSERT_TRUE(multisampled->Create());
    // The tests below rely on the order of creation: multisampled colour first, then the resolved
    // colour, then depth.
    ASSERT_EQ(targets->creations.size(), 3u);
    EXPECT_EQ(targets->creations[0].samples, 4);
    EXPECT_FALSE(targets->creations[0].texture.IsValid());
    EXPECT_EQ(targets->creations[1].samples, 1);
    // Only the resolved surface carries the texture's id, since that is the one shaders sample;
    // the two multisampled surfaces are made with an invalid id.
    EXPECT_EQ(targets->creations[1].texture, multisampled->GetTextureID());
    EXPECT_EQ(targets->creations[1].flags & 0x200u, 0x200u);
    EXPECT_FALSE(targets->creations[2].color);
    EXPECT_EQ(targets->creations[2].samples, 4);
    EXPECT_FALSE(targets->creations[2].texture.IsValid());
    EXPECT_FALSE(multisampled->IsDepthTexture());

    // A plain texture samples its depth buffer under the second id.
    targets->creations.clear();
    RenderTexture* plain = MakeRenderTexture(64, 64);
    ASSERT_TRUE(plain->Create());
    // One sample needs no resolved surface, so only colour and depth are created.
    ASSERT_EQ(targets->creations.size(), 2u);
    EXPECT_EQ(targets->creations[0].texture, plain->GetTextureID());
    EXPECT_EQ(targets->creations[1].texture, plain->GetDepthTextureId());
    EXPECT_TRUE(plain->IsDepthTexture());
    // Both ids lead back to the same object, so a lookup by the depth id finds the render texture
    // that owns it.
    EXPECT_EQ(Texture::FindTextureById(plain->GetDepthTextureId()), plain);

    // A depth texture without a depth buffer gets a 16-bit one, a colour surface without storage, and
    // its own id on the depth surface.
    targets->creations.clear();
    RenderTexture* depth = MakeRenderTexture(64, 64);
    depth->SetColorFormat(kRTFormatDepth);
    depth->SetDepthFormat(kDepthFormatNone);
    LogCapture log;
    ASSERT_TRUE(depth->Create());
    EXPECT_EQ(log.Count("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit "
                        "depth buffer."),
              1u);
    // The replacement is written back to the texture's own setting, not just used for the surface.
    EXPECT_EQ(depth->GetDepthFormat(), kDepthFormat16);
    ASSERT_EQ(targets->creations.size(), 2u);
    EXPECT_EQ(targets->creations[0].flags & 0x40u, 0x40u);
    EXPECT_FALSE(targets->creations[0].texture.IsValid());
    EXPECT_EQ(targets->creations[1].texture, depth->GetTextureID());
    EXPECT_EQ(targets->creations[1].format, kDepthFormat16);
    // Only the 16-bit depth counts: 64 * 64 * 2 = 8192 bytes.
    EXPECT_EQ(depth->GetExtraMemoryUsage(), 64u * 64u * 2u) << "a native depth texture's colour part costs nothing";
}

TEST_F(RenderTextureTest, DefaultFormatsResolveAtCreationOrAtTheSetter)
{
    // The two answers differ from each other and from the device's initial ones, so a mix-up
    // between the normal and the HDR default would show.
    targets->preferredFormat = kRTFormatBGRA32;
    targets->preferredHDRFormat = kRTFormatARGBFloat;
    RenderTexture* byDefault = MakeRenderTexture(32, 32);
    byDefault->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(byDefault->GetColorFormat(), kRTFormatBGRA32) << "the setter stores the preferred format";

    // A stored HDR default stays stored and becomes the device's format at each creation.
    RenderTexture* hdr = MakeRenderTexture(32, 32);
    hdr->SetColorFormat(kRTFormatDefaultHDR);
    ASSERT_TRUE(hdr->Create());
    EXPECT_EQ(hdr->GetColorFormat(), kRTFormatDefaultHDR);
    // The first record is this texture's colour surface, because byDefault is never created.
    EXPECT_EQ(targets->creations[0].format, kRTFormatARGBFloat);
}

// Each row calls one setter that must be refused with exactly one message. The texture is written
// out before and after the call, and equal bytes show that no stored field changed.
TEST_F(RenderTextureTest, SettersChangeNothingOnACreatedTextureAndRejectBadValues)
{
    struct Case
    {
        const char* message;
        std::function<void(RenderTexture&)> set;
        // True for setters that are refused only once the surfaces exist; the other rows pass
        // values that are invalid at any time.
        bool needsCreated;
        bool withObject;
    };
    // The values for created textures must differ from what the texture already has, because
    // setting the same value is accepted quietly, as the block after the loop shows. For example,
    // the dimension goes from 2 to 4 and mipmaps from off to on.
    const Case cases[] = {
        {"Can't resize already created RenderTexture", [](RenderTexture& t) { t.SetWidth(32); }, true, true},
        {"Can't resize already created RenderTexture", [](RenderTexture& t) { t.SetHeight(32); }, true, true},
        {"Can't change depth format of already created RenderTexture", [](RenderTexture& t) { t.SetDepthFormat(0); }, true, true},
        {"Can't change color format of already created RenderTexture", [](RenderTexture& t) { t.SetColorFormat(4); }, true, true},
        {"Setting dimension of already created render texture is not supported!", [](RenderTexture& t) { t.SetDimension(4); }, true,
         true},
        {"Setting anti-aliasing of already created render texture is not supported!", [](RenderTexture& t) { t.SetAntiAliasing(2); },
         true, true},
        {"Setting mipmap mode of already render texture is not supported!", [](RenderTexture& t) { t.SetMipMap(true); }, true, true},
        {"Can't change mipmap generation of already created RenderTexture", [](RenderTexture& t) { t.SetGenerateMips(false); }, true,
         true},
        {"Can't change sRGB mode of already created RenderTexture", [](RenderTexture& t) { t.SetSRGBReadWrite(true); }, true, true},
        {"Invalid antiAliasing value (must be 1, 2, 4 or 8)", [](RenderTexture& t) { t.SetAntiAliasing(3); }, false, true},
        {"Invalid DepthBufferFormat!", [](RenderTexture& t) { t.SetDepthFormat(3); }, false, false},
        {"Invalid RenderTextureFormat!", [](RenderTexture& t) { t.SetColorFormat(22); }, false, false},
        {"Invalid RenderTextureFormat!", [](RenderTexture& t) { t.SetColorFormat(-1); }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        RenderTexture* texture = MakeRenderTexture(64, 64);
        if (c.needsCreated)
        {
            ASSERT_TRUE(texture->Create());
        }
        std::vector<uint8_t> before;
        ASSERT_TRUE(WriteObjectToVector(*texture, before));
        // Capturing starts after Create and the first write, so the single message expected can
        // only come from the setter or the second write's preparation below.
        LogCapture log;
        c.set(*texture);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.messages[0], c.message);
        std::vector<uint8_t> after;
        ASSERT_TRUE(WriteObjectToVector(*texture, after));
        EXPECT_EQ(before, after) << "nothing changed";
        // The dimension gets a check of its own besides the stored bytes; 2 is the value a new
        // texture starts with.
        EXPECT_EQ(texture->GetDimension(), 2);
    }

    // Unchanged values are no change, even on a created texture.
    RenderTexture* created = MakeRenderTexture(64, 64);
    ASSERT_TRUE(created->Create());
    LogCapture quiet;
    // These are the values a new texture starts with: dimension 2, one sample, no mipmaps, and mip
    // generation on.
    created->SetDimension(2);
    created->SetAntiAliasing(1);
    created->SetMipMap(false);
    created->SetGenerateMips(true);
    EXPECT_TRUE(quiet.messages.empty());

    // Manual mip generation cannot go with a depth buffer: warned, and mips stay generated.
    RenderTexture* mipped = MakeRenderTexture(64, 64);
    // Both halves of the refused combination are needed: mipmaps are switched on here, and the
    // depth buffer is the one a new texture has by default.
    mipped->SetMipMap(true);
    LogCapture warning;
    mipped->SetGenerateMips(false);
    EXPECT_EQ(warning.Count("Mipmapped RenderTextures with manual mip generation can't have depth buffer"), 1u);
    EXPECT_TRUE(mipped->GetGenerateMips());

    // Mips need the device's support; sRGB needs linear rendering.
    GetGraphicsCaps().hasRenderTextureMips = false;
    RenderTexture* noMips = MakeRenderTexture(64, 64);
    // The capability is checked in the setter, so the flag is already off before the texture is
    // created.
    noMips->SetMipMap(true);
    EXPECT_FALSE(noMips->GetMipMap());
    // The request is dropped in the setter as well: the getter stays false rather than keeping the
    // wish for later.
    noMips->SetSRGBReadWrite(true);
    EXPECT_FALSE(noMips->GetSRGBReadWrite()) << "gamma colour space";
}

TEST_F(RenderTextureTest, SetActiveBindsTheTextureAndTheBackBufferWithTheirViewports)
{
    RenderTexture* texture = MakeRenderTexture(128, 64);
    texture->SetMipMap(true);
    texture->SetColorFormat(kRTFormatARGB32);
    // Level 1 of a 128 x 64 texture is 64 x 32, which is the viewport expected below. The texture
    // is not created beforehand, so SetActive has to do it.
    ASSERT_TRUE(RenderTexture::SetActive(texture, 1, -1, 0));
    EXPECT_TRUE(texture->IsCreated()) << "made on first use";
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    const RenderTargetSetup& setup = targets->GetRenderTargets();
    EXPECT_EQ(setup.color[0], texture->GetColorSurface());
    EXPECT_EQ(setup.depth, texture->GetDepthSurface());
    EXPECT_EQ(setup.mipLevel, 1);
    EXPECT_EQ(targets->GetViewport(), (RectInt{0, 0, 64, 32}));
    // A texture target flips the projection vertically; the back buffer does not, and neither does
    // a device that says it needs no flip.
    EXPECT_TRUE(targets->GetProjectionFlipY());

    // Mip levels beyond the chain are clamped; a texture without mips uses level 0.
    ASSERT_TRUE(RenderTexture::SetActive(texture, 40, -1, 0));
    // A width of 128 halves down to 1 in seven steps, so the levels run from 0 to 7 and 40 is
    // clamped to 7.
    EXPECT_EQ(targets->GetRenderTargets().mipLevel, 7);

    // Back to the back buffer: without the camera area the viewport is the screen's current size.
    InitScreenManager();
    // The size differs from the device's 320 x 200 back buffer, so the viewport below shows that
    // the screen's size was used and not the surface's.
    SetCurrentScreenSize(300, 180);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(targets->GetRenderTargets().color[0], targets->backColor);
    EXPECT_EQ(targets->GetViewport(), (RectInt{0, 0, 300, 180}));
    EXPECT_FALSE(targets->GetProjectionFlipY());

    // The viewport stays with flag 0; contents not needed reach the device as load actions and flags.
    targets->SetViewport(RectInt{1, 2, 3, 4});
    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, kRTFlagKeepViewport | kRTFlagColorDontCare | kRTFlagDepthDontCare |
                                                            kRTFlagPassedToDevice));
    // The rectangle matches no target's size, so finding it unchanged shows that the switch did
    // not touch the viewport.
    EXPECT_EQ(targets->GetViewport(), (RectInt{1, 2, 3, 4}));
    // The whole value is compared, so the device must receive exactly these bits (11 in total) and
    // no others.
    EXPECT_EQ(targets->GetRenderTargets().flags, 1 | 2 | 8);
    EXPECT_EQ(targets->GetRenderTargets().colorLoadAction[0], kSurfaceLoadDontCare);
    EXPECT_EQ(targets->GetRenderTargets().depthLoadAction, kSurfaceLoadDontCare);

    // A device that renders textures the same way up needs no flip.
    targets->SetRenderTexturesNeedNoFlip(true);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_FALSE(targets->GetProjectionFlipY());
}

// Two kinds of failure are told apart: a volume is refused and the current target stays, while a
// texture whose creation fails makes SetActive bind the back buffer and still return true.
TEST_F(RenderTextureTest, VolumesAndFailedTexturesDoNotBecomeTheTarget)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Taken by value, so that the comparison after the refused switch is against the old state and
    // not against the device's live one.
    const RenderTargetSetup before = targets->GetRenderTargets();

    RenderTexture* volume = MakeRenderTexture(16, 16);
    volume->SetDimension(3);
    EXPECT_FALSE(RenderTexture::SetActive(volume));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    EXPECT_TRUE(targets->GetRenderTargets() == before);

    // A texture that cannot be made leaves the back buffer bound.
    RenderTexture* broken = MakeRenderTexture(64, 64);
    // The setter accepts 0; the size is refused only when SetActive tries to create the texture.
    broken->SetWidth(0);
    LogCapture log;
    EXPECT_TRUE(RenderTexture::SetActive(broken));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(targets->GetRenderTargets().color[0], targets->backColor);
    EXPECT_EQ(log.Count("RenderTexture.Create failed: width & height must be larger than 0"), 1u);

    // Without render textures every switch binds the back buffer.
    GetGraphicsCaps().hasRenderTextures = false;
    RenderTexture* other = MakeRenderTexture(64, 64);
    EXPECT_FALSE(other->Create());
    // True although Create failed just before: the result tells that a target was bound, here the
    // back buffer, and not that the texture is in use.
    EXPECT_TRUE(RenderTexture::SetActive(other));
    EXPECT_FALSE(other->IsCreated());
    EXPECT_EQ(targets->GetRenderTargets().color[0], targets->backColor);
}

TEST_F(RenderTextureTest, LeavingAMultisampledTextureResolvesIt)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisample = true;
    // Both the colour and the depth masks are set to allow 1 and 4, so the four samples asked for
    // below are kept and a resolve is needed.
    for (uint32_t& mask : caps.renderTextureSampleMasks[0])
        mask = (1u << 1) | (1u << 4);
    for (uint32_t& mask : caps.depthBufferSampleMasks)
        mask = (1u << 1) | (1u << 4);
    RenderTexture* multisampled = MakeRenderTexture(64, 64);
    multisampled->SetAntiAliasing(4);
    ASSERT_TRUE(RenderTexture::SetActive(multisampled));
    // Binding alone resolves nothing. The samples are combined when another target takes over,
    // which is when the drawing into this texture is done.
    EXPECT_EQ(targets->resolves, 0);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(targets->resolves, 1);
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureReportsAndFallsBackToTheBackBuffer)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    LogCapture log;
    // Release is called while the device still has these surfaces bound. The back buffer has to
    // take their place, or the device would keep pointers to freed surfaces.
    texture->Release();
    EXPECT_EQ(log.Count("Releasing render texture that is set to be RenderTexture.active!"), 1u);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture->IsCreated());
    // The device binds the back buffer, not the freed surfaces.
    EXPECT_EQ(targets->GetRenderTargets().color[0], targets->backColor);
    EXPECT_EQ(targets->GetRenderTargets().depth, targets->backDepth);
    // Only the back buffer's pair is left, so both of the texture's surfaces were freed in spite
    // of the message.
    EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u);
}

TEST_F(RenderTextureTest, AContextLossReleasesEveryTextureAndUseMakesThemAgain)
{
    // The class start-up installed the device's render-texture step.
    ASSERT_NE(GetGraphicsResourceReloaders().recreateAllRenderTextures, nullptr);
    // The three textures cover the states a reload can meet: created but not bound, created and
    // active, and never created.
    RenderTexture* first = MakeRenderTexture(64, 64);
    RenderTexture* second = MakeRenderTexture(32, 32);
    RenderTexture* neverCreated = MakeRenderTexture(16, 16);
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(RenderTexture::SetActive(second));
    LogCapture log;
    // The reload only releases the surfaces; nothing is made again until a texture is next used,
    // as the switch to first shows at the end.
    targets->ReloadGraphicsResources(kReloadRenderTextures);
    EXPECT_TRUE(log.messages.empty()) << "the back buffer is bound before the active texture goes";
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    EXPECT_FALSE(neverCreated->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // Both created textures lost their colour and depth surfaces, which leaves the back buffer's
    // two.
    EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u);
    ASSERT_TRUE(RenderTexture::SetActive(first));
    EXPECT_TRUE(first->IsCreated());
}

TEST_F(RenderTextureTest, GrabPixelsClipsTheRectangleToTheTexture)
{
    struct Case
    {
        RectInt request;
        // False where nothing of the request lies on the texture; the device must then see no copy
        // at all, and expected is not read.
        bool copied;
        RectInt expected;
    };
    // The request {-10, -5, 40, 40} ends at x = 30 and y = 35. Cut to the 64 x 32 texture it
    // starts at 0, 0 and measures 30 x 32. The last request ends at x = -30, left of the texture,
    // so nothing remains to copy.
    const Case cases[] = {
        {{0, 0, 16, 8}, true, {0, 0, 16, 8}},
        {{-10, -5, 40, 40}, true, {0, 0, 30, 32}},
        {{4, 4, 100, 100}, true, {4, 4, 64, 32}},
        {{-50, 0, 20, 20}, false, {}},
    };
    // Not created here: the first grab has to create the texture, which the check after the loop
    // confirms.
    RenderTexture* texture = MakeRenderTexture(64, 32);
    for (const Case& c : cases)
    {
        targets->copies.clear();
        texture->GrabPixels(c.request.x, c.request.y, c.request.width, c.request.height);
        ASSERT_EQ(targets->copies.size(), c.copied ? 1u : 0u) << c.request.x;
        if (c.copied)
        {
            EXPECT_EQ(targets->copies[0], c.expected) << c.request.x;
        }
    }
    EXPECT_TRUE(texture->IsCreated());
    // Three of the four requests reach the device; the one that lies outside is not counted as a
    // copy.
    EXPECT_EQ(targets->GetFrameStats().GetDrawCounters().grabCopies, 3);
}

TEST_F(RenderTextureTest, DiscardingMarksTheSurfacesOfTheTextureOrTheBackBuffer)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    // Discarding must not create the texture as a side effect, unlike binding it or grabbing
    // pixels into it.
    texture->DiscardContents();
    EXPECT_FALSE(texture->IsCreated()) << "nothing to discard before creation";
    ASSERT_TRUE(texture->Create());
    // The first flag stands for colour and the second for depth. Each call here sets just one, so
    // the other surface must still say keep.
    texture->DiscardContents(true, false);
    EXPECT_EQ(texture->GetColorSurface()->loadAction, kSurfaceLoadDontCare);
    EXPECT_EQ(texture->GetDepthSurface()->loadAction, kSurfaceLoadKeep);
    // A null surface stands for the back buffer, so the marks land on the device's own display
    // surfaces.
    DiscardRenderTargetContents(nullptr, false, true);
    EXPECT_EQ(targets->backColor->loadAction, kSurfaceLoadKeep);
    EXPECT_EQ(targets->backDepth->loadAction, kSurfaceLoadDontCare);
    // Binding hands the pending actions to the device and clears them on the surface.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(targets->GetRenderTargets().colorLoadAction[0], kSurfaceLoadDontCare);
    // The discard holds for one binding only: the surface is back to keep, so a later switch to
    // this texture would not throw away what was drawn meanwhile.
    EXPECT_EQ(texture->GetColorSurface()->loadAction, kSurfaceLoadKeep);
}

TEST_F(RenderTextureTest, TexelSizeFollowsTheSizeAndTheFlip)
{
    RenderTexture* texture = MakeRenderTexture(64, 32);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 32.0f);
    // The flip only changes the sign, from 0.03125 to -0.03125 for a height of 32, and passing
    // false brings the positive value back.
    texture->CorrectVerticalTexelSize(true);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), -1.0f / 32.0f);
    texture->CorrectVerticalTexelSize(false);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 32.0f);
    targets->SetRenderTexturesNeedNoFlip(true);
    // Asked for again, but the device renders textures the same way up, so the sign stays
    // positive.
    texture->CorrectVerticalTexelSize(true);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 32.0f);
}

TEST_F(RenderTextureTest, LoadingSanitisesTheStoredForm)
{
    // Unnamed: the name is one length word, then the fields in their stored order.
    constexpr size_t kWidthAt = 4, kHeightAt = 8, kSamplesAt = 12, kDepthAt = 16, kColorAt = 20, kWrapAt = 40;
    // The source gets distinct, non-default values, so that reading them back at the offsets above
    // proves the field order. It is never created, since the setters would then be refused.
    RenderTexture* source = MakeRenderTexture(256, 128);
    source->SetDepthFormat(kDepthFormat16);
    source->SetColorFormat(kRTFormatRGB565);
    source->SetAntiAliasing(2);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    // The wrap mode at 40 is the last field: 40 + 4 = 44. The size check also keeps the reads
    // below inside the buffer.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(RenderTextureStreamInt(bytes, kWidthAt), 256);
    EXPECT_EQ(RenderTextureStreamInt(bytes, kHeightAt), 128);
    EXPECT_EQ(RenderTextureStreamInt(bytes, kSamplesAt), 2);
    EXPECT_EQ(RenderTextureStreamInt(bytes, kDepthAt), kDepthFormat16) << "depth before colour";
    EXPECT_EQ(RenderTextureStreamInt(bytes, kColorAt), kRTFormatRGB565);
    EXPECT_EQ(RenderTextureStreamInt(bytes, kWrapAt), 1) << "render textures clamp";

    struct Case
    {
        const char* name;
        // Offset of the one field that this row overwrites in a copy of the stored bytes.
        size_t at;
        int32_t value;
        std::function<void(const RenderTexture&)> check;
    };
    // Loading limits values instead of refusing them: a width of -3 becomes 1 and 12 samples
    // become 8. Three samples are kept, although SetAntiAliasing refuses 3. A width of 300 is no
    // power of two, so the repeat mode patched in below is turned into clamp, which is 1.
    const Case cases[] = {
        {"no width", kWidthAt, -3, [](const RenderTexture& t) { EXPECT_EQ(t.GetWidth(), 1); }},
        {"many samples", kSamplesAt, 12, [](const RenderTexture& t) { EXPECT_EQ(t.GetAntiAliasing(), 8); }},
        {"three samples stay", kSamplesAt, 3, [](const RenderTexture& t) { EXPECT_EQ(t.GetAntiAliasing(), 3); }},
        {"npot repeats no more", kWidthAt, 300, [](const RenderTexture& t) { EXPECT_EQ(t.GetSettings().m_WrapMode, 1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> patched = bytes;
        // The source already clamps, which would hide the last row's correction, so the wrap mode
        // is first set to 0 for repeat.
        std::memcpy(patched.data() + kWrapAt, "\0\0\0\0", 4);
        std::memcpy(patched.data() + c.at, &c.value, sizeof(c.value));
        // The 16 x 16 size differs from the stored one, so a width read back later comes from the
        // bytes and not from this texture.
        RenderTexture* copy = MakeRenderTexture(16, 16);
        ASSERT_TRUE(ReadObjectFromVector(*copy, patched));
        // The checks run after reading and this step together, the order in which a stored texture
        // is loaded.
        copy->PostLoad(kPostLoadFromFile);
        c.check(*copy);
    }

    // A loaded three-sample texture renders with one sample where the device lacks three.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisample = true;
    // One and two samples are allowed. The three that were loaded fall back to one, not to two.
    for (uint32_t& mask : caps.renderTextureSampleMasks[0])
        mask = (1u << 1) | (1u << 2);
    for (uint32_t& mask : caps.depthBufferSampleMasks)
        mask = (1u << 1) | (1u << 2);
    std::vector<uint8_t> threeSamples = bytes;
    const int32_t three = 3;
    std::memcpy(threeSamples.data() + kSamplesAt, &three, sizeof(three));
    RenderTexture* loaded = MakeRenderTexture(16, 16);
    ASSERT_TRUE(ReadObjectFromVector(*loaded, threeSamples));
    loaded->PostLoad(kPostLoadFromFile);
    targets->creations.clear();
    ASSERT_TRUE(loaded->Create());
    EXPECT_EQ(targets->creations[0].samples, 1);

    // A cube takes its width as height; a damaged format is refused at creation.
    RenderTexture* cube = MakeRenderTexture(64, 32);
    // The dimension is set first, so that PostLoad sees a cube and turns 64 x 32 into 64 x 64.
    cube->SetDimension(4);
    cube->PostLoad(kPostLoadCreated);
    EXPECT_EQ(cube->GetHeight(), 64);
    std::vector<uint8_t> damaged = bytes;
    const int32_t badFormat = 99;
    std::memcpy(damaged.data() + kColorAt, &badFormat, sizeof(badFormat));
    RenderTexture* bad = MakeRenderTexture(16, 16);
    // Reading accepts the unknown format 99; it is Create that refuses it, with the same message
    // as for a format the device lacks.
    ASSERT_TRUE(ReadObjectFromVector(*bad, damaged));
    LogCapture log;
    EXPECT_FALSE(bad->Create());
    EXPECT_EQ(log.Count("RenderTexture.Create failed: format unsupported."), 1u);
    // What remains is 16-bit depth with two samples: 256 * 128 * 2 * 2 = 131072 bytes.
    EXPECT_EQ(bad->GetExtraMemoryUsage(), 256u * 128u * 2u * 2u) << "no colour bytes for an unknown format";
}

TEST_F(RenderTextureTest, LoadedTexturesAreListedUntilDestroyed)
{
    RenderTexture* first = MakeRenderTexture(8, 8);
    RenderTexture* second = MakeRenderTexture(8, 8);
    // New textures go to the front of the list, so the one made last comes first.
    EXPECT_EQ(RenderTexture::GetFirstLoaded(), second);
    EXPECT_EQ(second->GetNextLoaded(), first);
    first->PostLoad(kPostLoadCreated);
    EXPECT_EQ(RenderTexture::GetFirstLoaded(), first) << "loading again moves it to the front";
    EXPECT_EQ(first->GetNextLoaded(), second);
    // The end of the list shows that first was moved and not linked a second time, which would
    // have made the list circular.
    EXPECT_EQ(second->GetNextLoaded(), nullptr);
    // Destroys the head of the list, so the list's start has to move on to second as well.
    DestroyObjectNow(first);
    EXPECT_EQ(RenderTexture::GetFirstLoaded(), second);
    EXPECT_EQ(second->GetNextLoaded(), nullptr);
}
