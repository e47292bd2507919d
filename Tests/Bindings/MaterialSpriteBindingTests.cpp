// Shader, material, spherical-harmonics and sprite bindings called through the binding table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/ShaderBindings.h"
#include "Runtime/Bindings/SpriteBindings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
namespace shaderb = shader_bindings;
namespace spriteb = sprite_bindings;
using Quarn::Material;

// Exercises the shader, material, spherical-harmonics and sprite bindings against real native
// objects, using a null graphics device so that nothing is drawn. The fixture sets up the global
// graphics capabilities, the device and a ScriptManager before any object is made, and takes them
// down after the objects are gone. Helper methods create materials, textures and sprites and
// record them for destruction. Tests pass the script wrappers of these objects to a binding, then
// check the native object, the returned wrapper, the log or the exception raised.
class MaterialSpriteBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are global, so they are reset and then filled with fixed values;
        // texture creation then does not depend on the machine or on an earlier test.
        caps.Reset();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        SetGfxDevice(&m_Device);
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The wrappers used here belong to classes in this assembly, so the manager is told of it
        // before it is post-loaded.
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }
    void TearDown() override
    {
        // Teardown runs from the dependents inwards: game objects with their components, then the
        // loose objects, then the script manager, and the device last.
        for (GameObject* each : m_GameObjects)
            DestroyObjectChecked(each, false);
        for (Object* each : m_Objects)
            if (ResolvePPtr(each->GetInstanceID()) == each)
                DestroyObjectNow(each);
        DestroyObjectNow(m_Manager);
        // The device is a member of this fixture, so the global pointer must be cleared before the
        // fixture itself is destroyed.
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
    }
    Material* MakeMaterial(const char* name)
    {
        // A null shader gives a material with no passes and no properties, which several tests
        // rely on.
        Material* material = Material::NewForShader(nullptr, 0);
        material->SetName(name);
        m_Objects.push_back(material);
        return material;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        texture->ResetToDefaults();
        // A failed expectation here marks the test as failed but does not stop the helper, which
        // still returns the texture.
        EXPECT_TRUE(texture->ResetSizeAndFormat(width, height, 5, 0, 1));
        texture->PostLoad(kPostLoadCreated);
        m_Objects.push_back(texture);
        return texture;
    }
    // Creates the sprite through the binding and not natively, so an exception for a bad rectangle
    // passes through this helper to the caller. A null result means the binding gave no sprite,
    // and then nothing is recorded for teardown.
    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, const Vector4f& border)
    {
        // The pivot is the middle of the rectangle, as a fraction of its size.
        const Vector2f pivot(0.5f, 0.5f);
        scripting::ScriptObject* wrapper = ResolvedBinding<spriteb::SpriteCreate>("QuarnEngine.Sprite::INTERNAL_CALL_Create")(
            GetOrCreateScriptingWrapper(texture), &rect, &pivot, 100.0f, 0, 0, &border);
        auto* sprite = dynamic_cast<Sprite*>(GetWrapperCachedPtr(wrapper));
        if (sprite != nullptr)
            m_Objects.push_back(sprite);
        return sprite;
    }
    // Asking twice for the same object gives the same wrapper, which is why tests can compare
    // wrappers by pointer.
    static scripting::ScriptObject* W(Object* object) { return GetOrCreateScriptingWrapper(object); }

    // Serves as the global device while a test runs, so it has to live as long as the fixture
    // does.
    NullGfxDevice m_Device;
    ScriptManager* m_Manager = nullptr;
    // Kept apart from the other objects because game objects are destroyed by a different call,
    // and before the rest.
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

TEST_F(MaterialSpriteBindings, PropertyNamesAndPassSelection)
{
    auto toID = ResolvedBinding<shaderb::ShaderPropertyToID>("QuarnEngine.Shader::PropertyToID");
    // A null name gives -1, which cannot be mistaken for a real ID because those start at 0 or
    // above.
    EXPECT_EQ(toID(nullptr), -1);
    const int32_t color = toID("_BindingTestColor");
    EXPECT_GE(color, 0);
    // The same name gives the same ID again, so scripts may look it up once and keep it.
    EXPECT_EQ(toID("_BindingTestColor"), color);
    EXPECT_NE(toID("_BindingTestOther"), color);

    Material* material = MakeMaterial("Plain");
    auto setPass = ResolvedBinding<shaderb::MaterialSetPass>("QuarnEngine.Material::SetPass");
    // With no passes at all even pass 0 is out of range. It fails in the same way as -1: a log
    // message and a false result, with no exception.
    for (int32_t pass : {0, -1})
    {
        // A new capture for each pass means the comparison sees that call's message only.
        BindingsLogCapture log;
        EXPECT_FALSE(setPass(W(material), pass));
        EXPECT_EQ(log.messages, std::vector<std::string>{"Trying to access pass " + std::to_string(pass) +
                                                         ", but material 'Plain' subshader (0) has only 0 valid passes."});
    }
    EXPECT_FALSE(ResolvedBinding<shaderb::MaterialHasProperty>("QuarnEngine.Material::HasProperty")(W(material), color))
        << "a material without a shader has no properties";
}

TEST_F(MaterialSpriteBindings, KeywordsReplaceThePreviousSetAndAnEmptyArrayClearsThem)
{
    Material* material = MakeMaterial("Keyed");
    auto setKeywords = ResolvedBinding<shaderb::MaterialSetKeywords>("QuarnEngine.Material::set_shaderKeywords");
    auto keywords = scripting::Array<std::string>::New(2);
    (*keywords)[0] = "FOG_ON";
    (*keywords)[1] = "GLOW";
    setKeywords(W(material), keywords.Get());
    // Searches for each keyword separately, so the test does not depend on the order in which the
    // material joins them.
    EXPECT_NE(material->GetShaderKeywords().find("GLOW"), std::string::npos) << material->GetShaderKeywords();
    EXPECT_NE(material->GetShaderKeywords().find("FOG_ON"), std::string::npos);

    // The temporary array stays alive until the end of this statement, so the raw pointer is valid
    // for the whole call. Both the keyword text and the mask built from it must end up empty.
    setKeywords(W(material), scripting::Array<std::string>::New(0).Get());
    EXPECT_EQ(material->GetShaderKeywords(), "");
    EXPECT_EQ(material->GetKeywordMask(), ShaderKeywordMask());
}

TEST_F(MaterialSpriteBindings, MaterialCreationNeedsItsSourceAndCopiesIt)
{
    Material* source = MakeMaterial("Source");
    // The wrapper starts with no native object behind it; the binding creates the material and
    // attaches it to this wrapper.
    scripting::Ref<scripting::ScriptObject> self = NewWrapperForClassID(ClassIDs::Material);
    ResolvedBinding<shaderb::MaterialCreateFrom>("QuarnEngine.Material::Internal_CreateWithMaterial")(self.Get(), W(source));
    auto* copy = dynamic_cast<Material*>(GetWrapperCachedPtr(self.Get()));
    ASSERT_NE(copy, nullptr);
    // The binding made this material, not MakeMaterial, so the test has to record it for teardown
    // itself.
    m_Objects.push_back(copy);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy->GetName(), "Source");
    EXPECT_EQ(copy->GetHideFlags(), 0u);

    scripting::Ref<scripting::ScriptObject> other = NewWrapperForClassID(ClassIDs::Material);
    ExpectThrowsWithMessage<System::NullReferenceException>(
        [&] { ResolvedBinding<shaderb::MaterialCreateFrom>("QuarnEngine.Material::Internal_CreateWithShader")(other.Get(), nullptr); }, "",
        "null shader");
    // The exception comes before anything is attached, so the wrapper is left without a native
    // object.
    EXPECT_EQ(GetWrapperCachedPtr(other.Get()), nullptr);
}

TEST_F(MaterialSpriteBindings, HarmonicsClearAndAddAmbientLight)
{
    SphericalHarmonicsL2 sh;
    // Filled with nines so that a coefficient the clear missed would show.
    for (float& each : sh.sh)
        each = 9.0f;
    ResolvedBinding<shaderb::HarmonicsClear>("QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal")(&sh);
    for (float each : sh.sh)
        EXPECT_EQ(each, 0.0f);
    const ColorRGBAf grey(0.5f, 0.5f, 0.5f, 1.0f);
    ResolvedBinding<shaderb::HarmonicsAddAmbient>("QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal")(&grey, &sh);
    // The expected values come from the same native calls on a second, cleared object, so the
    // results can be compared exactly.
    SphericalHarmonicsL2 expected;
    expected.Clear();
    expected.AddAmbientLight(grey);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(sh.sh[i], expected.sh[i]) << i;
    // Guards against a false match in which both sides are still zero.
    EXPECT_GT(sh.sh[0], 0.0f);
}

TEST_F(MaterialSpriteBindings, SpriteRectangleMustLieInsideTheTexture)
{
    Texture2D* texture = MakeTexture(64, 32);
    // The border is left 2, bottom 3, right 4 and top 5, four different values so that a swapped
    // side would be noticed below.
    Sprite* whole = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector4f(2, 3, 4, 5));
    ASSERT_NE(whole, nullptr) << "a rectangle exactly covering the texture is accepted";
    // The right edge is 1 + 64 = 65, beyond the width of 64, although the rectangle's size alone
    // would fit.
    ExpectThrowsWithMessage<System::ArgumentException>(
        [&] { MakeSprite(texture, Rectf(1, 0, 64, 32), Vector4f(0, 0, 0, 0)); },
        "Could not create sprite (1.000000, 0.000000, 64.000000, 32.000000) from a 64x32 texture.", "one pixel too wide");
    // The height is checked separately from the width: 0 + 33 exceeds 32 while the width still
    // fits.
    ExpectThrowsWithMessage<System::ArgumentException>(
        [&] { MakeSprite(texture, Rectf(0, 0, 64, 33), Vector4f(0, 0, 0, 0)); },
        "Could not create sprite (0.000000, 0.000000, 64.000000, 33.000000) from a 64x32 texture.", "one pixel too high");
    EXPECT_EQ(MakeSprite(nullptr, Rectf(0, 0, 1, 1), Vector4f(0, 0, 0, 0)), nullptr) << "no texture, no sprite, no exception";

    Vector2f minSize;
    ResolvedBinding<spriteb::SpriteGetVector2>("QuarnEngine.Sprites.DataUtility::Internal_GetMinSize")(W(whole), &minSize);
    // The minimum size is the sum of opposite borders: 2 + 4 = 6 across and 3 + 5 = 8 up.
    EXPECT_EQ(minSize, Vector2f(6, 8));
    Vector4f border;
    ResolvedBinding<spriteb::SpriteGetVector4>("QuarnEngine.Sprite::INTERNAL_get_border")(W(whole), &border);
    EXPECT_EQ(border, Vector4f(2, 3, 4, 5));
    EXPECT_EQ(ResolvedBinding<spriteb::SpriteGetObject>("QuarnEngine.Sprite::get_texture")(W(whole)), W(texture));
    EXPECT_EQ(ResolvedBinding<spriteb::SpriteGetFloat>("QuarnEngine.Sprite::get_pixelsPerUnit")(W(whole)), 100.0f);
}

TEST_F(MaterialSpriteBindings, TightlyPackedSpriteHasNoTextureRectangle)
{
    // Starts as an unpacked sprite, for which the texture rectangle is simply the one it was
    // created with.
    Sprite* sprite = MakeSprite(MakeTexture(16, 16), Rectf(0, 0, 16, 16), Vector4f(0, 0, 0, 0));
    ASSERT_NE(sprite, nullptr);
    Rectf rect;
    ResolvedBinding<spriteb::SpriteGetRect>("QuarnEngine.Sprite::INTERNAL_get_textureRect")(W(sprite), &rect);
    EXPECT_EQ(rect.width, 16.0f);

    // Sets the packed flag by hand, since no atlas is built here. With that flag and no rectangle
    // mode beside it, the sprite has no meaningful rectangle in its texture, so the same getter
    // that just worked must now raise.
    sprite->GetRenderData().settingsRaw = kSpriteSettingPacked;
    using QE = QuarnEngine::QuarnException;
    ExpectThrowsWithMessage<QE>([&] { ResolvedBinding<spriteb::SpriteGetRect>("QuarnEngine.Sprite::INTERNAL_get_textureRect")(W(sprite), &rect); },
                                "Sprite is not rectangle-packed. TextureRect is invalid.", "textureRect");
    Vector2f offset;
    // The offset getter makes the same check but raises with its own message, so both need
    // testing.
    ExpectThrowsWithMessage<QE>(
        [&] { ResolvedBinding<spriteb::SpriteGetVector2>("QuarnEngine.Sprite::Internal_GetTextureRectOffset")(W(sprite), &offset); },
        "Sprite is not rectangle-packed. TextureRectOffset is invalid.", "textureRectOffset");
}

TEST_F(MaterialSpriteBindings, SpriteRendererHoldsItsSpriteAndColour)
{
    Sprite* sprite = MakeSprite(MakeTexture(8, 8), Rectf(0, 0, 8, 8), Vector4f(0, 0, 0, 0));
    ASSERT_NE(sprite, nullptr);
    // A renderer cannot stand alone, so a game object is made to carry it; destroying that object
    // in TearDown takes the renderer along.
    GameObject* gameObject = CreateGameObject("Sprite", "Transform", nullptr);
    m_GameObjects.push_back(gameObject);
    Component* renderer = CreateAndAttachComponent(*gameObject, ClassIDs::SpriteRenderer, nullptr, nullptr);
    ASSERT_NE(renderer, nullptr);
    scripting::ScriptObject* self = W(renderer);
    auto getSprite = ResolvedBinding<spriteb::SpriteGetObject>("QuarnEngine.SpriteRenderer::GetSprite_INTERNAL");
    // A new renderer has no sprite, and the getter reports this as null, not as an empty wrapper.
    EXPECT_EQ(getSprite(self), nullptr);
    ResolvedBinding<spriteb::SpriteRendererSetSprite>("QuarnEngine.SpriteRenderer::SetSprite_INTERNAL")(self, W(sprite));
    EXPECT_EQ(getSprite(self), W(sprite));
    // Null is a valid argument and clears the sprite.
    ResolvedBinding<spriteb::SpriteRendererSetSprite>("QuarnEngine.SpriteRenderer::SetSprite_INTERNAL")(self, nullptr);
    EXPECT_EQ(getSprite(self), nullptr);

    const ColorRGBAf color(0.1f, 0.2f, 0.3f, 0.4f);
    // The colour is passed by pointer both ways: read from the caller's variable here and written
    // into it by the getter.
    ResolvedBinding<spriteb::SpriteRendererSetColor>("QuarnEngine.SpriteRenderer::INTERNAL_set_color")(self, &color);
    ColorRGBAf read;
    ResolvedBinding<spriteb::SpriteRendererGetColor>("QuarnEngine.SpriteRenderer::INTERNAL_get_color")(self, &read);
    EXPECT_EQ(read, color);
}
} // namespace
