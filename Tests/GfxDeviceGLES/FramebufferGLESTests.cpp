/*
 * Runs the GLES device against a recording fake of GL and checks how render target setups become
 * framebuffers, bindings, clears, blits and read-backs. A test starts the device, makes surfaces
 * through the fixture, clears the call record, acts, then compares the recorded call text.
 * Selecting a setup and binding it are separate steps in the device: ChangeRenderTargets records
 * the setup, and a later clear or explicit bind sends it to GL, so many tests issue a Clear just
 * to force the bind. The fixture keeps the surfaces it makes in a list and destroys them before
 * the device goes, and the capabilities are changed after Start to pick a path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Builds the exact text the fake records for a call, joining the arguments with a comma and a
// space: a name with {"0x8D40", "0"} gives "name(0x8D40, 0)". The match is on text, so enums must
// be spelled as the fake prints them, padded to four hex digits as in 0x0DE1.
std::string FramebufferCall(const char* name, std::initializer_list<std::string> arguments)
{
    std::string text = std::string(name) + "(";
    bool first = true;
    for (const std::string& argument : arguments)
    {
        text += (first ? "" : ", ") + argument;
        first = false;
    }
    return text + ")";
}
// The wide signed parameter holds any GLuint without loss, so object names and plain integers can
// share this helper.
std::string FramebufferNum(long long value) { return std::to_string(value); }

// A GLES device on the fake GL at ES 3.0, with helpers to make render targets.
class FramebufferGLESTest : public FakeGLDeviceTest
{
protected:
    // The surfaces need a live device to be destroyed, so they go before the base class tears it
    // down. A test that never started a device has a null one, and the loop then does nothing.
    void TearDown() override
    {
        // The loop variable is a copy on purpose: DestroyTargetSurface clears the handle it is
        // given, and here that changes the copy and not the list being walked.
        for (RenderSurfaceBase* surface : surfaces)
            if (device != nullptr)
                device->DestroyTargetSurface(surface);
        surfaces.clear();
        FakeGLDeviceTest::TearDown();
    }
    // Valid only after Start, since it dereferences the device.
    GlesFramebufferState& State() { return *device->GetGlesFramebufferState(); }
    // A texture-backed colour target (samples 1) or, with samples above 1 and no texture, a
    // multisampled renderbuffer.
    GlesRenderSurface* Color(int width, int height, int samples = 1, bool textured = true, uint32_t flags = 0, int dimension = 2)
    {
        // An empty TextureID asks for a surface without a texture, which is how the tests get
        // renderbuffers and dummy surfaces.
        const TextureID texture = textured ? device->AllocateTextureId() : TextureID();
        // Dimension 2 is a plain 2D target and 4 a cube. The argument after it selects the colour
        // format: 0 here, while the grab test passes 2 to get GL_RGBA16F and so calls the device
        // directly.
        auto* surface = static_cast<GlesRenderSurface*>(device->CreateColorTarget(texture, width, height, samples, 1, dimension, 0, flags));
        surfaces.push_back(surface);
        return surface;
    }
    // Depth format 2 is packed depth-stencil and 1 is depth without stencil; several tests depend
    // on that difference. The surface has no texture, so expectations use its renderbuffer name.
    GlesRenderSurface* Depth(int width, int height, int depthFormat = 2, uint32_t flags = 0)
    {
        auto* surface = static_cast<GlesRenderSurface*>(device->CreateDepthTarget(TextureID(), width, height, 1, 2, depthFormat, flags));
        surfaces.push_back(surface);
        return surface;
    }
    // Destroys through the device and forgets it here.
    void Destroy(RenderSurfaceBase* surface)
    {
        // The list entry must go first. DestroyTargetSurface clears its argument, so searching
        // afterwards would look for null, leave the dead pointer in the list and make TearDown
        // destroy it a second time. The caller's own pointer is not cleared, because it was passed
        // by value, and must not be used again.
        surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), surface), surfaces.end());
        device->DestroyTargetSurface(surface);
    }
    // Either surface may be null. The remaining fields keep what InitRenderTargetSetup gives them,
    // and tests then alter single fields such as mipLevel or cubemapFace.
    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        RenderTargetSetup setup;
        InitRenderTargetSetup(setup, color, depth);
        return setup;
    }
    // A surface stores the engine's TextureID, while GL calls carry the GL name, so expectations
    // have to look it up. Take the name before destroying the surface.
    GLuint TextureName(const RenderSurfaceBase* surface) const
    {
        return FindGlesTextureName(surface->textureID);
    }

    // Surfaces still to be destroyed at the end of the test. Anything created without Color or
    // Depth must be added by hand, and anything destroyed early must go through Destroy.
    std::vector<RenderSurfaceBase*> surfaces;
};

// Load and store actions and the setup flags say how a pass begins and ends, not what is attached,
// so they must not take part in the framebuffer lookup. If they did, the same targets would get a
// new GL object for each combination.
TEST_F(FramebufferGLESTest, SetupsThatDifferOnlyInActionsShareOneFramebuffer)
{
    Start();
    GlesRenderSurface* color = Color(64, 32);
    GlesRenderSurface* depth = Depth(64, 32);
    fake.ClearCalls();
    RenderTargetSetup first = Setup(color, depth);
    RenderTargetSetup second = first;
    second.colorLoadAction[0] = kSurfaceLoadDontCare;
    second.depthStoreAction = kSurfaceStoreDontCare;
    second.flags = 3;
    const GLuint name = State().GetFramebuffer(first);
    // The second lookup has to be answered from the cache, so the generation count below stays at
    // one.
    EXPECT_EQ(State().GetFramebuffer(second), name);
    EXPECT_EQ(fake.Count("glGenFramebuffers("), 1);
    // The colour texture and the packed depth-stencil renderbuffer are attached, then the draw
    // binding goes back to the back buffer.
    EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferTexture2D", {"0x8D40", "0x8CE0", "0x0DE1", FramebufferNum(TextureName(color)), "0"})));
    // One renderbuffer goes to both the depth and the stencil attachment point, because the
    // default depth format is packed.
    EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferRenderbuffer", {"0x8D40", "0x8D00", "0x8D41", FramebufferNum(depth->renderbuffer)})));
    EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferRenderbuffer", {"0x8D40", "0x8D20", "0x8D41", FramebufferNum(depth->renderbuffer)})));
    EXPECT_EQ(fake.calls.back(), "glBindFramebuffer(0x8CA9, 0)");

    // Another mip level, face or surface is another framebuffer.
    RenderTargetSetup level = first;
    level.mipLevel = 1;
    EXPECT_NE(State().GetFramebuffer(level), name);
    RenderTargetSetup noDepth = Setup(color, nullptr);
    EXPECT_NE(State().GetFramebuffer(noDepth), name);
    // Three since the record was cleared: the one shared by the first two setups, the one for mip
    // level 1 and the one without depth.
    EXPECT_EQ(fake.Count("glGenFramebuffers("), 3);
}

// Cube face targets are consecutive enums from 0x8515, so face 2 gives 0x8515 + 2 = 0x8517 and
// face 5 gives 0x851A. Face -1 is clamped to 0 and face 7 to 5.
TEST_F(FramebufferGLESTest, CubeFacesAttachTheirTargetsOutOfRangeFacesClamp)
{
    Start();
    GlesRenderSurface* cube = Color(16, 16, 1, true, 0, 4);
    const struct
    {
        int face;
        const char* target;
    } cases[] = {{-1, "0x8515"}, {0, "0x8515"}, {2, "0x8517"}, {5, "0x851A"}, {7, "0x851A"}};
    for (const auto& c : cases)
    {
        // Clearing per row makes each face prove its own attach call. Face 0 must attach again
        // although -1 has just used the same target, so the clamp applies to the attachment while
        // the cache still tells the two setups apart.
        fake.ClearCalls();
        RenderTargetSetup setup = Setup(cube, nullptr);
        setup.cubemapFace = c.face;
        State().GetFramebuffer(setup);
        EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferTexture2D", {"0x8D40", "0x8CE0", c.target, FramebufferNum(TextureName(cube)), "0"})))
            << "face " << c.face;
    }
}

TEST_F(FramebufferGLESTest, AttachmentsFollowSamplesMipCapsAndDepthFormats)
{
    // The extension list has to be in place before Start, which is when the device derives its
    // capabilities from it; the assertion below confirms that it was picked up.
    fake.extensions = {"GL_EXT_multisampled_render_to_texture"};
    Start();
    // Overridden after Start, or the device's own detection would replace the value.
    GetGraphicsCaps().gles.hasMipLevelRenderTargets = false;
    GlesRenderSurface* color = Color(32, 32);
    GlesRenderSurface* multisampled = Color(32, 32, 4);
    ASSERT_TRUE(GetGraphicsCaps().gles.hasMultisampledRenderToTexture);

    // A multisampled texture renders through the render-to-texture call at level 0.
    fake.ClearCalls();
    State().GetFramebuffer(Setup(multisampled, nullptr));
    // The last argument is the sample count of the surface, 4, and the one before it the mip
    // level.
    EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferTexture2DMultisampleEXT",
                                            {"0x8D40", "0x8CE0", "0x0DE1", FramebufferNum(TextureName(multisampled)), "0", "4"})));

    // Without the caps for it, mip level 2 warns once (when the framebuffer is made) and renders into level 0.
    {
        LogCapture log;
        RenderTargetSetup setup = Setup(color, nullptr);
        setup.mipLevel = 2;
        fake.ClearCalls();
        State().GetFramebuffer(setup);
        // The repeated lookup finds the cached framebuffer, so it must not log again.
        State().GetFramebuffer(setup);
        EXPECT_EQ(log.Count("Warning: Rendering to mipmap levels other than zero is not supported on this device"), 1u);
        EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferTexture2D", {"0x8D40", "0x8CE0", "0x0DE1", FramebufferNum(TextureName(color)), "0"})));
        State().GetFramebuffer(Setup(color, nullptr));
        // Counts messages of all kinds: the level 0 setup of the same surface must add none to the
        // single warning.
        EXPECT_EQ(log.messages.size(), 1u);
    }

    // A depth renderbuffer carries stencil only in a packed depth-stencil format.
    const struct
    {
        int depthFormat;
        bool stencil;
    } depths[] = {{2, true}, {1, false}};
    for (const auto& d : depths)
    {
        GlesRenderSurface* depth = Depth(32, 32, d.depthFormat);
        fake.ClearCalls();
        State().GetFramebuffer(Setup(color, depth));
        EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferRenderbuffer", {"0x8D40", "0x8D00", "0x8D41", FramebufferNum(depth->renderbuffer)})));
        // The stencil call is expected in both rows. For format 1 it carries renderbuffer 0, which
        // detaches stencil explicitly instead of leaving the attachment point unmentioned.
        EXPECT_TRUE(fake.Called(FramebufferCall("glFramebufferRenderbuffer",
                                                {"0x8D40", "0x8D20", "0x8D41", FramebufferNum(d.stencil ? depth->renderbuffer : 0)})))
            << "depth format " << d.depthFormat;
    }
}

TEST_F(FramebufferGLESTest, OnlyTheLastOfSeveralSetupsIsBoundWhenSomethingDraws)
{
    GfxDeviceGLES& gles = Start();
    GlesRenderSurface* first = Color(64, 64);
    GlesRenderSurface* second = Color(128, 32);
    // Both framebuffers are made in advance, so their names are known and no creation calls show
    // up in the record that is checked for being empty.
    const GLuint firstName = State().GetFramebuffer(Setup(first, nullptr));
    const GLuint secondName = State().GetFramebuffer(Setup(second, nullptr));
    fake.ClearCalls();
    EXPECT_TRUE(gles.ChangeRenderTargets(Setup(first, nullptr)));
    EXPECT_TRUE(gles.ChangeRenderTargets(Setup(second, nullptr)));
    EXPECT_TRUE(fake.calls.empty()) << "nothing reaches GL before a draw";
    EXPECT_EQ(gles.GetCurrentColorTarget(0), second);
    EXPECT_EQ(gles.GetActiveColorTargetCount(), 1);

    gles.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // The first setup was replaced before anything drew, so its framebuffer must never have been
    // bound.
    EXPECT_FALSE(fake.Called("glBindFramebuffer(0x8CA9, " + FramebufferNum(firstName) + ")"));
    EXPECT_TRUE(fake.Called("glBindFramebuffer(0x8CA9, " + FramebufferNum(secondName) + ")"));
    EXPECT_TRUE(fake.Called("glViewport(0, 0, 128, 32)"));
    EXPECT_TRUE(fake.Called("glDrawBuffers(1, 0x8CE0)"));
    // The counter follows accepted setup changes, not GL binds: two changes were made and one bind
    // was issued.
    EXPECT_EQ(gles.GetFrameStats().GetDrawCounters().renderTargetChanges, 2);

    // The same setup again is no change: false, nothing counted, nothing issued.
    fake.ClearCalls();
    EXPECT_FALSE(gles.ChangeRenderTargets(Setup(second, nullptr)));
    EXPECT_EQ(gles.GetFrameStats().GetDrawCounters().renderTargetChanges, 2);
    gles.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(fake.Count("glBindFramebuffer("), 0);

    // A viewport set while bound applies at once; one set before the bind waits for it.
    gles.SetViewport(RectInt{1, 2, 3, 4});
    EXPECT_TRUE(fake.Called("glViewport(1, 2, 3, 4)"));
    // From here the first target is selected but not yet bound, which is the state the deferred
    // viewport needs.
    gles.ChangeRenderTargets(Setup(first, nullptr));
    fake.ClearCalls();
    gles.SetViewport(RectInt{5, 6, 7, 8});
    EXPECT_EQ(fake.Count("glViewport("), 0);
    gles.Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // A single call shows that the waiting viewport replaces the full-target 64 by 64 one rather
    // than following it.
    EXPECT_EQ(fake.Count("glViewport("), 1);
    EXPECT_TRUE(fake.Called("glViewport(5, 6, 7, 8)"));
}

TEST_F(FramebufferGLESTest, IncompleteFramebuffersReportTheirStatusAndAttachments)
{
    GfxDeviceGLES& gles = Start();
    GlesApi& api = gles.GetApi();
    GlesRenderSurface* color = Color(8, 8);
    RenderTargetSetup setup = Setup(nullptr, nullptr);
    // The texture sits in slot 1 with slot 0 empty, so the report must name GL_COLOR_ATTACHMENT1
    // and skip the empty points. The colour count has to be 2 for slot 1 to be considered.
    setup.colorCount = 2;
    setup.color[1] = color;
    const GLuint name = State().GetFramebuffer(setup);

    fake.framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    // The second argument is the report flag: 1 logs a failure, 0 only returns it.
    EXPECT_TRUE(api.CheckFramebufferStatus(name, 1));
    const struct
    {
        GLenum status;
        const char* text;
    } cases[] = {{0x8CD6, "INCOMPLETE_ATTACHMENT"}, {0x8CD7, "INCOMPLETE_MISSING_ATTACHMENT"}, {0x8CD8, "unknown error"},
                 {0x8CDD, "UNSUPPORTED"}, {0x8D56, "unknown error"}};
    for (const auto& c : cases)
    {
        fake.framebufferStatus = c.status;
        // A fresh capture per row keeps the message count at one and the index below valid.
        LogCapture log;
        EXPECT_FALSE(api.CheckFramebufferStatus(name, 1));
        ASSERT_EQ(log.messages.size(), 1u);
        const std::string expected = std::string("OPENGL ERROR, framebuffer fail: ") + c.text + "\nDetailed description:\n" +
                                     "GL_COLOR_ATTACHMENT1 Type:GL_TEXTURE Value:" + FramebufferNum(TextureName(color)) + "\n";
        EXPECT_EQ(log.messages[0], expected);
        EXPECT_EQ(api.GetBoundFramebuffer(0), 0u) << "the draw binding is put back";
    }
    // Without the report flag a failure is quiet.
    LogCapture quiet;
    EXPECT_FALSE(api.CheckFramebufferStatus(name, 0));
    EXPECT_TRUE(quiet.messages.empty());
    // Restores a complete status so that the fake reports no failure while the fixture cleans up.
    fake.framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
}

TEST_F(FramebufferGLESTest, LeavingAMipmappedTargetRegeneratesItsMipsWhenTheNextSetupBinds)
{
    GfxDeviceGLES& gles = Start();
    // The surface has mips and asks for them to be generated automatically; the plain target it is
    // swapped with has neither flag.
    GlesRenderSurface* mipmapped = Color(64, 64, 1, true, kSurfaceCreateMipmap | kSurfaceAutoGenerateMips);
    GlesRenderSurface* other = Color(64, 64);
    gles.ChangeRenderTargets(Setup(mipmapped, nullptr));
    // Binds and renders into the mipmapped target, so that there is something to leave.
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    fake.ClearCalls();
    gles.ChangeRenderTargets(Setup(other, nullptr));
    // Selecting the next setup is not enough; the regeneration is delayed until that setup is
    // bound.
    EXPECT_EQ(fake.Count("glGenerateMipmap("), 0);
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(fake.Count("glGenerateMipmap(0x0DE1)"), 1);
    // glGenerateMipmap works on the currently bound texture, so the target being left has to be
    // bound first.
    EXPECT_TRUE(fake.Called("glBindTexture(0x0DE1, " + FramebufferNum(TextureName(mipmapped)) + ")"));
}

TEST_F(FramebufferGLESTest, ContentsNotNeededAreInvalidatedWithTheNamesOfTheFramebuffer)
{
    GfxDeviceGLES& gles = Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.invalidateOnLoad);
    // The frame's back buffer: its contents are not needed when it is bound at the frame start.
    gles.BeginFrame();
    // The default framebuffer has no attachment points, so GL wants the names 0x1800 to 0x1802 for
    // colour, depth and stencil here. A framebuffer object takes attachment names such as 0x8CE0,
    // as the checks further down show.
    EXPECT_TRUE(fake.Called("glInvalidateFramebuffer(0x8D40, 0x1800, 0x1801, 0x1802)"));

    // A render texture marked while in use is invalidated when left, and when bound again.
    GlesRenderSurface* color = Color(32, 32);
    GlesRenderSurface* depth = Depth(32, 32);
    gles.ChangeRenderTargets(Setup(color, depth));
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    // One mark sets both actions: the store action for the moment the target is left and the load
    // action for its next bind.
    gles.MarkContentsUnneeded(color);
    gles.MarkContentsUnneeded(depth);
    EXPECT_EQ(color->storeAction, kSurfaceStoreDontCare);
    EXPECT_EQ(color->loadAction, kSurfaceLoadDontCare);
    GlesRenderSurface* other = Color(32, 32);
    fake.ClearCalls();
    gles.ChangeRenderTargets(Setup(other, nullptr));
    // Unlike mip generation, the invalidation goes out with the change itself, before any draw,
    // because it must reach the framebuffer that is still bound.
    EXPECT_EQ(fake.Count("glInvalidateFramebuffer("), 1);
    EXPECT_TRUE(fake.Called("glInvalidateFramebuffer(0x8D40, 0x8CE0, 0x8D00, 0x8D20)"));
    // The store action is spent by leaving the target and falls back to keep, so a later pass does
    // not lose its contents by accident.
    EXPECT_EQ(color->storeAction, kSurfaceStoreKeep);

    fake.ClearCalls();
    gles.ChangeRenderTargets(Setup(color, depth));
    gles.Clear(kGfxClearDepth, ColorRGBAf(), 1.0f, 0);
    EXPECT_TRUE(fake.Called("glInvalidateFramebuffer(0x8D40, 0x8CE0, 0x8D00, 0x8D20)"));
    EXPECT_EQ(color->loadAction, kSurfaceLoadKeep) << "a load action is used once";
    gles.EndFrame();
}

TEST_F(FramebufferGLESTest, ClearOnLoadClearsWhatIsNotNeededUnlessAFullClearFollows)
{
    GfxDeviceGLES& gles = Start();
    // With invalidation off and clearing on, the device has to honour an unneeded load by clearing
    // instead.
    GetGraphicsCaps().gles.invalidateOnLoad = false;
    GetGraphicsCaps().gles.clearOnLoad = true;
    GlesRenderSurface* color = Color(16, 16);
    color->loadAction = kSurfaceLoadDontCare;
    gles.ChangeRenderTargets(Setup(color, nullptr));
    fake.ClearCalls();
    // A full-target clear replaces the clear the load would make.
    gles.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // One clear in all: the load's own clear would be overwritten at once, so it is dropped.
    EXPECT_EQ(fake.Count("glClear("), 1);
    EXPECT_TRUE(fake.Called("glClearColor(1, 0, 0, 1)"));

    // A partial one does not: the load clears to opaque black first.
    color->loadAction = kSurfaceLoadDontCare;
    // Another target is selected in between, since choosing the same setup twice counts as no
    // change and would not load again.
    gles.ChangeRenderTargets(Setup(Color(16, 16), nullptr));
    gles.ChangeRenderTargets(Setup(color, nullptr));
    // An 8 by 8 viewport on a 16 by 16 target makes the next clear partial, so the pixels outside
    // it still depend on the load's clear.
    gles.SetViewport(RectInt{0, 0, 8, 8});
    fake.ClearCalls();
    gles.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(fake.Count("glClear("), 2);
    EXPECT_TRUE(fake.Called("glClearColor(0, 0, 0, 1)"));
}

TEST_F(FramebufferGLESTest, ClearsSkipDummySurfacesAndStencilWithoutIt)
{
    GfxDeviceGLES& gles = Start();
    // Has no texture and is flagged as never used, so it fills the colour slot without anything to
    // render into.
    GlesRenderSurface* dummyColor = Color(16, 16, 1, false, kSurfaceCreateNeverUsed);
    GlesRenderSurface* depthOnly = Depth(16, 16, 1);
    GlesRenderSurface* depthStencil = Depth(16, 16, 2);
    const struct
    {
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        const char* mask;
    } cases[] = {{dummyColor, depthOnly, "glClear(0x0100)"}, {dummyColor, depthStencil, "glClear(0x0500)"}};
    for (const auto& c : cases)
    {
        gles.ChangeRenderTargets(Setup(c.color, c.depth));
        fake.ClearCalls();
        gles.Clear(kGfxClearAll, ColorRGBAf(), 1.0f, 3);
        EXPECT_TRUE(fake.Called(c.mask)) << c.mask;
        EXPECT_EQ(fake.Count("glClearColor("), 0);
    }
    // Depth writes are opened for the clear and stay open; the draw's own state follows later.
    EXPECT_EQ(gles.GetState().depthState->sourceState.depthWrite, 1);
    // glClear obeys the stencil write mask just as it obeys the depth one, so all eight bits have
    // to be open for the clear to reach the whole value.
    EXPECT_EQ(gles.GetState().stencilState->sourceState.writeMask, 255);

    // A dummy colour surface turns colour writes off; a dummy depth surface turns depth off.
    GlesRenderSurface* dummyDepth = Depth(16, 16, 2, kSurfaceCreateNeverUsed);
    gles.ChangeRenderTargets(Setup(dummyColor, dummyDepth));
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    gles.SetBlendState(gles.CreateBlendState(blend), 0.0f);
    // The write mask is forced to 0 while the rest of the requested state, such as the source
    // blend factor, is kept.
    EXPECT_EQ(gles.GetState().blendState->sourceState.renderTargetWriteMask, 0u);
    EXPECT_EQ(gles.GetState().blendState->sourceState.srcBlend, kBlendSrcAlpha);
    gles.SetDepthState(gles.CreateDepthState(GfxDepthState()));
    // For depth the requested state is replaced altogether, so the pointers themselves are
    // compared.
    EXPECT_EQ(gles.GetState().depthState, gles.GetDepthOffState());
}

TEST_F(FramebufferGLESTest, DestroyingASurfaceMovesOffItAndDeletesWhatUsesIt)
{
    GfxDeviceGLES& gles = Start();
    GlesRenderSurface* bound = Color(32, 32);
    GlesRenderSurface* depth = Depth(32, 32);
    gles.ChangeRenderTargets(Setup(bound, depth));
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    // Names are taken now because the surfaces that hold them are gone by the time they are
    // checked.
    const GLuint framebuffer = State().GetCurrentFramebuffer();
    const GLuint texture = TextureName(bound);
    const GLuint renderbuffer = depth->renderbuffer;

    // Only in the bound setup: the current setup is bound again, without a warning.
    GlesRenderSurface* next = Color(16, 16);
    // Now next is current while GL still has the framebuffer of bound and depth, so the two setups
    // differ when depth is destroyed.
    gles.ChangeRenderTargets(Setup(next, nullptr));
    {
        LogCapture log;
        fake.ClearCalls();
        Destroy(depth);
        EXPECT_TRUE(log.messages.empty());
        EXPECT_TRUE(fake.Called("glDeleteFramebuffers(" + FramebufferNum(framebuffer) + ")"));
        EXPECT_TRUE(fake.Called("glDeleteRenderbuffers(" + FramebufferNum(renderbuffer) + ")"));
        // Deleting the bound framebuffer would leave GL on framebuffer 0, so the current setup is
        // bound at once instead of at the next draw.
        EXPECT_TRUE(fake.Called("glBindFramebuffer(0x8CA9, " + FramebufferNum(State().GetCurrentFramebuffer()) + ")"));
        EXPECT_EQ(State().GetBoundSetup().color[0], next);
    }

    // Current and bound: a warning, the back buffer becomes current and is bound at once.
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    {
        LogCapture log;
        fake.ClearCalls();
        Destroy(next);
        EXPECT_EQ(log.Count("RenderTexture warning: Destroying active render texture. Switching to main context."), 1u);
        EXPECT_EQ(gles.GetCurrentColorTarget(0), GlesFramebufferState::GetBackBufferColor());
        EXPECT_TRUE(State().IsBound());
        EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(0), 0u);
    }
    // Its framebuffer already went with the depth surface that shared it, so what remains to
    // delete is its texture.
    Destroy(bound);
    EXPECT_EQ(fake.liveTextures.count(texture), 0u);
    EXPECT_EQ(fake.liveRenderbuffers.count(renderbuffer), 0u);
    EXPECT_EQ(State().GetCachedFramebufferCount(), 1u) << "only the back buffer's entry is left";
    // The cached entry for the back buffer stands for framebuffer 0, which was never generated, so
    // the fake has no live framebuffer left.
    EXPECT_TRUE(fake.liveFramebuffers.empty());
}

TEST_F(FramebufferGLESTest, BlitsChooseTheirFilterAndResolveScaledMultisampledSources)
{
    GfxDeviceGLES& gles = Start();
    GlesApi& api = gles.GetApi();
    // The blit asks GL for the sample count of its source, so this makes the source multisampled.
    fake.integers[GL_SAMPLES] = 2;
    const RectInt full{0, 0, 64, 64};
    const RectInt half{0, 0, 32, 32};

    fake.ClearCalls();
    // Arguments are source, destination and an intermediate framebuffer for a two-step resolve,
    // then the two rectangles and the buffer: 0 colour, 1 depth, 2 stencil. Equal sizes need one
    // nearest blit and leave framebuffer 7 alone.
    api.BlitFramebuffer(5, 6, 7, full, full, 0);
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 1);
    EXPECT_TRUE(fake.Called("glBlitFramebuffer(5 -> 6, 0, 0, 64, 64, 0, 0, 64, 64, 0x4000, 0x2600)"));

    fake.ClearCalls();
    api.BlitFramebuffer(5, 6, 7, full, half, 1);
    // GLES does not let a multisampled source be scaled in a blit. The samples are therefore
    // resolved at full size into framebuffer 7 first, and the 64 by 64 result is then scaled to 32
    // by 32.
    const std::vector<std::string> blits = {"glBlitFramebuffer(5 -> 7, 0, 0, 64, 64, 0, 0, 64, 64, 0x0100, 0x2600)",
                                            "glBlitFramebuffer(7 -> 6, 0, 0, 64, 64, 0, 0, 32, 32, 0x0100, 0x2601)"};
    std::vector<std::string> seen;
    // Binds are filtered out so that the order of the two blits can be compared as a whole.
    for (const std::string& call : fake.calls)
        if (call.rfind("glBlitFramebuffer(", 0) == 0)
            seen.push_back(call);
    EXPECT_EQ(seen, blits);
    EXPECT_EQ(api.GetBoundFramebuffer(0), 0u);
    EXPECT_EQ(api.GetBoundFramebuffer(1), 0u);

    // With the scaled-resolve extension it is one blit; a single-sampled source scales linearly.
    GetGraphicsCaps().gles.hasBlitScaledMultisample = true;
    fake.ClearCalls();
    api.BlitFramebuffer(5, 6, 7, full, half, 0);
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 1);
    // The filter 0x90BA belongs to the scaled-resolve extension and lets one blit both resolve and
    // scale.
    EXPECT_TRUE(fake.Called("glBlitFramebuffer(5 -> 6, 0, 0, 64, 64, 0, 0, 32, 32, 0x4000, 0x90BA)"));
    fake.integers[GL_SAMPLES] = 0;
    fake.ClearCalls();
    api.BlitFramebuffer(5, 6, 7, full, half, 2);
    EXPECT_TRUE(fake.Called("glBlitFramebuffer(5 -> 6, 0, 0, 64, 64, 0, 0, 32, 32, 0x0400, 0x2601)"));
}

TEST_F(FramebufferGLESTest, WithoutSeparateTargetsOneBindingServesDrawAndRead)
{
    GfxDeviceGLES& gles = Start(1);
    ASSERT_FALSE(GetGraphicsCaps().gles.hasSeparateReadDrawFramebuffers);
    GlesApi& api = gles.GetApi();
    api.BindFramebuffer(0, 5);
    // Binding through slot 0, the draw side, must also show on slot 1, the read side, because this
    // device has one binding for both.
    EXPECT_EQ(api.GetBoundFramebuffer(1), 5u);
    fake.ClearCalls();
    api.BindFramebuffer(1, 5);
    // Binding the same name through the other slot is therefore redundant and must not reach GL.
    EXPECT_TRUE(fake.calls.empty());
    api.BindFramebuffer(0, 0);
}

TEST_F(FramebufferGLESTest, GrabsOfMultisampledTargetsResolveFirst)
{
    GfxDeviceGLES& gles = Start();
    GlesRenderSurface* source = Color(64, 64, 4, false);
    // The sample count comes from the device rather than from the request, and without real
    // multisampling the grabs below would take the plain copy path.
    ASSERT_EQ(source->samples, 4);
    GlesRenderSurface* destination = Color(64, 64);
    gles.ChangeRenderTargets(Setup(source, nullptr));
    const GLuint sourceFramebuffer = State().GetCurrentFramebuffer();
    // Made before the record is cleared, so that its name can appear in the expected text.
    const GLuint destinationFramebuffer = State().GetColorFramebuffer(destination);

    // The whole target: one resolve straight into the destination, no copy.
    fake.ClearCalls();
    gles.CopyFramebufferToTexture(destination, 0, 0, 0, 64, 64);
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 1);
    EXPECT_TRUE(fake.Called("glBlitFramebuffer(" + FramebufferNum(sourceFramebuffer) + " -> " + FramebufferNum(destinationFramebuffer) +
                            ", 0, 0, 64, 64, 0, 0, 64, 64, 0x4000, 0x2600)"));
    EXPECT_EQ(fake.Count("glCopyTexSubImage2D("), 0);
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(0), sourceFramebuffer);

    // Part of it: resolved into a temporary surface, copied from there, and the surface destroyed.
    const std::set<GLuint> texturesBefore = fake.liveTextures;
    const std::set<GLuint> framebuffersBefore = fake.liveFramebuffers;
    fake.ClearCalls();
    gles.CopyFramebufferToTexture(destination, 0, 8, 8, 16, 16);
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 1);
    // The copy writes at 0, 0 and reads at 8, 8, so the temporary surface is addressed with the
    // coordinates of the source target.
    EXPECT_TRUE(fake.Called("glCopyTexSubImage2D(0x0DE1, 0, 0, 0, 8, 8, 16, 16)"));
    EXPECT_EQ(fake.Count("glGenTextures("), 1);
    EXPECT_EQ(fake.Count("glDeleteTextures("), 1);
    EXPECT_EQ(fake.liveTextures, texturesBefore);
    EXPECT_EQ(fake.liveFramebuffers, framebuffersBefore);
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(0), sourceFramebuffer);

    // A single-sampled half-float target into an 8-bit texture is resolved too (the copy cannot convert).
    GlesRenderSurface* half = static_cast<GlesRenderSurface*>(gles.CreateColorTarget(gles.AllocateTextureId(), 64, 64, 1, 1, 2, 2, 0));
    // Created without the Color helper, so it has to be registered here for TearDown.
    surfaces.push_back(half);
    ASSERT_EQ(half->glFormat, static_cast<GLenum>(GL_RGBA16F));
    gles.ChangeRenderTargets(Setup(half, nullptr));
    fake.ClearCalls();
    gles.CopyFramebufferToTexture(destination, 0, 0, 0, 64, 64);
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 1);
    EXPECT_EQ(fake.Count("glCopyTexSubImage2D("), 0);

    // A single-sampled target of the destination's kind is a plain copy.
    GlesRenderSurface* plain = Color(64, 64);
    gles.ChangeRenderTargets(Setup(plain, nullptr));
    fake.ClearCalls();
    gles.CopyFramebufferToTexture(destination, 0, 0, 0, 64, 64);
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 0);
    EXPECT_EQ(fake.Count("glCopyTexSubImage2D("), 1);
}

// GL refuses to read a multisampled framebuffer: the display copy reads a resolved copy of it instead,
// which goes again, and leaves the bindings as it found them.
TEST_F(FramebufferGLESTest, TheDisplayCopyOfAMultisampledTargetReadsAResolvedCopy)
{
    GfxDeviceGLES& gles = Start();
    GlesRenderSurface* source = Color(16, 16, 4, false);
    ASSERT_EQ(source->samples, 4);
    gles.ChangeRenderTargets(Setup(source, nullptr));
    // Binds without drawing, so both bindings start on the multisampled framebuffer and can be
    // compared at the end.
    State().BindCurrentTargets();
    const GLuint sourceFramebuffer = State().GetCurrentFramebuffer();
    const std::set<GLuint> texturesBefore = fake.liveTextures;
    const std::set<GLuint> framebuffersBefore = fake.liveFramebuffers;
    uint8_t display[2 * 2 * 4] = {};
    fake.ClearCalls();
    EXPECT_TRUE(gles.CopyDisplayToImage(1, 1, 2, 2, display));
    EXPECT_EQ(fake.Count("glBlitFramebuffer("), 1);
    EXPECT_EQ(fake.Count("glReadPixels("), 1);
    // The fake puts the framebuffer being read in front of the arguments, which lets the test tell
    // the resolved copy from the original.
    EXPECT_FALSE(fake.Called("glReadPixels(" + FramebufferNum(sourceFramebuffer) + ", 1, 1, 2, 2, 0x1908, 0x1401)"))
        << "not the multisampled framebuffer";
    // The buffer holds 2 * 2 * 4 = 16 bytes, so index 15 is the last one; finding the fake's fill
    // byte there shows that the whole image was written.
    EXPECT_EQ(display[15], 0x5A);
    EXPECT_EQ(fake.liveTextures, texturesBefore);
    EXPECT_EQ(fake.liveFramebuffers, framebuffersBefore);
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(0), sourceFramebuffer);
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(1), sourceFramebuffer);
}

TEST_F(FramebufferGLESTest, ReadPixelsReadsDirectlyOrThroughTheConverter)
{
    GfxDeviceGLES& gles = Start();
    GlesRenderSurface* target = Color(16, 16);
    gles.ChangeRenderTargets(Setup(target, nullptr));
    // These two values are what the driver reports as its preferred read format. RGBA with
    // unsigned bytes matches RGBA32, which opens the direct path.
    fake.integers[GL_IMPLEMENTATION_COLOR_READ_FORMAT] = GL_RGBA;
    fake.integers[GL_IMPLEMENTATION_COLOR_READ_TYPE] = GL_UNSIGNED_BYTE;

    // An image format the read-back cannot fill: false, and the image untouched.
    std::vector<uint8_t> untouched(4 * 4 * 2, 0x11);
    // The third argument is the row size in bytes: 4 pixels of 2 bytes make 8.
    ImageView lumAlpha(4, 4, 8, kTexFormatLumAlpha16, untouched.data());
    EXPECT_FALSE(gles.ReadPixels(lumAlpha, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(untouched, std::vector<uint8_t>(32, 0x11));
    EXPECT_EQ(fake.Count("glReadPixels("), 0);

    // RGBA32 at the driver's preferred format and the image's width: one direct read.
    std::vector<uint8_t> rgba(4 * 4 * 4, 0);
    ImageView direct(4, 4, 16, kTexFormatRGBA32, rgba.data());
    fake.ClearCalls();
    EXPECT_TRUE(gles.ReadPixels(direct, 2, 3, 4, 4, 0, 0));
    EXPECT_EQ(fake.Count("glReadPixels("), 1);
    // A pack alignment of 1 keeps GL from padding rows, so they land exactly at the image's pitch.
    EXPECT_TRUE(fake.Called("glPixelStorei(0x0D05, 1)"));
    EXPECT_TRUE(fake.Called("glReadPixels(" + FramebufferNum(State().GetCurrentFramebuffer()) + ", 2, 3, 4, 4, 0x1908, 0x1401)"));
    EXPECT_EQ(rgba, std::vector<uint8_t>(64, 0x5A));

    // A rectangle narrower than the image goes through the converter into its place; the rest of the
    // image keeps its bytes, and the read binding goes back.
    std::vector<uint8_t> wide(8 * 4 * 4, 0);
    ImageView converted(8, 4, 32, kTexFormatRGBA32, wide.data());
    fake.ClearCalls();
    // Reads 2 by 2 pixels from 0, 0 and places them at column 3, row 1 of the 8 by 4 image.
    EXPECT_TRUE(gles.ReadPixels(converted, 0, 0, 2, 2, 3, 1));
    EXPECT_TRUE(fake.Called("glReadPixels(" + FramebufferNum(State().GetCurrentFramebuffer()) + ", 0, 0, 2, 2, 0x1908, 0x1401)"));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
        {
            const bool inside = row >= 1 && row < 3 && column >= 3 && column < 5;
            // Checks the first byte of each pixel; a row is 8 * 4 = 32 bytes. The 0x5A bytes may
            // appear only in columns 3 and 4 of rows 1 and 2.
            EXPECT_EQ(wide[static_cast<size_t>(row * 32 + column * 4)], inside ? 0x5A : 0) << row << "," << column;
        }
    // Past the image's edge only what lands in it is read; a destination outside it reads nothing.
    const GLuint readBefore = gles.GetApi().GetBoundFramebuffer(1);
    fake.ClearCalls();
    // From column 6 of 8 and row 2 of 4 there is room for 2 by 2 pixels, so the huge request is
    // cut to that before GL sees it.
    EXPECT_TRUE(gles.ReadPixels(converted, 0, 0, 4000, 4000, 6, 2));
    EXPECT_TRUE(fake.Called("glReadPixels(" + FramebufferNum(State().GetCurrentFramebuffer()) + ", 0, 0, 2, 2, 0x1908, 0x1401)"));
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(1), readBefore);
    // Column 8 and row 4 are the first positions past the image. Negative positions are refused
    // outright and not cut to fit.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{8, 0}, std::pair{0, 4}})
        EXPECT_FALSE(gles.ReadPixels(converted, 0, 0, 2, 2, x, y)) << x << "," << y;

    // The display copy reads RGBA bytes of whatever is bound for drawing.
    uint8_t display[2 * 2 * 4] = {};
    fake.ClearCalls();
    EXPECT_TRUE(gles.CopyDisplayToImage(1, 1, 2, 2, display));
    // The read has to be the last call, with no rebinding after it, as the target is
    // single-sampled and needs no resolved copy.
    EXPECT_EQ(fake.calls.back(), "glReadPixels(" + FramebufferNum(State().GetCurrentFramebuffer()) + ", 1, 1, 2, 2, 0x1908, 0x1401)");
    EXPECT_EQ(display[15], 0x5A);
    EXPECT_FALSE(gles.CopyDisplayToImage(0, 0, 2, 2, nullptr));

    // RGB565, whose read format differs from the driver's: converted from RGBA32.
    std::vector<uint8_t> small(4 * 2, 0);
    ImageView rgb565(2, 2, 4, kTexFormatRGB565, small.data());
    EXPECT_TRUE(gles.ReadPixels(rgb565, 0, 0, 2, 2, 0, 0));
    // Checks that something was written, without fixing the converted 565 values.
    EXPECT_NE(small, std::vector<uint8_t>(8, 0));
}

TEST_F(FramebufferGLESTest, ResolvesCheckTheirSurfacesAndDepthCopiesBlitDepth)
{
    GfxDeviceGLES& gles = Start();
    // A valid resolve goes from a multisampled renderbuffer to a single-sampled texture; the rows
    // below break that pairing one way at a time.
    GlesRenderSurface* source = Color(32, 32, 2, false);
    GlesRenderSurface* destination = Color(32, 32);
    GlesRenderSurface* untextured = Color(32, 32, 1, false);
    GlesRenderSurface* depth = Depth(32, 32);
    const struct
    {
        RenderSurfaceBase* source;
        RenderSurfaceBase* destination;
        const char* message;
    } failures[] = {{source, depth, "RenderTexture: Resolving non-color surfaces."},
                    {source, untextured, "RenderTexture: Resolving NULL buffers."},
                    {destination, destination, "RenderTexture: Resolving NULL buffers."},
                    {nullptr, destination, "RenderTexture: Resolving NULL buffers."}};
    for (const auto& f : failures)
    {
        LogCapture log;
        fake.ClearCalls();
        gles.ResolveMultisampledColor(f.source, f.destination);
        EXPECT_EQ(log.Count(f.message), 1u) << f.message;
        EXPECT_EQ(fake.Count("glBlitFramebuffer("), 0);
    }
    fake.ClearCalls();
    gles.ResolveMultisampledColor(source, destination);
    EXPECT_TRUE(fake.Called("glBlitFramebuffer(" + FramebufferNum(State().GetColorFramebuffer(source)) + " -> " +
                            FramebufferNum(State().GetColorFramebuffer(destination)) + ", 0, 0, 32, 32, 0, 0, 32, 32, 0x4000, 0x2600)"));

    // The depth copy blits depth from the current target into the destination's depth-only framebuffer.
    gles.ChangeRenderTargets(Setup(destination, Depth(32, 32)));
    fake.ClearCalls();
    // A null source means the depth of the current target.
    gles.CopyDepthIntoTexture(nullptr, depth);
    EXPECT_TRUE(fake.Called("glBlitFramebuffer(" + FramebufferNum(State().GetCurrentFramebuffer()) + " -> " +
                            FramebufferNum(State().GetDepthOnlyFramebuffer(depth)) + ", 0, 0, 32, 32, 0, 0, 32, 32, 0x0100, 0x2600)"));
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(0), State().GetCurrentFramebuffer());
}

TEST_F(FramebufferGLESTest, ForgottenFramebuffersAreMadeAgainButTheBackBufferStays)
{
    GfxDeviceGLES& gles = Start();
    GlesRenderSurface* color = Color(16, 16);
    gles.ChangeRenderTargets(Setup(color, nullptr));
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    // Goes back to the default setup, so the framebuffer of the colour target is no longer in use
    // when the cache is emptied.
    gles.ChangeRenderTargets(State().GetDefaultSetup());
    // Releasing the programs also forgets cached framebuffers; one entry remains, that of the back
    // buffer.
    gles.ReleaseGpuPrograms();
    EXPECT_EQ(State().GetCachedFramebufferCount(), 1u);
    fake.ClearCalls();
    gles.BeginFrame();
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(fake.Count("glGenFramebuffers("), 0) << "the back buffer is still framebuffer 0";
    EXPECT_EQ(gles.GetApi().GetBoundFramebuffer(0), 0u);
    gles.ChangeRenderTargets(Setup(color, nullptr));
    // No draw is needed for this: the framebuffer is created when the setup is selected, and only
    // its bind waits. The surface itself outlived the release.
    EXPECT_EQ(fake.Count("glGenFramebuffers("), 1);
    gles.EndFrame();
}

TEST_F(FramebufferGLESTest, BackBufferInstallKeepsTheCurrentSetupOnTheSharedSurfaces)
{
    GfxDeviceGLES& gles = Start();
    EXPECT_EQ(gles.GetDisplayColorTarget(), GlesFramebufferState::GetBackBufferColor());
    GlesRenderSurface shellColor;
    shellColor.width = 320;
    shellColor.height = 480;
    shellColor.renderbuffer = 77;
    GlesRenderSurface shellDepth;
    // Marks the surface as a depth one, since a default surface counts as colour.
    shellDepth.colorSurface = 0;
    // Installs the surfaces with framebuffer 9 as the back buffer. Their contents go into the
    // shared surfaces, so pointers and setups that already refer to those stay valid and see the
    // new size.
    State().SetBackBufferSurfaces(shellColor, shellDepth, 9);
    EXPECT_EQ(GlesFramebufferState::GetBackBufferColor()->width, 320);
    EXPECT_EQ(State().GetFramebuffer(State().GetDefaultSetup()), 9u);
    EXPECT_EQ(gles.GetCurrentColorTarget(0), GlesFramebufferState::GetBackBufferColor());
    // Back to the drawable's full size when the back buffer is selected again.
    fake.ClearCalls();
    State().SelectSetup(GlesFramebufferState::kSetupDefault, false);
    State().BindCurrentTargets();
    EXPECT_TRUE(fake.Called("glBindFramebuffer(0x8CA9, 9)"));
    EXPECT_TRUE(fake.Called("glViewport(0, 0, 320, 480)"));
    // The drawable's surfaces are the shell's: destroying them as targets leaves them alone.
    fake.ClearCalls();
    // A local variable is needed because the call clears the handle it is given; the shared
    // surface is fetched again below to show that it is intact.
    RenderSurfaceBase* backBuffer = GlesFramebufferState::GetBackBufferColor();
    gles.DestroyTargetSurface(backBuffer);
    EXPECT_EQ(backBuffer, nullptr) << "the caller's handle is cleared all the same";
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(GlesFramebufferState::GetBackBufferColor()->renderbuffer, 77u);
    // The back buffer surfaces are static and outlive this device, so they are reset here or later
    // tests would start with a 320 by 480 back buffer.
    State().SetBackBufferSurfaces(GlesRenderSurface(), GlesRenderSurface(), 0);
}
} // namespace
