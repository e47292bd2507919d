/*
 * Runs the graphics helpers against a null device that writes down what it is handed, then
 * compares those notes with the expected calls. The fixture installs that device, binds a 64 x 32
 * colour target and serves the clear shader's text through its own persistence hooks. Each pass of
 * that shader has its own alpha reference, so the reference that arrives at the device tells which
 * pass a helper applied. The device's lists grow from call to call, so a test that counts entries
 * empties them first or allows for the earlier ones. Tests of state keeping call SetDistinctState
 * before the helper and ExpectStateKept after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Tests/Support/BuiltinShaderTestFile.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
// A null device that keeps what the helpers hand it: immediate-mode vertices with the state they
// were drawn under, device clears, the fixed-function values and the recording-form calls.
class GraphicsHelperDevice final : public NullGfxDevice
{
public:
    // A copy of the position together with the texture coordinate and colour that were current
    // when the position was added.
    struct Vertex
    {
        Vector3f position;
        Vector3f texCoord;
        ColorRGBAf color;
    };

    // Sets just the flag, without opening a command list. The Apply helpers choose by it between
    // the direct calls and the Record forms, so a test must set it back before it expects direct
    // calls again.
    void SetRecording(bool recording) { m_IsRecording = recording; }

    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        clears.push_back(flags);
        NullGfxDevice::Clear(flags, color, depth, stencil);
    }
    // Starts a new vertex list, so vertices holds the latest primitive and not a history.
    // Wireframe and projection are sampled here because a helper may put the old values back
    // before it returns, and a test looking afterwards would see just the restored state.
    void ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns*) override
    {
        primitive = topology;
        vertices.clear();
        wireframeWhileDrawing = IsWireframeDrawing();
        projectionWhileDrawing = GetProjectionMatrix();
    }
    // Colour and texture coordinate stay current until they are set again, also across primitives,
    // since ImmediateBeginPrimitive does not reset them.
    void ImmediateSetColor(float r, float g, float b, float a) override { current.color = ColorRGBAf(r, g, b, a); }
    void ImmediateSetTexCoordAllUnits(float x, float y, float z) override { current.texCoord = Vector3f(x, y, z); }
    void ImmediateAddVertex(float x, float y, float z) override
    {
        current.position = Vector3f(x, y, z);
        vertices.push_back(current);
    }
    // Counts the draw and leaves the vertices in place for the test to read.
    void ImmediateEndAndDraw() override { ++draws; }
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        // Applying a shader pass ends up here, so this list shows both how many passes were
        // applied and, by their references, which ones.
        alphaRefs.push_back(alphaRef);
        NullGfxDevice::SetBlendState(state, alphaRef);
    }
    void SetFogParams(const GfxFogParams& value) override
    {
        fog = value;
        NullGfxDevice::SetFogParams(value);
    }
    void SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& value) override { material = value; }
    void SetFixedFunctionColor(const ColorRGBAf& value) override { color = value; }
    void RecordSetBlendState(const DeviceBlendState*, const GfxFloatRef& alphaRef, const PropertySheet*, const PropertySheet*) override
    {
        recordedAlphaRefs.push_back(alphaRef);
    }
    // Of the four vectors just the first, ambient, is kept. A test that wants to recognise its
    // call has to put its telling reference there.
    void RecordSetFixedFunctionMaterial(const GfxVectorRef& ambient, const GfxVectorRef&, const GfxVectorRef&, const GfxVectorRef&,
                                        const GfxFloatRef& shininess, const PropertySheet* sheet, const PropertySheet* secondSheet) override
    {
        recorded.push_back({ambient, shininess, sheet, secondSheet});
    }
    void RecordSetFixedFunctionColor(const GfxVectorRef& value, const PropertySheet* sheet, const PropertySheet* secondSheet) override
    {
        // The colour call has no float, so a default reference fills the slot; its property ID is
        // -1, as the test's expected values show.
        recorded.push_back({value, GfxFloatRef(), sheet, secondSheet});
    }
    void RecordSetFogParams(int mode, const GfxVectorRef& value, const GfxFloatRef& start, const GfxFloatRef& end, const GfxFloatRef& density,
                            const PropertySheet* sheet, const PropertySheet* secondSheet) override
    {
        // As a device that cannot record, when the test asks for one.
        if (!takesRecordings)
            NullGfxDevice::RecordSetFogParams(mode, value, start, end, density, sheet, secondSheet);
        else
            recorded.push_back({value, density, sheet, secondSheet});
    }

    std::vector<uint32_t> clears;
    GfxPrimitiveType primitive = kPrimitiveTriangles;
    std::vector<Vertex> vertices;
    Vertex current{};
    int draws = 0;
    // Starts as true, the opposite of what the clear test expects, so that check cannot pass when
    // no primitive was begun.
    bool wireframeWhileDrawing = true;
    Matrix4x4f projectionWhileDrawing;
    std::vector<float> alphaRefs;
    std::vector<GfxFloatRef> recordedAlphaRefs;
    // What the material, colour and fog recording forms were handed: the first vector, the float
    // (shininess, density) and the two sheets.
    struct Recorded
    {
        // The references are kept unresolved, while the sheets are plain pointers without a
        // reference of their own. A test therefore keeps its sheets alive until it has compared
        // them.
        GfxVectorRef vector;
        GfxFloatRef value;
        const PropertySheet* sheet;
        const PropertySheet* secondSheet;
    };
    std::vector<Recorded> recorded;
    // When false, RecordSetFogParams falls through to the null device's own version; the other
    // Record forms take no notice of it.
    bool takesRecordings = true;
    GfxFogParams fog;
    GfxFixedFunctionMaterial material;
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
};

// A clear shader of passCount passes; pass i tests alpha against i / 10, so the reference the
// device receives names the pass that was applied.
std::string GraphicsHelperClearShaderText(int passCount)
{
    std::string text = "Shader \"Hidden/InternalClear\" { SubShader { ";
    // The index is pasted in as a decimal digit, so pass 3 gets "0.3". This names passes uniquely
    // up to ten of them: an index of 10 would give "0.10", the same value as pass 1.
    for (int i = 0; i < passCount; ++i)
        text += "Pass { ZTest Always Cull Off AlphaTest Greater 0." + std::to_string(i) + " } ";
    return text + "} }";
}

// Gives each test a fresh recording device, a bound target and an empty property sheet. The loaded
// shader and the resource table lie outside the fixture and are let go in TearDown.
class GraphicsHelper : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The inherited device member takes ownership and gfx remains as a typed pointer to the
        // same object. Moving the unique_ptr does not move the device, so gfx stays good.
        auto recording = std::make_unique<GraphicsHelperDevice>();
        gfx = recording.get();
        device = std::move(recording);
        SetGfxDevice(gfx);
        m_PreviousHooks = GetPersistenceHooks();
        SetPersistenceHooks(&m_File);
        // The table is shared between tests, so the built-ins are registered just when it has no
        // entries yet.
        if (GetDefaultResourceTable().GetEntries().empty())
            GetDefaultResourceTable().RegisterBuiltins();
        sheet = NewThreadShared<PropertySheet>(kMemShader);

        // A 64 x 32 colour target bound.
        target = gfx->CreateColorTarget(TextureID(), 64, 32, 1, 1, 2, 0, 0);
        // ClearCurrentTarget compares the viewport with the size of the target bound here.
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        gfx->SetRenderTargets(setup);
    }
    void TearDown() override
    {
        // The sheet and the target are given up before the base class tears down, while the device
        // that made the target is still installed.
        sheet->DropReference();
        gfx->DestroyTargetSurface(target);
        CameraTest::TearDown();
        GetDefaultResourceTable().UnloadAll();
        Shader::ReleaseDefaultShader();
        // The hooks point at m_File, a member that dies with the fixture, so leaving them
        // installed would give the next test a dangling pointer.
        SetPersistenceHooks(m_PreviousHooks);
    }

    // Distinct world, view and projection matrices and wireframe on, for checking they survive.
    void SetDistinctState()
    {
        // None of the three is the identity and they all differ, so a helper that resets a matrix
        // instead of restoring it, or that mixes two up, is caught. Wireframe is switched on for
        // the same reason.
        Matrix4x4f world;
        world.SetTranslation(Vector3f(1.0f, 2.0f, 3.0f));
        Matrix4x4f view;
        view.SetTranslation(Vector3f(-4.0f, 5.0f, -6.0f));
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
        gfx->SetWorldMatrix(world);
        gfx->SetViewMatrix(view);
        gfx->SetProjectionMatrix(projection);
        gfx->SetWireframeDrawing(true);
        m_World = world;
        m_View = view;
        m_Projection = projection;
    }
    // Needs a SetDistinctState before it, as it compares with the copies saved there. The
    // comparison is exact: a helper has to put back the saved matrices, and one rebuilt with
    // rounding errors would fail.
    void ExpectStateKept()
    {
        EXPECT_TRUE(gfx->IsWireframeDrawing());
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(gfx->GetWorldMatrix()[i], m_World[i]) << "world element " << i;
            EXPECT_EQ(gfx->GetViewMatrix()[i], m_View[i]) << "view element " << i;
            EXPECT_EQ(gfx->GetProjectionMatrix()[i], m_Projection[i]) << "projection element " << i;
        }
    }

    GraphicsHelperDevice* gfx = nullptr;
    RenderSurfaceBase* target = nullptr;
    PropertySheet* sheet = nullptr;
    // The built-in resource file as these tests see it: only the clear shader loads, with the text set.
    BuiltinShaderTestFile m_File{"Internal-Clear.shader", GraphicsHelperClearShaderText(8), 500000};

private:
    PersistenceHooks* m_PreviousHooks = nullptr;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

TEST_F(GraphicsHelper, ClearUsesTheDeviceOnlyWhenTheViewportCoversTheTarget)
{
    struct Case
    {
        RectInt viewport;
        bool deviceClear;
    };
    // The target is 64 x 32 at the origin. The last two viewports have the full size but are
    // shifted, by 8 columns and by 4 rows, and so leave a strip of the target uncovered; comparing
    // sizes alone would miss them.
    const Case cases[] = {
        {{0, 0, 64, 32}, true},
        {{0, 0, 32, 32}, false}, // narrower
        {{0, 0, 64, 16}, false}, // lower
        {{8, 0, 64, 32}, false}, // offset
        {{0, 4, 64, 32}, false},
    };
    const ColorRGBAf clearColor(0.25f, 0.5f, 0.75f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "," << c.viewport.y << " " << c.viewport.width << "x" << c.viewport.height);
        // The device lives through the whole loop, so what the previous case left behind is
        // removed before each clear.
        gfx->clears.clear();
        gfx->draws = 0;
        gfx->alphaRefs.clear();
        gfx->SetViewport(c.viewport);
        SetDistinctState();

        ClearCurrentTarget(kGfxClearColor | kGfxClearDepth, clearColor, 1.0f, 0);

        ExpectStateKept();
        if (c.deviceClear)
        {
            // Colour and depth together make 3, and the device gets the flags as they were passed.
            // No quad is drawn in addition.
            EXPECT_EQ(gfx->clears, std::vector<uint32_t>{3u});
            EXPECT_EQ(gfx->draws, 0);
            continue;
        }
        EXPECT_TRUE(gfx->clears.empty());
        ASSERT_EQ(gfx->draws, 1);
        // A single reference means a single pass. Flags 3 select pass 3, whose text says
        // "AlphaTest Greater 0.3".
        ASSERT_EQ(gfx->alphaRefs.size(), 1u);
        EXPECT_FLOAT_EQ(gfx->alphaRefs[0], 0.3f) << "the pass of the flags";
        EXPECT_EQ(gfx->primitive, kPrimitiveQuads);
        // SetDistinctState had switched wireframe on, so the helper has to turn it off for the
        // quad, or just the outline would be cleared. ExpectStateKept above shows that it is
        // switched on again afterwards.
        EXPECT_FALSE(gfx->wireframeWhileDrawing);
        // The quad covers [0, 1] x [0, 1] of an orthographic projection with near -1 and far 100.
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(gfx->projectionWhileDrawing[i], ortho[i]);
        // With the view looking down -z and a far distance of 100, z -100 lies exactly on the far
        // plane, which is depth 1, the value this clear asks for.
        const Vector3f corners[4] = {{0.0f, 0.0f, -100.0f}, {0.0f, 1.0f, -100.0f}, {1.0f, 1.0f, -100.0f}, {1.0f, 0.0f, -100.0f}};
        ASSERT_EQ(gfx->vertices.size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(gfx->vertices[i].position, corners[i]);
            EXPECT_EQ(gfx->vertices[i].color.g, 0.5f);
            EXPECT_EQ(gfx->vertices[i].color.b, 0.75f);
        }
    }
}

TEST_F(GraphicsHelper, QuadClearAppliesThePassOfTheFlagsAndNeedsAllEightPasses)
{
    // Smaller than the 64 x 32 target, so the ClearCurrentTarget call further down takes the quad
    // path too.
    gfx->SetViewport({0, 0, 10, 10});
    for (uint32_t flags : {1u, 6u, 7u, 15u})
    {
        gfx->alphaRefs.clear();
        ClearWithQuad(flags, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_EQ(gfx->alphaRefs.size(), 1u);
        // The low three bits choose the pass: 6 gives pass 6 and reference 0.6, while 15 is cut to
        // 7 and gives 0.7. That is why eight passes are needed, one for each value from 0 to 7.
        EXPECT_FLOAT_EQ(gfx->alphaRefs[0], static_cast<float>(flags & 7u) / 10.0f) << flags;
    }

    // A clear shader whose subshader has seven passes draws nothing, and neither does a missing one.
    DestroyAllLiveObjects();
    // Set after the live objects are destroyed, so the next clear has to load the shader again and
    // meets this text.
    m_File.text = GraphicsHelperClearShaderText(7);
    gfx->draws = 0;
    gfx->alphaRefs.clear();
    SetDistinctState();
    ClearCurrentTarget(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(gfx->draws, 0);
    EXPECT_TRUE(gfx->alphaRefs.empty());
    // The helper does not fall back on a device clear, which would reach beyond the small
    // viewport.
    EXPECT_TRUE(gfx->clears.empty());
    // The early way out has to leave the matrices and wireframe as they were, just like a clear
    // that draws.
    ExpectStateKept();

    DestroyAllLiveObjects();
    m_File.text.clear();
    // The capture has to exist before the clear, since the message is logged while the helper
    // looks for its shader.
    LogCapture log;
    ClearWithQuad(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(gfx->draws, 0);
    EXPECT_EQ(log.Count("The resource Internal-Clear.shader could not be loaded from the resource file!"), 1u);
}

TEST_F(GraphicsHelper, BlitQuadPutsTheTopCoordinateAtTheTopUnlessFlipped)
{
    struct Case
    {
        bool flip;
        float bottom;
        float top;
    };
    // The flip swaps just the vertical coordinate: without it v runs from 0 at the bottom to 0.75
    // at the top, with it from 0.75 down to 0. Horizontally u goes from 0 to 0.5 both times.
    // Nothing is emptied between the cases, because each new primitive starts its own vertex list.
    for (const Case& c : {Case{false, 0.0f, 0.75f}, Case{true, 0.75f, 0.0f}})
    {
        DrawBlitQuad(nullptr, c.flip, 0.5f, 0.75f);
        ASSERT_EQ(gfx->vertices.size(), 4u);
        EXPECT_EQ(gfx->primitive, kPrimitiveQuads);
        const struct
        {
            Vector3f position;
            Vector3f texCoord;
        } expected[4] = {{{0.0f, 0.0f, 0.1f}, {0.0f, c.bottom, 0.0f}},
                         {{0.0f, 1.0f, 0.1f}, {0.0f, c.top, 0.0f}},
                         {{1.0f, 1.0f, 0.1f}, {0.5f, c.top, 0.0f}},
                         {{1.0f, 0.0f, 0.1f}, {0.5f, c.bottom, 0.0f}}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(gfx->vertices[i].position, expected[i].position) << c.flip << " " << i;
            EXPECT_EQ(gfx->vertices[i].texCoord, expected[i].texCoord) << c.flip << " " << i;
            EXPECT_EQ(gfx->vertices[i].color.r, 1.0f);
            EXPECT_EQ(gfx->vertices[i].color.a, 1.0f);
        }
    }
}

TEST_F(GraphicsHelper, FixedFunctionValuesComeFromTheirProperties)
{
    const int32_t fogColorID = PropertyIDForName("_HelperFogColor");
    const int32_t redID = PropertyIDForName("_HelperRed");
    const int32_t densityID = PropertyIDForName("_HelperDensity");
    const int32_t shininessID = PropertyIDForName("_HelperShininess");
    sheet->SetVector(fogColorID, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    sheet->SetFloat(redID, 0.9f);
    sheet->SetFloat(shininessID, 0.6f);
    // Starts with a reference that belongs to this test, dropped on its last line. Density is set
    // in this sheet alone, so finding it proves that the second sheet is searched when the first
    // has no value.
    PropertySheet* fallback = NewThreadShared<PropertySheet>(kMemShader);
    fallback->SetFloat(densityID, 0.05f);

    // The vector property wins over component properties and literals alike.
    GfxVectorRef fogColor;
    fogColor.propertyID = fogColorID;
    // Red could come from three places: the vector property gives 0.1, the component's property
    // 0.9 and the literal 7. The check for 0.1 below therefore shows which one won.
    fogColor.components[0] = GfxFloatRef{7.0f, redID};
    fogColor.components[3] = GfxFloatRef{7.0f, -1};
    // A float reference is a literal followed by a property ID, where -1 means that there is no
    // property. Start and end thus keep 2 and 50, while density takes 0.05 from its property over
    // the literal 1.
    ApplyFogParams(kFogExp2, GfxFloatRef{2.0f, -1}, GfxFloatRef{50.0f, -1}, GfxFloatRef{1.0f, densityID}, fogColor, sheet, fallback);
    EXPECT_EQ(gfx->fog.mode, kFogExp2);
    EXPECT_EQ(gfx->fog.color.r, 0.1f);
    EXPECT_EQ(gfx->fog.color.a, 0.4f);
    EXPECT_EQ(gfx->fog.start, 2.0f);
    EXPECT_EQ(gfx->fog.end, 50.0f);
    EXPECT_EQ(gfx->fog.density, 0.05f) << "from the fallback sheet";

    // Without one, each component resolves on its own.
    GfxVectorRef color;
    // Here the vector has no property of its own: red resolves to 0.9 through its property, green
    // stays at its literal 0.5, and blue, left at its default, comes out as 0.
    color.components[0] = GfxFloatRef{7.0f, redID};
    color.components[1] = GfxFloatRef{0.5f, -1};
    ApplyFixedFunctionColor(color, sheet, fallback);
    EXPECT_EQ(gfx->color.r, 0.9f);
    EXPECT_EQ(gfx->color.g, 0.5f);
    EXPECT_EQ(gfx->color.b, 0.0f);

    // One call covers both kinds of vector: ambient resolves as a whole, giving blue 0.3, and
    // diffuse by components, giving red 0.9.
    ApplyFixedFunctionMaterial(fogColor, color, GfxVectorRef(), GfxVectorRef(), GfxFloatRef{0.0f, shininessID}, sheet, fallback);
    EXPECT_EQ(gfx->material.ambient.b, 0.3f);
    EXPECT_EQ(gfx->material.diffuse.r, 0.9f);
    EXPECT_EQ(gfx->material.shininess, 0.6f);

    ApplyBlendStateWithAlphaRef(nullptr, GfxFloatRef{0.0f, redID}, sheet, fallback);
    // Comparing the whole list works because nothing earlier in this test sets a blend state.
    EXPECT_EQ(gfx->alphaRefs, std::vector<float>{0.9f});

    // While recording, the references go to the recording forms unresolved, with both sheets.
    gfx->SetRecording(true);
    ApplyBlendStateWithAlphaRef(nullptr, GfxFloatRef{0.0f, redID}, sheet, fallback);
    ApplyFixedFunctionMaterial(fogColor, color, GfxVectorRef(), GfxVectorRef(), GfxFloatRef{0.0f, shininessID}, sheet, fallback);
    ApplyFixedFunctionColor(fogColor, sheet, fallback);
    ApplyFogParams(kFogExp2, GfxFloatRef{2.0f, -1}, GfxFloatRef{50.0f, -1}, GfxFloatRef{1.0f, densityID}, color, sheet, fallback);
    gfx->SetRecording(false);
    // Still the one entry from the direct call above, so the recorded blend state was not applied
    // directly as well.
    EXPECT_EQ(gfx->alphaRefs.size(), 1u);
    ASSERT_EQ(gfx->recordedAlphaRefs.size(), 1u);
    EXPECT_EQ(gfx->recordedAlphaRefs[0].propertyID, redID);
    ASSERT_EQ(gfx->recorded.size(), 3u);
    // The entries follow the order of the calls: material, colour, fog. The fog call is given the
    // vector without a property this time, hence the -1 at the end.
    const int32_t vectors[3] = {fogColorID, fogColorID, -1};
    const int32_t floats[3] = {shininessID, -1, densityID};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(gfx->recorded[i].vector.propertyID, vectors[i]) << i;
        EXPECT_EQ(gfx->recorded[i].value.propertyID, floats[i]) << i;
        EXPECT_EQ(gfx->recorded[i].sheet, sheet) << i;
        EXPECT_EQ(gfx->recorded[i].secondSheet, fallback) << i;
    }
    EXPECT_EQ(gfx->recorded[2].vector.components[0].propertyID, redID) << "the fog colour's component references as given";
    // Dropped after the comparisons, since the recorded entries point at this sheet without
    // holding it.
    fallback->DropReference();
}

TEST_F(GraphicsHelper, RecordingOnADeviceThatCannotRecordIsReported)
{
    gfx->takesRecordings = false;
    gfx->SetRecording(true);
    LogCapture log;
    // Linear is asked for so that the last check means something: the mode would no longer be
    // disabled if the helper had applied the fog directly.
    ApplyFogParams(kFogLinear, GfxFloatRef(), GfxFloatRef(), GfxFloatRef(), GfxVectorRef(), sheet, nullptr);
    gfx->SetRecording(false);
    EXPECT_EQ(log.Count("GfxDevice does not support recording"), 1u);
    EXPECT_EQ(gfx->fog.mode, kFogDisabled) << "nothing applied directly";
}

TEST_F(GraphicsHelper, PendingSurfaceActionsGoToOneSetUpOnly)
{
    RenderSurfaceBase* color1 = gfx->CreateColorTarget(TextureID(), 64, 32, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = gfx->CreateDepthTarget(TextureID(), 64, 32, 1, 2, 1, 0);
    // The actions are set on the surfaces themselves, in a different mix for each, so that an
    // action copied to the wrong slot shows up.
    target->loadAction = kSurfaceLoadDontCare;
    color1->storeAction = kSurfaceStoreDontCare;
    depth->loadAction = kSurfaceLoadDontCare;
    depth->storeAction = kSurfaceStoreDontCare;
    RenderSurfaceBase* colors[2] = {target, color1};

    SetRenderTargetsWithActions(*gfx, 2, colors, depth, 1, 3, 0);
    // Taken as a copy, because the second call changes the setup that the device holds. The later
    // one can be a reference, as nothing is bound after it.
    RenderTargetSetup first = gfx->GetRenderTargets();
    EXPECT_EQ(first.colorCount, 2);
    EXPECT_EQ(first.color[1], color1);
    EXPECT_EQ(first.depth, depth);
    EXPECT_EQ(first.mipLevel, 1);
    EXPECT_EQ(first.cubemapFace, 3);
    EXPECT_EQ(first.colorLoadAction[0], kSurfaceLoadDontCare);
    // This surface had just its load action set, so its store action stays 0, the default.
    EXPECT_EQ(first.colorStoreAction[0], 0);
    EXPECT_EQ(first.colorStoreAction[1], kSurfaceStoreDontCare);
    EXPECT_EQ(first.depthLoadAction, kSurfaceLoadDontCare);
    EXPECT_EQ(first.depthStoreAction, kSurfaceStoreDontCare);

    // The same call with the same surfaces, which nobody has marked again. The zeros below show
    // that the first call used the actions up, while the targets themselves are bound as before.
    SetRenderTargetsWithActions(*gfx, 2, colors, depth, 1, 3, 0);
    const RenderTargetSetup& second = gfx->GetRenderTargets();
    EXPECT_EQ(second.colorLoadAction[0], 0);
    EXPECT_EQ(second.colorStoreAction[1], 0);
    EXPECT_EQ(second.depthLoadAction, 0);
    EXPECT_EQ(second.depthStoreAction, 0);
    EXPECT_EQ(second.color[0], target);

    // Just the two surfaces made in this test are destroyed here; target belongs to the fixture,
    // and TearDown destroys it.
    gfx->DestroyTargetSurface(color1);
    gfx->DestroyTargetSurface(depth);
}
} // namespace
