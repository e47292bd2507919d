/*
 * Lets a user object operate the closest usable object around it at the press of a button.
 * InteractionUser::Update asks the registry for the nearest candidate, sets its animator trigger
 * and calls the candidate's virtual Interact, which InteractableSwitch overrides to toggle a
 * colour. Candidates come from the registry's list alone, so an object that is not in it cannot be
 * found. Distances are compared as squares throughout, which gives the same order without square
 * roots.
 */
#include "Scripts/Kits/TouchControls/Samples/Interactables.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2
{
namespace
{
bool InteractLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }

// Both components must be live, since their transforms are read without a check.
float InteractSqrDistance(QuarnEngine::Component& a, QuarnEngine::Component& b)
{
    return QuarnEngine::Vector3::SqrMagnitude(a.get_transform()->get_position() - b.get_transform()->get_position());
}
} // namespace

// Does nothing by default; derived types put their effect here.
void Interactable::Interact(InteractionUser*) {}

bool Interactable::IsInRange(InteractionUser* user)
{
    // The comparison is strict: with radius 2, a distance of 1.9 gives 3.61 < 4 and is in range,
    // while exactly 2 is not. A null or destroyed user is never in range here.
    return InteractLive(user) && InteractSqrDistance(*this, *user) < radius * radius;
}

void Interactable::OnDrawGizmos() { QuarnEngine::Gizmos::DrawWireSphere(get_transform()->get_position(), radius); }

InteractableRegistry::InteractableRegistry() : interactables(scripting::List<scripting::Ref<Interactable>>::New()) {}

Interactable* InteractableRegistry::FindNearest(InteractionUser* user) const
{
    Interactable* nearest = nullptr;
    float nearestDistance = 0.0f;
    // A missing list counts as an empty one, so the result is null.
    for (int32_t i = 0; interactables && i < interactables->Count(); ++i)
    {
        Interactable* candidate = (*interactables)[i].Get();
        // Empty and destroyed entries are skipped. IsInRange also guards the use of *user below,
        // so an override must keep returning false for a user that is not live.
        if (!InteractLive(candidate) || !candidate->IsInRange(user))
            continue;
        const float distance = InteractSqrDistance(*candidate, *user);
        // The null test accepts the first candidate whatever its distance. The strict comparison
        // then leaves the earlier of two equally near ones in place.
        if (nearest == nullptr || distance < nearestDistance)
        {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void InteractableSwitch::Interact(InteractionUser*)
{
    // The state flips even without a renderer or sound. The material is first coloured on the
    // first use, so until then it shows its own colour, not white.
    isOn = !isOn;
    if (InteractLive(targetRenderer.Get()))
        if (scripting::Ref<QuarnEngine::Material> material = targetRenderer->get_material(); InteractLive(material.Get()))
            material->set_color(isOn ? onColor : QuarnEngine::Color::get_white());
    if (InteractLive(sound.Get()))
        QuarnEngine::AudioSource::PlayClipAtPosition(sound, get_transform()->get_position());
}

void InteractionUser::Awake()
{
    if (!InteractLive(animator.Get()))
        animator = GetComponent<QuarnEngine::Animator>();
}

void InteractionUser::Update()
{
    // The name is tested first so that the facade is not asked for an empty button. The press
    // counts in this frame alone: with nothing in range it is dropped, not kept for later.
    if (buttonName.empty() || !RuskelInput::GetButtonDown(buttonName) || !InteractLive(registry.Get()))
        return;
    Interactable* nearest = registry->FindNearest(this);
    if (nearest == nullptr)
        return;
    // The trigger is set after a target has been found, so a press out of range plays no
    // animation.
    if (InteractLive(animator.Get()) && !animatorTrigger.empty())
        animator->SetTrigger(animatorTrigger);
    // Passes itself along so that an override can tell who used it.
    nearest->Interact(this);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::Interactable, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "Interactable")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("radius", &Ruskel2::Interactable::radius);
    c.Method<&Ruskel2::Interactable::OnDrawGizmos>("OnDrawGizmos");
}

SCRIPT_REGISTER_CLASS(Ruskel2::InteractableRegistry, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InteractableRegistry")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("interactables", &Ruskel2::InteractableRegistry::interactables);
}

SCRIPT_REGISTER_CLASS(Ruskel2::InteractableSwitch, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InteractableSwitch")
{
    using Ruskel2::InteractableSwitch;
    c.Base<Ruskel2::Interactable>();
    c.Field("onColor", &InteractableSwitch::onColor);
    c.Field("targetRenderer", &InteractableSwitch::targetRenderer);
    c.Field("sound", &InteractableSwitch::sound);
}

SCRIPT_REGISTER_CLASS(Ruskel2::InteractionUser, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InteractionUser")
{
    using Ruskel2::InteractionUser;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("registry", &InteractionUser::registry);
    c.Field("buttonName", &InteractionUser::buttonName);
    c.Field("animatorTrigger", &InteractionUser::animatorTrigger);
    c.Field("animator", &InteractionUser::animator);
    c.Method<&InteractionUser::Awake>("Awake");
    c.Method<&InteractionUser::Update>("Update");
}
