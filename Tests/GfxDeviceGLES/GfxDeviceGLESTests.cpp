/*
 * Drives the GLES device through its public calls against a fake GL library that records calls as
 * text, and checks the resulting GL traffic, cached state and object lifetimes. A test sets what
 * the fake offers, calls Start with a level, acts on the device it returns, then compares
 * fake.calls in full or counts entries by prefix. Start leaves the call list empty, so such
 * comparisons cover just what the test did. The caps, the buffer manager, the resource reloaders
 * and the selected API sit behind global accessors, so they outlast a single device and some tests
 * reset or restore them by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesContextSet.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
class GfxDeviceGLESTest : public FakeGLDeviceTest
{
};

TEST_F(GfxDeviceGLESTest, LevelOnePrintsTheCreationLineWithoutAskingTheVersion)
{
    ConsoleCapture console;
    GfxDeviceGLES& gles = Start(1);
    EXPECT_TRUE(console.Contains("OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"));
    // ES 2.0 has no such query and would raise a GL error, so at level 1 the version has to follow
    // from the level itself.
    EXPECT_FALSE(fake.Called("glGetIntegerv(0x821B)")); // GL_MAJOR_VERSION
    EXPECT_EQ(gles.GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_EQ(gles.GetApiLevel(), 1);
    EXPECT_TRUE(gles.IsInitialized());
    // Addresses are compared, so the current API and state must be the very objects inside this
    // device and not copies of them.
    EXPECT_EQ(GetCurrentGlesApi(), &gles.GetApi());
    EXPECT_EQ(GetCurrentGlesDeviceState(), &gles.GetState());
}

TEST_F(GfxDeviceGLESTest, VertexDeclarationsAreCachedCopiesOfTheirLayout)
{
    GfxDevice& gles = Start(2);
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[3] = {1, 12, 2, 4};
    VertexDeclaration* first = gles.GetVertexDeclaration(layout);
    ASSERT_NE(first, nullptr);
    // The same layout variable is passed in all three lookups, so the pointer to it cannot serve
    // as the key: equal contents give the same declaration, and the changed offset below gives
    // another.
    EXPECT_EQ(gles.GetVertexDeclaration(layout), first);
    const auto* declaration = dynamic_cast<VertexDeclarationGLES*>(first);
    ASSERT_NE(declaration, nullptr);
    // The raw bytes are compared, any padding included, so the declaration has to hold a bytewise
    // copy of the layout.
    EXPECT_EQ(std::memcmp(&declaration->layout, &layout, sizeof(layout)), 0);
    layout.channels[3].offset = 16;
    EXPECT_NE(gles.GetVertexDeclaration(layout), first);
    EXPECT_TRUE(fake.calls.empty()); // GL has no declaration object
    // The device destroys its declarations when it goes (the sanitizer reports any left over).
}

TEST_F(GfxDeviceGLESTest, LevelsGiveRendererKinds)
{
    // Levels 2 and 5 share one renderer kind, while 12 lies on the desktop side. The ES check
    // below splits at level 5.
    const std::pair<int, GfxDeviceRenderer> cases[] = {
        {2, kGfxRendererOpenGLES3x}, {5, kGfxRendererOpenGLES3x}, {12, kGfxRendererOpenGLCore}};
    for (const auto& [level, renderer] : cases)
    {
        // A new capture for each level keeps a creation line printed by an earlier pass from
        // satisfying the check.
        ConsoleCapture console;
        EXPECT_EQ(Start(level).GetRenderer(), renderer) << level;
        EXPECT_TRUE(console.Contains(level <= 5 ? "Creating OpenGL ES 3.0" : "Creating OpenGL 3.0")) << console.Text();
    }
}

TEST_F(GfxDeviceGLESTest, InitFailsWithoutAContext)
{
    provider.failCreate = true;
    // The device is built by hand here and not through Start, so that the false result of Init can
    // be looked at.
    GfxDeviceGLES gles;
    EXPECT_FALSE(gles.Init(2, 5));
    // GL calls made without a current context are undefined, so Init has to give up before the
    // first one.
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(GfxDeviceGLESTest, InitFailsOnAnImplementationWithoutTheES2Core)
{
    fake.missingEntryPoints = {"glFrontFace"};
    GfxDeviceGLES gles;
    EXPECT_FALSE(gles.Init(2, 5));
    // Besides returning false, the load keeps the name of the function it could not find, which
    // tells the caller why start-up failed.
    EXPECT_EQ(gles.GetApi().GetMissingEntryPoint(), "glFrontFace");
    // Only the extension queries of the loading ran: nothing is driven through a table with holes.
    EXPECT_EQ(fake.Count("glGetString("), static_cast<int>(fake.calls.size()));
}

TEST_F(GfxDeviceGLESTest, SetsAfterAResetIssueOnlyWhatDiffersFromTheDefaults)
{
    GfxDeviceGLES& gles = Start(2);
    // The reset brings the GL state and the cache to the same known defaults. Its own calls are
    // cleared next, so the lists below hold just the differences from those defaults.
    gles.ResetCachedState();
    fake.ClearCalls();

    GfxBlendState blend;
    // Alpha is the one channel left out, so the mask differs from the default and glColorMask ends
    // in 0. The rest of the blend state equals the defaults and must stay silent.
    blend.renderTargetWriteMask = kColorWriteR | kColorWriteG | kColorWriteB;
    gles.SetBlendState(gles.CreateBlendState(blend), 0.0f);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"glColorMask(1, 1, 1, 0)"});

    fake.ClearCalls();
    GfxDepthState depth; // write on, less-equal
    gles.SetDepthState(gles.CreateDepthState(depth));
    // The lists are compared element by element, so the order counts as well: the test is enabled
    // first, then the function is set, then the write mask.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glEnable(0x0B71)", "glDepthFunc(0x0203)", "glDepthMask(1)"}));
    fake.ClearCalls();
    // A second state object made from the same description must cost nothing, whether or not it is
    // the same object as before.
    gles.SetDepthState(gles.CreateDepthState(depth));
    EXPECT_TRUE(fake.calls.empty());

    GfxStencilState stencil;
    gles.SetStencilState(gles.CreateStencilState(stencil), 0);
    // The prefix takes in each function whose name starts with glStencil, so five is their sum. A
    // glEnable for the stencil test would not be counted here.
    EXPECT_EQ(fake.Count("glStencil"), 5);
    fake.ClearCalls();
    gles.SetStencilState(gles.CreateStencilState(stencil), 0);
    EXPECT_TRUE(fake.calls.empty());

    GfxRasterState raster;
    raster.cullMode = kCullOff;
    gles.SetRasterState(gles.CreateRasterState(raster));
    // With culling off the face has no effect, so a single disable is enough and no glCullFace is
    // sent.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"glDisable(0x0B44)"});
    fake.ClearCalls();
    // A default raster state culls again. Coming from the culling-off state, the face is named
    // first and the test is enabled after it.
    gles.SetRasterState(gles.CreateRasterState(GfxRasterState()));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glCullFace(0x0405)", "glEnable(0x0B44)"}));
}

TEST_F(GfxDeviceGLESTest, ContextRecordsAreMadeOncePerKeyAndEachSwitchResets)
{
    GfxDeviceGLES& gles = Start(3);
    GlesContextSet& contexts = *gles.GetContextSet();
    // Start already makes the record of the main context, so the count begins at one and not at
    // zero.
    ASSERT_EQ(contexts.GetCount(), 1u);
    const GLuint mainVertexArray = contexts.GetMain()->defaultVertexArray;
    EXPECT_NE(mainVertexArray, 0u);

    // Key 1 belongs to the main context, so neither call adds a record. Both still reset the
    // state, and glUseProgram(0), which a reset issues, serves as the marker: two calls, two
    // resets.
    gles.RestoreBackBufferTargets(1);
    gles.RestoreBackBufferTargets(1);
    EXPECT_EQ(contexts.GetCount(), 1u);
    EXPECT_EQ(fake.Count("glUseProgram(0)"), 2);

    fake.ClearCalls();
    // A key not seen before gets its own record. Vertex array objects are not shared between GL
    // contexts, so the record needs a default vertex array of its own, generated once and bound by
    // the switch.
    gles.RestoreBackBufferTargets(0x1234);
    ASSERT_EQ(contexts.GetCount(), 2u);
    const GLuint otherVertexArray = contexts.GetCurrent()->defaultVertexArray;
    EXPECT_NE(otherVertexArray, mainVertexArray);
    EXPECT_EQ(fake.Count("glGenVertexArrays("), 1);
    EXPECT_EQ(fake.boundVertexArray, otherVertexArray);

    fake.ClearCalls();
    // Going back finds the existing record: the state is reset and the main vertex array is bound
    // again, but nothing new is generated.
    gles.RestoreBackBufferTargets(1);
    EXPECT_EQ(contexts.GetCurrent(), contexts.GetMain());
    EXPECT_EQ(fake.Count("glUseProgram(0)"), 1);
    EXPECT_EQ(fake.boundVertexArray, mainVertexArray);
    EXPECT_EQ(fake.Count("glGenVertexArrays("), 0);

    // Destroying the device has to delete the default vertex arrays of both records, not just that
    // of the current context.
    device.reset();
    EXPECT_TRUE(fake.liveVertexArrays.empty());
}

TEST_F(GfxDeviceGLESTest, ReleasingProgramsResetsOnTheMainContext)
{
    GfxDeviceGLES& gles = Start(3);
    // Moving to another context first makes the return to the main one visible. Without this step
    // the checks below would hold even if the release never switched.
    gles.RestoreBackBufferTargets(0x1234);
    fake.ClearCalls();
    gles.ReleaseGpuPrograms();
    GlesContextSet& contexts = *gles.GetContextSet();
    EXPECT_EQ(contexts.GetCurrent(), contexts.GetMain());
    EXPECT_EQ(fake.boundVertexArray, contexts.GetMain()->defaultVertexArray);
    EXPECT_EQ(fake.Count("glUseProgram(0)"), 1);
}

// What the reloaders saw of the device when they ran.
struct ReloadSeen
{
    // Names are appended as the reloaders run, so the vector holds their order.
    std::vector<std::string> order;
    // Overwritten by each reloader, so after the release it holds the count that the last of them
    // saw.
    size_t framebuffersCached = 0;
};
// The reloader lambdas capture nothing, so what they observe has to pass through globals.
ReloadSeen g_ReloadSeen;
// Set just around the release under test and null otherwise. NoteReload dereferences it unchecked,
// so the reloaders of this test must not run outside that span.
GfxDeviceGLES* g_ReloadDevice = nullptr;

void NoteReload(const char* what)
{
    g_ReloadSeen.order.push_back(what);
    g_ReloadSeen.framebuffersCached = g_ReloadDevice->GetGlesFramebufferState()->GetCachedFramebufferCount();
}

// The programs go with a re-created context, and so do the textures, shaders and render textures made
// on it: they are made again, after the framebuffers of the lost context are forgotten.
TEST_F(GfxDeviceGLESTest, ReleasingProgramsMakesTheGraphicsResourcesAgain)
{
    GfxDeviceGLES& gles = Start(3);
    RenderSurfaceBase* target = gles.CreateColorTarget(gles.AllocateTextureId(), 8, 8, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    gles.SetRenderTargets(setup);
    // One framebuffer belongs to the back buffer and one to the new target. The later count of 1
    // therefore shows that the target's entry was dropped.
    ASSERT_EQ(gles.GetGlesFramebufferState()->GetCachedFramebufferCount(), 2u);
    // The default targets are made current again, so the off-screen target is not in use when its
    // framebuffer is forgotten.
    gles.SetRenderTargets(gles.GetGlesFramebufferState()->GetDefaultSetup());

    // The reloaders are shared by the whole process. They are put back right after the release,
    // since the lambdas would otherwise run later with a null device pointer.
    const GraphicsResourceReloaders saved = GetGraphicsResourceReloaders();
    GraphicsResourceReloaders reloaders;
    reloaders.reuploadAllTextures = [] { NoteReload("textures"); };
    reloaders.reloadAllShaders = [] { NoteReload("shaders"); };
    reloaders.recreateAllRenderTextures = [] { NoteReload("render textures"); };
    SetGraphicsResourceReloaders(reloaders);
    g_ReloadSeen = ReloadSeen();
    g_ReloadDevice = &gles;
    gles.ReleaseGpuPrograms();
    SetGraphicsResourceReloaders(saved);
    g_ReloadDevice = nullptr;

    EXPECT_EQ(g_ReloadSeen.order, (std::vector<std::string>{"textures", "shaders", "render textures"}));
    EXPECT_EQ(g_ReloadSeen.framebuffersCached, 1u) << "only the back buffer's framebuffer is left when they run";
    gles.DestroyTargetSurface(target);
}

// A buffer parked while the GPU may read it and one back in its pool both go with the programs: their
// GL names would not survive a re-created context.
TEST_F(GfxDeviceGLESTest, ReleasingProgramsDeletesTheBuffersTheManagerKeeps)
{
    GfxDeviceGLES& gles = Start(3);
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    // The manager is reached through a static Get and may hold buffers from before. Emptying it
    // first makes the exact counts below meaningful.
    manager.ReleaseAll();
    DataBufferGLES* pooled = manager.AcquireBuffer(64, 0);
    pooled->AllocateStorage(64, nullptr);
    const GLuint pooledName = pooled->GetName();
    // Advancing four frames ages the buffer enough for Release to put it straight into the pool
    // rather than among the parked ones.
    for (int i = 0; i < 4; ++i)
        manager.AdvanceFrame();
    pooled->Release();
    DataBufferGLES* parked = manager.AcquireBuffer(32, 1);
    parked->AllocateStorage(32, nullptr);
    // Marking the buffer as used in the current frame is what makes the following Release park it,
    // because the GPU may still read it.
    parked->MarkUsed();
    const GLuint parkedName = parked->GetName();
    parked->Release();
    ASSERT_EQ(manager.GetPooledCount(0), 1u);
    ASSERT_EQ(manager.GetReleasedCount(), 1u);
    // A pooled buffer keeps its GL name. Checking that it is live here ties its later
    // disappearance to the release of the programs.
    ASSERT_EQ(fake.liveBuffers.count(pooledName), 1u);

    gles.ReleaseGpuPrograms();
    EXPECT_EQ(manager.GetPooledCount(0), 0u);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
    EXPECT_EQ(fake.liveBuffers.count(pooledName), 0u);
    EXPECT_EQ(fake.liveBuffers.count(parkedName), 0u);
}

TEST_F(GfxDeviceGLESTest, EndFrameInvalidatesDepthAndStencilOnlyWhereSupported)
{
    GfxDeviceGLES& es3 = Start(2);
    es3.BeginFrame();
    EXPECT_TRUE(es3.IsInsideFrame());
    es3.EndFrame();
    EXPECT_FALSE(es3.IsInsideFrame());
    EXPECT_TRUE(fake.Called("glInvalidateFramebuffer(0x8D40, 0x1801, 0x1802)"));

    // The caps are global, so the invalidate support found at level 2 has to be cleared before a
    // level 1 device starts.
    GetGraphicsCaps().Reset();
    GfxDeviceGLES& es2 = Start(1);
    es2.BeginFrame();
    es2.EndFrame();
    // The level 2 device did make this call, so zero here also depends on the second Start having
    // emptied the call list.
    EXPECT_EQ(fake.Count("glInvalidateFramebuffer("), 0);
}

TEST_F(GfxDeviceGLESTest, FrameAndThreadCallsGoToTheShell)
{
    GfxDeviceGLES& gles = Start(2);
    gles.PresentFrame();
    EXPECT_EQ(provider.presents, 1);
    gles.ReleaseThreadOwnership();
    // After the release no context is current on the thread, so GL must not be called until
    // ownership is taken back.
    EXPECT_EQ(provider.current, nullptr);
    gles.AcquireThreadOwnership();
    EXPECT_NE(provider.current, nullptr);
    EXPECT_TRUE(gles.IsContextValid());

    // A surviving context keeps its programs but forgets the cached state.
    gles.GetState().BindTexture(3, 2, 0, 4);
    // True means that the context survived. The bind just before gives the cache something to
    // lose, and a unit count of 0 shows that it was dropped.
    EXPECT_TRUE(gles.RecoverDisturbedContext());
    EXPECT_EQ(gles.GetState().unitCount, 0);
    // glFinish returns only once the commands issued so far are complete, which is what a caller
    // relies on after draining.
    gles.DrainGpuWork();
    EXPECT_TRUE(fake.Called("glFinish()"));
}

TEST_F(GfxDeviceGLESTest, TexturesByIdBindForgetAndLabel)
{
    // Extensions have to be in place before Start, because the caps are detected while the device
    // starts.
    fake.extensions = {"GL_EXT_debug_label"};
    GfxDeviceGLES& gles = Start(2);
    const TextureID first = gles.AllocateTextureId();
    const TextureID second = gles.AllocateTextureId();
    // 42 and 43 are GL names supplied from outside. The ids from the device are separate values
    // that are merely tied to them.
    gles.BindOutsideTexture(first, 42);
    gles.BindOutsideTexture(second, 43);
    // The first texture goes to units 0 and 2 and the second to unit 1, so the deletion has two
    // units to clear and one to leave alone.
    gles.SetTexture(0, 0, 0, first, 2, 0.0f);
    gles.SetTexture(0, 1, 0, second, 2, 0.0f);
    gles.SetTexture(0, 2, 0, first, 2, 0.0f);
    gles.SetTextureDebugName(first, "grass");
    EXPECT_TRUE(fake.Called("glLabelObjectEXT(0x1702, 42, grass)"));

    gles.DeleteTexture(first);
    EXPECT_TRUE(fake.Called("glDeleteTextures(42)"));
    // Every unit that held the texture must forget it. GL may hand out the name 42 again, and a
    // stale entry would then make the bind of the new texture look redundant.
    EXPECT_EQ(gles.GetState().units[0].texture, -1);
    EXPECT_EQ(gles.GetState().units[2].texture, -1);
    EXPECT_EQ(gles.GetState().units[1].texture, 43);
    // The second texture is untied from its id without going through DeleteTexture.
    gles.UnbindOutsideTexture(second);
}

// Debug names land on the GL object behind each engine object: a surface's texture or, without one,
// its renderbuffer; a buffer's GL buffer; a program's linked program. The back buffer, a buffer never
// updated and an unbuilt program have none, and without the extension nothing is labelled.
TEST_F(GfxDeviceGLESTest, DebugNamesLabelTheGLObjectsBehindSurfacesBuffersAndPrograms)
{
    fake.extensions = {"GL_EXT_debug_label"};
    GfxDeviceGLES& gles = Start(2);
    PropertyNamesScope names;
    const TextureID texture = gles.AllocateTextureId();
    RenderSurfaceBase* textured = gles.CreateColorTarget(texture, 8, 8, 1, 1, 2, 0, 0);
    // Without a texture id the depth surface gets a renderbuffer, which gives the test its second
    // kind of label target.
    auto* stored = static_cast<GlesRenderSurface*>(gles.CreateDepthTarget(TextureID(), 8, 8, 1, 2, 1, 0));
    ASSERT_NE(stored->renderbuffer, 0u);
    VertexBuffer* vertices = gles.CreateVertexBuffer();
    IndexBuffer* indices = gles.CreateIndexBuffer();
    VertexBuffer* unused = gles.CreateVertexBuffer();
    // The first update is what creates the GL buffer, even with null data. The buffer named unused
    // is never updated, so it has nothing to label.
    gles.UpdateVertexBuffer(vertices, 0, 1, 16, nullptr, 0);
    gles.UpdateIndexBuffer(indices, 0, 1, 6, nullptr, 0);
    GpuProgramCreationRecord record;
    GlslGpuProgramGLES program("#ifdef VERTEX\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                               "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                               record);
    GlslGpuProgramGLES unbuilt("", record);
    ASSERT_NE(program.GetProgram(), 0u);

    fake.ClearCalls();
    gles.SetRenderSurfaceDebugName(textured, "color");
    gles.SetRenderSurfaceDebugName(stored, "depth");
    gles.SetRenderSurfaceDebugName(gles.GetDisplayColorTarget(), "screen");
    gles.SetVertexBufferDebugName(vertices, "mesh");
    gles.SetIndexBufferDebugName(indices, "faces");
    gles.SetVertexBufferDebugName(unused, "empty");
    gles.SetGpuProgramDebugName(&program, "shader");
    gles.SetGpuProgramDebugName(&unbuilt, "nothing");
    // Builds the text the fake records for one label. GL names are handed out at run time, so the
    // expected list is put together from them.
    const auto label = [](const char* type, GLuint name, const char* text) {
        return std::string("glLabelObjectEXT(") + type + ", " + std::to_string(name) + ", " + text + ")";
    };
    const GLuint vertexName = static_cast<VertexBufferGLES*>(vertices)->GetDataBuffer()->GetName();
    const GLuint indexName = static_cast<IndexBufferGLES*>(indices)->GetDataBuffer()->GetName();
    // Eight names are set but five labels are expected: the display target, the unused buffer and
    // the unbuilt program add nothing, not even a call with name 0.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{label("0x1702", FindGlesTextureName(texture), "color"),
                                                    label("0x8D41", stored->renderbuffer, "depth"), label("0x9151", vertexName, "mesh"),
                                                    label("0x9151", indexName, "faces"),
                                                    label("0x8B40", program.GetProgram(), "shader")}));

    // The flag is read at the time of each call, so clearing it silences a device that is already
    // running.
    GetGraphicsCaps().gles.hasDebugLabel = false;
    fake.ClearCalls();
    gles.SetRenderSurfaceDebugName(textured, "color");
    gles.SetVertexBufferDebugName(vertices, "mesh");
    gles.SetGpuProgramDebugName(&program, "shader");
    EXPECT_TRUE(fake.calls.empty());

    record.Destroy();
    gles.DeleteVertexBuffer(unused);
    gles.DeleteIndexBuffer(indices);
    gles.DeleteVertexBuffer(vertices);
    // DestroyTargetSurface clears the pointer passed to it and takes it as a base-class pointer,
    // so a copy of that type is needed. The variable stored keeps the old address and must not be
    // used afterwards.
    RenderSurfaceBase* depth = stored;
    gles.DestroyTargetSurface(depth);
    EXPECT_EQ(depth, nullptr) << "the caller's handle is cleared";
    gles.DestroyTargetSurface(textured);
}

TEST_F(GfxDeviceGLESTest, LineSmoothingIsADesktopLevelCapability)
{
    struct Case
    {
        int level;
        std::vector<std::string> calls;
    };
    // Two enables and one disable are requested per level. At level 12 the repeated enable is
    // swallowed, which leaves two calls. The ES levels send nothing, since OpenGL ES has no line
    // smoothing switch.
    const Case cases[] = {{2, {}}, {5, {}}, {12, {"glEnable(0x0B20)", "glDisable(0x0B20)"}}};
    for (const Case& c : cases)
    {
        GfxDeviceGLES& gles = Start(c.level);
        gles.SetLineSmoothing(true);
        gles.SetLineSmoothing(true);
        gles.SetLineSmoothing(false);
        EXPECT_EQ(fake.calls, c.calls) << c.level;
    }
}

TEST_F(GfxDeviceGLESTest, InitializeGfxDeviceMakesTheRegisteredGLESDevice)
{
    RegisterGfxDeviceGLES();
    CommandLineScope arguments({"-batchmode"});
    // The selected API decides the level: the GLES2 choice ends in a device at level 1.
    SetSelectedRenderingApi(kShellRenderingApiGLES2);
    ASSERT_TRUE(InitializeGfxDevice());
    GfxDevice* current = GetGfxDevicePtr();
    ASSERT_NE(dynamic_cast<GfxDeviceGLES*>(current), nullptr);
    EXPECT_EQ(current->GetApiLevel(), 1);
    EXPECT_EQ(current->GetRenderer(), kGfxRendererOpenGLES20);
    // The global pointer is cleared before the device is deleted, so nothing can reach a destroyed
    // device through it.
    SetGfxDevice(nullptr);
    delete current;

    // No context: no device, and start-up reports the failure.
    provider.failCreate = true;
    SetSelectedRenderingApi(kShellRenderingApiGLES3);
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    // The selection and the registered creator are global too, and are cleared so that later tests
    // do not pick up this device.
    SetSelectedRenderingApi(0);
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
}
} // namespace
