// The engine's built-in shader texts as the front end reads them, and the built-in resource file and
// shader name map that the Tools write from them, read back through the persistent manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/BuiltinResourceTestSupport.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// What callers rely on, per shader text: the name they look it up by, its passes and its queue.
struct BuiltinShaderExpectation
{
    const char* assetName;
    const char* shaderName;
    size_t passCount;
    int32_t queue;
    // Whether its passes are lit ones, each asking for a light mode.
    bool lit = false;
};
const BuiltinShaderExpectation kBuiltinShaderExpectations[] = {
    {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", 1, 2000},
    {"Demo-DeferredLit.shader", "Demo/Deferred Lit", 4, 2000, true},
    {"Demo-ForwardLit.shader", "Demo/Forward Lit", 3, 2000, true},
    {"Demo-OpaqueSprite.shader", "Demo/Opaque Sprite", 1, 3000},
    {"Font.shader", "GUI/Text", 1, 3000},
    {"GIDebug/GIDebug-TextureUV.shader", "Hidden/GIDebug/TextureUV", 1, 4000},
    {"GIDebug/GIDebug-UV1sAsPositions.shader", "Hidden/GIDebug/UV1sAsPositions", 1, 4000},
    {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 1, 2000},
    {"Internal-Clear.shader", "Hidden/InternalClear", 8, 2000},
    {"Internal-Colored.shader", "Hidden/Internal-Colored", 1, 3000},
    {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 1, 2000},
    {"Internal-CubeBlend.shader", "Hidden/CubeBlend", 1, 2000},
    {"Internal-CubeBlur.shader", "Hidden/CubeBlur", 1, 2000},
    {"Internal-CubeCopy.shader", "Hidden/CubeCopy", 1, 2000},
    {"Internal-DeferredShading.shader", "Hidden/Internal-DeferredShading", 2, 2000},
    {"Internal-ErrorShader.shader", "Hidden/InternalErrorShader", 1, 2000},
    {"Internal-Flare.shader", "Hidden/Internal-Flare", 1, 2000},
    {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 1, 4000},
    {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", 1, 4000},
    {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", 1, 4000},
    {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", 1, 4000},
    {"Internal-Halo.shader", "Hidden/Internal-Halo", 1, 3000},
    {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 1, 2000},
    {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting", 2, 2000},
    {"Skybox/Skybox-6Sided.shader", "Skybox/6 Sided", 6, 1000},
    {"Skybox/Skybox-Cubemap.shader", "Skybox/Cubemap", 1, 1000},
    {"SpriteGui/SpriteGui-Textured.shader", "SpriteGui/Textured", 1, 3000},
    {"SpriteGui/SpriteGui-TexturedDepth.shader", "SpriteGui/Textured Depth", 1, 3000},
    {"SpriteGui/SpriteGui-Tinted.shader", "SpriteGui/Tinted", 1, 3000},
    {"SpriteGui/SpriteGui-TintedDepth.shader", "SpriteGui/Tinted Depth", 1, 3000},
    {"Sprites-Default.shader", "Sprites/Default", 1, 3000},
    {"Standard.shader", "Standard", 2, 2000, true},
    {"UI/UI-Default.shader", "UI/Default", 1, 3000},
    {"UI/UI-DefaultFont.shader", "UI/Default Font", 1, 3000},
    {"Unlit-Color.shader", "Unlit/Color", 1, 2000},
    {"Vitrane/Vitrane-GuiExpandFill.shader", "Vitrane/Gui Expand Fill", 1, 3000},
    {"Vitrane/Vitrane-GuiExpandFillPremultiplied.shader", "Vitrane/Gui Expand Fill Premultiplied", 1, 3000},
    {"Vitrane/Vitrane-GuiHorizontalFill.shader", "Vitrane/Gui Horizontal Fill", 1, 3000},
    {"Vitrane/Vitrane-GuiHorizontalFillPremultiplied.shader", "Vitrane/Gui Horizontal Fill Premultiplied", 1, 3000},
    {"Vitrane/Vitrane-GuiRadialFill.shader", "Vitrane/Gui Radial Fill", 1, 3000},
    {"Vitrane/Vitrane-GuiRadialFillPremultiplied.shader", "Vitrane/Gui Radial Fill Premultiplied", 1, 3000},
    {"Vitrane/Vitrane-GuiTinted.shader", "Vitrane/Gui Tinted", 1, 3000},
    {"Vitrane/Vitrane-GuiTintedPremultiplied.shader", "Vitrane/Gui Tinted Premultiplied", 1, 3000},
    {"Vitrane/Vitrane-GuiVerticalFill.shader", "Vitrane/Gui Vertical Fill", 1, 3000},
    {"Vitrane/Vitrane-GuiVerticalFillPremultiplied.shader", "Vitrane/Gui Vertical Fill Premultiplied", 1, 3000},
};

// The shader fixture with a device that keeps the "gles3" sections, as an OpenGL ES 3 device does.
class BuiltinShaderTextTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles.level = 2;
        gles.shaderTargetNames[0] = "gles3 ";
        gles.shaderTargetCount = 1;
    }
};

TEST_F(BuiltinShaderTextTest, EveryTextParsesUnderTheNameItsCallersLookUp)
{
    ASSERT_EQ(GetBuiltinShaderTexts().size(), std::size(kBuiltinShaderExpectations)) << "a text without expectations, or one missing";
    for (const BuiltinShaderExpectation& expected : kBuiltinShaderExpectations)
    {
        SCOPED_TRACE(expected.assetName);
        const char* text = FindBuiltinShaderText(expected.assetName);
        ASSERT_NE(text, nullptr);
        m_Errors = ShaderErrors();
        ShaderLang::RuntimeShader* shader = Build(text);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(m_Errors.GetErrors().empty()) << testing::PrintToString(ErrorMessages());
        EXPECT_EQ(GetCurrentShaderName(), expected.shaderName);
        ASSERT_EQ(shader->subShaders.size(), 1u);
        EXPECT_EQ(shader->subShaders[0]->passes.size(), expected.passCount);
        EXPECT_EQ(shader->renderQueue, expected.queue);
        for (const ShaderLang::Pass* pass : shader->subShaders[0]->passes)
            EXPECT_EQ(pass->tags.count(kShaderTagLightMode), expected.lit ? 1u : 0u);
    }
    EXPECT_FALSE(Printed("Unsupported: '"));
}

// Pass k writes colour when k & 1, depth when k & 2 and stencil (to 0) when k & 4, always over what is
// there, culling nothing.
TEST_F(BuiltinShaderTextTest, ClearShaderPassKWritesTheBuffersOfMaskK)
{
    ShaderLang::RuntimeShader* shader = Build(FindBuiltinShaderText("Internal-Clear.shader"));
    ASSERT_NE(shader, nullptr);
    const std::vector<ShaderLang::Pass*>& passes = shader->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 8u);
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        const ShaderLang::PassState& state = passes[static_cast<size_t>(k)]->state;
        EXPECT_EQ(state.colorMask.value, (k & 1) != 0 ? 15.0f : 0.0f);
        EXPECT_EQ(state.zWrite.value, (k & 2) != 0 ? 1.0f : 0.0f);
        EXPECT_EQ(state.zTest.value, 8.0f);
        EXPECT_EQ(state.cull.value, 0.0f);
        // Compare always, pass zero; the default set (compare always, keep) leaves the stencil off.
        EXPECT_EQ(state.stencil[0][0].value, 8.0f);
        EXPECT_EQ(state.stencil[0][1].value, (k & 4) != 0 ? 1.0f : 0.0f);
        EXPECT_EQ(state.stencilReference.value, 0.0f);
    }
}

TEST_F(BuiltinShaderTextTest, SpriteShaderBlendsByAlphaWithoutWritingDepth)
{
    ShaderLang::RuntimeShader* shader = Build(FindBuiltinShaderText("Sprites-Default.shader"));
    ASSERT_NE(shader, nullptr);
    const ShaderLang::PassState& state = shader->subShaders[0]->passes[0]->state;
    EXPECT_EQ(state.blendSrc.value, 5.0f);      // SrcAlpha
    EXPECT_EQ(state.blendDst.value, 10.0f);     // OneMinusSrcAlpha
    EXPECT_EQ(state.blendSrcAlpha.value, 5.0f);
    EXPECT_EQ(state.blendDstAlpha.value, 10.0f);
    EXPECT_EQ(state.zWrite.value, 0.0f);
    EXPECT_EQ(state.cull.value, 0.0f);
    EXPECT_EQ(shader->GetTag(ShaderTagNameToID("RenderType"), true), ShaderTagNameToID("Transparent"));
}

TEST(SoftDisc, FallsSmoothlyFromTheCentreToNothingAtTheRim)
{
    constexpr int size = kSoftDiscSize;
    EXPECT_GE(SoftDiscTexel(size / 2, size / 2, size), 254);
    for (int corner : {0, size - 1})
    {
        EXPECT_EQ(SoftDiscTexel(corner, corner, size), 0);
        EXPECT_EQ(SoftDiscTexel(corner, size - 1 - corner, size), 0);
    }
    // Along a radius the coverage never rises, and it is the same in every direction.
    for (int x = size / 2; x + 1 < size; ++x)
    {
        EXPECT_GE(SoftDiscTexel(x, size / 2, size), SoftDiscTexel(x + 1, size / 2, size)) << x;
        EXPECT_EQ(SoftDiscTexel(x, size / 2, size), SoftDiscTexel(size / 2, x, size)) << x;
        EXPECT_EQ(SoftDiscTexel(x, size / 2, size), SoftDiscTexel(size - 1 - x, size / 2, size)) << x;
    }
    EXPECT_EQ(SoftDiscTexel(0, 0, 1), 255) << "the last mip level is the disc's centre";
}

// The data folder as the Tools write it, read as the player reads it.
class BuiltinResourceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureShaderTestClasses();
        m_Data = std::make_unique<ToolsWrittenDataFolder>();
        ASSERT_EQ(m_Data->GetError(), "");
    }
    void TearDown() override { m_Data.reset(); }

    std::unique_ptr<ToolsWrittenDataFolder> m_Data;
};

TEST_F(BuiltinResourceFileTest, ErrorAndClearShadersLoadFromTheWrittenFile)
{
    LogCapture log;
    Shader* error = GetErrorShader();
    ASSERT_NE(error, nullptr) << log.printed;
    EXPECT_STREQ(error->GetName(), "Hidden/InternalErrorShader");
    EXPECT_EQ(error->GetInstanceID(), GetDefaultResourceTable().Lookup(ClassIDs::Shader, "Internal-ErrorShader.shader"));
    EXPECT_EQ(GetSharedDefaultRuntimeShader(), error->GetRuntimeShader());
    Shader* clear = GetClearShader();
    ASSERT_NE(clear, nullptr);
    EXPECT_STREQ(clear->GetName(), "Hidden/InternalClear");
    EXPECT_EQ(clear->GetRuntimeShader()->GetActiveSubShader()->passes.size(), 8u);

    auto* soft = dynamic_cast<Texture2D*>(GetDefaultResourceTable().Find(ClassIDs::Texture2D, "Soft.psd"));
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->GetSourceWidth(), kSoftDiscSize);
    EXPECT_EQ(soft->GetMipCount(), 7);
    std::vector<ColorRGBA32> texels(kSoftDiscSize * kSoftDiscSize);
    ASSERT_TRUE(soft->GetPixels32(0, texels.data(), static_cast<int>(texels.size())));
    EXPECT_EQ(texels[static_cast<size_t>(kSoftDiscSize * kSoftDiscSize / 2 + kSoftDiscSize / 2)].a,
              SoftDiscTexel(kSoftDiscSize / 2, kSoftDiscSize / 2, kSoftDiscSize));
    EXPECT_EQ(texels[0].a, 0);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// Every skin texture the table names loads under its name: a panel with an opaque rim, named by its file.
// Without the script API this program stores no skin object, only the textures.
TEST_F(BuiltinResourceFileTest, EverySkinTextureLoadsUnderTheNameTheTableGivesIt)
{
    LogCapture log;
    for (const char* name : GetBuiltinSkinTextureNames())
    {
        SCOPED_TRACE(name);
        auto* texture = dynamic_cast<Texture2D*>(GetDefaultResourceTable().Find(ClassIDs::Texture2D, name));
        ASSERT_NE(texture, nullptr);
        std::string file = name;
        file = file.substr(file.rfind('/') + 1);
        EXPECT_EQ(texture->GetName(), file.substr(0, file.rfind('.')));
        const int width = texture->GetSourceWidth();
        const int height = texture->GetSourceHeight();
        ASSERT_GE(width, 8);
        ASSERT_GE(height, 8);
        std::vector<ColorRGBA32> texels(static_cast<size_t>(width * height));
        ASSERT_TRUE(texture->GetPixels32(0, texels.data(), static_cast<int>(texels.size())));
        const auto opaque = std::count_if(texels.begin(), texels.end(), [](const ColorRGBA32& texel) { return texel.a > 200; });
        EXPECT_GT(opaque, 0);
    }
    EXPECT_EQ(GetDefaultResourceTable().Find(ClassIDs::ScriptBehaviour, "GameSkin/GameSkin.guiskin"), nullptr);
    log.messages.erase(std::remove_if(log.messages.begin(), log.messages.end(),
                                      [](const std::string& message) { return message.find("GameSkin.guiskin") != std::string::npos; }),
                       log.messages.end());
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(BuiltinResourceFileTest, NameMapFindsEveryShaderWhereTheToolsPutIt)
{
    ScriptMapper* mapper = m_Data->LoadNameMap();
    ASSERT_NE(mapper, nullptr);
    LogCapture log;
    for (const BuiltinShaderExpectation& expected : kBuiltinShaderExpectations)
    {
        SCOPED_TRACE(expected.assetName);
        Shader* shader = mapper->LookupShaderByName(expected.shaderName);
        ASSERT_NE(shader, nullptr);
        EXPECT_STREQ(shader->GetName(), expected.shaderName);
        // The built-in file's shaders are the table's objects; the others live with the demo data.
        const int64_t localID = BuiltinShaderLocalID(expected.assetName);
        if (localID != 0)
            EXPECT_EQ(shader->GetInstanceID(), GetDefaultResourceTable().Lookup(ClassIDs::Shader, expected.assetName));
        else
            EXPECT_TRUE(GetPersistenceHooks()->IsObjectOnDisk(shader->GetInstanceID()));
    }
    EXPECT_EQ(mapper->LookupShaderByName("Hidden/BlitCopy"),
              GetDefaultResourceTable().Find(ClassIDs::Shader, "Internal-BlitCopy.shader"));
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// The deferred light passes' volumes: closed meshes whose faces enclose the unit sphere, and the spot
// pyramid from its apex at the origin to its base at z = 1.
TEST_F(BuiltinResourceFileTest, LightVolumeMeshesLoadAndEncloseTheUnitVolume)
{
    LogCapture log;
    struct Case
    {
        const char* name;
        uint32_t vertices;
        uint32_t indices;
    };
    for (const Case& c : {Case{"icosahedron.fbx", 12, 60}, Case{"icosphere.fbx", 42, 240}, Case{"pyramid.fbx", 5, 18}})
    {
        auto* mesh = dynamic_cast<Mesh*>(GetDefaultResourceTable().Find(ClassIDs::Mesh, c.name));
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices) << c.name;
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u) << c.name;
        dynamic_array<int32_t> indices;
        mesh->GetTriangles(indices, 0);
        EXPECT_EQ(indices.size(), c.indices) << c.name;
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const Vector3f& a = positions[size_t(indices[i])];
            const Vector3f& b = positions[size_t(indices[i + 1])];
            const Vector3f& d = positions[size_t(indices[i + 2])];
            const Vector3f normal = Normalize(Cross(b - a, d - a));
            if (std::string(c.name) != "pyramid.fbx")
                EXPECT_GE(Dot(normal, a), 0.9999f) << c.name << " face " << i / 3 << " lies outside the unit sphere, facing out";
            else
                EXPECT_GE(Dot(normal, a - Vector3f(0.0f, 0.0f, 0.5f)), -1e-5f) << "pyramid face " << i / 3 << " faces out";
        }
    }
    auto* pyramid = dynamic_cast<Mesh*>(GetDefaultResourceTable().Find(ClassIDs::Mesh, "pyramid.fbx"));
    ASSERT_NE(pyramid, nullptr);
    EXPECT_EQ(pyramid->GetBounds().center, Vector3f(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(pyramid->GetBounds().extent, Vector3f(1.0f, 1.0f, 0.5f));
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// The primitive shapes' meshes as the player loads them. Checked on the geometry itself: every vertex
// on the shape's surface, unit normals pointing out of it, every triangle wound so that its front
// faces the way the normals point (and, for the closed shapes, every edge shared with exactly one
// neighbour running the other way: nothing open, nothing doubled), texture coordinates inside the
// unit square, and tangents perpendicular to the normals that follow u, with w giving v's side.
TEST_F(BuiltinResourceFileTest, PrimitiveMeshesAreClosedUnitShapesFacingOut)
{
    LogCapture log;
    // The distance of a point from the shape's surface, and the direction out of the shape there.
    using Surface = std::function<float(const Vector3f&)>;
    const auto segmentDistance = [](const Vector3f& p, float halfLength) {
        const float y = std::fmax(-halfLength, std::fmin(halfLength, p.y));
        return Magnitude(p - Vector3f(0.0f, y, 0.0f));
    };
    const auto boxDistance = [](const Vector3f& p, const Vector3f& half) {
        // Zero on the faces of an axis-aligned box (points inside or out give their distance to the
        // nearest face plane or the box).
        const Vector3f d = Abs(p) - half;
        const float outside = Magnitude(Max(d, Vector3f::zero));
        const float inside = std::fmin(0.0f, std::fmax(d.x, std::fmax(d.y, d.z)));
        return std::fabs(outside + inside);
    };
    struct Case
    {
        const char* file;
        const char* name;
        uint32_t vertices;
        uint32_t triangles;
        Vector3f extent;
        // The way an open shape faces; zero for the closed ones, whose normals point away from the
        // origin inside them.
        Vector3f facing;
        Surface distance;
    };
    const Case cases[] = {
        {"Cube.fbx", "Cube", 24, 12, {0.5f, 0.5f, 0.5f}, Vector3f::zero, [&](const Vector3f& p) { return boxDistance(p, Vector3f(0.5f, 0.5f, 0.5f)); }},
        {"New-Sphere.fbx", "Sphere", 325, 528, {0.5f, 0.5f, 0.5f}, Vector3f::zero, [](const Vector3f& p) { return std::fabs(Magnitude(p) - 0.5f); }},
        {"New-Capsule.fbx", "Capsule", 350, 576, {0.5f, 1.0f, 0.5f}, Vector3f::zero,
         [&](const Vector3f& p) { return std::fabs(segmentDistance(p, 0.5f) - 0.5f); }},
        {"New-Cylinder.fbx", "Cylinder", 150, 96, {0.5f, 1.0f, 0.5f}, Vector3f::zero,
         [](const Vector3f& p) {
             const float radial = std::sqrt(p.x * p.x + p.z * p.z);
             return std::fabs(radial - 0.5f) < 1e-5f ? std::fmax(0.0f, std::fabs(p.y) - 1.0f)
                                                     : std::fabs(std::fabs(p.y) - 1.0f) + std::fmax(0.0f, radial - 0.5f);
         }},
        {"New-Plane.fbx", "Plane", 121, 200, {5.0f, 0.0f, 5.0f}, Vector3f::yAxis,
         [&](const Vector3f& p) { return boxDistance(p, Vector3f(5.0f, 0.0f, 5.0f)); }},
        {"Quad.fbx", "Quad", 4, 2, {0.5f, 0.5f, 0.0f}, -Vector3f::zAxis, [&](const Vector3f& p) { return boxDistance(p, Vector3f(0.5f, 0.5f, 0.0f)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const bool closed = c.facing == Vector3f::zero;
        auto* mesh = dynamic_cast<Mesh*>(GetDefaultResourceTable().Find(ClassIDs::Mesh, c.file));
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetName(), c.name);
        ASSERT_EQ(mesh->GetVertexCount(), c.vertices);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetSubMesh(0).topology, kPrimitiveTriangles);
        EXPECT_TRUE(CompareApproximately(mesh->GetBounds().center, Vector3f::zero)) << mesh->GetBounds().center.x;
        EXPECT_TRUE(CompareApproximately(mesh->GetBounds().extent, c.extent));
        const uint32_t wanted = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTangent;
        EXPECT_EQ(mesh->GetAvailableChannels(), wanted);

        const size_t count = mesh->GetVertexCount();
        std::vector<Vector3f> positions(count), normals(count);
        std::vector<Vector2f> uvs(count);
        std::vector<Vector4f> tangents(count);
        mesh->GetVertices(positions.data());
        mesh->GetNormals(normals.data());
        mesh->GetUV(0, &uvs[0].x, 2);
        mesh->GetTangents(tangents.data());
        dynamic_array<int32_t> indices;
        mesh->GetTriangles(indices, 0);
        ASSERT_EQ(indices.size(), size_t(c.triangles) * 3);

        size_t wrongVertices = 0;
        for (size_t v = 0; v < count; ++v)
        {
            const Vector3f& n = normals[v];
            const Vector3f t(tangents[v].x, tangents[v].y, tangents[v].z);
            // Pushed a little along the normal, a point leaves the surface as fast as it can: the
            // normal is perpendicular to it, and on a convex shape away from the origin.
            const bool pointsOut = closed ? c.distance(positions[v] + n * 0.01f) > 0.0099f && Dot(n, positions[v]) > 0.0f
                                          : CompareApproximately(n, c.facing);
            const bool ok = c.distance(positions[v]) < 1e-5f && std::fabs(Magnitude(n) - 1.0f) < 1e-5f && pointsOut &&
                            std::fabs(Magnitude(t) - 1.0f) < 1e-5f && std::fabs(Dot(n, t)) < 1e-5f && std::fabs(tangents[v].w) == 1.0f &&
                            uvs[v].x >= 0.0f && uvs[v].x <= 1.0f && uvs[v].y >= 0.0f && uvs[v].y <= 1.0f;
            if (!ok && wrongVertices++ == 0)
                ADD_FAILURE() << "vertex " << v << " at (" << positions[v].x << ", " << positions[v].y << ", " << positions[v].z
                              << ") normal (" << n.x << ", " << n.y << ", " << n.z << ") uv (" << uvs[v].x << ", " << uvs[v].y << ")";
        }
        EXPECT_EQ(wrongVertices, 0u);

        // Edges by the places of their ends, so that the seams' doubled vertices meet.
        const auto place = [&](int32_t index) {
            const Vector3f& p = positions[size_t(index)];
            return std::tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        std::map<std::pair<decltype(place(0)), decltype(place(0))>, int> edges;
        size_t wrongTriangles = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const int32_t a = indices[i], b = indices[i + 1], d = indices[i + 2];
            const Vector3f face = Cross(positions[size_t(b)] - positions[size_t(a)], positions[size_t(d)] - positions[size_t(a)]);
            const Vector3f along = normals[size_t(a)] + normals[size_t(b)] + normals[size_t(d)];
            // The engine draws the side whose cross(b - a, c - a) faces the viewer: the side the normals give.
            const bool facesOut = Magnitude(face) > 1e-6f && Dot(Normalize(face), Normalize(along)) > 0.9f;
            // u and v grow across the triangle along the corners' tangent and w-signed bitangent.
            const Vector2f du1(uvs[size_t(b)].x - uvs[size_t(a)].x, uvs[size_t(b)].y - uvs[size_t(a)].y);
            const Vector2f du2(uvs[size_t(d)].x - uvs[size_t(a)].x, uvs[size_t(d)].y - uvs[size_t(a)].y);
            const float det = du1.x * du2.y - du2.x * du1.y;
            bool followsUV = true;
            if (std::fabs(det) > 1e-6f)
            {
                const Vector3f e1 = positions[size_t(b)] - positions[size_t(a)], e2 = positions[size_t(d)] - positions[size_t(a)];
                const Vector3f alongU = (e1 * du2.y - e2 * du1.y) / det, alongV = (e2 * du1.x - e1 * du2.x) / det;
                for (int32_t corner : {a, b, d})
                {
                    const Vector4f& t4 = tangents[size_t(corner)];
                    const Vector3f t(t4.x, t4.y, t4.z);
                    followsUV = followsUV && Dot(t, alongU) > 0.0f && Dot(Cross(normals[size_t(corner)], t) * t4.w, alongV) > 0.0f;
                }
            }
            if ((!facesOut || !followsUV) && wrongTriangles++ == 0)
                ADD_FAILURE() << "triangle " << i / 3 << (facesOut ? " does not follow its uv" : " faces in or is degenerate");
            for (auto [from, to] : {std::pair(a, b), std::pair(b, d), std::pair(d, a)})
                ++edges[{place(from), place(to)}];
        }
        EXPECT_EQ(wrongTriangles, 0u);
        if (closed)
        {
            size_t unmatched = 0;
            for (const auto& [edge, uses] : edges)
            {
                const auto back = edges.find({edge.second, edge.first});
                if (uses != 1 || back == edges.end() || back->second != 1)
                    ++unmatched;
            }
            EXPECT_EQ(unmatched, 0u) << "edges not shared by exactly two triangles running opposite ways";
        }
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(BuiltinResourceFileTest, SpriteMaterialLoadsWithTheSpriteShader)
{
    LogCapture log;
    auto* material = dynamic_cast<Material*>(GetDefaultResourceTable().Find(ClassIDs::Material, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Sprites-Default");
    Object* spriteShader = GetDefaultResourceTable().Find(ClassIDs::Shader, "Sprites-Default.shader");
    ASSERT_NE(spriteShader, nullptr);
    EXPECT_EQ(material->GetShader(), spriteShader);
    EXPECT_STREQ(material->GetShader()->GetName(), "Sprites/Default");
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    EXPECT_EQ(material->GetPassCount(), 1);
    EXPECT_TRUE(material->HasProperty(PropertyIDForName("_MainTex")));
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}
} // namespace

namespace
{
// The built-in file has one object per local ID: a second set of resources is refused, saying which.
TEST(BuiltinResourceWriter, ALocalIDTakenTwiceIsRefused)
{
    EnsureShaderTestClasses();
    LogCapture log;
    DataFolderWriter data;
    std::string error;
    ASSERT_TRUE(AddBuiltinResources(data, error)) << error;
    EXPECT_FALSE(AddBuiltinResources(data, error));
    // The texts go in asset-name order: "Camera-DepthNormalTexture.shader" first.
    EXPECT_EQ(error, "the built-in resource 62 is there already");
}
} // namespace
