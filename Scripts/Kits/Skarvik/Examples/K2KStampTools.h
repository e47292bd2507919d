#pragma once
// Ready-made components that damage destructible sprites: an explosion that stamps and casts a ring
// of damaging rays, a stamp repeated on a timer, a stamp where the pointer clicks, and a click that
// fractures the destructible under it and pushes the parts away.
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"

namespace Skarvik
{
#define K2K_EXPLOSION_FIELDS(FIELD)                                                                                               \
    FIELD(public, QuarnEngine::LayerMask, Layers, (QuarnEngine::LayerMask::FromInt(-1)),                                          \
          .Attr<QuarnEngine::FieldHintAttribute>("The layers the explosion should work on"))                                      \
    FIELD(public, bool, UseStamp, true, .Attr<QuarnEngine::FieldHintAttribute>("Sould the explosion stamp a shape?"))            \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, StampTex, , .Attr<QuarnEngine::FieldHintAttribute>("The shape of the stamp")) \
    FIELD(public, QuarnEngine::Vector2, StampSize, (QuarnEngine::Vector2(1.0f, 1.0f)),                                            \
          .Attr<QuarnEngine::FieldHintAttribute>("The size of the explosion stamp"))                                              \
    FIELD(public, float, StampHardness, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("How hard the stamp is"))                    \
    FIELD(public, bool, StampRandomDirection, true, .Attr<QuarnEngine::FieldHintAttribute>("Randomly rotate the stamp?"))        \
    FIELD(public, bool, UseRaycasts, true, .Attr<QuarnEngine::FieldHintAttribute>("Should the explosion cast rays?"))            \
    FIELD(public, float, RaycastRadius, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("The size of the explosion raycast sphere")) \
    FIELD(public, int32_t, RaycastCount, 32, .Attr<QuarnEngine::FieldHintAttribute>("The amount of raycasts sent out"))          \
    FIELD(public, float, ForcePerRay, 1.0f,                                                                                       \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of force added to objects that the raycasts hit"))                   \
    FIELD(public, float, DamagePerRay, 1.0f,                                                                                      \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of damage added to objects that the raycasts hit"))

// Acts once, when it starts: stamps its shape into every destructible under it, then casts
// RaycastCount rays clockwise from +y that damage destructibles and push rigid bodies by how close
// to the centre they were hit. Menu: "Shardel/K2K Explosion".
class K2KExplosion final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KExplosion, K2K_EXPLOSION_FIELDS);
    K2KExplosion();
    ~K2KExplosion() override;
    void Start();
};

#define K2K_REPEAT_STAMP_FIELDS(FIELD)                                                                                         \
    FIELD(public, QuarnEngine::LayerMask, Layers, (QuarnEngine::LayerMask::FromInt(-1)),                                       \
          .Attr<QuarnEngine::FieldHintAttribute>("The layers the stamp works on"))                                             \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, StampTex, , .Attr<QuarnEngine::FieldHintAttribute>("The shape of the stamp")) \
    FIELD(public, QuarnEngine::Vector2, Size, (QuarnEngine::Vector2(1.0f, 1.0f)),                                              \
          .Attr<QuarnEngine::FieldHintAttribute>("The size of the stamp in world space"))                                      \
    FIELD(public, float, Hardness, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("How hard the stamp is"))                      \
    FIELD(public, float, Delay, 0.25f, .Attr<QuarnEngine::FieldHintAttribute>("The delay between each repeat stamp"))          \
    FIELD(private, float, countdown, 0.0f)

// Stamps its shape at its own position on the first frame and every Delay seconds after, at a random
// angle. Menu: "Shardel/K2K Repeat Stamp".
class K2KRepeatStamp final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KRepeatStamp, K2K_REPEAT_STAMP_FIELDS);
    K2KRepeatStamp();
    ~K2KRepeatStamp() override;
    void Update();
};

#define K2K_CLICK_TO_STAMP_FIELDS(FIELD)                                                    \
    FIELD(public, QuarnEngine::LayerMask, Layers, (QuarnEngine::LayerMask::FromInt(-1)))    \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, StampTex, )                       \
    FIELD(public, QuarnEngine::Vector2, Size, (QuarnEngine::Vector2(1.0f, 1.0f)))           \
    FIELD(public, float, Angle, 0.0f)                                                       \
    FIELD(public, float, Hardness, 1.0f)

// Stamps where the first mouse button goes down, on the plane z = 0 under the pointer. Menu:
// "Shardel/K2K Click To Stamp".
class K2KClickToStamp final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KClickToStamp, K2K_CLICK_TO_STAMP_FIELDS);
    K2KClickToStamp();
    ~K2KClickToStamp() override;
    void Update();
};

#define K2K_CLICK_TO_EXPLODE_FIELDS(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::KeyCode, Key, QuarnEngine::KeyCode::Mouse0,                                                   \
          .Attr<QuarnEngine::FieldHintAttribute>("The key you must hold down to spawn"))                                     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, ExplosionPrefab, ,                                                \
          .Attr<QuarnEngine::FieldHintAttribute>("The prefab that gets spawned under the mouse when clicking"))              \
    FIELD(public, int32_t, FractureCount, 5,                                                                                 \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of times you want the clicked object to fracture"))             \
    FIELD(public, float, Force, 0.0f, .Attr<QuarnEngine::FieldHintAttribute>("The amount of outward force added to each fractured part")) \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )                                                      \
    FIELD(private, QuarnEngine::Vector2, clickPosition, )

// Fractures the destructible under the pointer when Key goes down and pushes the parts away from the
// click. Menu: "Shardel/K2K Click To Explode".
class K2KClickToExplode final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KClickToExplode, K2K_CLICK_TO_EXPLODE_FIELDS);
    K2KClickToExplode();
    ~K2KClickToExplode() override;
    void Update();
    // A listener of the destructible's end-split event while it is being fractured.
    void PushParts(scripting::Ref<K2KDestructibleList> parts);
};
} // namespace Skarvik
