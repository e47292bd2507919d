#include "Tools/DemoLevel/DemoLevel.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/Game/ClearViewFit.h"
#include "Scripts/Game/SoftBodyCollisionRelay.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"
#include "Scripts/Kits/Wobblix/QuarnWobblix.h"
#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/Actions/Effects/EffectActions.h"
#include "Scripts/StateMachine/Actions/Material/MaterialActions.h"
#include "Scripts/StateMachine/Actions/Physics2D/Contact2dActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/UI/UILibrary.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Tools/DemoLevel/DemoLevelMachine.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/DemoSpriteScene.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

using Layout = DemoLevelLayout;
using scripting::Ref;

namespace
{
// Sprites of the level are flat textures at this many pixels per world unit.
constexpr float kDemoLevelPixelsPerUnit = 8.0f;

bool DemoLevelFail(std::string& error, const std::string& what)
{
    error = "the demo level cannot be made: " + what;
    return false;
}

// The instance of a script component the writer added, as its class.
template<class T>
T* DemoLevelInstance(Component* component)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(component);
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// While the level is written, the folder's own script manager answers for the engine, with every
// library the level's data names loaded: the script objects of engine assets (the player's sprite) and
// the fields of nested classes are made and stored as the player will read them.
struct DemoLevelLibraryScope : DataFolderScriptScope
{
    explicit DemoLevelLibraryScope(DataFolderWriter& data)
        : DataFolderScriptScope(data, {"QuarnEngine.dll",
                                       QuarnEngine::UI::kUILibrary.assembly,
                                       FsmStoredNames::kStateMachineLibrary.assembly,
                                       FsmStoredNames::kStandardActionsLibrary.assembly,
                                       FsmStoredNames::kAddOnActionsLibrary.assembly,
                                       FsmStoredNames::kKitActionsLibrary.assembly,
                                       FsmStoredNames::kGameScriptsLibrary.assembly,
                                       FsmStoredNames::kSoftBodyKit.assembly,
                                       FsmStoredNames::kBarsKit.assembly,
                                       TreeStoredNames::kRuntimeLibrary.assembly,
                                       TreeStoredNames::kTaskLibrary.assembly,
                                       Ruskel2::kKitAssembly})
    {
    }
};
} // namespace

Ref<Quarn::StateMachine::FsmInstance> DemoLevelMachine(const char* machineName, const std::vector<DemoLevelState>& states)
{
    using namespace Quarn::StateMachine;
    Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
    machine->SetName(machineName);
    Ref<FsmStateNodeArray> nodes = FsmStateNodeArray::New(static_cast<int32_t>(states.size()));
    for (size_t i = 0; i < states.size(); ++i)
    {
        Ref<FsmStateNode> node = scripting::MakeRef<FsmStateNode>(machine.Get());
        node->SetName(states[i].name);
        Ref<FsmActionArray> actions = FsmActionArray::New(static_cast<int32_t>(states[i].actions.size()));
        for (size_t a = 0; a < states[i].actions.size(); ++a)
            (*actions)[static_cast<int32_t>(a)] = states[i].actions[a];
        node->SetActions(actions);
        Ref<FsmStateLinkArray> links = FsmStateLinkArray::New(static_cast<int32_t>(states[i].transitions.size()));
        for (size_t t = 0; t < states[i].transitions.size(); ++t)
        {
            Ref<FsmStateLink> link = scripting::MakeRef<FsmStateLink>();
            link->SetEvent(FsmNamedEvent::GetOrCreate(states[i].transitions[t].first));
            link->SetTargetState(states[i].transitions[t].second);
            (*links)[static_cast<int32_t>(t)] = link;
        }
        node->SetTransitions(links);
        (*nodes)[static_cast<int32_t>(i)] = node;
    }
    machine->SetStates(nodes);
    if (!states.empty())
        machine->SetStartStateName(states.front().name);
    machine->SetGlobalTransitions(FsmStateLinkArray::New(0));
    return machine;
}

Material* DemoLevelSpriteMaterial()
{
    std::vector<Object*> materials;
    FindObjectsOfClass(ClassIDs::Material, &materials, true);
    for (Object* material : materials)
        if (std::strcmp(material->GetName(), "Sprites-Default") == 0)
            return dynamic_cast<Material*>(material);
    return nullptr;
}

// A flat sprite of the colour and size (world units) centred on its object.
Sprite* DemoLevelFlatSprite(DataFolderWriter& data, const std::string& name, ColorRGBA32 color, float width, float height)
{
    const int pixelsWide = static_cast<int>(std::lround(width * kDemoLevelPixelsPerUnit));
    const int pixelsHigh = static_cast<int>(std::lround(height * kDemoLevelPixelsPerUnit));
    Texture2D* texture = AddDemoFlatTexture(data, name.c_str(), color, pixelsWide, pixelsHigh);
    if (texture == nullptr)
        return nullptr;
    Sprite* sprite = CreateSpriteFromScript(texture, Rectf(0.0f, 0.0f, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)),
                                            Vector2f(0.5f, 0.5f), kDemoLevelPixelsPerUnit, 0, 0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    if (sprite == nullptr)
        return nullptr;
    sprite->SetName(name.c_str());
    data.AddSharedAsset(0, sprite);
    return sprite;
}
Sprite* DemoLevelAddSpriteRenderer(DataFolderWriter& data, SceneWriter& scene, GameObject& holder, ColorRGBA32 color, float width, float height,
                                   std::string& error)
{
    Material* material = DemoLevelSpriteMaterial();
    if (material == nullptr)
        return DemoLevelFail(error, "the built-in resources were not added first"), nullptr;
    Sprite* sprite = DemoLevelFlatSprite(data, holder.GetName(), color, width, height);
    if (sprite == nullptr)
        return DemoLevelFail(error, "the Texture2D or Sprite class is not registered"), nullptr;
    auto* renderer = dynamic_cast<SpriteRenderer*>(scene.AddComponent(holder, "SpriteRenderer"));
    if (renderer == nullptr)
        return DemoLevelFail(error, scene.GetError()), nullptr;
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    return sprite;
}

namespace
{
bool DemoLevelAddCamera(SceneWriter& scene, Quarn::Game::ClearViewFit*& framing, std::string& error)
{
    GameObject& holder = scene.AddGameObject(Layout::kCameraName, nullptr, true, 0, 5);
    SceneWriter::TransformOf(holder).SetLocalPosition(Vector3f(0.0f, 0.0f, Layout::kCameraZ));
    auto* camera = dynamic_cast<Camera*>(scene.AddComponent(holder, "Camera"));
    if (camera == nullptr)
        return DemoLevelFail(error, scene.GetError());
    if (scene.AddComponent(holder, "AudioListener") == nullptr)
        return DemoLevelFail(error, scene.GetError());
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(Layout::kCameraSize);
    camera->SetClearFlags(kCameraClearSolidColor);
    const ColorRGBA32 background = Layout::kBackgroundColor;
    camera->SetBackgroundColor(ColorRGBAf(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f));
    // Every frame the view is sized and placed for the screen's shape: the whole box, on a narrow screen
    // as on a wide one, clear of what is drawn over it. The controls' part names the canvas's rectangles;
    // the soft-body demo's button is drawn by the immediate-mode GUI, in GUI pixels.
    const scripting::ScriptLibrary& game = FsmStoredNames::kGameScriptsLibrary;
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(holder, game.assembly, game.nameSpace, "ClearViewFit"));
    framing = behaviour != nullptr ? dynamic_cast<Quarn::Game::ClearViewFit*>(behaviour->GetInstance()) : nullptr;
    if (framing == nullptr)
        return DemoLevelFail(error, "the camera's framing cannot be added: " + scene.GetError());
    using Wobblix::WobblixDemoController;
    framing->areaCenter = QuarnEngine::Vector2(0.0f, 0.0f);
    framing->areaSize = QuarnEngine::Vector2(Layout::kViewSize[0], Layout::kViewSize[1]);
    framing->guiAreas = Quarn::Game::ClearViewAreaArray::New(1);
    (*framing->guiAreas)[0] = QuarnEngine::Rect(WobblixDemoController::kButtonX, WobblixDemoController::kButtonY,
                                                WobblixDemoController::kButtonWidth, WobblixDemoController::kButtonHeight);
    return true;
}

bool DemoLevelAddBoxes(DataFolderWriter& data, SceneWriter& scene, std::string& error)
{
    for (const Layout::Box& box : Layout::kBoxes)
        if (!DemoLevelAddStaticBox(data, scene, box.name, box.center, box.size, error))
            return false;
    return true;
}

// The relay machine's object: every relayed 2D contact event goes out in its machine's name.
bool DemoLevelAddContactRelay(SceneWriter& scene, std::string& error)
{
    GameObject& holder = scene.AddGameObject(Layout::kContactRelayName);
    const scripting::ScriptLibrary& addOns = FsmStoredNames::kAddOnActionsLibrary;
    if (AddStateMachine(scene, holder, DemoLevelMachine(Layout::kContactRelayMachine, {{"Relaying", {}, {}}})) == nullptr ||
        scene.AddScript(holder, addOns.assembly, addOns.nameSpace, "Plovan2DContactRelay") == nullptr)
        return DemoLevelFail(error, scene.GetError());
    return true;
}

// The player's soft body: the sprite body on a mesh filter and renderer, the relay that turns its
// points' contacts into machine events, and the contact machine.
bool DemoLevelAddPlayer(DataFolderWriter& data, SceneWriter& scene, std::string& error)
{
    GameObject& player = scene.AddGameObject(Layout::kPlayerName, nullptr, true, 0, Layout::kPlayerTagNumber);
    SceneWriter::TransformOf(player).SetLocalPosition(Layout::At(Layout::kPlayerStart));
    if (scene.AddComponent(player, "MeshFilter") == nullptr || scene.AddComponent(player, "MeshRenderer") == nullptr)
        return DemoLevelFail(error, scene.GetError());
    Sprite* sprite =
        DemoLevelImageSprite(data, DemoImage::Ball, Layout::kPlayerName, Layout::kPlayerSize, Layout::kPlayerSize, Layout::kPlayerColor);
    if (sprite == nullptr)
        return DemoLevelFail(error, "the Texture2D or Sprite class is not registered");
    const scripting::ScriptLibrary& kit = FsmStoredNames::kSoftBodyKit;
    auto* body = DemoLevelInstance<Wobblix::QuarnWobblix>(scene.AddScript(player, kit.assembly, kit.nameSpace, "QuarnWobblix"));
    if (body == nullptr)
        return DemoLevelFail(error, "the soft body cannot be added: " + scene.GetError());
    body->shape = Wobblix::WobblixShape::Circle;
    body->use2DPhysics = true;
    body->massMode = Wobblix::WobblixMassMode::Total;
    body->springStiffness = 8.0f;
    body->springDamping = 0.3f;
    // Built upright, the ring would land on its single lowest point and squash until the two beside it
    // touch the ground and spring off again, so the contact machine would end on an exit while the body
    // rests. Turned by half the spacing of its points, it lands on a flat pair and the next points stay
    // well clear while it settles.
    body->bodyRotation = 180.0f / static_cast<float>(body->circlePointCount);
    body->sprite = scripting::Ref<QuarnEngine::Sprite>(dynamic_cast<QuarnEngine::Sprite*>(GetOrCreateScriptingWrapper(sprite)));
    if (!body->sprite)
        return DemoLevelFail(error, "the player's sprite has no script object");

    const scripting::ScriptLibrary& game = FsmStoredNames::kGameScriptsLibrary;
    Component* relay = scene.AddScript(player, game.assembly, game.nameSpace, "SoftBodyCollisionRelay");
    if (relay == nullptr || !scene.SetScriptField(*relay, "otherObjectVariable", scripting::Value(std::string(Layout::kLastHitVariable))))
        return DemoLevelFail(error, scene.GetError());

    const char* const* messages = FsmStoredNames::kSoftBodyContactMessages;
    const std::vector<DemoLevelState> contacts = {{Layout::kAirState, {}, {{messages[1], Layout::kGroundedState}}},
                                                  {Layout::kGroundedState, {}, {{messages[5], Layout::kAirState}}}};
    Ref<Quarn::StateMachine::FsmInstance> machine = DemoLevelMachine(Layout::kContactsMachine, contacts);
    Ref<Quarn::StateMachine::FsmArray<Quarn::StateMachine::FsmGameObject>> objects =
        Quarn::StateMachine::FsmArray<Quarn::StateMachine::FsmGameObject>::New(1);
    (*objects)[0] = scripting::MakeRef<Quarn::StateMachine::FsmGameObject>(Layout::kLastHitVariable);
    machine->GetVariableSet()->SetGameObjectArray(objects);
    if (AddStateMachine(scene, player, machine) == nullptr)
        return DemoLevelFail(error, scene.GetError());

    // Hit: an enemy's face (on the enemy layer, which the relay filters) touched the ball; it blinks for
    // a moment while the face's effector pushes it away.
    using namespace Quarn::StateMachine;
    Ref<Actions::Blink> blink = scripting::MakeRef<Actions::Blink>();
    blink->RestoreDefaults();
    blink->timeOff = FsmFloat::FromFloat(Layout::kHitBlinkSeconds);
    blink->timeOn = FsmFloat::FromFloat(Layout::kHitBlinkSeconds);
    blink->startOn = FsmBool::FromBool(false);
    Ref<Actions::Wait> wait = scripting::MakeRef<Actions::Wait>();
    wait->RestoreDefaults();
    wait->time = FsmFloat::FromFloat(Layout::kHitSeconds);
    wait->finishEvent = FsmNamedEvent::GetOrCreate(FsmStoredNames::kBuiltInEventNames[6]);
    Ref<Actions::SetVisibility> shown = scripting::MakeRef<Actions::SetVisibility>();
    shown->RestoreDefaults();
    shown->visible = FsmBool::FromBool(true);
    shown->resetOnExit = false;
    const std::vector<DemoLevelState> hits = {
        {Layout::kSafeState, {shown}, {{FsmStoredNames::kSoftBodyFilteredTriggerEvent, Layout::kHitState}}},
        {Layout::kHitState, {blink, wait}, {{FsmStoredNames::kBuiltInEventNames[6], Layout::kSafeState}}}};
    if (AddStateMachine(scene, player, DemoLevelMachine(Layout::kHitMachine, hits)) == nullptr)
        return DemoLevelFail(error, scene.GetError());
    return DemoLevelAddSteering(scene, player, error);
}
} // namespace

bool DemoLevelAddStaticBox(DataFolderWriter& data, SceneWriter& scene, const char* name, const float (&center)[2], const float (&size)[2],
                           std::string& error)
{
    GameObject& holder = scene.AddGameObject(name, nullptr, true, Layout::kGroundLayer);
    SceneWriter::TransformOf(holder).SetLocalPosition(Layout::At(center));
    auto* collider = dynamic_cast<BoxCollider2D*>(scene.AddComponent(holder, "BoxCollider2D"));
    if (collider == nullptr)
        return DemoLevelFail(error, scene.GetError());
    collider->SetSize(Vector2f(size[0], size[1]));
    return DemoLevelAddTiledRenderer(data, scene, holder, size[0], size[1], Layout::kBoxColor, error) != nullptr;
}

bool AddDemoLevel(DataFolderWriter& data, const std::string& scenePath, const std::string& artFolder, std::string& error)
{
    DemoLevelSetArtFolder(artFolder);
    auto* tags = static_cast<TagManager*>(data.GetManager(kTagManagerSlot));
    if (tags == nullptr)
        return DemoLevelFail(error, "the data folder has no tag manager");
    tags->RegisterTag(Layout::kDemoTagNumber, Layout::kDemoTag);
    tags->RegisterLayer(Layout::kGroundLayer, Layout::kGroundLayerName);

    DemoLevelLibraryScope scripts(data);
    if (!scripts.IsReady())
        return DemoLevelFail(error, "the data folder has no script manager");
    SceneWriter& scene = data.AddScene(scenePath);
    // The coins come last: their machines tell the score, which sits on the controls' canvas.
    Quarn::Game::ClearViewFit* framing = nullptr;
    const bool made = DemoLevelAddCamera(scene, framing, error) && DemoLevelAddBoxes(data, scene, error) && DemoLevelAddContactRelay(scene, error) &&
                      DemoLevelAddPlayer(data, scene, error) && DemoLevelAddEnemies(data, scene, error) &&
                      DemoLevelAddSoftBodyDemo(data, scene, error) && DemoLevelAddControls(data, scene, *framing, error) &&
                      DemoLevelAddCoins(data, scene, error);
    DemoLevelSetArtFolder(std::string());
    return made;
}
