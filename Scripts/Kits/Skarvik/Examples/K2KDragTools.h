#pragma once
// Pointer tools that share one drag gesture (press Key, drag, release): an indicator prefab is
// stretched from the press point to the pointer while the key is held, and on release the tool
// slices along the drag, shoots along it, or throws a projectile along it.
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector3.h"

namespace Skarvik
{
template<class Tool>
struct K2KDragGesture;

#define K2K_DRAG_GESTURE_FIELDS(FIELD)                                                                                  \
    FIELD(public, QuarnEngine::KeyCode, Key, QuarnEngine::KeyCode::Mouse0,                                              \
          .Attr<QuarnEngine::FieldHintAttribute>("The key you must hold down to do slicing"))                           \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, IndicatorPrefab, ,                                           \
          .Attr<QuarnEngine::FieldHintAttribute>("The prefab used to show what the slice will look like"))

#define K2K_DRAG_STATE_FIELDS(FIELD)                                          \
    FIELD(private, bool, down, false)                                         \
    FIELD(private, QuarnEngine::Vector3, startMousePosition, )                \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, indicator, )      \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )

#define K2K_DRAG_TO_SLICE_FIELDS(FIELD)                                                                                       \
    K2K_DRAG_GESTURE_FIELDS(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, StampTex, ,                                                         \
          .Attr<QuarnEngine::FieldHintAttribute>("The shape of the slice when it stamps the Destructibles in the scene"))     \
    FIELD(public, float, Hardness, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("How hard the stamp should be"))              \
    FIELD(public, float, Thickness, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("The thickness of the slice line"))          \
    K2K_DRAG_STATE_FIELDS(FIELD)

// Cuts every destructible along the drag line with a stretched stamp. Menu: "Shardel/K2K Drag To Slice".
class K2KDragToSlice final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KDragToSlice, K2K_DRAG_TO_SLICE_FIELDS);
    K2KDragToSlice();
    ~K2KDragToSlice() override;
    void Update();

private:
    friend struct K2KDragGesture<K2KDragToSlice>;
    void Release();
};

#define K2K_DRAG_TO_SHOOT_FIELDS(FIELD)                                                                                       \
    K2K_DRAG_GESTURE_FIELDS(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, ExplosionPrefab, ,                                                 \
          .Attr<QuarnEngine::FieldHintAttribute>("The prefab spawned at the impact point of the ray"))                        \
    FIELD(public, float, Thickness, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("The thickness of the indicator"))           \
    FIELD(public, float, Range, 10.0f, .Attr<QuarnEngine::FieldHintAttribute>("The max range the shot"))                      \
    K2K_DRAG_STATE_FIELDS(FIELD)

// Fires a 2D ray in the drag direction and spawns a prefab where it stops (the first collider, or
// Range away whatever the drag's length). Menu: "Shardel/K2K Drag To Shoot".
class K2KDragToShoot final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KDragToShoot, K2K_DRAG_TO_SHOOT_FIELDS);
    K2KDragToShoot();
    ~K2KDragToShoot() override;
    void Update();
    void TraceShot(QuarnEngine::Vector3& end, QuarnEngine::Vector3 start);

private:
    friend struct K2KDragGesture<K2KDragToShoot>;
    void Release();
};

#define K2K_DRAG_TO_THROW_FIELDS(FIELD)                                                                                           \
    K2K_DRAG_GESTURE_FIELDS(FIELD)                                                                                                \
    FIELD(public, float, IndicatorScale, 1.0f, .Attr<QuarnEngine::FieldHintAttribute>("The scale of the throw indicator"))        \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, ProjectilePrefab, ,                                                    \
          .Attr<QuarnEngine::FieldHintAttribute>("The prefab that gets thrown"))                                                  \
    FIELD(public, float, ProjectileSpeed, 0.0f, .Attr<QuarnEngine::FieldHintAttribute>("How fast the projectile will be launched")) \
    FIELD(public, float, ProjectileSpread, 0.0f,                                                                                  \
          .Attr<QuarnEngine::FieldHintAttribute>("How much spread is added to the project when fired"))                           \
    K2K_DRAG_STATE_FIELDS(FIELD)

// Launches a projectile prefab along the drag; the spread turns only its rotation. Menu:
// "Shardel/K2K Drag To Throw".
class K2KDragToThrow final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KDragToThrow, K2K_DRAG_TO_THROW_FIELDS);
    K2KDragToThrow();
    ~K2KDragToThrow() override;
    void Update();

private:
    friend struct K2KDragGesture<K2KDragToThrow>;
    void Release();
};
} // namespace Skarvik
