// The script-side mesh, renderer and graphics classes: what the wrappers add over their natives (default
// arguments, name-to-identifier conversion, the texture-drawing record, the bone-weight value type and the
// cursor lock over the cursor), shown end to end through the registered natives.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "LaterNativesTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Scripts/Engine/BoneWeight.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/GL.h"
#include "Scripts/Engine/Graphics.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MaterialPropertyBlock.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/QualitySettings.h"
#include "Scripts/Engine/RenderSettings.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector4.h"

namespace
{
namespace qe = QuarnEngine;

// Fixture for the tests below. Tests put the instance IDs of native objects they create in
// m_Objects, directly or through Own, and TearDown destroys them while the base fixture is still
// up. The recorders outlive a test, so they are emptied around each one.
class MeshRendererApi : public EngineSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite is set up first, and the extra natives are registered on top of it.
        EngineSceneTest::SetUpTestSuite();
        // Before any graphics wrapper resolves its natives.
        RegisterLaterNativesForTests();
    }
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        // The recorded draws and blits are global and would otherwise carry over from the test
        // before.
        LaterNatives().drawnTextures.clear();
        LaterNatives().blits.clear();
    }
    void TearDown() override
    {
        // Each ID is resolved just before use, so an object that is already gone, or was listed
        // twice, resolves to null and is skipped.
        for (int32_t id : m_Objects)
            if (::Object* each = ResolvePPtr(id))
                DestroyObjectNow(each);
        m_Objects.clear();
        ResetEngineApiRecord();
        // The base fixture goes last, in the reverse order of SetUp, because the destruction above
        // still needs what it set up.
        EngineSceneTest::TearDown();
    }

    // The script side of a native component added to a new game object.
    template<class T>
    scripting::Ref<T> AddNative(const scripting::Ref<qe::GameObject>& gameObject, int32_t classID)
    {
        // The component is added on the native side, and its script object is then fetched or
        // created from the native pointer and cast to the requested type. T and classID must
        // therefore name the same component.
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        ::Component* component = AddComponentValidated(*native, classID, nullptr, nullptr);
        // A fatal ASSERT needs a function returning void, so a failure is only recorded here and
        // the helper carries on.
        EXPECT_NE(component, nullptr);
        return qe::detail::CastReference<T>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(component)));
    }
    scripting::Ref<qe::MeshRenderer> MakeMeshRenderer(const char* name)
    {
        return AddNative<qe::MeshRenderer>(Make(name), ClassIDs::MeshRenderer);
    }
    // A native material without a shader, destroyed after the test, as its script object.
    scripting::Ref<qe::Material> MakeMaterial(const char* name)
    {
        Quarn::Material* material = Quarn::Material::NewForShader(nullptr, 0);
        material->SetName(name);
        // Registered right after creation, so the material is destroyed even if the test stops
        // early.
        m_Objects.push_back(material->GetInstanceID());
        return qe::detail::CastReference<qe::Material>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(material)));
    }
    // Takes over an object the test received as a script reference, such as a new mesh or a copied
    // material, for destruction in TearDown. A wrapper without a native object adds nothing.
    void Own(const scripting::Ref<qe::Object>& object)
    {
        if (::Object* native = GetWrapperCachedPtr(object.Get()))
            m_Objects.push_back(native->GetInstanceID());
    }
    // Dereferences without a check, so the mesh must still have its native object.
    static ::Mesh& NativeMesh(const scripting::Ref<qe::Mesh>& mesh) { return *static_cast<::Mesh*>(GetWrapperCachedPtr(mesh.Get())); }

    // By instance ID: one object may be listed twice.
    std::vector<int32_t> m_Objects;
};

TEST_F(MeshRendererApi, SortingOrderKeepsSixteenSignedBits)
{
    auto renderer = MakeMeshRenderer("Sorted");
    // Only the low sixteen bits are kept and read back as signed: 32768 is 0x8000 and returns as
    // -32768, and 65537 is 0x10001 and returns as 1.
    const struct
    {
        int32_t set;
        int32_t read;
    } cases[] = {{32767, 32767}, {32768, -32768}, {-32768, -32768}, {65537, 1}};
    for (const auto& each : cases)
    {
        renderer->set_sortingOrder(each.set);
        EXPECT_EQ(renderer->get_sortingOrder(), each.read) << each.set;
    }
}

TEST_F(MeshRendererApi, ShadowAndLightmapMembersReachTheNativeRenderer)
{
    auto renderer = MakeMeshRenderer("Lit");
    auto* native = static_cast<::Renderer*>(GetWrapperCachedPtr(renderer.Get()));
    renderer->set_shadowCastingMode(qe::Rendering::ShadowCastingMode::ShadowsOnly);
    // The native side stores the mode as a plain integer, so this also pins the enum value of
    // ShadowsOnly to 3.
    EXPECT_EQ(native->GetCastShadows(), 3);
    renderer->set_receiveShadows(false);
    EXPECT_FALSE(native->GetReceiveShadows());
    // Written on the native side and read through the script side, the reverse of the setters
    // above. Four different numbers would show swapped components.
    native->SetLightmapST(Vector4f(2, 3, 4, 5));
    const qe::Vector4 scaleOffset = renderer->get_lightmapScaleOffset();
    EXPECT_EQ((std::vector<float>{scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w}), (std::vector<float>{2, 3, 4, 5}));
    renderer->set_enabled(false);
    EXPECT_FALSE(native->GetEnabled());
    EXPECT_FALSE(renderer->get_enabled());
}

TEST_F(MeshRendererApi, MaterialIsCopiedOnceAndThenSharedByEveryRead)
{
    auto renderer = MakeMeshRenderer("Painted");
    auto stone = MakeMaterial("Stone");
    renderer->set_sharedMaterial(stone);
    EXPECT_EQ(renderer->get_sharedMaterial(), stone);

    // The first read of the material makes the copy, so the shared material must be checked before
    // this line; afterwards the original is no longer in the list.
    scripting::Ref<qe::Material> first = renderer->get_material();
    // The copy is a new native object that MakeMaterial knows nothing about, so it has to be
    // registered separately.
    Own(first);
    ASSERT_TRUE(first);
    EXPECT_NE(first, stone) << "the renderer's own copy";
    EXPECT_EQ(renderer->get_material(), first) << "two reads, one instance";
    EXPECT_EQ(renderer->get_sharedMaterial(), first) << "the copy took the shared material's place";
    auto materials = renderer->get_sharedMaterials();
    // The copy replaces the entry and is not appended, so the list still holds one material.
    ASSERT_EQ(materials->Length(), 1);
    EXPECT_EQ((*materials)[0], first);
}

TEST_F(MeshRendererApi, MaterialListsGrowFromArraysAndRefuseNull)
{
    auto renderer = MakeMeshRenderer("Listed");
    auto stone = MakeMaterial("Stone");
    auto moss = MakeMaterial("Moss");
    // Entry 1 is left unset on purpose: the gap must survive the round trip without shifting moss
    // down to index 1.
    auto list = qe::MaterialArray::New(3);
    (*list)[0] = stone;
    (*list)[2] = moss;
    renderer->set_sharedMaterials(list);
    auto shared = renderer->get_sharedMaterials();
    ASSERT_EQ(shared->Length(), 3);
    EXPECT_EQ((*shared)[0], stone);
    EXPECT_EQ((*shared)[1], nullptr) << "a null entry stays empty";
    EXPECT_EQ((*shared)[2], moss);

    // Setting the first material of an empty list grows it to one entry.
    auto bare = MakeMeshRenderer("Bare");
    bare->set_material(moss);
    ASSERT_EQ(bare->get_sharedMaterials()->Length(), 1);
    EXPECT_EQ(bare->get_sharedMaterial(), moss);

    // Both list setters must refuse null with the same message, so one body runs for each.
    for (bool own : {false, true})
    {
        try
        {
            own ? renderer->set_materials(nullptr) : renderer->set_sharedMaterials(nullptr);
            ADD_FAILURE() << "a null array was taken";
        }
        catch (const System::NullReferenceException& e)
        {
            EXPECT_EQ(e.GetMessage(), "material array is null");
        }
    }
    // Still three entries after two refused calls, so the null check comes before any change to
    // the list.
    EXPECT_EQ(renderer->get_sharedMaterials()->Length(), 3) << "the list is unchanged";
}

TEST_F(MeshRendererApi, PropertyBlockSetsByNameAndOverridesTheRenderer)
{
    auto block = scripting::MakeRef<qe::MaterialPropertyBlock>();
    ASSERT_NE(block->handlePtr, nullptr) << "the constructor creates the native sheet";
    block->SetFloat("_Glow", 2.5f);
    block->SetVector("_Tint", qe::Vector4(1, 2, 3, 4));
    // This overload takes the identifier directly; the two calls above go by name and have to
    // reach the same kind of key.
    block->SetVector(PropertyIDForName("_Offset"), qe::Vector4(5, 6, 7, 8));

    // Reading the native sheet through the handle checks what was stored, without relying on the
    // script side's own getters.
    const auto& sheet = *static_cast<const ::MaterialPropertyBlock*>(block->handlePtr);
    const float* glow = sheet.GetFloat(PropertyIDForName("_Glow"));
    ASSERT_NE(glow, nullptr) << "the name is turned into its property identifier";
    EXPECT_EQ(*glow, 2.5f);
    const float* tint = sheet.GetVector(PropertyIDForName("_Tint"));
    ASSERT_NE(tint, nullptr);
    // GetVector returns a pointer to four consecutive floats, which are copied into a vector so
    // that a mismatch prints all of them.
    EXPECT_EQ((std::vector<float>(tint, tint + 4)), (std::vector<float>{1, 2, 3, 4}));
    ASSERT_NE(sheet.GetVector(PropertyIDForName("_Offset")), nullptr);

    auto renderer = MakeMeshRenderer("Glowing");
    auto* native = static_cast<::Renderer*>(GetWrapperCachedPtr(renderer.Get()));
    renderer->SetPropertyBlock(block);
    ASSERT_NE(native->GetCustomProperties(), nullptr);
    // Read from the renderer's own properties and not from the block, so the value must have been
    // passed on.
    const float* copied = native->GetCustomProperties()->GetFloat(PropertyIDForName("_Glow"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, 2.5f);
    renderer->SetPropertyBlock(nullptr);
    // Two outcomes count as removed: no property sheet at all, or one that no longer holds _Glow.
    // The null test comes first because the second half dereferences the pointer.
    EXPECT_TRUE(native->GetCustomProperties() == nullptr || native->GetCustomProperties()->GetFloat(PropertyIDForName("_Glow")) == nullptr)
        << "null removes the overrides";

    // A texture that is not there is refused with an error, and the sheet keeps what it had.
    ClearLog();
    // The name is valid and only the texture is null, so the logged error comes from the argument.
    block->SetTexture("_MainTex", nullptr);
    EXPECT_EQ(log.Count("Invalid argument for SetTexture()"), 1u);
}

TEST_F(MeshRendererApi, PropertyBlockWithoutItsSheetRaisesGetRef)
{
    auto block = scripting::MakeRef<qe::MaterialPropertyBlock>();
    auto renderer = MakeMeshRenderer("Overridden");
    // A real texture, so that SetTexture below fails because of the missing sheet and not because
    // of a null argument.
    auto texture = qe::Texture2D::New(4, 4, qe::TextureFormat::RGBA32, false);
    Own(texture);
    block->SetFloat("_Glow", 1.0f);
    // The block is handed over while its sheet exists; the check at the end of the test relies on
    // these values staying with the renderer.
    renderer->SetPropertyBlock(block);
    block->DestroyBlock();
    EXPECT_EQ(block->handlePtr, nullptr);
    block->DestroyBlock(); // a second release does nothing

    auto* native = static_cast<::Renderer*>(GetWrapperCachedPtr(renderer.Get()));
    // Each call is wrapped in a lambda, so that one exception does not keep the remaining calls
    // from running.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"SetFloat", [&] { block->SetFloat("_Glow", 2.0f); }},
        {"SetVector", [&] { block->SetVector("_Tint", qe::Vector4()); }},
        {"SetTexture", [&] { block->SetTexture("_MainTex", texture); }},
        {"SetPropertyBlock", [&] { renderer->SetPropertyBlock(block); }},
    };
    for (const auto& [name, call] : calls)
    {
        try
        {
            call();
            ADD_FAILURE() << name << " used a block without its sheet";
        }
        catch (const System::NullReferenceException& e)
        {
            // The same message for every entry point, whether the block is the target of the call
            // or its argument.
            EXPECT_EQ(e.GetMessage(), "GetRef") << name;
        }
    }
    ASSERT_NE(native->GetCustomProperties(), nullptr);
    const float* kept = native->GetCustomProperties()->GetFloat(PropertyIDForName("_Glow"));
    ASSERT_NE(kept, nullptr) << "the renderer keeps its overrides";
    // The value is 1, from before the sheet was released: neither the refused SetFloat of 2 nor
    // the refused SetPropertyBlock changed the renderer.
    EXPECT_EQ(*kept, 1.0f);
}

TEST_F(MeshRendererApi, DrawTextureFillsTheRecordWithDefaults)
{
    auto texture = scripting::MakeRef<qe::Texture2D>();
    auto mat = scripting::MakeRef<qe::Material>();
    const qe::Rect screen(10, 20, 64, 32);
    const qe::Rect whole(0, 0, 1, 1);
    // Differs from the whole rectangle in every field, so a source that is dropped in favour of
    // the default shows up.
    const qe::Rect part(0.25f, 0.5f, 0.5f, 0.25f);
    const struct
    {
        const char* form;
        std::function<void()> draw;
        qe::Rect source;
        int32_t borders[4];
        bool withMaterial;
    } cases[] = {
        {"rect, texture, null material", [&] { qe::Graphics::DrawTexture(screen, texture, nullptr); }, whole, {0, 0, 0, 0}, false},
        {"with borders", [&] { qe::Graphics::DrawTexture(screen, texture, 1, 2, 3, 4, mat); }, whole, {1, 2, 3, 4}, true},
        {"with source", [&] { qe::Graphics::DrawTexture(screen, texture, part, 5, 6, 7, 8, mat); }, part, {5, 6, 7, 8}, true},
    };
    for (const auto& each : cases)
    {
        // Emptied per case, so that index 0 below is the draw just made and the size check catches
        // a double call.
        LaterNatives().drawnTextures.clear();
        each.draw();
        ASSERT_EQ(LaterNatives().drawnTextures.size(), 1u) << each.form;
        const qe::InternalDrawTextureArguments& drawn = LaterNatives().drawnTextures[0];
        EXPECT_EQ(drawn.screenRect, screen) << each.form;
        EXPECT_EQ(drawn.texture, texture) << each.form;
        EXPECT_EQ(drawn.sourceRect, each.source) << each.form;
        // The borders are distinct within a case, so this also fixes their order: left, right,
        // top, bottom.
        EXPECT_EQ((std::vector<int32_t>{drawn.leftBorder, drawn.rightBorder, drawn.topBorder, drawn.bottomBorder}),
                  (std::vector<int32_t>(std::begin(each.borders), std::end(each.borders))))
            << each.form;
        // None of the three forms takes a colour, so the wrapper has to fill in 128 for every
        // channel.
        EXPECT_EQ((std::vector<int>{drawn.color.r, drawn.color.g, drawn.color.b, drawn.color.a}), (std::vector<int>{128, 128, 128, 128}))
            << each.form;
        // The two checks together leave no third outcome: the record holds either exactly the
        // given material or null.
        EXPECT_EQ(drawn.mat == mat, each.withMaterial) << each.form;
        EXPECT_EQ(drawn.mat == nullptr, !each.withMaterial) << each.form;
    }
}

TEST_F(MeshRendererApi, BlitWithMaterialAsksToSetTheTarget)
{
    auto source = scripting::MakeRef<qe::Texture2D>();
    auto dest = scripting::MakeRef<qe::RenderTexture>();
    auto mat = scripting::MakeRef<qe::Material>();
    qe::Graphics::Blit(source, dest);
    // A null destination is valid and has to arrive as null, together with the material and the
    // pass number.
    qe::Graphics::Blit(source, nullptr, mat, 2);
    ASSERT_EQ(LaterNatives().blits.size(), 2u);
    EXPECT_EQ(LaterNatives().blits[0].source, source.Get());
    EXPECT_EQ(LaterNatives().blits[0].dest, dest.Get());
    EXPECT_EQ(LaterNatives().blits[0].mat, nullptr) << "the plain form reaches the plain native";
    EXPECT_EQ(LaterNatives().blits[1].dest, nullptr);
    EXPECT_EQ(LaterNatives().blits[1].mat, mat.Get());
    EXPECT_EQ(LaterNatives().blits[1].pass, 2);
    // Only the form with a material is checked for this flag, as the plain form goes to a
    // different native.
    EXPECT_TRUE(LaterNatives().blits[1].setRT);
}

TEST_F(MeshRendererApi, BoneWeightOperatorToleratesWhatObjectEqualityDoesNot)
{
    qe::BoneWeight a;
    // These weights are exact binary fractions, so the only inexact value in the test is the nudge
    // added below.
    a.set_weight0(0.5f);
    a.set_weight1(0.25f);
    a.set_weight2(0.125f);
    a.set_weight3(0.125f);
    a.set_boneIndex0(3);
    a.set_boneIndex1(1);
    a.set_boneIndex2(4);
    a.set_boneIndex3(1);

    qe::BoneWeight nearly = a;
    // Floats near 0.125 are about 1.5e-8 apart, so adding 1e-6 really changes the stored value
    // while staying within the operator's tolerance.
    nearly.set_weight2(0.125f + 1e-6f);
    EXPECT_TRUE(a == nearly);
    EXPECT_FALSE(qe::BoneWeight::OperatorNotEqual(a, nearly));
    // Object equality compares the weights without that tolerance, so the same pair is unequal
    // here.
    EXPECT_FALSE(a.EqualsObject(scripting::Box(nearly)));

    qe::BoneWeight same = a;
    EXPECT_TRUE(a.EqualsObject(scripting::Box(same)));
    // Equal objects must have equal hashes, or a lookup in a hashed collection could miss them.
    EXPECT_EQ(a.GetHashCode(), same.GetHashCode());

    qe::BoneWeight otherBone = a;
    otherBone.set_boneIndex3(2);
    EXPECT_FALSE(a == otherBone) << "bone indexes are compared exactly";
    EXPECT_FALSE(a.EqualsObject(scripting::Box(otherBone)));

    // Holds the same four weights as a, so only the type of the boxed value can make the
    // comparison fail.
    const qe::Vector4 weightsAlone(0.5f, 0.25f, 0.125f, 0.125f);
    EXPECT_FALSE(a.EqualsObject(scripting::Box(weightsAlone))) << "only a bone weight can be equal";
    EXPECT_FALSE(a.EqualsObject(scripting::Value()));

    qe::BoneWeight nan;
    nan.set_weight1(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(nan.EqualsObject(scripting::Box(nan))) << "NaN weights are equal as objects";
    // A comparison with NaN is false, so the tolerance test of the operator cannot succeed even
    // for a value and itself.
    EXPECT_FALSE(nan == nan) << "and never by the operator";
}

TEST_F(MeshRendererApi, BoneWeightHashMixesEachFieldWithItsOwnShift)
{
    const struct
    {
        const char* field;
        // A pointer to the setter lets one loop set a single field per row. The other fields stay
        // zero and add nothing, so the hash shows that field's shift alone.
        void (qe::BoneWeight::*setInt)(int32_t);
        int32_t value;
        int32_t hash;
    } indexes[] = {{"boneIndex0", &qe::BoneWeight::set_boneIndex0, 3, 3},
                   {"boneIndex1", &qe::BoneWeight::set_boneIndex1, 3, 12},
                   {"boneIndex2", &qe::BoneWeight::set_boneIndex2, 12, 3},
                   {"boneIndex3", &qe::BoneWeight::set_boneIndex3, 12, 6},
                   {"boneIndex2 negative", &qe::BoneWeight::set_boneIndex2, -8, -2}};
    for (const auto& each : indexes)
    {
        qe::BoneWeight weight;
        (weight.*each.setInt)(each.value);
        EXPECT_EQ(weight.GetHashCode(), each.hash) << each.field;
    }
    // 2.0f is 0x40000000.
    const struct
    {
        const char* field;
        void (qe::BoneWeight::*setFloat)(float);
        // The only set bit of 2.0f is bit 30. The left shifts of weight0 and weight1 push it out,
        // giving 0, while the right shifts of weight2 by 4 and weight3 by 3 move it to 0x04000000
        // and 0x08000000.
        int32_t hash;
    } weights[] = {{"weight0", &qe::BoneWeight::set_weight0, 0},
                   {"weight1", &qe::BoneWeight::set_weight1, 0},
                   {"weight2", &qe::BoneWeight::set_weight2, 0x04000000},
                   {"weight3", &qe::BoneWeight::set_weight3, 0x08000000}};
    for (const auto& each : weights)
    {
        qe::BoneWeight weight;
        (weight.*each.setFloat)(2.0f);
        EXPECT_EQ(weight.GetHashCode(), each.hash) << each.field;
    }
    qe::BoneWeight low;
    // The zeros above do not tell the two left shifts apart, so the lowest bit is used here: it
    // moves to 32 for weight0 and 16 for weight1, and their exclusive or is 48.
    low.set_weight0(std::bit_cast<float>(int32_t{1}));
    low.set_weight1(std::bit_cast<float>(int32_t{1}));
    EXPECT_EQ(low.GetHashCode(), (1 << 5) ^ (1 << 4));
}

TEST_F(MeshRendererApi, NewMeshIsEmptyAndClearKeepsTheLayoutByDefault)
{
    auto mesh = qe::Mesh::New();
    Own(mesh);
    ASSERT_NE(GetWrapperCachedPtr(mesh.Get()), nullptr) << "the constructor creates the native mesh";
    EXPECT_EQ(mesh->get_vertexCount(), 0);

    // Used twice, because the second form of Clear needs a filled mesh again.
    auto fill = [&] {
        auto vertices = qe::Mesh::Vector3Array::New(3);
        (*vertices)[1] = qe::Vector3(1, 0, 0);
        (*vertices)[2] = qe::Vector3(0, 1, 0);
        // Vertices go in before the triangles, so that the indexes 0, 1 and 2 refer to vertices
        // that exist.
        mesh->set_vertices(vertices);
        mesh->set_uv(qe::Mesh::Vector2Array::New(3));
        auto triangles = qe::Mesh::IndexArray::New(3);
        (*triangles)[1] = 1;
        (*triangles)[2] = 2;
        mesh->set_triangles(triangles);
    };
    fill();
    EXPECT_EQ(mesh->get_vertexCount(), 3);
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    auto vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->Length(), 3);
    EXPECT_EQ((*vertices)[1], qe::Vector3(1, 0, 0));
    EXPECT_EQ(mesh->get_triangles()->Length(), 3);
    // The constructor takes a centre and a full size, while extents are half of it: (4, 6, 8)
    // reads back as (2, 3, 4).
    mesh->set_bounds(qe::Bounds(qe::Vector3(1, 2, 3), qe::Vector3(4, 6, 8)));
    EXPECT_EQ(mesh->get_bounds().get_center(), qe::Vector3(1, 2, 3));
    EXPECT_EQ(mesh->get_bounds().get_extents(), qe::Vector3(2, 3, 4));
    // Kept for comparison after Clear. It must not be zero, or the later check for an unchanged
    // layout would prove nothing.
    const uint32_t channels = NativeMesh(mesh).GetAvailableChannels();
    ASSERT_NE(channels, 0u);

    mesh->Clear();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    EXPECT_EQ(mesh->get_triangles()->Length(), 0);
    EXPECT_EQ(NativeMesh(mesh).GetAvailableChannels(), channels) << "Clear() keeps the vertex layout";

    fill();
    // Passing false drops the layout along with the data, so no channel is left.
    mesh->Clear(false);
    EXPECT_EQ(NativeMesh(mesh).GetAvailableChannels(), 0u);
}

TEST_F(MeshRendererApi, UnreadableMeshAnswersEmptyArraysOfEachChannel)
{
    auto mesh = qe::Mesh::New();
    Own(mesh);
    mesh->set_name("Locked");
    // Filled while the mesh is still readable; the access flag is switched off only afterwards.
    mesh->set_vertices(qe::Mesh::Vector3Array::New(4));
    NativeMesh(mesh).SetIsReadable(false);
    // Cleared so that the counts below cover just the four refused reads.
    ClearLog();

    EXPECT_EQ(mesh->get_vertices()->Length(), 0);
    EXPECT_EQ(mesh->get_uv()->Length(), 0);
    EXPECT_EQ(mesh->get_colors()->Length(), 0);
    EXPECT_EQ(mesh->get_triangles()->Length(), 0);
    // Each getter must log its own channel name exactly once, which also shows that no getter
    // reads through another.
    for (const char* channel : {"vertices", "uv", "colors", "triangles"})
        EXPECT_EQ(log.Count(std::string("Not allowed to access ") + channel + " on mesh 'Locked'"), 1u) << channel;
    EXPECT_FALSE(mesh->get_canAccess());
    // The count is not a channel read, so it stays available and shows that the empty arrays do
    // not mean an empty mesh.
    EXPECT_EQ(mesh->get_vertexCount(), 4) << "the data is kept";
}

TEST_F(MeshRendererApi, MeshFilterHandsItsMeshToTheRendererAndCopiesOnFirstRead)
{
    auto gameObject = Make("Filtered");
    // Both components sit on one game object, which is how the filter finds the renderer it hands
    // its mesh to.
    auto renderer = AddNative<qe::MeshRenderer>(gameObject, ClassIDs::MeshRenderer);
    auto filter = AddNative<qe::MeshFilter>(gameObject, ClassIDs::MeshFilter);
    auto shared = qe::Mesh::New();
    Own(shared);
    shared->set_vertices(qe::Mesh::Vector3Array::New(3));
    filter->set_sharedMesh(shared);
    EXPECT_EQ(filter->get_sharedMesh(), shared);
    auto* nativeRenderer = static_cast<::MeshRenderer*>(GetWrapperCachedPtr(renderer.Get()));
    // The renderer holds its mesh by instance ID, so IDs are compared and not pointers.
    EXPECT_EQ(nativeRenderer->GetMeshRef(), NativeMesh(shared).GetInstanceID()) << "the renderer draws the filter's mesh";

    auto own = filter->get_mesh();
    // The copy is a separate native mesh and needs its own clean-up next to the shared one.
    Own(own);
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared) << "the first read copies the shared mesh";
    EXPECT_EQ(own->get_vertexCount(), 3);
    EXPECT_EQ(nativeRenderer->GetMeshRef(), NativeMesh(own).GetInstanceID()) << "the copy is passed on as well";
    // After the copy, both getters answer with it: a second read makes no further copy, and the
    // original is no longer the filter's mesh.
    EXPECT_EQ(filter->get_mesh(), own);
    EXPECT_EQ(filter->get_sharedMesh(), own);

    // The original mesh still exists even though the filter let go of it, so it can serve as a
    // second, different mesh here.
    renderer->set_additionalVertexStreams(shared);
    EXPECT_EQ(renderer->get_additionalVertexStreams(), shared);
}

TEST_F(MeshRendererApi, LockCursorIsTheCursorLockState)
{
    // The call list checked below must begin with this test's first call.
    ResetEngineApiRecord();
    qe::Screen::set_lockCursor(true);
    EXPECT_TRUE(qe::Screen::get_lockCursor());
    EXPECT_EQ(qe::Cursor::get_lockState(), qe::CursorLockMode::Locked);
    EXPECT_FALSE(qe::Cursor::get_visible());
    qe::Screen::set_lockCursor(false);
    EXPECT_FALSE(qe::Screen::get_lockCursor());
    EXPECT_EQ(qe::Cursor::get_lockState(), qe::CursorLockMode::None);
    EXPECT_TRUE(qe::Cursor::get_visible());
    // Hidden before it is locked, unlocked before it shows again.
    EXPECT_EQ(EngineApiRecorded().calls,
              (std::vector<std::string>{"Cursor.visible 0", "Cursor.lockState 1", "Cursor.lockState 0", "Cursor.visible 1"}));

    qe::Cursor::set_lockState(qe::CursorLockMode::Confined);
    // Confined is set directly on the cursor, so the screen property must be derived from the lock
    // state and not from a flag of its own.
    EXPECT_TRUE(qe::Screen::get_lockCursor()) << "any lock state but None";
    // Leaves the cursor unlocked for whatever runs next.
    qe::Cursor::set_lockState(qe::CursorLockMode::None);
}

TEST_F(MeshRendererApi, ScreenAndSettingsReadTheirNatives)
{
    // The expected values come from the screen manager and not from constants, so the test does
    // not depend on the display it runs on.
    const ScreenResolution native = GetScreenManager().GetCurrentResolution();
    const qe::Resolution resolution = qe::Screen::get_currentResolution();
    EXPECT_EQ(resolution.get_width(), native.width);
    EXPECT_EQ(resolution.get_height(), native.height);
    EXPECT_EQ(resolution.get_refreshRate(), native.refreshRate);
    EXPECT_EQ(qe::Screen::get_sleepTimeout(), GetScreenManager().GetSleepTimeout());
    EXPECT_EQ(static_cast<int32_t>(qe::QualitySettings::get_activeColorSpace()), GetActiveColorSpace());
}

TEST_F(MeshRendererApi, RenderSettingsWriteTheSceneSettings)
{
    auto* settings = static_cast<::RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    // A freshly produced object gets its defaults before the script side writes to it.
    settings->ResetToDefaults();
    m_Objects.push_back(settings->GetInstanceID());
    // The script setters take no object and work on whatever sits in this slot, so the settings
    // must be installed before the first one is called.
    SetGlobalManager(kRenderSettingsSlot, settings);

    using Settings = qe::RenderSettings;
    Settings::set_fog(true);
    Settings::set_fogColor(qe::Color(0.1f, 0.2f, 0.3f, 0.4f));
    Settings::set_fogDensity(0.05f);
    Settings::set_ambientLight(qe::Color(0.5f, 0.6f, 0.7f, 0.8f));
    Settings::set_haloStrength(0.25f);
    Settings::set_flareStrength(0.75f);
    auto sky = MakeMaterial("Sky");
    Settings::set_skybox(sky);
    // The slot is emptied before TearDown destroys the settings, or it would be left pointing at a
    // dead object. The checks below use the local pointer and no longer need the slot.
    SetGlobalManager(kRenderSettingsSlot, nullptr);

    EXPECT_TRUE(settings->GetUseFog());
    EXPECT_EQ(settings->GetFogColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(settings->GetFogDensity(), 0.05f);
    // The single ambient light of the script side is stored as the sky colour of the native
    // settings.
    EXPECT_EQ(settings->GetAmbientSkyColor(), ColorRGBAf(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_EQ(settings->GetHaloStrength(), 0.25f);
    EXPECT_EQ(settings->GetFlareStrength(), 0.75f);
    // The skybox is kept as an instance ID, so it is compared with the ID behind the script
    // material.
    EXPECT_EQ(settings->GetSkyboxMaterialID(), GetWrapperInstanceID(sky.Get()));
}

TEST_F(MeshRendererApi, GLBeginRefusesUnknownModes)
{
    // The list leaves out 1, 4, 5 and 7 and covers the gaps between them, the value just past them
    // and a negative one.
    for (int32_t mode : {0, 2, 3, 6, 8, -1})
    {
        try
        {
            qe::GL::Begin(mode);
            // Reached only when Begin returns normally, so a mode that is let through fails the
            // test with its number.
            ADD_FAILURE() << mode << " was accepted";
        }
        catch (const qe::QuarnException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Invalid mode for GL.Begin") << mode;
        }
    }
}
} // namespace
