/*
 * Turns damage on the sibling destructible into calls to the derived class's Fracture. OnEnable
 * subscribes to the damage event, whose handler runs CheckDamage; that calls Fracture only while
 * fractures remain and the damage has reached the threshold. AdvanceFractureSettings sets the
 * terms of the next round and is left for derived classes to call.
 */
#include "Scripts/Kits/Skarvik/K2KFracturer.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
K2KFracturer::K2KFracturer() = default;
K2KFracturer::~K2KFracturer() = default;

K2KDestructible& K2KFracturer::Destructible()
{
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    return *destructible;
}

void K2KFracturer::OnEnable()
{
    EnsureEvent(Destructible().OnDamageChanged)
        .Subscribe(QuarnEngine::EventCallback<float, float>::Bind<&K2KFracturer::OnDamageChanged>(this));
}

void K2KFracturer::OnDisable()
{
    // Binds the same method and object as OnEnable, so that the event can match the subscription
    // to remove.
    EnsureEvent(Destructible().OnDamageChanged)
        .Unsubscribe(QuarnEngine::EventCallback<float, float>::Bind<&K2KFracturer::OnDamageChanged>(this));
}

void K2KFracturer::OnDamageChanged(float, float)
{
    CheckDamage();
}

void K2KFracturer::CheckDamage()
{
    if (RemainingFractures >= 1 && Destructible().get_Damage() >= RequiredDamage)
        Fracture();
}

void K2KFracturer::AdvanceFractureSettings()
{
    RemainingFractures -= 1;
    RequiredDamage *= RequiredDamageMultiplier;
    // Rounded up: with the defaults the first call leaves 0 fractures, a threshold of 200 and
    // ceil(5 × 0.75) = 4 cuts. Later calls give 3, then stay at 3, since ceil(2.25) is 3.
    FractureCount = QuarnEngine::Mathf::CeilAsInt(static_cast<float>(FractureCount) * FractureCountMultiplier);
    Destructible();
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KFracturer, FsmStoredNames::kBreakableSpritesKit, "K2KFracturer", K2K_FRACTURER_FIELDS)
{
    using Skarvik::K2KFracturer;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Flags(scripting::kClassAbstract);
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<Skarvik::K2KDestructible>());
    c.Method<&K2KFracturer::Fracture>("Fracture").Attr<QuarnEngine::ContextMenuEntryAttribute>("Fracture");
    c.Method<&K2KFracturer::CheckDamage>("CheckDamage").Method<&K2KFracturer::OnDamageChanged>("OnDamageChanged");
    c.Method<&K2KFracturer::OnEnable>("OnEnable").Method<&K2KFracturer::OnDisable>("OnDisable");
}
