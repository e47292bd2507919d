/*
 * Builds the demo sprite scene out of live engine objects and hands them to a DataFolderWriter.
 * Textures, sprites, meshes, materials and the quad's shader go to the shared assets, while the
 * render settings, game objects and components go to the scene. AddDemoSpriteScene drives the
 * work: it looks up the built-in resources by name, makes the sky, the main camera, the
 * vertex-coloured quad and the sprites, and ends with the part seen by a second, forward camera.
 * Names, positions, colours and sizes come from DemoSpriteSceneLayout. Built-in resources have to
 * be loaded before the call, and a failure comes back as false with a message.
 */
#include "Tools/SceneWriter/DemoSpriteScene.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Quarn::Material;
using Layout = DemoSpriteSceneLayout;

namespace
{
// The quad's shader: each vertex's colour, opaque, depth written, both sides drawn. None of the
// engine's own shaders draws opaque geometry in a plain colour, so the demo brings its own.
constexpr const char* kDemoSceneOpaqueShader = R"QUARNSHADER(Shader "Demo/Opaque Vertex Color" {
SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
}
}
)QUARNSHADER";

// A live object of the class whose name is one of the two given (asset and parsed names differ).
Object* DemoSceneFindNamed(int32_t classID, const char* name, const char* otherName)
{
    // Searches the live objects, so a resource counts only if it has been created already. If
    // several objects match, the first in the list wins. A null otherName means that there is just
    // one name to try.
    std::vector<Object*> objects;
    FindObjectsOfClass(classID, &objects, true);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), name) == 0 || (otherName != nullptr && std::strcmp(object->GetName(), otherName) == 0))
            return object;
    return nullptr;
}

// Returns false so that a caller can set the message and leave in one return statement. Objects
// already handed to the writers are not taken back.
bool DemoSceneFail(std::string& error, const std::string& what)
{
    error = "the demo sprite scene cannot be made: " + what;
    return false;
}

// A square of the side in the xy plane around the origin, facing -z, with normals.
Mesh* DemoSceneSquareMesh(DataFolderWriter& data, const char* name, float side, const ColorRGBA32* color)
{
    Mesh* mesh = CreateMeshObject();
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    data.AddSharedAsset(0, mesh);
    // The square is centred on the origin, so the holder's position is its middle. A side of 2
    // gives corners from (-1, -1, 0) to (1, 1, 0), listed from the lower left by way of the upper
    // left.
    const float half = side / 2.0f;
    const Vector3f corners[4] = {Vector3f(-half, -half, 0.0f), Vector3f(-half, half, 0.0f), Vector3f(half, half, 0.0f),
                                 Vector3f(half, -half, 0.0f)};
    mesh->SetVertices(corners, 4);
    // A null colour leaves the mesh without vertex colours. The lit quad does this, as its colour
    // comes from its material; the other quad needs them, because its shader outputs nothing else.
    if (color != nullptr)
    {
        const ColorRGBA32 colors[4] = {*color, *color, *color, *color};
        mesh->SetColors32(colors, 4);
    }
    mesh->SetSubMeshCount(1, false);
    // Two triangles share the diagonal from corner 0 to corner 2. Both run in the same direction,
    // which is what makes the square face -z; swapping two indices of one triangle would turn that
    // half around.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices16(triangles, 6, 0, kPrimitiveTriangles);
    // Normals follow from the triangles and bounds from the vertices, so both steps come after the
    // geometry is in place.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Taking a reference to an array of three makes the compiler reject a layout constant of another
// length.
Vector3f DemoSceneVector(const float (&v)[3])
{
    return Vector3f(v[0], v[1], v[2]);
}

// A light drawn per pixel, unattenuated in colour by its intensity (1).
bool DemoSceneAddLight(SceneWriter& scene, const char* name, int32_t type, const float (&position)[3], const float (&color)[3],
                       std::string& error)
{
    GameObject& holder = scene.AddGameObject(name);
    SceneWriter::TransformOf(holder).SetLocalPosition(DemoSceneVector(position));
    // The cast gives null both when no component was added and when it has another class, so one
    // test covers both, with the scene writer's own message as the reason.
    auto* light = dynamic_cast<Light*>(scene.AddComponent(holder, "Light"));
    if (light == nullptr)
        return DemoSceneFail(error, scene.GetError());
    light->SetType(type);
    light->SetColor(ColorRGBAf(color[0], color[1], color[2], 1.0f));
    light->SetIntensity(1.0f);
    // The range is set for both kinds of light, the directional one included, so one function can
    // serve the two.
    light->SetRange(Layout::kPointLightRange);
    light->SetRenderMode(1);
    return true;
}

// The forward camera's part: the camera, the two lights and the lit quad.
bool DemoSceneAddForwardPart(DataFolderWriter& data, SceneWriter& scene, Shader& litShader, std::string& error)
{
    // The lit shader comes by reference, so the caller must have ruled out null. The background is
    // solid black here, where the main camera clears to the sky.
    GameObject& cameraObject = scene.AddGameObject(Layout::kForwardCameraName);
    SceneWriter::TransformOf(cameraObject).SetLocalPosition(DemoSceneVector(Layout::kForwardCameraPosition));
    auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
    if (camera == nullptr)
        return DemoSceneFail(error, scene.GetError());
    camera->SetDepth(1.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera->SetRenderingPath(kRenderPathForward);
    const float* rect = Layout::kForwardViewport;
    // The four layout values are fractions of the render target, not pixels, so the view keeps its
    // share at any resolution.
    camera->SetNormalizedViewportRect(Rectf(rect[0], rect[1], rect[2], rect[3]));

    // The directional light sits at the camera's position, but what matters for such a light is
    // its direction, and no rotation is set here. The || stops at the first light that fails,
    // whose message is already in error.
    if (!DemoSceneAddLight(scene, Layout::kDirectionalLightName, kLightDirectional, Layout::kForwardCameraPosition,
                           Layout::kDirectionalLightColor, error) ||
        !DemoSceneAddLight(scene, Layout::kPointLightName, kLightPoint, Layout::kPointLightPosition, Layout::kPointLightColor, error))
        return false;

    Mesh* mesh = DemoSceneSquareMesh(data, "Demo Lit Quad", Layout::kQuadSize, nullptr);
    // This material carries the quad's colour in _Color, unlike the vertex-coloured quad, whose
    // material is given no properties.
    Material* material = Material::NewForShader(&litShader, 0);
    if (mesh == nullptr || material == nullptr)
        return DemoSceneFail(error, "the Mesh or Material class is not registered");
    material->SetName("Demo Lit Quad");
    const float* color = Layout::kLitQuadColor;
    material->SetColor(PropertyIDForName("_Color"), ColorRGBAf(color[0], color[1], color[2], 1.0f));
    data.AddSharedAsset(0, material);
    GameObject& quad = scene.AddGameObject(Layout::kLitQuadName);
    SceneWriter::TransformOf(quad).SetLocalPosition(Layout::LitQuadCenter());
    auto* filter = dynamic_cast<MeshFilter*>(scene.AddComponent(quad, "MeshFilter"));
    auto* renderer = dynamic_cast<MeshRenderer*>(scene.AddComponent(quad, "MeshRenderer"));
    if (filter == nullptr || renderer == nullptr)
        return DemoSceneFail(error, scene.GetError());
    // The components refer to the mesh and material by instance ID, not by pointer, so both
    // objects have to exist before this point.
    filter->SetSharedMesh(mesh->GetInstanceID());
    // The slot count is set first, so that slot 0 exists when the material is put in it.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    return true;
}
} // namespace

// Makes a texture with a single colour in all its texels and adds it to the shared assets. Returns
// null if the object cannot be made or sized. The sky faces and the sprites both use it.
Texture2D* AddDemoFlatTexture(DataFolderWriter& data, const char* name, ColorRGBA32 color, int width, int height)
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    if (!texture->ResetSizeAndFormat(width, height, kTexFormatRGBA32, 0, 1, 0))
    {
        // The texture has not been given to the data writer yet, so it is still this function's to
        // destroy.
        DestroyObjectNow(texture);
        return nullptr;
    }
    // One colour per texel of the single level: a 2 by 2 sky face takes 4. The products are made
    // in size_t for the vector, while SetPixels32 gets the count as an int.
    const std::vector<ColorRGBA32> texels(static_cast<size_t>(width) * static_cast<size_t>(height), color);
    texture->SetPixels32(0, texels.data(), width * height);
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->SetName(name);
    data.AddSharedAsset(0, texture);
    return texture;
}

// Adds the scene at scenePath and all the assets it uses. The three lookups come first, so missing
// built-in resources are reported before anything is added. A later failure returns at once and
// leaves what was added until then in data.
bool AddDemoSpriteScene(DataFolderWriter& data, const std::string& scenePath, std::string& error)
{
    auto* spriteMaterial = dynamic_cast<Material*>(DemoSceneFindNamed(ClassIDs::Material, "Sprites-Default", nullptr));
    auto* skyShader = dynamic_cast<Shader*>(DemoSceneFindNamed(ClassIDs::Shader, "Skybox/6 Sided", "Skybox-6Sided"));
    auto* litShader = dynamic_cast<Shader*>(DemoSceneFindNamed(ClassIDs::Shader, "Demo/Forward Lit", "Demo-ForwardLit"));
    // A null here means either that no object has the name or that the object found is of another
    // class.
    if (spriteMaterial == nullptr || skyShader == nullptr || litShader == nullptr)
        return DemoSceneFail(error, "the built-in resources were not added first");

    // The sky: one flat texture per face, untinted.
    Material* sky = Material::NewForShader(skyShader, 0);
    if (sky == nullptr)
        return DemoSceneFail(error, "the Material class is not registered");
    sky->SetName("Demo Sky");
    data.AddSharedAsset(0, sky);
    static const char* const kFaceProperties[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
    for (int face = 0; face < 6; ++face)
    {
        // The + 1 skips the leading underscore, so the texture for "_FrontTex" is named
        // "FrontTex". The property names and Layout::kSkyFaceColors are matched by index, so their
        // orders must agree.
        Texture2D* texture = AddDemoFlatTexture(data, kFaceProperties[face] + 1, Layout::kSkyFaceColors[face], 2, 2);
        if (texture == nullptr)
            return DemoSceneFail(error, "the Texture2D class is not registered");
        sky->SetTexture(PropertyIDForName(kFaceProperties[face]), texture);
    }
    // White is the neutral choice for a tint that multiplies, so the faces are meant to show their
    // own colours.
    sky->SetColor(PropertyIDForName("_Tint"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));

    SceneWriter& scene = data.AddScene(scenePath);
    auto* settings = dynamic_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    if (settings == nullptr)
        return DemoSceneFail(error, "the RenderSettings class is not registered");
    settings->ResetToDefaults();
    settings->SetSkyboxMaterial(sky);
    // The settings belong to this scene and not to the shared assets, while the sky material they
    // point to is shared.
    scene.AddObject(settings);

    GameObject& cameraObject = scene.AddGameObject(Layout::kCameraName);
    SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, Layout::kCameraZ));
    auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
    if (camera == nullptr)
        return DemoSceneFail(error, scene.GetError());
    camera->SetClearFlags(kCameraClearSkybox);
    const ColorRGBA32 background = Layout::kBackgroundColor;
    // The layout stores bytes from 0 to 255 and the camera takes floats from 0 to 1: a byte of 51
    // becomes 0.2. Alpha is fixed at 1 and the layout's value is not used.
    camera->SetBackgroundColor(ColorRGBAf(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f));
    camera->SetRenderingPath(kRenderPathVertexLit);

    // The quad: two triangles in one vertex colour, facing the camera.
    auto* quadShader = dynamic_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    if (quadShader == nullptr)
        return DemoSceneFail(error, "the Shader class is not registered");
    quadShader->SetScript(kDemoSceneOpaqueShader);
    // The asset's name is spelled differently from the "Demo/Opaque Vertex Color" in the shader's
    // text, so a lookup has to know which of the two it compares.
    quadShader->SetName("Demo-OpaqueVertexColor");
    data.AddSharedAsset(0, quadShader);
    const ColorRGBA32 quadColor = Layout::kQuadColor;
    Mesh* mesh = DemoSceneSquareMesh(data, "Demo Quad", Layout::kQuadSize, &quadColor);
    Material* quadMaterial = Material::NewForShader(quadShader, 0);
    if (mesh == nullptr || quadMaterial == nullptr)
        return DemoSceneFail(error, "the Mesh or Material class is not registered");
    quadMaterial->SetName("Demo Quad");
    data.AddSharedAsset(0, quadMaterial);
    GameObject& quad = scene.AddGameObject(Layout::kQuadName);
    SceneWriter::TransformOf(quad).SetLocalPosition(Layout::QuadCenter());
    auto* filter = dynamic_cast<MeshFilter*>(scene.AddComponent(quad, "MeshFilter"));
    auto* quadRenderer = dynamic_cast<MeshRenderer*>(scene.AddComponent(quad, "MeshRenderer"));
    if (filter == nullptr || quadRenderer == nullptr)
        return DemoSceneFail(error, scene.GetError());
    filter->SetSharedMesh(mesh->GetInstanceID());
    quadRenderer->SetMaterialCount(1);
    quadRenderer->SetMaterial(0, quadMaterial->GetInstanceID());

    // Each index gives one texture, one sprite and one game object, all with the same name. The
    // sprites share the built-in material and differ by texture and position.
    for (int i = 0; i < Layout::kSpriteCount; ++i)
    {
        Texture2D* texture = AddDemoFlatTexture(data, Layout::kSpriteNames[i], Layout::kSpriteColors[i], Layout::kSpritePixels, Layout::kSpritePixels);
        if (texture == nullptr)
            return DemoSceneFail(error, "the Texture2D class is not registered");
        const float side = static_cast<float>(Layout::kSpritePixels);
        // The rectangle covers the whole texture and the pivot of (0.5, 0.5) is its middle, so
        // SpriteCenter gives the centre of the drawn square. Its side in world units is the pixel
        // count divided by the pixels per unit: 64 pixels at 100 per unit would be 0.64.
        Sprite* sprite = CreateSpriteFromScript(texture, Rectf(0.0f, 0.0f, side, side), Vector2f(0.5f, 0.5f), Layout::kSpritePixelsToUnits,
                                                0, 0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        if (sprite == nullptr)
            return DemoSceneFail(error, "the Sprite class is not registered");
        sprite->SetName(Layout::kSpriteNames[i]);
        data.AddSharedAsset(0, sprite);
        GameObject& holder = scene.AddGameObject(Layout::kSpriteNames[i]);
        SceneWriter::TransformOf(holder).SetLocalPosition(Layout::SpriteCenter(i));
        auto* renderer = dynamic_cast<SpriteRenderer*>(scene.AddComponent(holder, "SpriteRenderer"));
        if (renderer == nullptr)
            return DemoSceneFail(error, scene.GetError());
        renderer->SetSprite(sprite->GetInstanceID());
        // White leaves the texture's colour as it is, so the sprite shows its entry of
        // Layout::kSpriteColors.
        renderer->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, spriteMaterial->GetInstanceID());
    }
    // The forward part comes last and its result is the result of the whole call; on failure it
    // has already filled in error.
    return DemoSceneAddForwardPart(data, scene, *litShader, error);
}
