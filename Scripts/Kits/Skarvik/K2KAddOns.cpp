/*
 * Four independent components read a destructible and act on its game object, three by polling in
 * Update and one through split events. The mass and requirements components remember their last
 * result, so they write or raise an event only on a change. The timed one recomputes colour and
 * scale from remembered start values until its time is up. The velocity one works in two steps: it
 * stores the motion when a split starts and hands it to the parts when the split ends. Sibling
 * components are looked up when their field is still empty and then kept.
 */
#include "Scripts/Kits/Skarvik/K2KAddOns.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;

K2KCalculateMass::K2KCalculateMass() = default;
K2KCalculateMass::~K2KCalculateMass() = default;

void K2KCalculateMass::Awake()
{
    // Update uses both references without a check, so both components must be on the object when
    // this runs.
    if (!body)
        body = GetComponent<QuarnEngine::Rigidbody2D>();
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
}

void K2KCalculateMass::Update()
{
    // 250 solid pixels at 0.01 each give a mass of 2.5.
    const float mass = static_cast<float>(destructible->get_AlphaCount()) * MassPerSolidPixel;
    // lastMass starts at -1, so the first result is written even when the count is zero. The
    // product is compared rather than the count, so a changed MassPerSolidPixel also takes effect.
    // A mass set on the body by other code stays until the product changes.
    if (mass == lastMass)
        return;
    lastMass = mass;
    body->set_mass(mass);
}

K2KDestroyer::K2KDestroyer() = default;
K2KDestroyer::~K2KDestroyer() = default;

// Life counts down from the first Update with no other condition. The effects run only while Life
// is above zero, so their ratios never turn negative, and the frame that uses Life up destroys the
// object without a last fade or shrink step.
void K2KDestroyer::Update()
{
    Life -= QuarnEngine::Time::get_deltaTime();
    if (Life > 0.0f)
    {
        if (Fade)
            UpdateFade();
        if (Shrink)
            UpdateShrink();
        return;
    }
    QuarnEngine::DestroyIfAlive(get_gameObject());
}

void K2KDestroyer::UpdateFade()
{
    // Written as a negated test so that NaN is turned away along with zero and negative lengths,
    // which keeps the division below valid.
    if (!(FadeSeconds > 0.0f))
        return;
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    // Without a destructible the fade does nothing while the countdown goes on. It also waits
    // until less than FadeSeconds of Life is left.
    if (!Object::OperatorBool(scripting::Ref<Object>(destructible)) || !(FadeSeconds > Life))
        return;
    // All zeros means that no start colour has been taken yet. It is taken on the first fading
    // frame, because reading the already faded colour on later frames would compound the fade.
    if (QuarnEngine::Color::OperatorEqual(startColor, QuarnEngine::Color(0.0f, 0.0f, 0.0f, 0.0f)))
        startColor = destructible->get_Color();
    // Only alpha changes. With a start alpha of 0.8, FadeSeconds 2 and Life 0.5, the result is 0.8
    // * 0.5 / 2 = 0.2.
    destructible->set_Color(QuarnEngine::Color(startColor.r, startColor.g, startColor.b, startColor.a * Life / FadeSeconds));
}

void K2KDestroyer::UpdateShrink()
{
    if (!(ShrinkSeconds > 0.0f) || !(ShrinkSeconds > Life))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    // A zero startScale marks the scale as not yet taken, in the same way as startColor, so each
    // step starts from the full size.
    if (QuarnEngine::Vector3::OperatorEqual(startScale, QuarnEngine::Vector3::get_zero()))
        startScale = transform->get_localScale();
    // An object whose own scale is zero leaves startScale at zero, and nothing is written.
    // Otherwise a scale of 2 with ShrinkSeconds 1 and Life 0.25 becomes 0.5.
    if (!QuarnEngine::Vector3::OperatorEqual(startScale, QuarnEngine::Vector3::get_zero()))
        transform->set_localScale(startScale * (Life / ShrinkSeconds));
}

K2KRequirements::K2KRequirements() = default;
K2KRequirements::~K2KRequirements() = default;

// Tests the enabled bounds one by one and stops at the first that fails. A bound that is switched
// off is ignored, so with none enabled the result is true.
bool K2KRequirements::RequirementsMet()
{
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    K2KDestructible& d = *destructible;
    const float damageValue = d.get_Damage();
    if (UseDamageMin && damageValue < DamageMin)
        return false;
    if (UseDamageMax && damageValue > DamageMax)
        return false;
    if (UseAlphaCountMin && d.get_AlphaCount() < AlphaCountMin)
        return false;
    if (UseAlphaCountMax && d.get_AlphaCount() > AlphaCountMax)
        return false;
    if (UseAlphaRatioMin && d.get_AlphaRatio() < AlphaRatioMin)
        return false;
    if (UseAlphaRatioMax && d.get_AlphaRatio() > AlphaRatioMax)
        return false;
    return true;
}

// Acts on changes of the result only: the event is raised on the step from false to true, and the
// step back to false is stored silently so that the event can be raised again later.
void K2KRequirements::UpdateRequirements()
{
    const bool now = RequirementsMet();
    if (now == requirementsMet)
        return;
    // Stored before the event is raised, so a listener that calls this method again with the same
    // result returns early instead of raising the event a second time.
    requirementsMet = now;
    if (now && OnRequirementsMet)
        OnRequirementsMet->Invoke();
}

void K2KRequirements::Update()
{
    UpdateRequirements();
}

K2KRetainVelocity::K2KRetainVelocity() = default;
K2KRetainVelocity::~K2KRetainVelocity() = default;

void K2KRetainVelocity::OnEnable()
{
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    // OnDisable must bind the same methods to the same object, since that is how the subscriptions
    // made here are found again.
    EnsureEvent(destructible->OnStartSplit).Subscribe(QuarnEngine::EventCallback<>::Bind<&K2KRetainVelocity::OnStartSplit>(this));
    EnsureEvent(destructible->OnEndSplit)
        .Subscribe(QuarnEngine::EventCallback<scripting::Ref<K2KDestructibleList>>::Bind<&K2KRetainVelocity::OnEndSplit>(this));
}

void K2KRetainVelocity::OnDisable()
{
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    EnsureEvent(destructible->OnStartSplit).Unsubscribe(QuarnEngine::EventCallback<>::Bind<&K2KRetainVelocity::OnStartSplit>(this));
    EnsureEvent(destructible->OnEndSplit)
        .Unsubscribe(QuarnEngine::EventCallback<scripting::Ref<K2KDestructibleList>>::Bind<&K2KRetainVelocity::OnEndSplit>(this));
}

// Reads the motion at the start of the split, so OnEndSplit does not depend on what the split does
// to the body meanwhile.
void K2KRetainVelocity::OnStartSplit()
{
    if (!body)
        body = GetComponent<QuarnEngine::Rigidbody2D>();
    velocity = body->get_velocity();
    angularVelocity = body->get_angularVelocity();
}

// Gives each other part the same stored velocity and spin, wherever it lies. Parts without a rigid
// body are passed over.
void K2KRetainVelocity::OnEndSplit(scripting::Ref<K2KDestructibleList> parts)
{
    const scripting::Ref<QuarnEngine::GameObject> own = get_gameObject();
    for (int32_t i = parts->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<K2KDestructible> part = parts->Get(i);
        const scripting::Ref<QuarnEngine::GameObject> partObject = part->get_gameObject();
        // The list may contain this object itself, whose body is left as it is.
        if (Object::OperatorEqual(scripting::Ref<Object>(partObject), scripting::Ref<Object>(own)))
            continue;
        const scripting::Ref<QuarnEngine::Rigidbody2D> partBody = partObject->GetComponent<QuarnEngine::Rigidbody2D>();
        if (!partBody)
            continue;
        partBody->set_velocity(velocity);
        partBody->set_angularVelocity(angularVelocity);
    }
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KCalculateMass, FsmStoredNames::kBreakableSpritesKit, "K2KCalculateMass", K2K_CALCULATE_MASS_FIELDS)
{
    using Skarvik::K2KCalculateMass;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Calculate Mass");
    // Awake and Update rely on both of these being present.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody2D>(),
                                                         scripting::ClassOf<Skarvik::K2KDestructible>());
    c.Method<&K2KCalculateMass::Awake>("Awake").Method<&K2KCalculateMass::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KDestroyer, FsmStoredNames::kBreakableSpritesKit, "K2KDestroyer", K2K_DESTROYER_FIELDS)
{
    using Skarvik::K2KDestroyer;
    // No component is required here: without a destructible the object can still shrink and be
    // destroyed.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Destroyer");
    c.Method<&K2KDestroyer::Update>("Update").Method<&K2KDestroyer::UpdateFade>("UpdateFade");
    c.Method<&K2KDestroyer::UpdateShrink>("UpdateShrink");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KRequirements, FsmStoredNames::kBreakableSpritesKit, "K2KRequirements", K2K_REQUIREMENTS_FIELDS)
{
    using Skarvik::K2KRequirements;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Requirements");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<Skarvik::K2KDestructible>());
    c.Method<&K2KRequirements::RequirementsMet>("RequirementsMet").Method<&K2KRequirements::UpdateRequirements>("UpdateRequirements");
    c.Method<&K2KRequirements::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KRetainVelocity, FsmStoredNames::kBreakableSpritesKit, "K2KRetainVelocity", K2K_RETAIN_VELOCITY_FIELDS)
{
    using Skarvik::K2KRetainVelocity;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Retain Velocity");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody2D>(),
                                                         scripting::ClassOf<Skarvik::K2KDestructible>());
    c.Method<&K2KRetainVelocity::OnEnable>("OnEnable").Method<&K2KRetainVelocity::OnDisable>("OnDisable");
    c.Method<&K2KRetainVelocity::OnStartSplit>("OnStartSplit").Method<&K2KRetainVelocity::OnEndSplit>("OnEndSplit");
}
