/*
 * Drives a GLES graphics device against a fake GL that records calls as text, and checks which
 * calls a state change issues. Most tests set a starting state, clear the recorded calls, make one
 * change and compare the list that results, so a redundant call fails as surely as a missing one.
 * Others read back what the device keeps for a later draw: matrices, lights, fog, material values
 * and the adjusted state objects. Expected strings hold raw GL enum values in hex. Capabilities
 * are changed through the shared GetGraphicsCaps(), so the cases set the flags they depend on
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesBlitProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using RenderStateCalls = std::vector<std::string>;

// Uses the same factors and operation for colour and alpha, which is why the expected
// glBlendFuncSeparate and glBlendEquationSeparate calls repeat their arguments.
GfxBlendState RenderStateBlend(uint32_t mask, uint8_t src, uint8_t dst, uint8_t op = kBlendOpAdd, uint8_t alphaTest = kFuncDisabled)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = mask;
    blend.srcBlend = src;
    blend.dstBlend = dst;
    blend.srcBlendAlpha = src;
    blend.dstBlendAlpha = dst;
    blend.blendOp = op;
    blend.blendOpAlpha = op;
    blend.alphaTest = alphaTest;
    return blend;
}

// Adds the before/after measurement to the fake-device fixture, for tests that compare complete
// call lists.
class RenderStateGLESTest : public FakeGLDeviceTest
{
protected:
    // The calls of setting the second state after GL and the device went back to their defaults and
    // the first state was set.
    template <class Set>
    RenderStateCalls CallsOf(Set&& setBefore, Set&& setAfter)
    {
        // GL and the device's cached state go back together. Resetting only one would leave the
        // cache describing a state GL is not in, and the calls issued would then depend on the
        // previous case.
        device->GetApi().Reset();
        device->ResetCachedState();
        setBefore();
        // Drops the calls of the resets and of the first state, so that the returned list holds
        // the second change alone.
        fake.ClearCalls();
        setAfter();
        return fake.calls;
    }
};

TEST_F(RenderStateGLESTest, BlendChangesIssueOnlyWhatDiffers)
{
    GfxDeviceGLES& gles = Start();
    // Both caps are off for the whole table; the last check of the test turns advanced blending
    // on.
    GetGraphicsCaps().hasBlendAdvanced = false;
    GetGraphicsCaps().hasBlendMinMax = false;
    const struct
    {
        const char* name;
        GfxBlendState from, to;
        // Complete and ordered list for going from one state to the other. Factors One/Zero with
        // Add count as blending off, so leaving them enables 0x0BE2 and sends factors and
        // equation, while returning to them only disables it. In the mask case 15 becomes 7, which
        // clears the bit worth 8, and that bit is red: glColorMask(0, 1, 1, 1).
        RenderStateCalls expected;
    } cases[] = {
        {"write mask only", RenderStateBlend(15, kBlendOne, kBlendZero), RenderStateBlend(7, kBlendOne, kBlendZero), {"glColorMask(0, 1, 1, 1)"}},
        {"start blending", RenderStateBlend(15, kBlendOne, kBlendZero), RenderStateBlend(15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha),
         {"glEnable(0x0BE2)", "glBlendFuncSeparate(0x0302, 0x0303, 0x0302, 0x0303)", "glBlendEquationSeparate(0x8006, 0x8006)"}},
        {"operation only", RenderStateBlend(15, kBlendSrcAlpha, kBlendOne), RenderStateBlend(15, kBlendSrcAlpha, kBlendOne, kBlendOpSub),
         {"glBlendEquationSeparate(0x800A, 0x800A)"}},
        {"factors only", RenderStateBlend(15, kBlendSrcAlpha, kBlendOne), RenderStateBlend(15, kBlendOne, kBlendOne),
         {"glBlendFuncSeparate(0x0001, 0x0001, 0x0001, 0x0001)"}},
        {"stop blending", RenderStateBlend(15, kBlendSrcAlpha, kBlendOne), RenderStateBlend(15, kBlendOne, kBlendZero), {"glDisable(0x0BE2)"}},
        // Without the caps an advanced or min/max equation is left out; blending and factors still apply.
        {"advanced without caps", RenderStateBlend(15, kBlendOne, kBlendZero), RenderStateBlend(15, kBlendOne, kBlendOne, kBlendOpMultiply),
         {"glEnable(0x0BE2)", "glBlendFuncSeparate(0x0001, 0x0001, 0x0001, 0x0001)"}},
        {"min without caps", RenderStateBlend(15, kBlendOne, kBlendZero), RenderStateBlend(15, kBlendOne, kBlendOne, kBlendOpMin),
         {"glEnable(0x0BE2)", "glBlendFuncSeparate(0x0001, 0x0001, 0x0001, 0x0001)"}},
        {"same object", RenderStateBlend(15, kBlendSrcAlpha, kBlendOne), RenderStateBlend(15, kBlendSrcAlpha, kBlendOne), {}},
    };
    for (const auto& c : cases)
    {
        auto before = [&] { gles.SetBlendState(gles.CreateBlendState(c.from), 0.0f); };
        auto after = [&] { gles.SetBlendState(gles.CreateBlendState(c.to), 0.0f); };
        // The template argument is spelled out because the two lambdas have different types, while
        // CallsOf takes both parameters as one type.
        EXPECT_EQ(CallsOf<std::function<void()>>(before, after), c.expected) << c.name;
    }
    // With advanced blending the colour operation alone is the equation.
    GetGraphicsCaps().hasBlendAdvanced = true;
    auto before = [&] { gles.SetBlendState(gles.CreateBlendState(RenderStateBlend(15, kBlendOne, kBlendZero)), 0.0f); };
    auto after = [&] { gles.SetBlendState(gles.CreateBlendState(RenderStateBlend(15, kBlendOne, kBlendOne, kBlendOpScreen)), 0.0f); };
    EXPECT_EQ(CallsOf<std::function<void()>>(before, after),
              (RenderStateCalls{"glEnable(0x0BE2)", "glBlendFuncSeparate(0x0001, 0x0001, 0x0001, 0x0001)", "glBlendEquation(0x9295)"}));
}

TEST_F(RenderStateGLESTest, AlphaTestAgainstATinyReferenceIsDroppedOnPowerVRAndAdreno)
{
    // Announced before Start, so the extension is already there when the device comes up.
    fake.extensions = {"GL_QCOM_alpha_test"};
    GfxDeviceGLES& gles = Start();
    const struct
    {
        bool powerVROrAdreno;
        float reference;
        // The limit is inclusive: on the flagged GPUs 0.005 and 0.01 lose the test and 0.02 keeps
        // it. With the flag off, even 0.005 is tested.
        bool tested;
    } cases[] = {{true, 0.005f, false}, {true, 0.01f, false}, {true, 0.02f, true}, {false, 0.005f, true}};
    const DeviceBlendState* greater = gles.CreateBlendState(RenderStateBlend(15, kBlendOne, kBlendZero, kBlendOpAdd, kFuncGreater));
    for (const auto& c : cases)
    {
        GetGraphicsCaps().gles.isPowerVROrAdreno = c.powerVROrAdreno;
        // Each row starts from default state; otherwise an alpha test left enabled by the row
        // before would hide the glEnable that is counted here.
        gles.GetApi().Reset();
        gles.ResetCachedState();
        fake.ClearCalls();
        gles.SetBlendState(greater, c.reference);
        EXPECT_EQ(fake.Count("glEnable(0x0BC0)"), c.tested ? 1 : 0) << c.reference;
        // The pattern stops before the reference value, so the count does not depend on how the
        // float is printed.
        EXPECT_EQ(fake.Count("glAlphaFuncQCOM(0x0204"), c.tested ? 1 : 0) << c.reference;
        // When the test is dropped, the current state is not the plain description that was passed
        // in: its alphaTest reads disabled. The requested reference is stored all the same.
        EXPECT_EQ(gles.GetState().blendState->sourceState.alphaTest, c.tested ? kFuncGreater : kFuncDisabled);
        EXPECT_EQ(gles.GetState().alphaReference, c.reference);
    }
    // A new reference alone re-issues the alpha function.
    fake.ClearCalls();
    // Relies on the last row above, which leaves the alpha test enabled with this same object;
    // only the reference differs, so no second glEnable is expected.
    gles.SetBlendState(greater, 0.5f);
    EXPECT_EQ(fake.calls, RenderStateCalls{"glAlphaFuncQCOM(0x0204, 0.5)"});
}

TEST_F(RenderStateGLESTest, DepthStencilAndRasterChangesIssueOnlyWhatDiffers)
{
    GfxDeviceGLES& gles = Start();
    auto depth = [&](uint8_t write, uint8_t func) {
        GfxDepthState state;
        state.depthWrite = write;
        state.depthFunc = func;
        return gles.CreateDepthState(state);
    };
    // The state objects are created while the table is built and stay usable across the cache
    // resets in CallsOf. A disabled compare function turns the depth test off without sending a
    // glDepthFunc, and the write mask is tracked apart from it.
    const struct
    {
        const char* name;
        const DeviceDepthState* from;
        const DeviceDepthState* to;
        RenderStateCalls expected;
    } depthCases[] = {
        {"compare on", depth(0, kFuncDisabled), depth(0, kFuncLEqual), {"glEnable(0x0B71)", "glDepthFunc(0x0203)"}},
        {"compare changes", depth(0, kFuncLEqual), depth(0, kFuncLess), {"glDepthFunc(0x0201)"}},
        {"compare off and write", depth(0, kFuncLEqual), depth(1, kFuncDisabled), {"glDisable(0x0B71)", "glDepthMask(1)"}},
        {"same object", depth(1, kFuncLess), depth(1, kFuncLess), {}},
    };
    for (const auto& c : depthCases)
    {
        // Named std::function objects give both arguments the same type, so CallsOf can deduce it
        // here.
        std::function<void()> before = [&] { gles.SetDepthState(c.from); };
        std::function<void()> after = [&] { gles.SetDepthState(c.to); };
        EXPECT_EQ(CallsOf(before, after), c.expected) << c.name;
    }

    // The same stencil object with a new reference issues func, op and mask again.
    GfxStencilState stencilDescription;
    stencilDescription.stencilEnable = 1;
    const DeviceStencilState* stencil = gles.CreateStencilState(stencilDescription);
    // The first call only establishes object and reference 1; the repeat after ClearCalls must
    // then be silent.
    gles.SetStencilState(stencil, 1);
    fake.ClearCalls();
    gles.SetStencilState(stencil, 1);
    EXPECT_TRUE(fake.calls.empty());
    gles.SetStencilState(stencil, 2);
    EXPECT_EQ(fake.Count("glStencilFuncSeparate(0x0404, 0x0207, 2, 255)"), 1);
    // glStencilOpSeparate takes a face, and two calls cover front and back. The function check
    // above names only the front face, 0x0404, hence its count of one.
    EXPECT_EQ(fake.Count("glStencilOpSeparate("), 2);
    EXPECT_EQ(fake.Count("glStencilMask(255)"), 1);

    // An extra depth bias of 1.5 over a bias of 2 gives 3 (truncated); a forced cull mode applies at
    // once, to the object that is current.
    GfxRasterState rasterDescription;
    rasterDescription.depthBias = 2;
    const DeviceRasterState* raster = gles.CreateRasterState(rasterDescription);
    // Set before the raster state is bound, so SetRasterState already works with it: 2 + 1.5 =
    // 3.5, cut to 3.
    gles.SetExtraDepthBias(1.5f, 0.0f);
    fake.ClearCalls();
    gles.SetRasterState(raster);
    EXPECT_TRUE(fake.Called("glPolygonOffset(0, 3)"));
    // The current state carries the adjusted bias, while the description still says 2.
    EXPECT_EQ(gles.GetState().rasterState->sourceState.depthBias, 3);
    // Taken back before the calls are cleared, so that whatever this issues stays out of the exact
    // comparison for the cull mode.
    gles.SetExtraDepthBias(0.0f, 0.0f);
    fake.ClearCalls();
    gles.SetForcedCullMode(kCullFront);
    EXPECT_EQ(fake.calls, RenderStateCalls{"glCullFace(0x0404)"});
    EXPECT_EQ(gles.GetState().rasterState->sourceState.cullMode, kCullFront);
}

TEST_F(RenderStateGLESTest, FrontFaceFollowsBothCullFlips)
{
    GfxDeviceGLES& gles = Start();
    // The two flips cancel out: both set gives 0x0900 (clockwise), exactly one gives 0x0901
    // (counter-clockwise). A row with neither set would change nothing after the reset below and
    // could not pass the check for a non-empty list.
    const struct
    {
        bool global, transform;
        const char* face;
    } cases[] = {{true, true, "glFrontFace(0x0900)"}, {true, false, "glFrontFace(0x0901)"}, {false, true, "glFrontFace(0x0901)"}};
    for (const auto& c : cases)
    {
        gles.SetGlobalCullFlip(false);
        gles.SetTransformCullFlip(false);
        fake.ClearCalls();
        gles.SetGlobalCullFlip(c.global);
        gles.SetTransformCullFlip(c.transform);
        ASSERT_FALSE(fake.calls.empty());
        // Only the last call counts, because with both flags the first setter flips the face and
        // the second flips it back.
        EXPECT_EQ(fake.calls.back(), c.face) << c.global << c.transform;
        EXPECT_LE(fake.calls.size(), 2u) << "an unchanged flag issues nothing";
    }
}

TEST_F(RenderStateGLESTest, MatricesAndFixedFunctionValuesAreStoredForTheDraw)
{
    GfxDeviceGLES& gles = Start();
    // Each matrix differs from identity in one element, so a result shows which factors went into
    // it: x scale 2 in the projection, x offset 5 in the view, y offset 7 in the world.
    Matrix4x4f projection, view, world;
    projection.SetIdentity();
    projection.Get(0, 0) = 2.0f;
    view.SetIdentity();
    view.Get(0, 3) = 5.0f;
    world.SetIdentity();
    world.Get(1, 3) = 7.0f;
    gles.SetProjectionMatrix(projection);
    gles.SetWorldMatrix(world);
    // Cleared by hand so that the 3 below comes from SetViewMatrix alone.
    gles.GetState().matrixDirtyMask = 0;
    gles.SetViewMatrix(view);
    EXPECT_EQ(gles.GetState().matrixDirtyMask, 3u);
    EXPECT_EQ(gles.GetWorldMatrix().Get(1, 3), 0.0f) << "a new view resets the world matrix";
    // Projection times view: the scale 2 applied to the offset 5 gives 10.
    EXPECT_EQ(gles.GetBuiltinParamValues().GetMatrix(kShaderMatViewProj).Get(0, 3), 10.0f);
    // Has to be set again, since the new view replaced it with identity. Callers therefore set the
    // view first and the world after it.
    gles.SetWorldMatrix(world);
    EXPECT_EQ(gles.GetWorldViewMatrix().Get(0, 3), 5.0f);
    EXPECT_EQ(gles.GetWorldViewMatrix().Get(1, 3), 7.0f);
    EXPECT_EQ(gles.GetState().matrixDirtyMask & 3u, 0u) << "the product stays until world or view changes";
    // The exact value 4 also depends on the read above having cleared the two low bits.
    gles.SetProjectionMatrix(projection);
    EXPECT_EQ(gles.GetState().matrixDirtyMask, 4u);

    GfxFixedFunctionMaterial material;
    material.ambient = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.0f);
    material.diffuse = ColorRGBAf(0.4f, 0.5f, 0.6f, 0.25f);
    material.shininess = 3.0f;
    gles.SetFixedFunctionMaterial(material);
    const float* values = gles.GetState().fixedFunctionValues;
    // The ambient alpha went in as 0 and is stored as 1; of the four alphas checked here only the
    // diffuse one, 0.25, passes through. Shininess 3 ends up at 128, the top of GL's range for the
    // specular exponent.
    EXPECT_EQ(values[3], 1.0f);
    EXPECT_EQ(values[7], 0.25f);
    EXPECT_EQ(values[11], 1.0f);
    EXPECT_EQ(values[15], 1.0f);
    EXPECT_EQ(values[16], 128.0f);

    GfxFixedFunctionLight light;
    light.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    light.position = Vector4f(3.0f, 3.0f, 3.0f, 1.0f);
    // Four lights are filled and the count is then set to 2. Light 1 keeps its colour, light 2
    // reads black, and light 3 has lost its position (3, 3, 3) and reads x 0, z 1.
    for (int i = 0; i < 4; ++i)
        gles.SetFixedFunctionLight(i, light);
    gles.SetFixedFunctionLightCount(2);
    EXPECT_EQ(gles.GetState().lightCount, 2);
    const BuiltinParamValues& builtins = gles.GetBuiltinParamValues();
    EXPECT_EQ(builtins.GetVector(kShaderVecLight0Diffuse + 1).x, 1.0f);
    EXPECT_EQ(builtins.GetVector(kShaderVecLight0Diffuse + 2).x, 0.0f);
    EXPECT_EQ(builtins.GetVector(kShaderVecLight0Position + 3).z, 1.0f);
    EXPECT_EQ(builtins.GetVector(kShaderVecLight0Position + 3).x, 0.0f);
    // Too large a count is limited to 8 rather than rejected.
    gles.SetFixedFunctionLightCount(20);
    EXPECT_EQ(gles.GetState().lightCount, 8);

    GfxFogParams fog;
    fog.mode = kFogExp2;
    fog.density = 0.5f;
    fog.start = 2.0f;
    gles.SetFogParams(fog);
    // Clearing resets mode and density but leaves the start distance as it was.
    gles.ClearFogParams();
    EXPECT_EQ(gles.GetFogParams().mode, kFogDisabled);
    EXPECT_EQ(gles.GetFogParams().density, 0.0f);
    EXPECT_EQ(gles.GetFogParams().start, 2.0f);
}

TEST_F(RenderStateGLESTest, ViewportAndScissorReachGLThroughTheBoundTarget)
{
    GfxDeviceGLES& gles = Start();
    gles.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0); // binds the back buffer
    // The calls from binding the target must not show up in the exact list below.
    fake.ClearCalls();
    gles.SetViewport(RectInt{0, 0, 64, 32});
    gles.SetViewport(RectInt{0, 0, 64, 32});
    gles.SetScissorRect(RectInt{1, 2, 3, 4});
    gles.SetScissorRect(RectInt{1, 2, 3, 4});
    gles.DisableScissor();
    gles.DisableScissor();
    // Six setter calls give four GL calls: each repeat is filtered out, and the first scissor
    // rectangle also enables the test. Disabling it later keeps the rectangle readable.
    EXPECT_EQ(fake.calls, (RenderStateCalls{"glViewport(0, 0, 64, 32)", "glEnable(0x0C11)", "glScissor(1, 2, 3, 4)", "glDisable(0x0C11)"}));
    EXPECT_EQ(gles.GetViewport(), (RectInt{0, 0, 64, 32}));
    EXPECT_EQ(gles.GetScissorRect(), (RectInt{1, 2, 3, 4}));
    EXPECT_FALSE(gles.IsScissorEnabled());
}

TEST_F(RenderStateGLESTest, BlitProgramChecksItsShadersAndDrawsAnOpaqueQuad)
{
    GfxDeviceGLES& gles = Start();
    // Compile and link fail one at a time. The fake has no info log to offer here, so the messages
    // for an empty log are expected.
    const struct
    {
        GLint compile, link;
        const char* message;
    } failures[] = {{GL_FALSE, GL_TRUE, "GLSL compilation failed, no infolog provided"},
                    {GL_TRUE, GL_FALSE, "-------- GLSL link failed, no info log provided."}};
    for (const auto& f : failures)
    {
        fake.compileStatus = f.compile;
        fake.linkStatus = f.link;
        LogCapture log;
        GlesBlitProgram program;
        EXPECT_FALSE(program.Create(gles));
        EXPECT_GE(log.Count(f.message), 1u);
        EXPECT_FALSE(program.IsCreated());
        // A failed Create must give back what it had already made, shaders and program alike.
        EXPECT_TRUE(fake.liveShaders.empty());
        EXPECT_TRUE(fake.livePrograms.empty());
        EXPECT_TRUE(fake.liveBuffers.empty()) << "no buffers for a program that cannot draw";
    }
    fake.compileStatus = GL_TRUE;
    fake.linkStatus = GL_TRUE;

    // A driver log goes to the console with the source.
    fake.compileStatus = GL_FALSE;
    fake.shaderInfoLog = "0:1: bad token";
    {
        ConsoleCapture console;
        GlesBlitProgram program;
        EXPECT_FALSE(program.Create(gles));
        EXPECT_TRUE(console.Contains("-------- GLSL error:\n\n")) << console.Text();
        EXPECT_TRUE(console.Contains("0:1: bad token"));
    }
    // Back to success, or the Create calls below would fail as well.
    fake.compileStatus = GL_TRUE;
    fake.shaderInfoLog.clear();

    GlesBlitProgram& program = GetShellBlitProgramGLES();
    ASSERT_TRUE(program.Create(gles));
    // A second Create succeeds without building anything new, as the counts of one program and two
    // buffers show. The shaders are gone once the program is linked.
    EXPECT_TRUE(program.Create(gles));
    EXPECT_EQ(fake.livePrograms.size(), 1u);
    EXPECT_EQ(fake.liveBuffers.size(), 2u);
    EXPECT_TRUE(fake.liveShaders.empty());
    EXPECT_TRUE(fake.Called("glBindAttribLocation(" + std::to_string(program.GetProgram()) + ", 0, vertex)"));
    // 64 bytes are 4 vertices of 4 floats, and 12 bytes are 6 indices of 2 bytes, matching the
    // attribute pointer and the draw call checked below.
    EXPECT_TRUE(fake.Called("glBufferData(0x8F37, 64, data, 0x88E4)"));
    EXPECT_TRUE(fake.Called("glBufferData(0x8F37, 12, data, 0x88E4)"));

    const TextureID texture = gles.AllocateTextureId();
    gles.BindOutsideTexture(texture, 42);
    // Blending is switched on first so that the opaque draw has to switch it off; with blending
    // already off, the cached state would filter out the glDisable.
    GfxBlendState blending = RenderStateBlend(15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    gles.SetBlendState(gles.CreateBlendState(blending), 0.0f);
    fake.ClearCalls();
    program.Draw(gles, texture);
    EXPECT_TRUE(fake.Called("glUseProgram(" + std::to_string(program.GetProgram()) + ")"));
    EXPECT_TRUE(fake.Called("glBindTexture(0x0DE1, 42)"));
    EXPECT_TRUE(fake.Called("glUniform1i(3, 0)"));
    EXPECT_TRUE(fake.Called("glDisable(0x0BE2)"));
    EXPECT_TRUE(fake.Called("glVertexAttribPointer(0, 4, 0x1406, 0, 0, 0)"));
    EXPECT_TRUE(fake.Called("glDrawElements(0x0004, 6, 0x1403, 0)"));
    // The draw ends by unbinding the index buffer, so its binding does not linger for later code.
    EXPECT_EQ(fake.calls.back(), "glBindBuffer(0x8893, 0)");
    EXPECT_EQ(gles.GetState().rasterState->sourceState.cullMode, kCullOff);
    // Done while the device still exists, since the next step destroys it.
    gles.UnbindOutsideTexture(texture);

    // The device's tear-down destroys the shell's program through the hook its creation installed.
    device.reset();
    EXPECT_FALSE(program.IsCreated());
    EXPECT_TRUE(fake.livePrograms.empty());
    EXPECT_TRUE(fake.liveBuffers.empty());
    // The hook is shared beyond this test, so it is removed rather than left for the next device.
    SetShellBlitProgramDestroyer(nullptr);
}

TEST_F(RenderStateGLESTest, BlendBarrierOnlyWithoutCoherentAdvancedBlending)
{
    GfxDeviceGLES& gles = Start();
    // A barrier is needed only when advanced equations are available but overlapping draws are not
    // ordered by GL itself. Coherent support provides that order, and without advanced blending
    // there is nothing to order.
    const struct
    {
        bool advanced, coherent;
        int barriers;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
    for (const auto& c : cases)
    {
        GetGraphicsCaps().hasBlendAdvanced = c.advanced;
        GetGraphicsCaps().hasBlendAdvancedCoherent = c.coherent;
        fake.ClearCalls();
        gles.BlendBarrier();
        EXPECT_EQ(fake.Count("glBlendBarrier()"), c.barriers);
    }
}
} // namespace
