/*
 * Exercises the layer between the device and GL: loading function pointers, reading extensions,
 * skipping redundant state calls, translating engine values to GL enums and formatting debug
 * output. LoadEntryPoints fills the function table from the level and the extensions, while Init
 * does the whole start-up and also makes the object the current API. After Reset the cache knows
 * the GL state, and repeated sets are dropped from then on. The caps are shared by all API
 * objects, so a test that starts a second one resets them in between.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
class GlesApiTest : public FakeGLTest
{
};

TEST_F(GlesApiTest, EntryPointsFollowTheLevel)
{
    // The fake now resolves any name it is asked for, so a null pointer in the table comes from
    // the loader's own decision and not from a lookup that failed.
    fake.resolveUnknownNames = true;
    struct Case
    {
        int level;
        bool memoryBarrier, patchParameter, storageMultisample, vertexArrays, drawBuffer;
    };
    // The columns show where a function enters the table. Patch parameters, for example, are null
    // at level 3 and present at level 4, while glDrawBuffer, which OpenGL ES does not have,
    // appears just in the level 15 row.
    const Case cases[] = {
        {1, false, false, false, false, false},
        {2, false, false, false, true, false},
        {3, true, false, false, true, false},
        {4, true, true, true, true, false},
        {5, true, true, true, true, false},
        {15, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        // A new object per case, so pointers loaded for one level cannot linger in the next.
        GlesApi api;
        api.LoadEntryPoints(c.level);
        EXPECT_NE(api.gl.ActiveTexture, nullptr) << c.level;
        EXPECT_EQ(api.gl.MemoryBarrier != nullptr, c.memoryBarrier) << c.level;
        EXPECT_EQ(api.gl.PatchParameteri != nullptr, c.patchParameter) << c.level;
        EXPECT_EQ(api.gl.TexStorage2DMultisample != nullptr, c.storageMultisample) << c.level;
        EXPECT_EQ(api.gl.BindVertexArray != nullptr, c.vertexArrays) << c.level;
        EXPECT_EQ(api.gl.DrawBuffer != nullptr, c.drawBuffer) << c.level;
    }
}

TEST_F(GlesApiTest, ExtensionFormsLoadOnlyWithTheirExtension)
{
    fake.resolveUnknownNames = true;
    fake.extensions = {"GL_OES_vertex_array_object", "GL_KHR_debug", "GL_APPLE_framebuffer_multisample",
                       "GL_EXT_multisampled_render_to_texture", "GL_EXT_debug_label"};
    {
        GlesApi api;
        // Level 1 lacks these functions in its core, so each non-null pointer here is owed to one
        // of the extensions listed above.
        api.LoadEntryPoints(1);
        EXPECT_NE(api.gl.BindVertexArray, nullptr);
        EXPECT_NE(api.gl.DebugMessageCallback, nullptr);
        EXPECT_NE(api.gl.ResolveMultisampleFramebufferAPPLE, nullptr);
        EXPECT_NE(api.gl.FramebufferTexture2DMultisampleEXT, nullptr);
        EXPECT_NE(api.gl.LabelObjectEXT, nullptr);
        // On OpenGL ES the functions of this extension carry the KHR suffix, so the suffixed name
        // is the one to look up.
        EXPECT_TRUE(fake.LookedUp("glDebugMessageCallbackKHR"));
    }
    // "-no-extensions": a bare ES 2.0 implementation, whatever the driver offers.
    CommandLineScope arguments({"-no-extensions"});
    // The first block looked up the same names. Without clearing, its entries would make the
    // LookedUp checks below fail.
    fake.lookups.clear();
    GlesApi api;
    api.LoadEntryPoints(1);
    EXPECT_EQ(api.gl.BindVertexArray, nullptr);
    EXPECT_EQ(api.gl.DebugMessageCallback, nullptr);
    EXPECT_EQ(api.gl.DebugMessageControl, nullptr);
    EXPECT_EQ(api.gl.ResolveMultisampleFramebufferAPPLE, nullptr);
    EXPECT_EQ(api.gl.FramebufferTexture2DMultisampleEXT, nullptr);
    // The fake still offers the extensions and would resolve the name, so the switch has to keep
    // the loader from even asking.
    EXPECT_FALSE(fake.LookedUp("glBindVertexArrayOES"));
    EXPECT_FALSE(fake.LookedUp("glRenderbufferStorageMultisampleAPPLE"));
}

TEST_F(GlesApiTest, HasExtensionMatchesWholeNames)
{
    fake.extensions = {"GL_EXT_foo_bar", "GL_OES_baz"};
    GlesApi api;
    api.LoadEntryPoints(1);
    EXPECT_TRUE(api.HasExtension("GL_EXT_foo_bar"));
    EXPECT_TRUE(api.HasExtension("GL_OES_baz"));
    // A plain substring search would accept this name, as it is the start of a longer one. The
    // next two checks cover the tail of a name and a cut at the very end of the list.
    EXPECT_FALSE(api.HasExtension("GL_EXT_foo"));
    EXPECT_FALSE(api.HasExtension("EXT_foo_bar"));
    EXPECT_FALSE(api.HasExtension("GL_OES_ba"));
    EXPECT_FALSE(api.HasExtension(""));
    // GL may return null for the string. The answer must then be no. The same name was found a
    // moment ago, so this also shows that the string is asked for again on each query at level 1.
    fake.nullExtensionString = true;
    EXPECT_FALSE(api.HasExtension("GL_OES_baz"));
}

TEST_F(GlesApiTest, ExtensionStringAtLevelTwoListsEachNameAfterOneBlank)
{
    fake.extensions = {"GL_A", "GL_B", "GL_C"};
    GlesApi api;
    api.Init(2, 5);
    // The blank goes before each name, the first included, so the text starts with one and does
    // not end with one.
    EXPECT_EQ(api.GetExtensionString(), " GL_A GL_B GL_C");
    // The version is held as major times ten plus minor, so 3.0 becomes 30.
    EXPECT_EQ(api.GetVersion(), 30);
    EXPECT_EQ(GetCurrentGlesApi(), &api);
}

TEST_F(GlesApiTest, ResetIssuesEveryCallThenCachesSkipRepeats)
{
    GlesApi api;
    api.Init(2, 5);
    fake.ClearCalls();
    // The state of the driver is not known at this point, so Reset sends its calls even where the
    // value might already be set. Only then can the cache be relied on.
    api.Reset();
    EXPECT_TRUE(fake.Called("glDisable(0x0B71)")); // depth test
    EXPECT_TRUE(fake.Called("glEnable(0x0BD0)"));  // dither
    EXPECT_TRUE(fake.Called("glDepthFunc(0x0200)"));
    EXPECT_TRUE(fake.Called("glStencilMask(255)"));
    EXPECT_TRUE(fake.Called("glCullFace(0x0405)"));
    EXPECT_TRUE(fake.Called("glFrontFace(0x0900)"));
    EXPECT_TRUE(fake.Called("glUseProgram(0)"));
    EXPECT_TRUE(fake.Called("glPixelStorei(0x0CF5, 1)"));
    // One unbind for each of 16 texture units, and the same for the 2D textures in the next check.
    // The vertex attributes are counted separately and there are 11 of them.
    EXPECT_EQ(fake.Count("glBindSampler("), 16);
    EXPECT_EQ(fake.Count("glBindTexture(0x0DE1, 0)"), 16);
    EXPECT_EQ(fake.Count("glDisableVertexAttribArray("), 11);
    // The units are reset from the highest down, so unit 0 ends active.
    std::string lastUnit;
    // Each match overwrites the one before it, so the loop ends with the last unit made active.
    for (const std::string& call : fake.calls)
        if (call.rfind("glActiveTexture(", 0) == 0)
            lastUnit = call;
    EXPECT_EQ(lastUnit, "glActiveTexture(0x84C0)");
    EXPECT_TRUE(api.IsCaching());

    fake.ClearCalls();
    // Each of these repeats a value that Reset has just set, such as dither on and depth test off,
    // so none may reach GL.
    api.Enable(kGlesCapDither);
    api.Disable(kGlesCapDepthTest);
    api.UseProgram(0, false);
    api.ActiveTexture(0);
    api.BindTexture(0, 2);
    api.BindFramebuffer(0, 0);
    EXPECT_TRUE(fake.calls.empty());
    // Blending was left off by the reset, so the first call goes through and updates the cache,
    // and the second finds nothing to change.
    api.Enable(kGlesCapBlend);
    api.Enable(kGlesCapBlend);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"glEnable(0x0BE2)"});
}

TEST_F(GlesApiTest, ObjectLabelsNeedTheLabelExtension)
{
    GlesApi api;
    api.Init(2, 5);
    fake.ClearCalls();
    api.SetObjectLabel(kGlesLabelTexture, 7, 0, "t");
    EXPECT_TRUE(fake.calls.empty());

    // The label support found by an earlier start stays in the global caps, so they are cleared
    // before the second object detects its own.
    GetGraphicsCaps().Reset();
    fake.extensions = {"GL_EXT_debug_label"};
    GlesApi labelled;
    labelled.Init(2, 5);
    fake.ClearCalls();
    labelled.SetObjectLabel(kGlesLabelBuffer, 7, 0, "vb");
    EXPECT_EQ(fake.calls, std::vector<std::string>{"glLabelObjectEXT(0x9151, 7, vb)"});
}

TEST_F(GlesApiTest, DebugOutputTurnsOnWithTheQuietTypesOff)
{
    fake.extensions = {"GL_KHR_debug"};
    GlesApi api;
    api.Init(2, 5);
    fake.ClearCalls();
    api.DebugLog("quiet");
    EXPECT_TRUE(fake.calls.empty()) << "debug output is off on this platform";

    // The flags are set by hand, because start-up leaves debug output off here even though the
    // extension is offered.
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    caps.hasDebugOutput = true;
    caps.enableDebugOutput = true;
    api.EnableDebugOutput();
    // The order matters. The first control call, with 1 at its end, turns all messages on, and the
    // four after it, ending in 0, turn narrower groups off again. Sent last, the broad call would
    // undo them.
    const std::vector<std::string> expected = {
        "glEnable(0x92E0)",
        "glEnable(0x8242)",
        "glDebugMessageCallback()",
        "glDebugMessageControl(0x1100, 0x1100, 0x1100, 1)",
        "glDebugMessageControl(0x1100, 0x8251, 0x9148, 0)",
        "glDebugMessageControl(0x1100, 0x8251, 0x826B, 0)",
        "glDebugMessageControl(0x1100, 0x8269, 0x826B, 0)",
        "glDebugMessageControl(0x1100, 0x826A, 0x826B, 0)",
    };
    EXPECT_EQ(fake.calls, expected);
    fake.ClearCalls();
    api.DebugLog("hello");
    EXPECT_EQ(fake.calls, std::vector<std::string>{"glDebugMessageInsert(0x824A, 0x8251, 0, 0x826B, hello)"});
}

TEST(GlesTranslationTable, FollowsLevelAndCaps)
{
    GlesTranslation es2;
    es2.Build(1, false, false, false);
    EXPECT_EQ(es2.framebufferTarget[0], static_cast<GLenum>(GL_FRAMEBUFFER));
    // ES 2.0 has one framebuffer target, so the draw slot and the read slot translate to the same
    // enum. At level 2 they part.
    EXPECT_EQ(es2.framebufferTarget[1], static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(es2.textureDimension[3], kGlesInvalidEnum);
    // The extension's half-float enum has a different value from the core one checked further
    // down, so the table has to choose by level.
    EXPECT_EQ(es2.vertexComponentType[1], static_cast<GLenum>(GL_HALF_FLOAT_OES));
    EXPECT_EQ(es2.objectLabelType[kGlesLabelProgram], static_cast<GLenum>(GL_PROGRAM_OBJECT_EXT));
    EXPECT_EQ(es2.objectLabelType[kGlesLabelTexture], static_cast<GLenum>(GL_TEXTURE));

    GlesTranslation es3;
    es3.Build(2, true, true, true);
    EXPECT_EQ(es3.framebufferTarget[0], static_cast<GLenum>(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(es3.framebufferTarget[1], static_cast<GLenum>(GL_READ_FRAMEBUFFER));
    EXPECT_EQ(es3.textureDimension[3], static_cast<GLenum>(GL_TEXTURE_3D));
    EXPECT_EQ(es3.vertexComponentType[1], static_cast<GLenum>(GL_HALF_FLOAT));
    EXPECT_EQ(es3.bufferTarget[kGlesBufferParameter], 0x80EEu);
    EXPECT_EQ(es3.objectLabelType[kGlesLabelProgram], 0x82E2u);

    // A disabled comparison becomes one that always passes, which has the same effect as no test.
    EXPECT_EQ(kGlesCompareFunction[kFuncDisabled], static_cast<GLenum>(GL_ALWAYS));
    // Engine values with no GL counterpart hold the invalid marker instead of being left out, so
    // the tables can still be indexed directly by the engine value.
    EXPECT_EQ(kGlesBlendOperation[kBlendOpLogicalFirst], kGlesInvalidEnum);
    EXPECT_EQ(kGlesBlendOperation[kBlendOpHSLLuminosity], static_cast<GLenum>(GL_HSL_LUMINOSITY_KHR));
    EXPECT_EQ(kGlesPrimitiveTopology[kPrimitiveQuads], kGlesInvalidEnum);
    EXPECT_EQ(kGlesMinFilter[0][2], kGlesInvalidEnum);
    EXPECT_EQ(kGlesCapabilityEnum[kGlesCapAlphaTest], 0x0BC0u);
}

TEST(GlesDebugOutput, UnnamedValuesPrintAPlaceholder)
{
    ConsoleCapture console;
    // The length argument is 0, yet the whole message is expected, so the callback must read the
    // text up to its terminator and not trust the length.
    GlesDebugOutputCallback(GL_DEBUG_SOURCE_API_KHR, GL_DEBUG_TYPE_ERROR_KHR, 5, GL_DEBUG_SEVERITY_HIGH_KHR, 0, "bad", nullptr);
    // None of the three enums is known, and each gets its own placeholder, so the line keeps its
    // shape and the id and message still come through.
    GlesDebugOutputCallback(0x1234, 0x5678, 6, 0x9ABC, 0, "odd", nullptr);
    EXPECT_EQ(console.Text(), "OPENGL DEBUG: OpenGL: error(high) 5: bad\nOPENGL DEBUG: unknown: unknown(unknown) 6: odd\n");
}
} // namespace
