#pragma once
// The presentation components of the example scenes: a camera shake that others add to, a camera
// flown with the input axes, and a background that tiles an orthographic camera's view with clones of
// a tile and scrolls them.
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace Skarvik
{
#define K2K_CAMERA_SHAKE_FIELDS(FIELD)          \
    FIELD(public, float, ShakeScale, 1.0f)      \
    FIELD(public, float, ShakeDampening, 10.0f) \
    FIELD(public, float, ShakeSpeed, 10.0f)     \
    FIELD(private, float, offsetX, 0.0f)        \
    FIELD(private, float, offsetY, 0.0f)

// Shakes its object (a camera or its parent) by noise scaled by the shared Shake amount, which dies
// out over time; the object rests at its parent's origin once the shake is gone. Menu:
// "Shardel/K2K Camera Shake".
class K2KCameraShake final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KCameraShake, K2K_CAMERA_SHAKE_FIELDS);
    K2KCameraShake();
    ~K2KCameraShake() override;
    // One amount for every shaker, kept across scene loads; raised by adding to it.
    static float Shake;
    void Start();
    void Update();
};

#define K2K_SHAKE_FIELDS(FIELD) FIELD(public, float, Shake, 0.0f)

// Adds its Shake to the camera shake when it starts. Menu: "Shardel/K2K Shake".
class K2KShake final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KShake, K2K_SHAKE_FIELDS);
    K2KShake();
    ~K2KShake() override;
    void Start();
};

#define K2K_PLAYER_CAMERA_FIELDS(FIELD)       \
    FIELD(public, float, Acceleration, 1.0f)  \
    FIELD(public, float, Dampening, 2.0f)     \
    FIELD(private, QuarnEngine::Vector2, velocity, )

// Flies its object with the horizontal and vertical axes; the velocity is a displacement per frame
// that dies out. Menu: "Shardel/K2K Player Camera".
class K2KPlayerCamera final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KPlayerCamera, K2K_PLAYER_CAMERA_FIELDS);
    K2KPlayerCamera();
    ~K2KPlayerCamera() override;
    void Update();
};

#define K2K_TILE_FIELDS(FIELD)                                             \
    FIELD(public, float, Width, 0.0f)                                      \
    FIELD(public, float, Height, 0.0f)                                     \
    FIELD(public, int32_t, GridX, 0)                                       \
    FIELD(public, int32_t, GridY, 0)                                       \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )    \
    FIELD(private, scripting::Ref<QuarnEngine::Renderer>, cachedRenderer, )

// Keeps itself on the grid cell nearest the camera, GridX and GridY cells off. Menu: "Shardel/K2K Tile".
class K2KTile final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KTile, K2K_TILE_FIELDS);
    K2KTile();
    ~K2KTile() override;
    void Update();
    void UpdatePosition(QuarnEngine::Vector2 offset);
    void SetSortingOrder(int32_t order);
};

enum class K2KTilingMode : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Both = 2,
};

using K2KTileList = scripting::List<scripting::Ref<K2KTile>>;

#define K2K_BACKGROUND_FIELDS(FIELD)                                                    \
    FIELD(public, scripting::Ref<K2KTile>, TilePrefab, )                                \
    FIELD(public, K2KTilingMode, Tiling, K2KTilingMode::Both)                           \
    FIELD(public, QuarnEngine::Vector2, Velocity, )                                     \
    FIELD(public, QuarnEngine::Vector2, Offset, )                                       \
    FIELD(public, bool, OverrideSorting, false)                                         \
    FIELD(public, int32_t, SortingOrder, 0)                                             \
    FIELD(public, scripting::Ref<K2KTileList>, tiles, K2KTileList::New())               \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )

// Fills an orthographic main camera's view with clones of a tile and scrolls them by Velocity; the
// clones are reused from frame to frame and trimmed when fewer are needed. Menu: "Shardel/K2K Background".
class K2KBackground final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KBackground, K2K_BACKGROUND_FIELDS);
    K2KBackground();
    ~K2KBackground() override;
    void Update();
    void UpdateTiles();
};
} // namespace Skarvik
