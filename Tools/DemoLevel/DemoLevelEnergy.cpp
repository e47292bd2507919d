// The player's energy: a bar in the top left corner of the controls' canvas, drawn by the bar kit's
// filled canvas renderer, and on each enemy's zone a trigger circle with the kit's trigger zone, which
// lowers the bar for every point of the ball's body that enters.
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteEntry.h"
#include "Scripts/Kits/Vitrane/VitraneTriggerZone.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Layout = DemoLevelLayout;

namespace
{
// Returns false in all cases, so that a caller can record the reason and leave in one return
// statement.
bool DemoEnergyFail(std::string& error, const std::string& what)
{
    error = "the demo level's energy bar cannot be made: " + what;
    return false;
}

// Adds a script of the bar kit to the holder by its class name and gives back its native instance.
// T and className must name the same class: the name picks what is added, while T is only checked
// by the cast, so a mismatch comes back as null just like a script that could not be added.
template<class T>
T* DemoEnergyAdd(SceneWriter& scene, GameObject& holder, const char* className)
{
    const scripting::ScriptLibrary& kit = FsmStoredNames::kBarsKit;
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(holder, kit.assembly, kit.nameSpace, className));
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// Scales each channel from 0..255 to 0..1, alpha included: 51 becomes 0.2 and 255 becomes 1. The
// divisor has to be a float, since an integer division would turn every value below 255 into 0.
QuarnEngine::Color DemoEnergyColor(ColorRGBA32 color)
{
    return QuarnEngine::Color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// The enemy's zone object the enemies' part made: a root object of the enemy's name.
GameObject* DemoEnergyFindZone(const char* name)
{
    // Walks the loaded game objects on every call and returns the first match, so two root objects
    // of one name cannot be told apart.
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::GameObject, &objects, true);
    for (Object* object : objects)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        // Compared as strings, because comparing the two char pointers would compare addresses.
        // The parent test passes over a child that happens to carry an enemy's name.
        if (std::string(gameObject->GetName()) == name && SceneWriter::TransformOf(*gameObject).GetParent() == nullptr)
            return gameObject;
    }
    return nullptr;
}
} // namespace

bool DemoLevelAddEnergyBar(DataFolderWriter& data, SceneWriter& scene, GameObject& canvas, std::string& error)
{
    GameObject& holder = scene.AddGameObject(Layout::kEnergyBarName, &canvas);
    auto* rect = dynamic_cast<RectTransform*>(scene.AddComponent(holder, "RectTransform"));
    if (rect == nullptr)
        return DemoEnergyFail(error, scene.GetError());
    // Both anchors and the pivot share one corner. With the anchors together the size delta is the
    // bar's full size, and the anchored position is the distance from that corner of the canvas to
    // the same corner of the bar.
    const Vector2f corner(Layout::kEnergyAnchor[0], Layout::kEnergyAnchor[1]);
    rect->SetAnchorMin(corner);
    rect->SetAnchorMax(corner);
    rect->SetPivot(corner);
    rect->SetAnchoredPosition(Vector2f(Layout::kEnergyPosition[0], Layout::kEnergyPosition[1]));
    rect->SetSizeDelta(Vector2f(Layout::kEnergySize[0], Layout::kEnergySize[1]));

    auto* bar = DemoEnergyAdd<VitraneToolkit::VitraneBar>(scene, holder, "VitraneBar");
    // Tried only once the bar exists, so the one null test below covers both scripts.
    auto* renderer = bar != nullptr ? DemoEnergyAdd<VitraneToolkit::VitraneCanvasRendererFilled>(scene, holder, "VitraneCanvasRendererFilled")
                                    : nullptr;
    if (renderer == nullptr)
        return DemoEnergyFail(error, "the bar kit's classes cannot be added: " + scene.GetError());
    // The bar starts full: the current value equals the maximum, and the triggers made below lower
    // it from there.
    bar->minValue = 0;
    bar->maxValue = Layout::kEnergyMax;
    bar->currentValue = Layout::kEnergyMax;

    // One white picture for both layers; the renderer sizes every image to its own rectangle, and the
    // entry's and the bar's colours tint it.
    Sprite* white = DemoLevelFlatSprite(data, Layout::kEnergyBarName, ColorRGBA32{255, 255, 255, 255}, 1.0f, 1.0f);
    // Script fields hold the scripting wrapper, not the engine's sprite. A sprite that was not
    // made and a wrapper of another type both end as an empty reference, caught by the single test
    // that follows.
    const scripting::Ref<QuarnEngine::Sprite> sprite(white != nullptr ? dynamic_cast<QuarnEngine::Sprite*>(GetOrCreateScriptingWrapper(white))
                                                                      : nullptr);
    if (!sprite)
        return DemoEnergyFail(error, "the Texture2D or Sprite class is not registered");
    // The background entry and the bar share one sprite and differ only in their colour.
    scripting::Ref<VitraneToolkit::VitraneSpriteEntry> empty = scripting::MakeRef<VitraneToolkit::VitraneSpriteEntry>(sprite);
    empty->color = DemoEnergyColor(Layout::kEnergyEmptyColor);
    renderer->backgroundSprites->Add(empty);
    renderer->barSprite = sprite;
    renderer->barColor = DemoEnergyColor(Layout::kEnergyColor);
    renderer->fillDirection = VitraneToolkit::VitraneFillDirection::LeftToRight;
    renderer->smoothEffect = false;
    renderer->burnEffect = false;

    // One reference serves all the zones, so every enemy drains the same bar.
    const scripting::Ref<VitraneToolkit::VitraneBar> barRef(bar);
    for (const Layout::Enemy& enemy : Layout::kEnemies)
    {
        // Stopping at a missing enemy undoes nothing: the bar and the triggers of the enemies
        // before it stay in the scene.
        GameObject* zone = DemoEnergyFindZone(enemy.name);
        if (zone == nullptr)
            return DemoEnergyFail(error, std::string("the enemy \"") + enemy.name + "\" was not made first");
        auto* collider = dynamic_cast<CircleCollider2D*>(scene.AddComponent(*zone, "CircleCollider2D"));
        // Goes on the zone object itself, beside its collider, and is skipped when the collider
        // could not be added.
        auto* trigger = collider != nullptr ? DemoEnergyAdd<VitraneToolkit::VitraneTriggerZone>(scene, *zone, "VitraneTriggerZone") : nullptr;
        if (trigger == nullptr)
            return DemoEnergyFail(error, scene.GetError());
        collider->SetRadius(Layout::kEnergyZoneRadius);
        // As a trigger the circle reports what enters it and does not push the ball away.
        collider->SetIsTrigger(true);
        trigger->bar = barRef;
        // Every point of the body carries the player's tag and enters on its own.
        trigger->filter = VitraneToolkit::VitraneTriggerFilter::ByTag;
        // The filter goes by tag, so the object list is left empty but not null, and the tag list
        // needs exactly one slot before it is filled.
        trigger->objects = scripting::Array<scripting::Ref<QuarnEngine::GameObject>>::New(0);
        trigger->tags = scripting::Array<std::string>::New(1);
        (*trigger->tags)[0] = Layout::kPlayerTag;
        trigger->onEnter->changeBar = true;
        trigger->onEnter->operation = VitraneToolkit::VitraneValueOperation::DecreaseValue;
        // Taken once per entering point, so the loss grows with how much of the ball goes in: at
        // an amount of 2, three points entering cost 6.
        trigger->onEnter->amount = static_cast<float>(Layout::kEnergyPerPoint);
    }
    return true;
}
