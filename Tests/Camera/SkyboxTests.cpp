/*
 * Draws skies on a null device that records each buffer draw and vertex upload, then compares the
 * records with the expected passes, matrices, light values and vertex bytes. The fixture puts the
 * recorder in place of the base fixture's device before it sets up shader globals, built-in
 * textures and render settings, so these are set up with the recorder current. The test materials
 * give each pass its own depth test, which is how a recorded draw is traced back to its pass.
 * Draws and uploads pile up in the recorder, so a test clears the draws before it counts a new
 * batch. The last test needs no device and checks the sphere's triangles alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// One DrawFromBuffers as the sky issues it, with the state that identifies the pass (its depth test)
// and the matrices in force.
struct SkyboxDraw
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t stride;
    // -1 when the device had no depth state at the time of the draw.
    int depthFunc;
    Matrix4x4f world;
    Matrix4x4f projection;
};

// Each override calls the null device first and records afterwards, so the base class's own
// bookkeeping still happens.
class SkyboxRecordingDevice : public NullGfxDevice
{
public:
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
        const DeviceDepthState* depth = GetDepthState();
        // Only the first range and the first stream are kept. The matrices are copied here because
        // the sky puts the old ones back once it has drawn.
        draws.push_back(SkyboxDraw{ranges[0].firstVertex, ranges[0].vertexCount, streams[0].stride,
                                   depth != nullptr ? int(depth->sourceState.depthFunc) : -1, GetWorldMatrix(), GetProjectionMatrix()});
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override
    {
        NullGfxDevice::UpdateVertexBuffer(buffer, usage, mode, size, data, flags);
        // The bytes are copied, so a test can still read them when the caller's memory is gone.
        uploads.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    std::vector<SkyboxDraw> draws;
    std::vector<std::vector<uint8_t>> uploads;
};

// Depth tests that tell the passes of a test sky apart, in pass order.
const char* const kSkyboxPassTests[] = {"Less", "Greater", "LEqual", "GEqual", "Equal", "NotEqual", "Always"};

class SkyboxTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        auto recording = std::make_unique<SkyboxRecordingDevice>();
        // The global device is switched before the assignment to device below lets go of the
        // previous one. The raw pointer is also taken before the move, which leaves recording
        // null.
        SetGfxDevice(recording.get());
        recorder = recording.get();
        device = std::move(recording);
        InitializeShaderLangGlobals();
        ForgetBuiltinTextures();
        InitializeBuiltinTextures();
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kRenderSettingsSlot, settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the base teardown, so the manager table holds no pointer to
        // these settings while that runs.
        SetGlobalManager(kRenderSettingsSlot, nullptr);
        CameraTest::TearDown();
    }

    // A sky material whose pass i tests depth with kSkyboxPassTests[i].
    static Quarn::Material* MakeSky(int passCount)
    {
        // For a count of 2 the body becomes "Pass { ZTest Less } Pass { ZTest Greater }" inside
        // one SubShader. The count must not exceed 7, the number of entries in kSkyboxPassTests.
        std::string body = "Shader \"Test/Sky\" { SubShader { ";
        for (int i = 0; i < passCount; ++i)
            body += std::string("Pass { ZTest ") + kSkyboxPassTests[i] + " } ";
        body += "} }";
        auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(body);
        // A script that yields no runtime shader is reported here together with its text, rather
        // than only as missing draws later on.
        EXPECT_NE(shader->GetRuntimeShader(), nullptr) << body;
        return Quarn::Material::NewForShader(shader, 0);
    }
    // The entries must stay in the order of kSkyboxPassTests: pass 3 is written as GEqual there
    // and has to be kFuncGEqual here.
    static int DepthFuncOfPass(int pass)
    {
        static const int kFuncs[] = {kFuncLess, kFuncGreater, kFuncLEqual, kFuncGEqual, kFuncEqual, kFuncNotEqual, kFuncAlways};
        return kFuncs[pass];
    }
    // An unknown name fails the expectation and gives a default vector, so the values are not read
    // at index -1.
    Vector4f DeviceVector(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index >= 0 ? device->GetBuiltinParamValues().GetVector(index) : Vector4f();
    }

    // The same object as device, which owns it; this pointer has the recorder's type so that tests
    // can reach the draws and uploads.
    SkyboxRecordingDevice* recorder = nullptr;
    RenderSettings* settings = nullptr;
};

// The tolerance is absolute and applies to each component; a NaN in either vector makes the result
// false.
bool SkyboxNear(const Vector4f& a, const Vector4f& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f && std::fabs(a.w - b.w) < 1e-5f;
}
} // namespace

// Exactly six passes select the cube, one face for each pass. With 1, 5 or 7 passes the whole
// sphere is drawn again for each pass.
TEST_F(SkyboxTest, SixPassesDrawSixFacesAndOtherCountsDrawTheSphereOncePerPass)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        int passCount;
        bool cube;
        std::vector<int> passes; // the pass each draw used, in draw order
    } cases[] = {
        {6, true, {0, 1, 2, 3, 4, 5}},
        {5, false, {0, 1, 2, 3, 4}},
        {7, false, {0, 1, 2, 3, 4, 5, 6}},
        {1, false, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.passCount);
        recorder->draws.clear();
        DrawSkybox(MakeSky(c.passCount), camera);
        ASSERT_EQ(recorder->draws.size(), c.passes.size());
        for (size_t i = 0; i < c.passes.size(); ++i)
        {
            const SkyboxDraw& draw = recorder->draws[i];
            EXPECT_EQ(draw.depthFunc, DepthFuncOfPass(c.passes[i])) << i;
            if (c.cube)
            {
                // A face is two triangles without shared vertices, so face i starts at vertex 6 *
                // i: pass 4 draws vertices 24 to 29.
                EXPECT_EQ(draw.firstVertex, 6 * i);
                EXPECT_EQ(draw.vertexCount, 6u);
                EXPECT_EQ(draw.stride, kSkyboxCubeStride);
            }
            else
            {
                EXPECT_EQ(draw.firstVertex, 0u);
                // An octahedron's 8 faces, each split in four three times, make 8 * 64 = 512
                // triangles or 1536 vertices. The sphere must have more because of the extra rows
                // at the horizon.
                EXPECT_GT(draw.vertexCount, 3u * 512u);
                EXPECT_EQ(draw.stride, kSkySphereStride);
            }
        }
    }

    recorder->draws.clear();
    DrawSkybox(nullptr, camera);
    EXPECT_TRUE(recorder->draws.empty()) << "no material, no sky";
}

TEST_F(SkyboxTest, SkyIsCentredOnTheCameraFarOutWithAFarPlaneJustInsideTheDepthRange)
{
    Camera& camera = MakeCamera();
    QueryTransform(camera.GetGameObject())->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetNear(0.3f);
    camera.SetFar(1000.0f);
    Quarn::Material* sky = MakeSky(6);

    Matrix4x4f before;
    // A position that differs from the camera's (1, 2, 3), so a world matrix left over from the
    // sky cannot pass for the restored one.
    before.SetTranslation(Vector3f(7.0f, 8.0f, 9.0f));
    device->SetWorldMatrix(before);
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
    device->SetProjectionMatrix(camera.GetProjectionMatrix());

    // Read back from the device, so the later comparison is with what the device itself held. It
    // serves both rounds of the loop, since switching the camera to orthographic does not touch
    // the device's projection.
    const Matrix4x4f projectionBefore = device->GetProjectionMatrix();
    for (const bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic);
        camera.SetOrthographic(orthographic);
        recorder->draws.clear();
        DrawSkybox(sky, camera);
        ASSERT_EQ(recorder->draws.size(), 6u);
        const SkyboxDraw& draw = recorder->draws[0];
        // The sky's near plane is a hundredth of the camera's: 0.01 * 0.3 = 0.003.
        const float n = 0.01f * 0.3f;
        // These three entries put a point at distance d at depth 0.999999 - 1.999999 * n / d. At d
        // = 10000 that is about 0.9999984, still below 1, so the far side of the depth range does
        // not clip the sky. The -1 in the last row keeps the projection a perspective one even for
        // an orthographic camera.
        EXPECT_FLOAT_EQ(draw.projection.Get(2, 2), -0.999999f);
        EXPECT_FLOAT_EQ(draw.projection.Get(3, 2), -1.0f);
        EXPECT_FLOAT_EQ(draw.projection.Get(2, 3), -1.999999f * n);
        if (orthographic)
        {
            // An orthographic camera has no field of view to take over, so the sky gets scales of
            // 1, a 90 degree view both ways.
            EXPECT_EQ(draw.projection.Get(0, 0), 1.0f);
            EXPECT_EQ(draw.projection.Get(1, 1), 1.0f);
        }
        else
        {
            // Only the x and y scales are compared with the camera's own projection; the depth
            // entries are the sky's and were checked above.
            Matrix4x4f expected;
            camera.GetImplicitProjectionWithNear(expected, n);
            EXPECT_FLOAT_EQ(draw.projection.Get(0, 0), expected.Get(0, 0));
            EXPECT_FLOAT_EQ(draw.projection.Get(1, 1), expected.Get(1, 1));
        }
        // Ten times the far plane of 1000 set above, so the camera's own projection would clip the
        // sky away.
        EXPECT_FLOAT_EQ(draw.world.Get(0, 0), 10000.0f);
        EXPECT_FLOAT_EQ(draw.world.Get(1, 1), 10000.0f);
        EXPECT_FLOAT_EQ(draw.world.Get(2, 2), 10000.0f);
        EXPECT_EQ(draw.world.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));

        EXPECT_EQ(device->GetWorldMatrix().GetPosition(), Vector3f(7.0f, 8.0f, 9.0f)) << "the matrices come back";
        EXPECT_EQ(device->GetProjectionMatrix().Get(2, 2), projectionBefore.Get(2, 2));
        EXPECT_EQ(device->GetProjectionMatrix().Get(2, 3), projectionBefore.Get(2, 3));
    }
}

TEST_F(SkyboxTest, SunLightsTheSkyExceptWhileAProbeRenders)
{
    GameObject& holder = MakeObject("Sun");
    auto* sun = static_cast<Light*>(CreateAndAttachComponent(holder, ClassIDs::Light, nullptr, nullptr));
    sun->SetType(kLightDirectional);
    sun->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    // Turned to look down the -x axis: its -z axis (towards the sun) is +x.
    QueryTransform(holder)->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), -1.5707964f));
    settings->SetSunID(sun->GetInstanceID());
    // A count other than zero, so that the zero expected below shows that the setup reset it.
    device->SetFixedFunctionLightCount(3);

    SetupSkyboxLighting(*device);
    // The expected colour is the light's final one, so the test does not depend on how the light
    // derives it from the colour set above.
    const ColorRGBAf lit = sun->GetFinalColor();
    EXPECT_TRUE(SkyboxNear(DeviceVector("_LightColor0"), Vector4f(lit.r, lit.g, lit.b, lit.a)));
    // A w of 0 marks a direction and not a position.
    EXPECT_TRUE(SkyboxNear(DeviceVector("_WorldSpaceLightPos0"), Vector4f(1.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(static_cast<NullGfxDevice&>(*device).GetFixedFunctionLightCount(), 0);
    EXPECT_TRUE(SkyboxNear(DeviceVector("quarn_SHC"), Vector4f(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(SkyboxNear(DeviceVector("quarn_SHAr"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)));

    // The probe state is ended again before the checks, which read values the device keeps. Only
    // the colour goes black; the direction still follows the sun.
    BeginRenderingReflectionProbe();
    SetupSkyboxLighting(*device);
    EndRenderingReflectionProbe();
    EXPECT_TRUE(SkyboxNear(DeviceVector("_LightColor0"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f))) << "probes see no sun";
    EXPECT_TRUE(SkyboxNear(DeviceVector("_WorldSpaceLightPos0"), Vector4f(1.0f, 0.0f, 0.0f, 0.0f)));

    settings->SetSunID(0);
    sun->SetEnabled(false);
    // Makes sure that no sun is left, since the expectations below are the values without one. The
    // direction (0, 0, -1) is also what an unrotated light would give.
    ASSERT_EQ(settings->GetSun(), nullptr);
    SetupSkyboxLighting(*device);
    EXPECT_TRUE(SkyboxNear(DeviceVector("_LightColor0"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(SkyboxNear(DeviceVector("_WorldSpaceLightPos0"), Vector4f(0.0f, 0.0f, -1.0f, 0.0f)));
}

TEST_F(SkyboxTest, CubeBufferHoldsSixWhiteFacesAndBuffersComeBackAfterRelease)
{
    Camera& camera = MakeCamera();
    // One sky of each kind, because six passes fill only the cube buffer and five only the sphere
    // buffer.
    DrawSkybox(MakeSky(6), camera);
    DrawSkybox(MakeSky(5), camera);
    ASSERT_TRUE(HasSkyboxCubeBuffer());
    ASSERT_TRUE(HasSkySphereBuffer());

    // The player's shutdown gives them back while the device lives.
    EXPECT_TRUE(GetEngineHookTable()->playerShutdown.Contains(&ReleaseSkyboxBuffers));
    ReleaseSkyboxBuffers();
    EXPECT_FALSE(HasSkyboxCubeBuffer());
    EXPECT_FALSE(HasSkySphereBuffer());
    recorder->draws.clear();
    DrawSkybox(MakeSky(6), camera);
    DrawSkybox(MakeSky(5), camera);
    // Six cube faces and five sphere passes.
    EXPECT_EQ(recorder->draws.size(), 11u);
    EXPECT_TRUE(HasSkyboxCubeBuffer()) << "the next sky makes them again";
    EXPECT_TRUE(HasSkySphereBuffer());
}

TEST_F(SkyboxTest, CubeFacesAreTheSixSidesWithTheirTextureCorners)
{
    struct FaceAxis
    {
        // The coordinate that is constant over the face and its value there, in buffer order: {2,
        // 1.0f} is the face at z = 1.
        int axis;
        float value;
    } const faces[kSkyboxFaceCount] = {{2, 1.0f}, {2, -1.0f}, {0, 1.0f}, {0, -1.0f}, {1, 1.0f}, {1, -1.0f}};
    // The corners of a face's two triangles, which share the diagonal from (0, 1) to (1, 0).
    const float uvs[6][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};

    Camera& camera = MakeCamera();
    DrawSkybox(MakeSky(6), camera);
    ASSERT_EQ(recorder->uploads.size(), 1u);
    const std::vector<uint8_t>& bytes = recorder->uploads[0];
    // 6 faces * 6 vertices * 24 bytes.
    ASSERT_EQ(bytes.size(), 864u);
    for (int face = 0; face < kSkyboxFaceCount; ++face)
        for (int k = 0; k < 6; ++k)
        {
            SCOPED_TRACE(face * 6 + k);
            float position[3], uv[2];
            uint8_t color[4];
            const uint8_t* vertex = bytes.data() + (face * 6 + k) * kSkyboxCubeStride;
            // A vertex is 12 bytes of position, 4 of colour and 8 of texture coordinates. Copying
            // the parts out avoids reading floats through a byte pointer.
            std::memcpy(position, vertex, sizeof(position));
            std::memcpy(color, vertex + 12, sizeof(color));
            std::memcpy(uv, vertex + 16, sizeof(uv));
            EXPECT_EQ(position[faces[face].axis], faces[face].value);
            for (const float p : position)
                EXPECT_EQ(std::fabs(p), 1.0f);
            // The bitwise and is 255 only when all four channels are 255.
            EXPECT_EQ(color[0] & color[1] & color[2] & color[3], 255);
            EXPECT_EQ(uv[0], uvs[k][0]);
            EXPECT_EQ(uv[1], uvs[k][1]);
        }
}

TEST(SkySphere, TrianglesStayOnTheUnitSphereWithOneWindingAndFinerRowsAtTheHorizon)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    BuildSkySphereTriangles(positions);
    ASSERT_EQ(positions.size() % 3, 0u);
    ASSERT_GT(positions.size(), 3u * 512u) << "the horizon rounds add triangles to the three subdivisions";

    // Triangles wholly within a band around the horizon, and how tall the tallest of them is. Three
    // subdivisions alone leave triangles over 0.2 tall there; each horizon round halves the rows.
    float tallestWithinQuarter = 0.0f;
    float tallestWithinHalf = 0.0f;
    for (size_t i = 0; i < positions.size(); i += 3)
    {
        const Vector3f& a = positions[i];
        const Vector3f& b = positions[i + 1];
        const Vector3f& c = positions[i + 2];
        for (const Vector3f* p : {&a, &b, &c})
            ASSERT_NEAR(Magnitude(*p), 1.0f, 1e-5f) << i;
        // Every triangle winds like the octahedron's first one, (+y, -z, +x): its normal points inwards.
        const Vector3f normal = Cross(b - a, c - a);
        // The sum of the corners points outwards from the centre, so a negative product means an
        // inward normal. For (+y, -z, +x) the normal is (-1, -1, 1), the sum (1, 1, -1) and the
        // product -3. A triangle without area gives 0 and fails too.
        ASSERT_LT(Dot(normal, a + b + c), 0.0f) << i;
        const float height = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
        // The largest distance of a corner from the horizon, so a triangle that crosses a band's
        // edge is left out of that band.
        const float reach = std::max({std::fabs(a.y), std::fabs(b.y), std::fabs(c.y)});
        if (reach <= 0.25f)
            tallestWithinQuarter = std::max(tallestWithinQuarter, height);
        if (reach <= 0.5f)
            tallestWithinHalf = std::max(tallestWithinHalf, height);
    }
    // Without a triangle in the narrow band the height would stay 0 and the upper limits would
    // pass unnoticed. This covers the wide band as well, since it contains the narrow one.
    EXPECT_GT(tallestWithinQuarter, 0.0f);
    EXPECT_LT(tallestWithinQuarter, 0.06f);
    EXPECT_LT(tallestWithinHalf, 0.12f);
}
