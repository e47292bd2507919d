// The soft-body kit's demo on a ledge of its own: a jumping body with blinking eyes, a 4 x 4 grid body
// with one row pinned, a sprite that follows the jumper, and the demo controller.
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixEyes.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixFollower.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixRandomJumper.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixRowPinner.h"
#include "Scripts/Kits/Wobblix/QuarnWobblix.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/DemoSpriteScene.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Layout = DemoLevelLayout;

namespace
{
bool DemoBodiesFail(std::string& error, const std::string& what)
{
    error = "the demo level's soft bodies cannot be made: " + what;
    return false;
}

template<class T>
T* DemoBodiesAddKit(SceneWriter& scene, GameObject& holder, const char* className)
{
    const scripting::ScriptLibrary& kit = FsmStoredNames::kSoftBodyKit;
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(holder, kit.assembly, kit.nameSpace, className));
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// The script object of an engine object the level stores (a sprite, a game object, a material).
template<class T>
scripting::Ref<T> DemoBodiesScriptObject(Object* object)
{
    return scripting::Ref<T>(dynamic_cast<T*>(GetOrCreateScriptingWrapper(object)));
}

// A sprite body on a mesh filter and renderer, tagged for the demo: of the image (a flat sprite of the
// colour when there is none, or it cannot be read).
Wobblix::QuarnWobblix* DemoBodiesAddBody(DataFolderWriter& data, SceneWriter& scene, const char* name, const float (&at)[2], ColorRGBA32 color,
                                         float size, const DemoImage* image, GameObject*& made, std::string& error)
{
    GameObject& holder = scene.AddGameObject(name, nullptr, true, 0, static_cast<uint16_t>(Layout::kDemoTagNumber));
    made = &holder;
    SceneWriter::TransformOf(holder).SetLocalPosition(Layout::At(at));
    if (scene.AddComponent(holder, "MeshFilter") == nullptr || scene.AddComponent(holder, "MeshRenderer") == nullptr)
    {
        DemoBodiesFail(error, scene.GetError());
        return nullptr;
    }
    Sprite* sprite = image != nullptr ? DemoLevelImageSprite(data, *image, name, size, size, color) : DemoLevelFlatSprite(data, name, color, size, size);
    auto* body = DemoBodiesAddKit<Wobblix::QuarnWobblix>(scene, holder, "QuarnWobblix");
    if (sprite == nullptr || body == nullptr)
    {
        DemoBodiesFail(error, "the sprite body cannot be added: " + scene.GetError());
        return nullptr;
    }
    body->use2DPhysics = true;
    body->massMode = Wobblix::WobblixMassMode::Total;
    body->springStiffness = 8.0f;
    body->springDamping = 0.3f;
    body->sprite = DemoBodiesScriptObject<QuarnEngine::Sprite>(sprite);
    return body;
}

// The discs' material: the sprite shader over the marker picture, which draws each disc as a dot on its
// point so that the bodies show around it (the discs are white meshes, drawn above the bodies). Without
// the picture, a flat one of the marker colour, see-through.
Material* DemoBodiesMarkerMaterial(DataFolderWriter& data)
{
    Material* sprites = DemoLevelSpriteMaterial();
    Texture2D* texture = DemoLevelImageTexture(data, DemoImage::PointMarker);
    if (texture == nullptr)
        texture = AddDemoFlatTexture(data, Layout::kMarkerMaterialName, Layout::kMarkerColor, 2, 2);
    Material* material = sprites != nullptr && texture != nullptr ? Material::NewForShader(sprites->GetShader(), 0) : nullptr;
    if (material == nullptr)
        return nullptr;
    material->SetName(Layout::kMarkerMaterialName);
    material->SetTexture(PropertyIDForName("_MainTex"), texture);
    data.AddSharedAsset(0, material);
    return material;
}
} // namespace

bool DemoLevelAddSoftBodyDemo(DataFolderWriter& data, SceneWriter& scene, std::string& error)
{
    if (!DemoLevelAddStaticBox(data, scene, Layout::kLedgeName, Layout::kLedgeCenter, Layout::kLedgeSize, error) ||
        !DemoLevelAddStaticBox(data, scene, Layout::kLedgeWallName, Layout::kLedgeWallCenter, Layout::kLedgeWallSize, error))
        return false;

    // The jumper, carrying its eyes: the eyes' sprite with the two pupils as children.
    GameObject* jumperObject = nullptr;
    Wobblix::QuarnWobblix* jumper = DemoBodiesAddBody(data, scene, Layout::kJumperName, Layout::kJumperStart, Layout::kJumperColor,
                                                      Layout::kJumperSize, nullptr, jumperObject, error);
    if (jumper == nullptr)
        return false;
    // Built upright, the ring stands on its single lowest point: its two neighbours hang above the ledge,
    // out of reach of the grounded probe, and the jumper (which needs two points down) would never jump.
    // Turned by half the spacing of its points, the ring rests on a flat pair of them.
    jumper->bodyRotation = 180.0f / static_cast<float>(jumper->circlePointCount);
    auto* jumps = DemoBodiesAddKit<Wobblix::WobblixRandomJumper>(scene, *jumperObject, "WobblixRandomJumper");
    if (jumps == nullptr)
        return DemoBodiesFail(error, scene.GetError());
    jumps->groundLayers.m_Mask = 1 << Layout::kGroundLayer;

    GameObject& eyes = scene.AddGameObject(Layout::kEyesName, jumperObject);
    SceneWriter::TransformOf(eyes).SetLocalPosition(Vector3f(0.0f, 0.2f, -0.1f));
    Sprite* open = DemoLevelAddSpriteRenderer(data, scene, eyes, Layout::kEyesOpenColor, 0.6f, 0.3f, error);
    if (open == nullptr)
        return false;
    Sprite* closed = DemoLevelFlatSprite(data, std::string(Layout::kEyesName) + " Closed", Layout::kEyesClosedColor, 0.6f, 0.1f);
    auto* look = DemoBodiesAddKit<Wobblix::WobblixEyes>(scene, eyes, "WobblixEyes");
    if (closed == nullptr || look == nullptr)
        return DemoBodiesFail(error, scene.GetError());
    look->closedSprite = DemoBodiesScriptObject<QuarnEngine::Sprite>(closed);
    look->openSprite = DemoBodiesScriptObject<QuarnEngine::Sprite>(open);
    const char* pupilNames[2] = {"Pupil Left", "Pupil Right"};
    scripting::Ref<QuarnEngine::GameObject> pupils[2];
    for (int i = 0; i < 2; ++i)
    {
        GameObject& pupil = scene.AddGameObject(pupilNames[i], &eyes);
        SceneWriter::TransformOf(pupil).SetLocalPosition(Vector3f(i == 0 ? -0.15f : 0.15f, 0.0f, -0.05f));
        if (DemoLevelAddSpriteRenderer(data, scene, pupil, Layout::kPupilColor, 0.1f, 0.1f, error) == nullptr)
            return false;
        pupils[i] = DemoBodiesScriptObject<QuarnEngine::GameObject>(&pupil);
    }
    look->pupilLeft = pupils[0];
    look->pupilRight = pupils[1];
    look->pupilTravel = 0.05f;

    // The grid, its middle row pinned where it was built, its picture ruled into cells so that its bending shows.
    GameObject* gridObject = nullptr;
    const DemoImage gridPanel = DemoImage::GridPanel;
    Wobblix::QuarnWobblix* grid = DemoBodiesAddBody(data, scene, Layout::kGridName, Layout::kGridStart, Layout::kGridColor, Layout::kGridSize,
                                                    &gridPanel, gridObject, error);
    if (grid == nullptr)
        return false;
    grid->shape = Wobblix::WobblixShape::Grid;
    grid->gridColumns = kDemoGridCells + 1;
    grid->gridRows = kDemoGridCells + 1;
    grid->pointRadiusFactor = Layout::kGridPointRadiusFactor;
    grid->bodyScale = QuarnEngine::Vector2(Layout::kGridBodyScale, Layout::kGridBodyScale);
    auto* pinner = DemoBodiesAddKit<Wobblix::WobblixRowPinner>(scene, *gridObject, "WobblixRowPinner");
    if (pinner == nullptr)
        return DemoBodiesFail(error, scene.GetError());
    pinner->rowFraction = 0.5f;

    // The follower on the jumper's first point, its mark floating above the jumper's head (drawn on the
    // jumper's centre, where the follower is, it would sit under the eyes as part of the face), and the
    // controller of the demo.
    GameObject& follower = scene.AddGameObject(Layout::kFollowerName);
    SceneWriter::TransformOf(follower).SetLocalPosition(Vector3f(Layout::kJumperStart[0], Layout::kJumperStart[1], -0.2f));
    GameObject& mark = scene.AddGameObject(Layout::kFollowerMarkName, &follower);
    SceneWriter::TransformOf(mark).SetLocalPosition(Vector3f(0.0f, Layout::kFollowerMarkHeight, 0.0f));
    if (DemoLevelAddImageRenderer(data, scene, mark, DemoImage::FollowerMark, Layout::kFollowerMarkSize, Layout::kFollowerMarkSize,
                                  Layout::kFollowerColor, error) == nullptr)
        return false;
    auto* follows = DemoBodiesAddKit<Wobblix::WobblixFollower>(scene, follower, "WobblixFollower");
    GameObject& controllerObject = scene.AddGameObject(Layout::kDemoControllerName);
    auto* controller = DemoBodiesAddKit<Wobblix::WobblixDemoController>(scene, controllerObject, "WobblixDemoController");
    if (follows == nullptr || controller == nullptr)
        return DemoBodiesFail(error, scene.GetError());
    follows->body = scripting::Ref<Wobblix::WobblixBody>(jumper);
    Material* markers = DemoBodiesMarkerMaterial(data);
    if (markers == nullptr)
        return DemoBodiesFail(error, "the reference points' marker material cannot be made");
    controller->markerMaterial = DemoBodiesScriptObject<QuarnEngine::Material>(markers);
    return true;
}
