/*
 * Builds one polygon collider from the outline of the destructible's alpha texture. Each change of
 * the alpha data, whole or partial, takes the same path: the child object is updated, the old
 * collider is destroyed and a new one is made through a temporary sprite and renderer. Trigger and
 * material settings can be changed on the existing collider without a rebuild. When a split starts
 * the collider is dropped, and the next rebuild makes a new one.
 */
#include "Scripts/Kits/Skarvik/K2KAutoCollider.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;

K2KAutoCollider::K2KAutoCollider() = default;
K2KAutoCollider::~K2KAutoCollider() = default;

void K2KAutoCollider::UpdateColliderSettings()
{
    // With no collider there is nothing to set; RebuildCollider applies the same two values to the
    // next one it makes.
    if (!Object::OperatorBool(scripting::Ref<Object>(generatedCollider)))
        return;
    generatedCollider->set_isTrigger(IsTrigger);
    generatedCollider->set_sharedMaterial(Material);
}

void K2KAutoCollider::HandleAlphaDataReplaced()
{
    // RebuildCollider uses child without a check, so UpdateChild has to come first.
    UpdateChild();
    RebuildCollider();
}

// The rectangle is ignored, because the outline is taken from the texture as a whole and cannot be
// redone in part.
void K2KAutoCollider::HandleAlphaDataModified(K2KRect)
{
    UpdateChild();
    RebuildCollider();
}

void K2KAutoCollider::HandleAlphaDataSubset(K2KRect)
{
    UpdateChild();
    RebuildCollider();
}

void K2KAutoCollider::HandleStartSplit()
{
    K2KCollider::HandleStartSplit();
    // The child comes back after the split with the outline of the whole object; that collider must
    // go, or it would still collide where the split's parts now lie.
    generatedCollider = QuarnEngine::DestroyIfAlive(generatedCollider);
}

void K2KAutoCollider::DestroyCollider()
{
    generatedCollider = QuarnEngine::DestroyIfAlive(generatedCollider);
}

// The old collider goes first, so a destructible without an alpha texture ends up with no collider
// at all.
void K2KAutoCollider::RebuildCollider()
{
    DestroyCollider();
    const scripting::Ref<QuarnEngine::Texture2D> texture = Destructible().get_AlphaTex();
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    scripting::Ref<QuarnEngine::SpriteRenderer> renderer = child->GetComponent<QuarnEngine::SpriteRenderer>();
    // One pixel per unit and a pivot in the lower-left corner put the outline in alpha pixels: a
    // 64 by 32 texture covers 0 to 64 and 0 to 32 in the child's space.
    const scripting::Ref<QuarnEngine::Sprite> sprite = QuarnEngine::Sprite::Create(
        texture, QuarnEngine::Rect(0.0f, 0.0f, static_cast<float>(texture->get_width()), static_cast<float>(texture->get_height())),
        QuarnEngine::Vector2(0.0f, 0.0f), 1.0f, 0, QuarnEngine::SpriteMeshType::FullRect, QuarnEngine::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    if (!Object::OperatorBool(scripting::Ref<Object>(renderer)))
        renderer = child->AddComponent<QuarnEngine::SpriteRenderer>();
    renderer->set_sprite(sprite);
    // A polygon collider added beside a sprite takes the sprite's outline.
    generatedCollider = child->AddComponent<QuarnEngine::PolygonCollider2D>();
    if (generatedCollider)
    {
        // A collider that came out as the stock pentagon does not follow the alpha, so it is kept
        // but disabled.
        generatedCollider->set_enabled(!IsDefaultShape(generatedCollider));
        generatedCollider->set_isTrigger(IsTrigger);
        generatedCollider->set_sharedMaterial(Material);
    }
    // The collider keeps its points; the sprite and its renderer were only needed to make them.
    Object::Destroy(scripting::Ref<Object>(sprite));
    Object::Destroy(scripting::Ref<Object>(renderer));
}

// True only for a single path of five points with equal sides and equal distances from their
// centre, as in a regular pentagon.
bool K2KAutoCollider::IsDefaultShape(const scripting::Ref<QuarnEngine::PolygonCollider2D>& collider)
{
    using QuarnEngine::Mathf;
    using QuarnEngine::Vector2;
    if (!Object::OperatorBool(scripting::Ref<Object>(collider)) || collider->GetTotalPointCount() != 5)
        return false;
    const scripting::Ref<QuarnEngine::Vector2Array> points = collider->get_points();
    // Five points over several paths leave the first path shorter: reading five from it would run
    // past its end.
    if (!points || points->Length() != 5)
        return false;
    const Vector2* p = points->Data();
    // The closing side from the last point to the first is the reference; the loop compares the
    // other four with it.
    const float side = Vector2::Distance(p[0], p[4]);
    for (int32_t i = 0; i < 4; ++i)
        if (!Mathf::NearlyEqual(Vector2::Distance(p[i], p[i + 1]), side))
            return false;
    // Equal sides alone are not enough. A unit square with an equilateral triangle on top has five
    // sides of length 1, but its lower corners lie about 0.92 from the centre and its tip about
    // 1.09, so it fails here.
    const Vector2 centre = (p[0] + p[1] + p[2] + p[3] + p[4]) * 0.2f;
    const float radius = Vector2::Distance(p[0], centre);
    for (int32_t i = 1; i < 5; ++i)
        if (!Mathf::NearlyEqual(Vector2::Distance(p[i], centre), radius))
            return false;
    return true;
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KAutoCollider, FsmStoredNames::kBreakableSpritesKit, "K2KAutoCollider", K2K_AUTO_COLLIDER_FIELDS)
{
    using Skarvik::K2KAutoCollider;
    c.Base<Skarvik::K2KCollider>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Auto Collider");
    c.Method<&K2KAutoCollider::RebuildCollider>("RebuildCollider").Method<&K2KAutoCollider::DestroyCollider>("DestroyCollider");
    c.Method<&K2KAutoCollider::IsDefaultShape>("IsDefaultShape");
}
