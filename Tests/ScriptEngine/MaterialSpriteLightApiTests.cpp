// The script-side surface classes over their natives: materials and shaders, the spherical-harmonics
// value, sprites with their renderer and data utility, lights, and the gizmo wrappers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/DataUtility.h"
#include "Scripts/Engine/Flare.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/SphericalHarmonicsL2.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Texture2D.h"

namespace
{
namespace qe = QuarnEngine;
using qe::Rendering::SphericalHarmonicsL2;

// Gives the script-side object for a native one, creating it if there is none yet, and types it as
// T. Tests use it to reach natives they made themselves through the script API.
template<class T>
scripting::Ref<T> SurfaceApiWrap(Object* native)
{
    return qe::detail::CastReference<T>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(native)));
}

// Compares exactly, channel by channel, since these colours should come back as they went in; the
// text tells which check failed.
void SurfaceApiExpectColor(const qe::Color& actual, const qe::Color& expected, const std::string& what)
{
    EXPECT_EQ(actual.r, expected.r) << what;
    EXPECT_EQ(actual.g, expected.g) << what;
    EXPECT_EQ(actual.b, expected.b) << what;
    EXPECT_EQ(actual.a, expected.a) << what;
}

// Native shaders, materials and textures made for one test and destroyed after it, with a null
// graphics device that accepts every texture format.
class SurfaceApi : public EngineSceneTest
{
protected:
    // The capabilities are filled in before the device is installed and before a test makes a
    // texture, because textures are sized and formatted against them.
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.Reset();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        SetGfxDevice(&m_Device);
        // Clears calls recorded by earlier tests; the gizmo test compares the complete list.
        ResetEngineApiRecord();
    }
    void TearDown() override
    {
        // Destroys in reverse order of creation, so a material goes before the shader it was made
        // from. An ID whose object a test has already destroyed resolves to null and is skipped.
        for (auto each = m_Natives.rbegin(); each != m_Natives.rend(); ++each)
            if (Object* native = ResolvePPtr(*each))
                DestroyObjectNow(native);
        m_Natives.clear();
        EngineSceneTest::TearDown();
        // m_Device is a member of the fixture and dies with it, so the global pointer must be
        // cleared, but not before the natives and the scene are gone.
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
    }
    // Registers a native for destruction in TearDown and hands it back, so that it can wrap a
    // creation call. The pointer must not be null.
    template<class T>
    T* Keep(T* native)
    {
        // Stores the ID and not the pointer, so that a test may destroy the object itself without
        // leaving a dangling entry.
        m_Natives.push_back(native->GetInstanceID());
        return native;
    }
    // A shader of one pass with a main texture, a main colour and a tint.
    scripting::Ref<qe::Shader> MakeShader()
    {
        auto* shader = static_cast<::Shader*>(Keep(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault)));
        shader->SetScript(R"(Shader "Test/Surface" {
            Properties { _MainTex ("Base", 2D) = "white" {} _Color ("Main", Color) = (1,1,1,1) _Tint ("Tint", Color) = (1,1,1,1) }
            SubShader { Pass { } } })");
        return SurfaceApiWrap<qe::Shader>(shader);
    }
    scripting::Ref<qe::Material> MakeMaterial()
    {
        // MakeShader registers the shader before the material is registered, which gives TearDown
        // the order it needs.
        auto* shader = static_cast<::Shader*>(GetWrapperCachedPtr(MakeShader().Get()));
        return SurfaceApiWrap<qe::Material>(Keep(Quarn::Material::NewForShader(shader, 0)));
    }
    scripting::Ref<qe::Texture2D> MakeTexture(int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(Keep(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault)));
        texture->ResetToDefaults();
        // The texture has its size and format before PostLoad runs, so the load step sees the
        // final dimensions.
        EXPECT_TRUE(texture->ResetSizeAndFormat(width, height, 5, 0, 1));
        texture->PostLoad(kPostLoadCreated);
        return SurfaceApiWrap<qe::Texture2D>(texture);
    }
    // Sprite::Create makes a native the fixture knows nothing of, so it is registered here. A
    // sprite without a native is passed through for the test to check.
    scripting::Ref<qe::Sprite> KeepSprite(const scripting::Ref<qe::Sprite>& sprite)
    {
        if (Object* native = GetWrapperCachedPtr(sprite.Get()))
            Keep(native);
        return sprite;
    }
    // Makes a game object with one component of the given class and returns the component's
    // wrapper. The component is not registered in m_Natives, as it belongs to its game object.
    // Canvas elements ask for a RectTransform in place of the plain Transform.
    template<class T>
    scripting::Ref<T> AddNative(const char* name, int32_t classID, const char* transformClass = "Transform")
    {
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(Make(name, nullptr, transformClass).Get()));
        Component* component = AddComponentValidated(*native, classID, nullptr, nullptr);
        EXPECT_NE(component, nullptr) << name;
        return SurfaceApiWrap<T>(component);
    }

    NullGfxDevice m_Device;
    std::vector<int32_t> m_Natives;
};

TEST_F(SurfaceApi, NamedPropertiesGoThroughTheRegistryAndVectorsAreColours)
{
    auto material = MakeMaterial();
    auto* native = static_cast<Quarn::Material*>(GetWrapperCachedPtr(material.Get()));
    // The same name must give the same identifier on a second request, because material values are
    // stored under it.
    const int32_t id = qe::Shader::PropertyToID("a");
    EXPECT_EQ(qe::Shader::PropertyToID("a"), id);
    EXPECT_NE(qe::Shader::PropertyToID("b"), id);

    // Written as a vector and read as a colour: x, y, z and w come back as r, g, b and a, and
    // values above 1 are not clamped.
    material->SetVector("a", qe::Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    SurfaceApiExpectColor(material->GetColor("a"), qe::Color(1.0f, 2.0f, 3.0f, 4.0f), "by name");
    SurfaceApiExpectColor(material->GetColor(id), qe::Color(1.0f, 2.0f, 3.0f, 4.0f), "by identifier");

    material->SetInt("count", 3);
    EXPECT_EQ(native->GetFloat(qe::Shader::PropertyToID("count")), 3.0f) << "an int is stored as a float property";
    material->SetFloat("_Glow", 0.25f);
    EXPECT_EQ(native->GetFloat(qe::Shader::PropertyToID("_Glow")), 0.25f);

    // The shortcuts are the fixed main colour and main texture properties.
    material->set_color(qe::Color(0.5f, 0.25f, 0.125f, 1.0f));
    SurfaceApiExpectColor(material->GetColor("_Color"), qe::Color(0.5f, 0.25f, 0.125f, 1.0f), "color is _Color");
    SurfaceApiExpectColor(material->get_color(), qe::Color(0.5f, 0.25f, 0.125f, 1.0f), "color reads _Color");
    auto texture = MakeTexture(4, 4);
    material->set_primaryTexture(texture);
    // Compares references: reading the texture back gives the very wrapper that was set, not a new
    // one for the same native.
    EXPECT_EQ(material->GetTexture("_MainTex").Get(), texture.Get());
    EXPECT_EQ(material->get_primaryTexture().Get(), texture.Get());
    material->SetTexture(qe::Shader::PropertyToID("_MainTex"), nullptr);
    EXPECT_EQ(material->get_primaryTexture().Get(), nullptr);
}

TEST_F(SurfaceApi, MaterialsAreMadeFromAShaderOrCopiedFromAMaterial)
{
    auto shader = MakeShader();
    auto made = qe::Material::New(shader);
    ASSERT_NE(GetWrapperCachedPtr(made.Get()), nullptr);
    // New creates the native through the script API, so the test has to register it for TearDown.
    Keep(GetWrapperCachedPtr(made.Get()));
    EXPECT_EQ(made->get_shader().Get(), shader.Get());

    made->SetColor("_Tint", qe::Color(0.1f, 0.2f, 0.3f, 0.4f));
    auto copy = qe::Material::New(made);
    ASSERT_NE(GetWrapperCachedPtr(copy.Get()), nullptr);
    Keep(GetWrapperCachedPtr(copy.Get()));
    EXPECT_NE(GetWrapperCachedPtr(copy.Get()), GetWrapperCachedPtr(made.Get()));
    SurfaceApiExpectColor(copy->GetColor("_Tint"), qe::Color(0.1f, 0.2f, 0.3f, 0.4f), "the copy has the source's values");
    // Changes the source after copying; a copy that shared its property values with the source
    // would change too.
    made->SetColor("_Tint", qe::Color(1.0f, 1.0f, 1.0f, 1.0f));
    SurfaceApiExpectColor(copy->GetColor("_Tint"), qe::Color(0.1f, 0.2f, 0.3f, 0.4f), "and keeps them");

    // The null is typed as a shader reference, because New takes a shader or a material and a bare
    // nullptr would not say which.
    EXPECT_THROW(qe::Material::New(scripting::Ref<qe::Shader>()), System::NullReferenceException);
}

TEST_F(SurfaceApi, SetPassOutsideTheShaderLogsAndFails)
{
    auto material = MakeMaterial();
    material->set_name("Plain");
    // The log is compared as a whole below, so messages from making the material must be gone.
    ClearLog();
    // Passes count from 0 and this shader has one, so 0 is the single valid index.
    EXPECT_FALSE(material->SetPass(2));
    EXPECT_EQ(log.messages, std::vector<std::string>{"Trying to access pass 2, but material 'Plain' subshader (0) has only 1 valid passes."});
}

TEST_F(SurfaceApi, CanvasMaterialsAndTexturesCrossTyped)
{
    auto material = MakeMaterial();
    auto texture = MakeTexture(4, 4);
    auto renderer = AddNative<qe::CanvasRenderer>("Element", ClassIDs::CanvasRenderer, "RectTransform");
    ASSERT_TRUE(renderer);
    renderer->SetMaterial(material, texture);
    const auto* native = static_cast<const UI::CanvasRenderer*>(GetWrapperCachedPtr(renderer.Get()));
    // The native renderer holds instance IDs and not pointers; 0 stands for no texture, as the
    // check after the second SetMaterial shows.
    EXPECT_EQ(native->GetMaterial(), GetWrapperCachedPtr(material.Get())->GetInstanceID());
    EXPECT_EQ(native->GetTexture(), GetWrapperCachedPtr(texture.Get())->GetInstanceID());
    renderer->SetMaterial(material, nullptr);
    EXPECT_EQ(native->GetTexture(), 0);

    scripting::Ref<qe::Material> canvasDefault = qe::Canvas::GetDefaultCanvasMaterial();
    ASSERT_TRUE(canvasDefault);
    // A second request returns the same material, so the default is shared and not made anew per
    // call.
    EXPECT_EQ(qe::Canvas::GetDefaultCanvasMaterial().Get(), canvasDefault.Get());
    scripting::Ref<qe::Material> textDefault = qe::Canvas::GetDefaultCanvasTextMaterial();
    ASSERT_TRUE(textDefault);
    EXPECT_NE(textDefault.Get(), canvasDefault.Get());
}

TEST_F(SurfaceApi, DestroyedMaterialRaisesNullReference)
{
    auto material = MakeMaterial();
    // Destroys the native while the wrapper stays referenced. Later calls on the wrapper must
    // throw, and TearDown skips the ID that no longer resolves.
    qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(material.Get()));
    EXPECT_THROW(material->SetFloat("a", 1.0f), System::NullReferenceException);
    EXPECT_THROW(material->get_color(), System::NullReferenceException);
}

TEST(SphericalHarmonicsApi, ItemsAreChannelMajorAndOutOfRangeIndexesChangeNothing)
{
    SphericalHarmonicsL2 sh;
    // Stores in each element its own index, so the value that get_Item returns tells which element
    // was read.
    for (int32_t i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        sh.coefficients[i] = static_cast<float>(i);
    struct Case
    {
        int32_t rgb;
        int32_t coefficient;
        int32_t element; // -1: out of range
    };
    // The element is rgb * 9 + coefficient, and that sum alone is checked: {1, -1} gives 8 and {3,
    // -1} gives 26, while {2, 9} gives 27, one past the end. 477218589 * 9 is 2^32 + 5 and would
    // wrap to element 5, and the INT_MIN pair would wrap to 0, so the check has to be made in a
    // wider type.
    const Case cases[] = {
        {0, 0, 0}, {0, 9, 9}, {1, 0, 9}, {2, 8, 26}, {1, -1, 8}, {3, -1, 26},
        {2, 9, -1}, {-1, 0, -1}, {0, 27, -1}, {3, 0, -1}, {0, -1, -1},
        // rgb * 9 + coefficient would wrap into range in 32 bits.
        {477218589, 0, -1}, {INT_MIN, INT_MIN, -1}, {INT_MAX, INT_MAX, -1},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(testing::Message() << each.rgb << ", " << each.coefficient);
        if (each.element >= 0)
        {
            EXPECT_EQ(sh.get_Item(each.rgb, each.coefficient), static_cast<float>(each.element));
            continue;
        }
        // The snapshot shows that set_Item throws before it writes anything.
        const SphericalHarmonicsL2 before = sh;
        EXPECT_THROW(sh.get_Item(each.rgb, each.coefficient), System::IndexOutOfRangeException);
        EXPECT_THROW(sh.set_Item(each.rgb, each.coefficient, -1.0f), System::IndexOutOfRangeException);
        EXPECT_TRUE(sh == before);
    }
    sh.set_Item(1, 0, 100.0f);
    EXPECT_EQ(sh.coefficients[9], 100.0f);
}

TEST(SphericalHarmonicsApi, EqualityIsExactAndTheHashCombinesEveryCoefficient)
{
    SphericalHarmonicsL2 zero;
    EXPECT_EQ(zero.GetHashCode(), -196692169) << "17 * 23^27 in 32 bits";
    SphericalHarmonicsL2 last;
    last.coefficients[26] = 1.0f;
    // The hash multiplies by 23 and then adds the coefficient's hash, so the last coefficient is
    // added without a further multiplication: 1.0f shifts the result by its bit pattern,
    // 0x3f800000. The sum is done unsigned because signed overflow is undefined.
    EXPECT_EQ(last.GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(-196692169) + 0x3f800000u));
    SphericalHarmonicsL2 first;
    first.coefficients[0] = 1.0f;
    // The same value in another place gives another hash, since earlier coefficients are
    // multiplied more often.
    EXPECT_NE(first.GetHashCode(), last.GetHashCode());

    SphericalHarmonicsL2 a;
    a.coefficients[5] = 0.5f;
    SphericalHarmonicsL2 b = a;
    EXPECT_TRUE(a == b);
    // Floats just above 0.5 are about 6e-8 apart, so adding 1e-7 does give a different number.
    b.coefficients[5] = 0.5f + 1e-7f;
    EXPECT_TRUE(a != b) << "no tolerance";
    EXPECT_FALSE(a == b);

    EXPECT_TRUE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<SphericalHarmonicsL2>(), &a)));
    EXPECT_FALSE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<SphericalHarmonicsL2>(), &b)));
    EXPECT_FALSE(a.EqualsObject(scripting::Value()));
    const qe::Vector4 vector(0.0f, 0.0f, 0.0f, 0.0f);
    // Both values are all zeros; the type alone makes them unequal.
    EXPECT_FALSE(zero.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<qe::Vector4>(), &vector)));

    const SphericalHarmonicsL2 sum = a + a * 2.0f;
    // 0.5 + 0.5 * 2 = 1.5; the line after it checks the factor on the left side of the product.
    EXPECT_EQ(sum.coefficients[5], 1.5f);
    EXPECT_EQ((3.0f * a).coefficients[5], 1.5f);
    EXPECT_EQ(sum.coefficients[4], 0.0f);
}

TEST(SphericalHarmonicsApi, LightsAreAddedByTheNativeHelpersWithTheIntensityFactor)
{
    const qe::Color color(0.2f, 0.4f, 0.6f, 1.0f);
    const qe::Vector3 direction(0.0f, 1.0f, 0.0f);
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight(color);
    // The script side doubles the intensity before it scales the colour, so 0.5 gives a factor of
    // 1 and the native call below can use the plain colour.
    sh.AddDirectionalLight(direction, color, 0.5f);
    ::SphericalHarmonicsL2 expected;
    // The native value is cleared explicitly before lights are added to it, while the script value
    // above starts out at zero.
    expected.Clear();
    expected.AddAmbientLight(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    expected.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    for (int32_t i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        EXPECT_FLOAT_EQ(sh.coefficients[i], expected.sh[i]) << "intensity 0.5 adds the colour unchanged, element " << i;

    const SphericalHarmonicsL2 before = sh;
    sh.AddDirectionalLight(direction, color, 0.0f);
    EXPECT_TRUE(sh == before) << "intensity 0 adds a black light";

    sh.Clear();
    EXPECT_TRUE(sh == SphericalHarmonicsL2());
}

TEST_F(SurfaceApi, SpriteCreationFillsItsDefaultsAndChecksTheRectangle)
{
    auto texture = MakeTexture(64, 32);
    auto sprite = KeepSprite(qe::Sprite::Create(texture, qe::Rect(0.0f, 0.0f, 32.0f, 16.0f), qe::Vector2(0.5f, 0.25f)));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->get_texture().Get(), texture.Get());
    const qe::Rect rect = sprite->get_rect();
    EXPECT_EQ(rect.width, 32.0f);
    EXPECT_EQ(rect.height, 16.0f);
    const qe::Vector2 pivot = sprite->get_pivot();
    // The pivot is given as a fraction of the rectangle: 0.5 of 32 is 16 and 0.25 of 16 is 4.
    EXPECT_EQ(pivot.x, 16.0f) << "the pivot reads back in pixels";
    EXPECT_EQ(pivot.y, 4.0f);
    const qe::Vector4 border = sprite->get_border();
    EXPECT_EQ(border.x + border.y + border.z + border.w, 0.0f);
    const qe::Bounds bounds = sprite->get_bounds();
    // Extents are half sizes: 32 / 100 / 2 = 0.16 across and 16 / 100 / 2 = 0.08 up.
    EXPECT_FLOAT_EQ(bounds.extents.x, 0.16f) << "32 pixels at 100 per unit";
    EXPECT_FLOAT_EQ(bounds.extents.y, 0.08f);

    auto dense = KeepSprite(qe::Sprite::Create(texture, qe::Rect(0.0f, 0.0f, 32.0f, 32.0f), qe::Vector2(0.5f, 0.5f), 32.0f, 0,
                                               qe::SpriteMeshType::FullRect));
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->get_pixelsPerUnit(), 32.0f);
    // The rectangle covers 32 of 64 pixels across and 32 of 32 up, so the far corner is at (0.5,
    // 1).
    const qe::Vector4 outer = qe::Sprites::DataUtility::GetOuterUV(dense);
    EXPECT_EQ(outer.x, 0.0f);
    EXPECT_EQ(outer.z, 0.5f) << "half the texture's width";
    EXPECT_EQ(outer.w, 1.0f);

    // A missing texture gives no sprite and no exception, unlike the bad rectangle below.
    EXPECT_FALSE(qe::Sprite::Create(nullptr, qe::Rect(0.0f, 0.0f, 8.0f, 8.0f), qe::Vector2(0.5f, 0.5f)));
    try
    {
        // Starts at 40 and is 32 wide, so it ends at 72 in a texture 64 wide.
        qe::Sprite::Create(texture, qe::Rect(40.0f, 0.0f, 32.0f, 16.0f), qe::Vector2(0.5f, 0.5f));
        ADD_FAILURE() << "a rectangle beyond the texture was accepted";
    }
    catch (const System::ArgumentException& error)
    {
        EXPECT_EQ(error.GetMessage(), "Could not create sprite (40.000000, 0.000000, 32.000000, 16.000000) from a 64x32 texture.");
    }
}

TEST_F(SurfaceApi, SpriteRendererHoldsItsSpriteAndColour)
{
    auto sprite = KeepSprite(qe::Sprite::Create(MakeTexture(8, 8), qe::Rect(0.0f, 0.0f, 8.0f, 8.0f), qe::Vector2(0.5f, 0.5f)));
    auto renderer = AddNative<qe::SpriteRenderer>("Sprite", ClassIDs::SpriteRenderer);
    ASSERT_TRUE(renderer);
    // A new renderer has no sprite; setting null at the end of the test brings it back to that
    // state.
    EXPECT_FALSE(renderer->get_sprite());
    renderer->set_sprite(sprite);
    EXPECT_EQ(renderer->get_sprite().Get(), sprite.Get());
    renderer->set_color(qe::Color(0.1f, 0.2f, 0.3f, 0.4f));
    SurfaceApiExpectColor(renderer->get_color(), qe::Color(0.1f, 0.2f, 0.3f, 0.4f), "colour");
    renderer->set_sprite(nullptr);
    EXPECT_FALSE(renderer->get_sprite());
}

TEST_F(SurfaceApi, LightRangeNotAboveZeroIsStoredAsZero)
{
    auto light = AddNative<qe::Light>("Lamp", ClassIDs::Light);
    ASSERT_TRUE(light);
    // NaN belongs with the values that are not above zero: a comparison with it is false, so a
    // test for "below or equal to zero" would let it through.
    const struct
    {
        float set;
        float read;
    } cases[] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {12.5f, 12.5f}};
    for (const auto& each : cases)
    {
        light->set_range(each.set);
        EXPECT_EQ(light->get_range(), each.read) << each.set;
    }

    light->set_color(qe::Color(0.25f, 0.5f, 0.75f, 1.0f));
    SurfaceApiExpectColor(light->get_color(), qe::Color(0.25f, 0.5f, 0.75f, 1.0f), "colour");
    light->set_shadowBias(3.5f);
    EXPECT_EQ(light->get_shadowBias(), 3.5f) << "stored unchanged";
    light->set_type(qe::LightType::Spot);
    light->set_shadows(qe::LightShadows::Soft);
    light->set_cullingMask(1 << 4);
    auto* native = static_cast<::Light*>(GetWrapperCachedPtr(light.Get()));
    // Type, shadows and mask are read from the native light, which shows the numbers the script
    // enums are stored as: Spot as 0 and Soft as 2.
    EXPECT_EQ(native->GetType(), 0);
    EXPECT_EQ(native->GetShadows(), 2);
    EXPECT_EQ(native->GetCullingMask(), 1u << 4);
    // Null is accepted for the cookie and the flare; the check is that neither call throws.
    light->set_cookie(nullptr);
    light->set_flare(nullptr);

    // Destroys the light component; its wrapper is still held and must throw from here on.
    qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(light.Get()));
    EXPECT_THROW(light->get_range(), System::NullReferenceException);
}

TEST_F(SurfaceApi, GizmoWrappersPassTheirArgumentsAndTheShortIconScales)
{
    // The form without a flag asks for scaling, recorded as a trailing 1, while the explicit false
    // below is recorded as 0.
    qe::Gizmos::DrawIcon(qe::Vector3(1.0f, 2.0f, 3.0f), "flag");
    qe::Gizmos::DrawIcon(qe::Vector3(1.0f, 2.0f, 3.0f), "flag", false);
    qe::Matrix4x4 matrix = qe::Matrix4x4::get_identity();
    // The fourth column of the matrix holds the translation, which is the part the recorder
    // prints: (7,8,9).
    matrix.e03 = 7.0f;
    matrix.e13 = 8.0f;
    matrix.e23 = 9.0f;
    qe::Gizmos::set_matrix(matrix);
    qe::Gizmos::DrawWireSphere(qe::Vector3(0.0f, 1.0f, 0.0f), 2.0f);
    // The complete list in order, so a wrapper that called its native twice or not at all would
    // show up here.
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{"Gizmos icon (1,2,3) 'flag' 1", "Gizmos icon (1,2,3) 'flag' 0",
                                                                    "Gizmos matrix translation (7,8,9)", "Gizmos sphere (0,1,0) 2"}));
}
} // namespace
