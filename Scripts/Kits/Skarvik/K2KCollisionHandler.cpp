#include "Scripts/Kits/Skarvik/K2KCollisionHandler.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
K2KCollisionHandler::K2KCollisionHandler() = default;
K2KCollisionHandler::~K2KCollisionHandler() = default;

void K2KCollisionHandler::OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    const float speed = collision->get_velocityDifference().get_magnitude();
    const scripting::Ref<QuarnEngine::Collider2D> other = collision->get_collider();
    if (DebugCollisions)
        QuarnEngine::Debug::Internal_Log(0, get_name() + " collided with " + other->get_name() + " at a relative speed of " +
                                                scripting::FormatNumber(scripting::Box(speed), "G"),
                                         scripting::Ref<QuarnEngine::Object>(get_gameObject()));
    if (ImpactDelay > 0.0f)
    {
        const float now = QuarnEngine::Time::get_time();
        if (now < nextImpactTime)
            return;
        nextImpactTime = now + ImpactDelay;
    }
    const uint32_t layer = static_cast<uint32_t>(other->get_gameObject()->get_layer()) % 32u;
    if ((static_cast<uint32_t>(QuarnEngine::LayerMask::ToInt(DamageLayers)) & (1u << layer)) == 0)
        return;
    const scripting::Ref<QuarnEngine::ContactPoint2DArray> contacts = collision->get_contactPoints();
    for (int32_t i = contacts->Length() - 1; i >= 0; --i)
    {
        if (speed < ImpactThreshold)
            continue;
        if (DamageOnImpact)
        {
            if (!DamageTarget)
                DamageTarget = GetComponentInDescendants<K2KDestructible>();
            if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(DamageTarget)))
                DamageTarget->set_Damage(DamageTarget->get_Damage() + speed * DamageScale);
        }
        if (OnImpact)
            OnImpact->Invoke((*contacts)[i].get_point());
    }
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KCollisionHandler, FsmStoredNames::kBreakableSpritesKit, "K2KCollisionHandler",
                               K2K_COLLISION_HANDLER_FIELDS)
{
    using Skarvik::K2KCollisionHandler;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Collision Handler");
    c.Method<&K2KCollisionHandler::OnCollisionEnter2D>("OnCollisionEnter2D");
}
