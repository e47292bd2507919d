// The primitive shapes as a game makes them: the Tools write the built-in resource file, the player
// starts on it, CreatePrimitive builds each shape with its built-in mesh and the default material, and
// a camera draws it on Mesa's OpenGL ES.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// An orthographic camera 1.5 units from the centre to the top edge over 96 pixel rows: 32 pixels a
// unit, the origin at the centre of the 128 x 96 back buffer.
constexpr int kPrimitiveMesaWidth = 128;
constexpr int kPrimitiveMesaHeight = 96;
constexpr float kPrimitiveMesaPixelsPerUnit = 32.0f;
const ColorRGBA32 kPrimitiveMesaBackground(0, 255, 0, 255);

MesaBackBuffer g_PrimitiveMesaBackBuffer;

GfxDevice* PrimitiveMesaMakeDevice()
{
    return MakeMesaDeviceWithBackBuffer(kPrimitiveMesaWidth, kPrimitiveMesaHeight, g_PrimitiveMesaBackBuffer);
}

// One stepped frame read back from the back buffer, bottom row first.
std::vector<ColorRGBA32> PrimitiveMesaFrame(SceneHarness& harness)
{
    harness.StepFrame();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return {};
    SetEngineRenderTarget(g_PrimitiveMesaBackBuffer.color, g_PrimitiveMesaBackBuffer.depth);
    std::vector<ColorRGBA32> pixels(size_t(kPrimitiveMesaWidth) * kPrimitiveMesaHeight);
    ImageView image(kPrimitiveMesaWidth, kPrimitiveMesaHeight, kPrimitiveMesaWidth * 4, kTexFormatRGBA32, pixels.data());
    if (!device->ReadPixels(image, 0, 0, kPrimitiveMesaWidth, kPrimitiveMesaHeight, 0, 0))
        pixels.clear();
    return pixels;
}

bool PrimitiveMesaIsBackground(ColorRGBA32 color)
{
    return std::abs(color.r - kPrimitiveMesaBackground.r) <= 2 && std::abs(color.g - kPrimitiveMesaBackground.g) <= 2 &&
           std::abs(color.b - kPrimitiveMesaBackground.b) <= 2;
}

// The shape's outline as the camera sees it, in world units across (x) and up (y).
using PrimitiveOutline = std::function<bool(float x, float y)>;

// The pixels drawn where the outline says nothing is, or left clear inside it, ignoring those within
// one and a half pixels of the outline (edge rules and the tessellation's flat sides).
int PrimitiveMesaWrongPixels(const std::vector<ColorRGBA32>& pixels, const PrimitiveOutline& inside, std::string& first)
{
    int wrong = 0;
    const float margin = 1.5f / kPrimitiveMesaPixelsPerUnit;
    for (int py = 0; py < kPrimitiveMesaHeight; ++py)
        for (int px = 0; px < kPrimitiveMesaWidth; ++px)
        {
            const float x = (px + 0.5f - kPrimitiveMesaWidth / 2) / kPrimitiveMesaPixelsPerUnit;
            const float y = (py + 0.5f - kPrimitiveMesaHeight / 2) / kPrimitiveMesaPixelsPerUnit;
            int insideCount = 0;
            for (float dy : {-margin, 0.0f, margin})
                for (float dx : {-margin, 0.0f, margin})
                    insideCount += inside(x + dx, y + dy) ? 1 : 0;
            if (insideCount != 0 && insideCount != 9)
                continue;
            const bool drawn = !PrimitiveMesaIsBackground(pixels[size_t(py * kPrimitiveMesaWidth + px)]);
            if (drawn != (insideCount == 9))
            {
                if (wrong++ == 0)
                    first = std::to_string(px) + "," + std::to_string(py) + (drawn ? " drawn" : " clear");
            }
        }
    return wrong;
}

// The scene (the camera alone) written with the engine's content, the player started on it, and
// each primitive made, checked and drawn in turn. Answers the failures, space-separated.
std::string PrimitiveMesaRun()
{
    MesaContextScope mesa;
    if (!mesa.Open())
        return std::string(" no-context:") + mesa.LastError();
    TemporaryFolder folder("primitive-mesa");
    // Made first: it registers the player's classes, which the writer needs.
    SceneHarness harness;
    {
        DataFolderWriter data;
        std::string error;
        if (!AddBuiltinResources(data, error))
            return " write:" + error;
        SceneWriter& scene = data.AddScene("Assets/Scenes/Primitives.scene");
        GameObject& cameraObject = scene.AddGameObject("Camera");
        SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -5.0f));
        auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
        if (camera == nullptr)
            return " write:" + scene.GetError();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kPrimitiveMesaBackground.r / 255.0f, kPrimitiveMesaBackground.g / 255.0f,
                                              kPrimitiveMesaBackground.b / 255.0f, 1.0f));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kPrimitiveMesaHeight / 2 / kPrimitiveMesaPixelsPerUnit);
        camera->SetRenderingPath(kRenderPathForward);
        if (!data.Write(folder.Path("Bundle/Data")))
            return " write:" + data.GetError();
    }
    harness.SetScreen(kPrimitiveMesaWidth / 2, kPrimitiveMesaHeight / 2, 2.0f);
    harness.SetGraphicsDeviceMaker(&PrimitiveMesaMakeDevice);
    if (!harness.StartFromDataFolder(folder.Path("Bundle/Data")))
        return " start:" + harness.GetError();

    const auto box = [](float halfWidth, float halfHeight) {
        return [=](float x, float y) { return std::fabs(x) < halfWidth && std::fabs(y) < halfHeight; };
    };
    struct Case
    {
        int32_t kind;
        const char* mesh;
        uint32_t vertices;
        Vector3f extent;
        PrimitiveOutline outline;
    };
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", 325, {0.5f, 0.5f, 0.5f}, [](float x, float y) { return x * x + y * y < 0.25f; }},
        {kPrimitiveCapsule, "Capsule", 350, {0.5f, 1.0f, 0.5f},
         [](float x, float y) {
             const float along = std::fmax(0.0f, std::fabs(y) - 0.5f);
             return x * x + along * along < 0.25f;
         }},
        {kPrimitiveCylinder, "Cylinder", 150, {0.5f, 1.0f, 0.5f}, box(0.5f, 1.0f)},
        {kPrimitiveCube, "Cube", 24, {0.5f, 0.5f, 0.5f}, box(0.5f, 0.5f)},
        // Turned to face the camera and scaled to a unit square.
        {kPrimitivePlane, "Plane", 121, {5.0f, 0.0f, 5.0f}, box(0.5f, 0.5f)},
        // One-sided: drawn only because its front faces the camera.
        {kPrimitiveQuad, "Quad", 4, {0.5f, 0.5f, 0.0f}, box(0.5f, 0.5f)},
    };
    std::string failures;
    for (const Case& c : cases)
    {
        const std::string what = std::string(" ") + c.mesh + ":";
        GameObject* primitive = CreatePrimitive(c.kind);
        if (primitive == nullptr)
        {
            failures += what + "not-made";
            continue;
        }
        auto* filter = dynamic_cast<MeshFilter*>(primitive->FindComponentOfClass(ClassIDs::MeshFilter));
        auto* mesh = filter != nullptr ? dynamic_cast<Mesh*>(InstanceIDMapFind(filter->GetSharedMesh())) : nullptr;
        if (mesh == nullptr)
            failures += what + "no-mesh";
        else if (std::string(mesh->GetName()) != c.mesh || mesh->GetVertexCount() != c.vertices ||
                 !CompareApproximately(mesh->GetBounds().extent, c.extent))
            failures += what + "mesh=" + mesh->GetName() + "/" + std::to_string(mesh->GetVertexCount());
        // The flat shapes' colliders were fitted after the mesh went in: they collide with it.
        if (c.kind == kPrimitivePlane || c.kind == kPrimitiveQuad)
        {
            auto* collider = dynamic_cast<MeshCollider*>(primitive->FindComponentOfClass(ClassIDs::MeshCollider));
            if (collider == nullptr || mesh == nullptr || collider->GetMesh() != mesh->GetInstanceID())
                failures += what + "collider-without-the-mesh";
        }

        auto* transform = dynamic_cast<Transform*>(primitive->GetComponentAt(0));
        if (c.kind == kPrimitivePlane && transform != nullptr)
        {
            transform->SetLocalRotation(AxisAngleToQuaternion(Vector3f::xAxis, -0.5f * 3.14159265f));
            transform->SetLocalScale(Vector3f(0.1f, 0.1f, 0.1f));
            if (!CompareApproximately(transform->TransformDirection(Vector3f::yAxis), -Vector3f::zAxis, 1e-4f))
                failures += what + "not-turned-to-the-camera";
        }
        const std::vector<ColorRGBA32> pixels = PrimitiveMesaFrame(harness);
        if (pixels.empty())
            failures += what + "no-pixels";
        else
        {
            std::string first;
            if (const int wrong = PrimitiveMesaWrongPixels(pixels, c.outline, first); wrong != 0)
                failures += what + std::to_string(wrong) + "-wrong-pixels-first@" + first;
        }
        DestroyObjectChecked(primitive, false);
    }
    if (!harness.Log().CheckErrors())
        failures += " logged-errors";

    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->RestoreBackBufferTargets();
        device->DestroyTargetSurface(g_PrimitiveMesaBackBuffer.color);
        device->DestroyTargetSurface(g_PrimitiveMesaBackBuffer.depth);
    }
    g_PrimitiveMesaBackBuffer.color = g_PrimitiveMesaBackBuffer.depth = nullptr;
    harness.Stop();
    return failures;
}
} // namespace

// Each shape covers the pixels of its outline and nothing else: the built-in mesh reached the mesh
// filter, its size is the unit shape's, and its front faces point out (the quad and the turned plane
// show only their fronts). The player's start runs in a child process, as every player start in the
// tests does.
TEST(PrimitiveMesaDeathTest, EachPrimitiveDrawsItsBuiltinMeshOverItsOutline)
{
    {
        MesaContextScope probe;
        if (!probe.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(probe.LastError());
        }
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failures = PrimitiveMesaRun();
            std::fprintf(stderr, "failures:%s\n", failures.c_str());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "failures:\n");
}
