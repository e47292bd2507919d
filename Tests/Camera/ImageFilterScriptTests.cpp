// Script behaviours with OnRenderImage on a camera: their filters come and go with the behaviour, carry
// the script's attributes, and on Mesa an inverting filter turns the camera's picture into its negative.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Scripts/Engine/Graphics.h"
#include "Scripts/Engine/ImageEffectAttributes.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Tools/BuiltinResources/BuiltinResources.h"

using Quarn::Material;

namespace CameraScriptTests
{
// The material the inverting filter draws with; set by the test.
Material* g_InvertMaterial = nullptr;
// Counts the runs of the inverting filter. TearDown clears only the material, so a test that reads
// this must set it to zero first.
int g_InvertCalls = 0;

// Draws the negative of its source into its destination.
class InvertImage : public QuarnEngine::ScriptBehaviour
{
public:
    // Blit takes script objects, so the native material is first turned into its script wrapper.
    // g_InvertMaterial must therefore be set before a camera with this behaviour renders; tests
    // that only look at the filter lists can leave it null.
    void OnRenderImage(scripting::Ref<QuarnEngine::RenderTexture> source, scripting::Ref<QuarnEngine::RenderTexture> destination)
    {
        ++g_InvertCalls;
        auto material = scripting::RefCast<QuarnEngine::Material>(
            scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(g_InvertMaterial)));
        QuarnEngine::Graphics::Blit(scripting::RefCast<QuarnEngine::Texture>(source), destination, material, -1);
    }
};
// Marked to run after the opaque geometry (on the class) and to go LDR (on its method).
class OpaqueToLDR : public QuarnEngine::ScriptBehaviour
{
public:
    // The body is empty because no test renders with it: having the method is enough to register a
    // filter, and its attributes are what gets checked.
    void OnRenderImage(scripting::Ref<QuarnEngine::RenderTexture>, scripting::Ref<QuarnEngine::RenderTexture>) {}
};
// Blits through a material that is not there.
class BlitWithoutMaterial : public QuarnEngine::ScriptBehaviour
{
public:
    void OnRenderImage(scripting::Ref<QuarnEngine::RenderTexture> source, scripting::Ref<QuarnEngine::RenderTexture> destination)
    {
        QuarnEngine::Graphics::Blit(scripting::RefCast<QuarnEngine::Texture>(source), destination, nullptr, 0);
    }
};
} // namespace CameraScriptTests

// AddScript finds the class by these strings, so the assembly, the namespace and the class name
// must match what it passes. A method is visible to the engine under the name given here, and
// OnRenderImage is the name that makes a behaviour a filter.
SCRIPT_REGISTER_CLASS(CameraScriptTests::InvertImage, "Game.dll", "CameraScriptTests", "InvertImage")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&CameraScriptTests::InvertImage::OnRenderImage>("OnRenderImage");
}
SCRIPT_REGISTER_CLASS(CameraScriptTests::OpaqueToLDR, "Game.dll", "CameraScriptTests", "OpaqueToLDR")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The class attribute moves the filter from the final list to the opaque one, while the method
    // attribute below sets its transformsToLDR flag. Putting one on each place shows that both are
    // looked at.
    c.ClassAttr<QuarnEngine::ImageEffectOpaque>();
    c.Method<&CameraScriptTests::OpaqueToLDR::OnRenderImage>("OnRenderImage").Attr<QuarnEngine::ImageEffectTransformsToLDR>();
}
SCRIPT_REGISTER_CLASS(CameraScriptTests::BlitWithoutMaterial, "Game.dll", "CameraScriptTests", "BlitWithoutMaterial")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&CameraScriptTests::BlitWithoutMaterial::OnRenderImage>("OnRenderImage");
}

namespace
{
// Width and height differ, so a mix-up of the two would spoil the picture or the row size.
constexpr int kFilterMesaWidth = 64;
constexpr int kFilterMesaHeight = 48;

// The camera fixture with the script runtime, the binding list and a script manager over the engine's
// and the tests' assemblies.
class CameraScriptTest : public CameraTest
{
protected:
    // The binding list is registered once per process, which the static flag ensures, while the
    // script manager is made anew for every test. The manager gets its assembly names before
    // PostLoad, and it must know Game.dll because the test behaviours are registered there.
    void SetUp() override
    {
        static bool bindings = false;
        if (!bindings)
        {
            bindings = true;
            RegisterInternalCalls();
        }
        EnsureScriptingEnvironment(CameraTestClasses());
        CameraTest::SetUp();
        LogCapture quiet; // the tests' assemblies lack most of the engine's common classes
        auto* manager = static_cast<ScriptManager*>(ProduceObject(ClassIDs::ScriptManager, 0, kMemBaseObject, kCreateObjectDefault));
        manager->SetAssemblyNames({"QuarnEngine.dll", "Game.dll"});
        manager->PostLoad(kPostLoadFromFile);
    }
    // The material is an engine object that does not outlive the test, so the global pointer is
    // cleared before the base fixture cleans up.
    void TearDown() override
    {
        CameraScriptTests::g_InvertMaterial = nullptr;
        CameraTest::TearDown();
    }

    // Does by hand what loading a scene would do. The class is set and the component attached
    // before PostLoad, so by then the behaviour knows both its script and its game object;
    // registering a filter needs the two. The filter is in the camera's list when this returns,
    // with no render needed.
    ScriptBehaviour* AddScript(GameObject& gameObject, const char* className)
    {
        auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetClassIdentifier(FindClassInAssemblies("Game.dll", "CameraScriptTests", className));
        gameObject.AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
        return behaviour;
    }
    ImageFilters& FiltersOf(Camera& camera) { return camera.GetRenderLoop().GetImageFilters(); }
};

// A quad in front of the camera, drawn in immediate mode with the pass's channels, to the left of and
// above the centre so that a picture turned over would not match.
class FilterMesaQuadRenderer : public CullTestRenderer
{
public:
    FilterMesaQuadRenderer(const Vector3f& center, int32_t material) : CullTestRenderer(center), m_Material(material) {}
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    // Sends positions only, which is all the colour shader reads. The corners run from -1 to 0.5
    // across and from -0.5 to 1.5 up, so the middle of the quad is at (-0.25, 0.5).
    void Render(int32_t, const ChannelAssigns& channels) override
    {
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBeginPrimitive(kPrimitiveQuads, &channels);
        device.ImmediateAddVertex(-1.0f, -0.5f, 0.0f);
        device.ImmediateAddVertex(-1.0f, 1.5f, 0.0f);
        device.ImmediateAddVertex(0.5f, 1.5f, 0.0f);
        device.ImmediateAddVertex(0.5f, -0.5f, 0.0f);
        device.ImmediateEndAndDraw();
    }

private:
    int32_t m_Material;
};

// Takes the complete shader text and does not check the parse; a broken text shows up later as a
// wrong picture.
Shader* MakeFilterTestShader(const char* text)
{
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript(text);
    return shader;
}

// Writes the material colour unlit with alpha 1, so the expected pixel follows straight from the
// colour: a red of 0.9 gives 0.9 * 255 = 229.5, read back as about 230.
constexpr const char* kFilterTestColorShader = R"(Shader "Test/Filter Colour" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader { Pass { Program "vp" { SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb, 1.0); }
#endif
"
} } } } })";

// Depth test, depth writes and culling are off, so neither old depth nor the winding of the blit's
// quad can drop pixels. The source arrives through _MainTex; were it not bound, the white default
// would come out as black and the comparison would fail.
constexpr const char* kFilterTestInvertShader = R"(Shader "Test/Invert" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader { Pass { ZTest Always ZWrite Off Cull Off Program "vp" { SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
out mediump vec2 v_TexCoord;
uniform highp mat4 glstate_matrix_mvp;
void main() { v_TexCoord = in_TEXCOORD0.xy; gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec2 v_TexCoord;
uniform lowp sampler2D _MainTex;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, v_TexCoord).rgb, 1.0); }
#endif
"
} } } } })";
} // namespace

// The class start-up installs the camera side of the script filters; without it the behaviours would
// register nothing, silently.
TEST_F(CameraScriptTest, TheCameraClassWiresTheScriptFilters)
{
    const ScriptBehaviour::ImageFilterHooks& hooks = ScriptBehaviour::GetImageFilterHooks();
    EXPECT_NE(hooks.addImageFilter, nullptr);
    EXPECT_NE(hooks.removeImageFilter, nullptr);
}

// A behaviour with OnRenderImage on the camera's game object has one filter while it is enabled, with
// the attributes of its script; a behaviour elsewhere has none.
TEST_F(CameraScriptTest, AScriptFilterLivesWhileItsBehaviourIsEnabled)
{
    Camera& camera = MakeCamera();
    ScriptBehaviour* invert = AddScript(camera.GetGameObject(), "InvertImage");
    ScriptBehaviour* opaque = AddScript(camera.GetGameObject(), "OpaqueToLDR");
    // Stops here if the script object could not be made, since the filter checks below would then
    // fail for a reason that has nothing to do with filters.
    ASSERT_NE(invert->GetInstance(), nullptr);
    ImageFilters& filters = FiltersOf(camera);
    // Two behaviours are on the camera, yet each list holds one entry, so a filter goes into one
    // list and not into both. The size is asserted because the next lines index the first entry.
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_EQ(filters.GetFinalFilters()[0].component, invert);
    EXPECT_FALSE(filters.GetFinalFilters()[0].transformsToLDR);
    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].component, opaque);
    EXPECT_TRUE(filters.GetOpaqueFilters()[0].transformsToLDR);

    // Disabling takes the filter out at once, and enabling again must give exactly one entry, not
    // a second copy.
    invert->SetEnabled(false);
    EXPECT_TRUE(filters.GetFinalFilters().empty());
    invert->SetEnabled(true);
    EXPECT_EQ(filters.GetFinalFilters().size(), 1u);
    // The behaviour is destroyed while still enabled, so destruction itself has to remove the
    // filter; a remaining entry would hold a pointer to a dead component.
    DestroyObjectNow(invert);
    EXPECT_TRUE(filters.GetFinalFilters().empty()) << "a destroyed behaviour leaves no filter behind";

    GameObject& elsewhere = MakeObject("No camera");
    AddScript(elsewhere, "InvertImage");
    EXPECT_EQ(filters.GetFinalFilters().size(), 0u);
}

// On Mesa: the picture of a 64 x 48 camera with the inverting filter is the negative of the same
// picture without it.
TEST_F(CameraScriptTest, AnInvertingFilterShowsTheNegativeOfTheScene)
{
    MesaContextScope mesa;
    if (!mesa.Open())
    {
        QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
    }
    MesaDirectDevice direct;
    ASSERT_TRUE(direct.Start(2));
    InitializeShaderLangGlobals();
    // The pool is global. The flag records whether this test made it, so that the clean-up at the
    // end destroys only its own.
    const bool ownPool = GetTemporaryRenderTexturePool() == nullptr;
    if (ownPool)
        CreateTemporaryRenderTexturePool();

    Material* colour = Material::NewForShader(MakeFilterTestShader(kFilterTestColorShader), 0);
    colour->SetColor(PropertyIDForName("_Color"), ColorRGBAf(0.9f, 0.5f, 0.1f, 1.0f));
    CameraScriptTests::g_InvertMaterial = Material::NewForShader(MakeFilterTestShader(kFilterTestInvertShader), 0);
    // The test owns the quad and the scene is given the bare pointer, so the node has to leave the
    // scene before the quad is freed.
    auto quad = std::make_unique<FilterMesaQuadRenderer>(Vector3f(0.0f, 0.0f, 3.0f), colour->GetInstanceID());
    GetRenderScene()->AddNode(quad.get());

    RenderTexture& target = MakeRenderTexture(kFilterMesaWidth, kFilterMesaHeight);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    camera.SetTargetTexture(&target);
    // Renders the camera into the target and reads the target back as 8-bit RGBA, with rows of 64
    // * 4 = 256 bytes. The target is made active for the read and released afterwards, so the next
    // render does not start with it bound. The checks are EXPECTs because a lambda that returns a
    // value cannot use ASSERT.
    auto render = [&]() {
        camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
        std::vector<ColorRGBA32> pixels(size_t(kFilterMesaWidth * kFilterMesaHeight));
        ImageView image(kFilterMesaWidth, kFilterMesaHeight, kFilterMesaWidth * 4, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(RenderTexture::SetActive(&target));
        EXPECT_TRUE(GetGfxDevice().ReadPixels(image, 0, 0, kFilterMesaWidth, kFilterMesaHeight, 0, 0));
        RenderTexture::SetActive(nullptr);
        return pixels;
    };
    // Taken before the script is added, as the behaviour would filter every later render of this
    // camera.
    const std::vector<ColorRGBA32> plain = render();
    CameraScriptTests::g_InvertCalls = 0;
    AddScript(camera.GetGameObject(), "InvertImage");
    const std::vector<ColorRGBA32> inverted = render();
    EXPECT_EQ(CameraScriptTests::g_InvertCalls, 1);

    int mismatches = 0;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        const ColorRGBA32 a = plain[i];
        const ColorRGBA32 b = inverted[i];
        // A colour and its negative add up to 255 in each channel: a background blue of 153
        // becomes 102, and 255 - 153 - 102 = 0. The margin of 2 allows for rounding in both
        // pictures. Alpha is left out because the filter writes 1 instead of inverting it.
        if (std::abs(255 - a.r - b.r) > 2 || std::abs(255 - a.g - b.g) > 2 || std::abs(255 - a.b - b.b) > 2)
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // Pixel 63 of the first row, at the right edge and away from the quad; the background blue is
    // 0.6 * 255 = 153. These two samples are needed because a blank picture and its negative would
    // also pass the comparison above.
    const ColorRGBA32 corner = plain[size_t(kFilterMesaWidth - 1)];
    EXPECT_NEAR(corner.b, 153, 2) << "the plain picture shows the background where the quad is not";
    // Row 24 + 4 = 28 and column 32 - 4 = 28, so index 28 * 64 + 28 = 1820, four pixels left of
    // the centre and four above it.
    const ColorRGBA32 onQuad = plain[size_t(kFilterMesaHeight / 2 + 4) * kFilterMesaWidth + kFilterMesaWidth / 2 - 4];
    EXPECT_NEAR(onQuad.r, 230, 2) << "and the quad left of and above the centre";
    // Every temporary texture taken for the filter must be back in the pool once the render is
    // over.
    EXPECT_EQ(GetTemporaryRenderTexturePool()->GetInUseCount(), 0u);

    // A blit through a material that is not there says so and draws nothing.
    {
        LogCapture log;
        // The inverting behaviour is still on the camera, so this render runs both filters. The
        // picture is ignored; one render makes one blit without a material, hence one message.
        AddScript(camera.GetGameObject(), "BlitWithoutMaterial");
        render();
        EXPECT_EQ(log.Count("Graphics.Blit: material is null"), 1u);
    }

    // Pending removals are applied first so that the count is up to date. The nodes then go from
    // the last index down, so no removal shifts one still to be visited, and only then is the quad
    // freed.
    GetRenderScene()->ApplyPendingRemovals();
    while (GetRenderScene()->GetNodeCount() != 0)
        GetRenderScene()->RemoveNode(static_cast<SceneHandle>(GetRenderScene()->GetNodeCount() - 1));
    quad.reset();
    // Objects and the pool go while the Mesa device is still running, so their graphics resources
    // are released on the device that made them. The device stops next, the fixture's own device
    // becomes current again for TearDown, and the context closes last.
    DestroyAllLiveObjects();
    if (ownPool)
        DestroyTemporaryRenderTexturePool();
    direct.Stop();
    SetGfxDevice(device.get());
    mesa.Close();
}
