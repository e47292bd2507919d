/*
 * Moves cameras and background tiles once per frame and registers these components with the script
 * runtime. Shake travels through one static amount: starting components add to it, and the camera
 * shaker dampens it and turns it into a local position. A tile works out its own place from the
 * main camera, either on its own with no offset or driven by a background. The background advances
 * its offset, then creates, places and trims its pool of tile clones to cover the view.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KCameraTools.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Asks the engine's own object test instead of only whether the reference is set, so cached
// cameras, renderers and clones are checked before use.
bool CameraToolAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}
} // namespace

float K2KCameraShake::Shake = 0.0f;

K2KCameraShake::K2KCameraShake() = default;
K2KCameraShake::~K2KCameraShake() = default;

// Picks a separate place in the noise for each axis, so x and y don't move in step and two shakers
// are unlikely to follow the same path.
void K2KCameraShake::Start()
{
    offsetX = QuarnEngine::Random::Range(-1000.0f, 1000.0f);
    offsetY = QuarnEngine::Random::Range(-1000.0f, 1000.0f);
}

void K2KCameraShake::Update()
{
    Shake = K2KHelper::Dampen(Shake, 0.0f, ShakeDampening, QuarnEngine::Time::get_deltaTime(), 0.0f);
    const float s = Shake * ShakeScale;
    const float t = QuarnEngine::Time::get_time() * ShakeSpeed;
    // Overwrites the whole local position, z included, so any placement has to come from the
    // parent. With Shake 2 and ShakeScale 0.5 the noise is multiplied by 1.
    get_transform()->set_localPosition(
        Vector3(s * QuarnEngine::Mathf::PerlinNoise(offsetX, t), s * QuarnEngine::Mathf::PerlinNoise(offsetY, t), 0.0f));
}

K2KShake::K2KShake() = default;
K2KShake::~K2KShake() = default;

void K2KShake::Start()
{
    // The left side is the shared static, the right side this component's own field. Amounts add
    // up: components with 3 and 2 raise the shake by 5.
    K2KCameraShake::Shake += Shake;
}

K2KPlayerCamera::K2KPlayerCamera() = default;
K2KPlayerCamera::~K2KPlayerCamera() = default;

void K2KPlayerCamera::Update()
{
    const float dt = QuarnEngine::Time::get_deltaTime();
    velocity.x += QuarnEngine::Input::GetAxisRaw("Horizontal") * Acceleration * dt;
    velocity.y += QuarnEngine::Input::GetAxisRaw("Vertical") * Acceleration * dt;
    // Dampening follows the input, so it also acts on this frame's gain and brings the object to
    // rest once the axes return to zero.
    velocity = K2KHelper::Dampen(velocity, Vector2(0.0f, 0.0f), Dampening, dt, 0.0f);
    get_transform()->Translate(velocity.x, velocity.y, 0.0f);
}

K2KTile::K2KTile() = default;
K2KTile::~K2KTile() = default;

// Serves a tile that stands alone. On a background's clone this would put the tile back on the
// grid without an offset, which is why clones are disabled.
void K2KTile::Update()
{
    UpdatePosition(Vector2(0.0f, 0.0f));
}

// Finds the cell nearest the camera on a grid shifted by offset, then goes GridX and GridY cells
// further. With Width 10, camera x 23, offset 4 and GridX 1, 19 / 10 + 1 = 2.9 rounds to 3, so the
// tile lands at 4 + 30 = 34.
void K2KTile::UpdatePosition(Vector2 offset)
{
    if (!CameraToolAlive(scripting::Ref<Object>(cachedCamera)))
        cachedCamera = QuarnEngine::Camera::get_main();
    // The sizes default to zero and are divisors below, so an unset tile stays where it is.
    if (!CameraToolAlive(scripting::Ref<Object>(cachedCamera)) || Width <= 0.0f || Height <= 0.0f)
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const float z = transform->get_localPosition().z;
    // The camera's world position stands against the tile's local coordinates as they are.
    const Vector3 c = cachedCamera->get_transform()->get_position();
    const float dx = c.x - offset.x;
    const float dy = c.y - offset.y;
    const int32_t i = QuarnEngine::Mathf::RoundAsInt(dx / Width + static_cast<float>(GridX));
    const int32_t j = QuarnEngine::Mathf::RoundAsInt(dy / Height + static_cast<float>(GridY));
    transform->set_localPosition(Vector3(offset.x + static_cast<float>(i) * Width, offset.y + static_cast<float>(j) * Height, z));
}

void K2KTile::SetSortingOrder(int32_t order)
{
    if (!cachedRenderer)
        cachedRenderer = GetComponent<QuarnEngine::Renderer>();
    if (CameraToolAlive(scripting::Ref<Object>(cachedRenderer)))
        cachedRenderer->set_sortingOrder(order);
}

K2KBackground::K2KBackground() = default;
K2KBackground::~K2KBackground() = default;

void K2KBackground::Update()
{
    // The offset needs no wrapping, because tiles choose their cell relative to it: with Width 10
    // and the camera at 0, offsets 0 and 10 both put the centre tile at 0.
    Offset = Offset + Velocity * QuarnEngine::Time::get_deltaTime();
    UpdateTiles();
}

void K2KBackground::UpdateTiles()
{
    // Counts the slots filled in this pass. If the set-up isn't ready it stays 0, and the loop at
    // the end removes every tile.
    int32_t count = 0;
    if (!CameraToolAlive(scripting::Ref<Object>(cachedCamera)))
        cachedCamera = QuarnEngine::Camera::get_main();
    const bool ready = CameraToolAlive(scripting::Ref<Object>(TilePrefab)) && TilePrefab->Width > 0.0f && TilePrefab->Height > 0.0f &&
                       CameraToolAlive(scripting::Ref<Object>(cachedCamera)) && cachedCamera->get_orthographic();
    if (ready)
    {
        const float size = cachedCamera->get_orthographicSize();
        // Counts the tiles needed on each side of the centre one, rounded up. Size 6, aspect 1.5
        // and a 4 by 4 tile give nx = 3 and ny = 2, so tiling both ways uses 7 by 5 = 35 tiles.
        const int32_t nx = QuarnEngine::Mathf::CeilAsInt(size * cachedCamera->get_aspect() / TilePrefab->Width);
        const int32_t ny = QuarnEngine::Mathf::CeilAsInt(size / TilePrefab->Height);
        const int32_t rows = Tiling == K2KTilingMode::Horizontal ? 0 : ny;
        const int32_t columns = Tiling == K2KTilingMode::Vertical ? 0 : nx;
        for (int32_t y = -rows; y <= rows; ++y)
            for (int32_t x = -columns; x <= columns; ++x)
            {
                if (count == tiles->Count())
                    tiles->Add(nullptr);
                // Fills a new slot, and also one whose clone was destroyed elsewhere.
                if (!CameraToolAlive(scripting::Ref<Object>(tiles->Get(count))))
                {
                    const scripting::Ref<K2KTile> clone = Object::Instantiate(TilePrefab);
                    // The background drives its clones.
                    clone->set_enabled(false);
                    clone->get_transform()->SetParent(get_transform(), false);
                    tiles->Set(count, clone);
                }
                const scripting::Ref<K2KTile> tile = tiles->Get(count);
                // Applied on every pass, so a changed order reaches existing clones too. Switching
                // the override off leaves them with the last order set.
                if (OverrideSorting)
                    tile->SetSortingOrder(SortingOrder);
                tile->GridX = x;
                tile->GridY = y;
                tile->UpdatePosition(Offset);
                ++count;
            }
    }
    // Goes backwards so that removing an entry doesn't shift those still to be visited.
    for (int32_t i = tiles->Count() - 1; i >= count; --i)
    {
        if (const scripting::Ref<K2KTile> tile = tiles->Get(i); CameraToolAlive(scripting::Ref<Object>(tile)))
            QuarnEngine::DestroyIfAlive(tile->get_gameObject());
        tiles->RemoveAt(i);
    }
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KCameraShake, FsmStoredNames::kBreakableSpritesKit, "K2KCameraShake", K2K_CAMERA_SHAKE_FIELDS)
{
    using Skarvik::K2KCameraShake;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Camera Shake");
    // The static isn't part of the field list macro, so it is registered by hand.
    c.StaticField("Shake", &K2KCameraShake::Shake);
    c.Method<&K2KCameraShake::Start>("Start").Method<&K2KCameraShake::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KShake, FsmStoredNames::kBreakableSpritesKit, "K2KShake", K2K_SHAKE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Shake");
    c.Method<&Skarvik::K2KShake::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KPlayerCamera, FsmStoredNames::kBreakableSpritesKit, "K2KPlayerCamera", K2K_PLAYER_CAMERA_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Player Camera");
    c.Method<&Skarvik::K2KPlayerCamera::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KTile, FsmStoredNames::kBreakableSpritesKit, "K2KTile", K2K_TILE_FIELDS)
{
    using Skarvik::K2KTile;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Tile");
    c.Method<&K2KTile::Update>("Update").Method<&K2KTile::UpdatePosition>("UpdatePosition").Method<&K2KTile::SetSortingOrder>("SetSortingOrder");
}

SCRIPT_REGISTER_CLASS(Skarvik::K2KTilingMode, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "TilingMode")
{
    using Skarvik::K2KTilingMode;
    // The enum sits at namespace level in C++ but is registered as a type nested in the
    // background, under the shorter name TilingMode.
    c.NestedIn<Skarvik::K2KBackground>();
    c.Item("Horizontal", K2KTilingMode::Horizontal).Item("Vertical", K2KTilingMode::Vertical).Item("Both", K2KTilingMode::Both);
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KBackground, FsmStoredNames::kBreakableSpritesKit, "K2KBackground", K2K_BACKGROUND_FIELDS)
{
    using Skarvik::K2KBackground;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Background");
    c.Method<&K2KBackground::Update>("Update").Method<&K2KBackground::UpdateTiles>("UpdateTiles");
}
