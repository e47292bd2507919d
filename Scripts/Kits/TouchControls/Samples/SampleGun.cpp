/*
 * Fires bullets from guns at a limited rate while a trigger is held. GunTrigger reads a key and a
 * button and hands the result to its guns; a gun fires at the moment of the press and then tries
 * again in every Update until release. Fire applies the interval and the ammunition, then spawns a
 * bullet and launches it. From there the bullet moves itself, speeds up and destroys its object
 * when its lifetime has passed.
 */
#include "Scripts/Kits/TouchControls/Samples/SampleGun.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace Ruskel2
{
namespace
{
bool GunLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }
} // namespace

void SampleBullet::Awake() { body = GetComponent<QuarnEngine::Rigidbody>(); }

void SampleBullet::Launch(SampleGun* gun)
{
    owner = gun;
    // Launch sets the bullet's running state, and a negative startSpeed becomes 0 so that it does
    // not begin by flying backwards.
    elapsed = 0.0f;
    speed = std::max(0.0f, startSpeed);
}

void SampleBullet::Update()
{
    const float dt = QuarnEngine::Time::get_deltaTime();
    // The speed is raised and capped before the move. Starting at 10 with acceleration 20,
    // maxSpeed 15 and frames of 0.1 s, it goes 12, 14, 15 and stays there.
    speed = std::min(speed + acceleration * dt, maxSpeed);
    scripting::Ref<QuarnEngine::Transform> own = get_transform();
    const QuarnEngine::Vector3 next = own->get_position() + own->get_forward() * (speed * dt);
    // With a rigidbody the move goes through physics; without one the transform is set directly.
    if (GunLive(body.Get()))
        body->MovePosition(next);
    else
        own->set_position(next);
    elapsed += dt;
    // Destroys the whole game object, not just this component.
    if (elapsed > lifetime)
        QuarnEngine::Object::Destroy(scripting::Ref<QuarnEngine::Object>(get_gameObject()));
}

void SampleGun::Awake() { audioSource = GetComponent<QuarnEngine::AudioSource>(); }

void SampleGun::Update()
{
    // Calls Fire every frame and leaves the rate to its interval check.
    if (triggerHeld)
        Fire();
}

void SampleGun::SetTriggerHeld(bool held)
{
    // GunTrigger calls this every frame, so unchanged values are dropped and just the change to
    // held fires at once. The gun stays held until it is told otherwise.
    if (held == triggerHeld)
        return;
    triggerHeld = held;
    if (held)
        Fire();
}

void SampleGun::PlayOnce(const scripting::Ref<QuarnEngine::AudioClip>& clip)
{
    // A missing source or clip means silence, so callers pass their clips unchecked.
    if (!GunLive(audioSource.Get()) || !GunLive(clip.Get()))
        return;
    audioSource->set_loop(false);
    audioSource->PlayOneShot(clip);
}

void SampleGun::Fire()
{
    const float now = QuarnEngine::Time::get_time();
    // With an interval of 0.2, a shot at 1.0 blocks a try at 1.1. It also stops a second shot in
    // the same frame, when both SetTriggerHeld and Update call Fire.
    if (now - lastShotTime < fireInterval)
        return;
    // The time is stored before the ammunition check so that the empty sound keeps to the interval
    // too, instead of starting in every frame of a held trigger.
    lastShotTime = now;
    if (!infiniteAmmo)
    {
        // An empty gun stops here, before flash, bullet and shot sound. With infiniteAmmo the
        // count is neither tested nor lowered.
        if (ammo < 1)
        {
            PlayOnce(emptySound);
            return;
        }
        --ammo;
    }
    if (GunLive(muzzleFlash.Get()))
        muzzleFlash->Play();
    if (GunLive(bulletPrefab.Get()))
    {
        // Without a muzzle the bullet starts at the gun's own position and rotation.
        scripting::Ref<QuarnEngine::Transform> from = GunLive(muzzle.Get()) ? muzzle : get_transform();
        scripting::Ref<QuarnEngine::Object> shot =
            QuarnEngine::Object::Instantiate(scripting::Ref<QuarnEngine::Object>(bulletPrefab), from->get_position(), from->get_rotation());
        // A prefab without a SampleBullet is still spawned; it is just not launched.
        if (auto* object = dynamic_cast<QuarnEngine::GameObject*>(shot.Get()))
            if (scripting::Ref<SampleBullet> bullet = object->GetComponent<SampleBullet>())
                bullet->Launch(this);
    }
    PlayOnce(shotSound);
}

void SampleGun::Reload()
{
    // Sets the count to a full magazine whatever was left: with 3 of 10 rounds remaining it
    // becomes 10, not 13.
    ammo = magazineSize;
    PlayOnce(reloadSound);
}

// Starts with an empty array, so Update has no guns to drive until some are assigned.
GunTrigger::GunTrigger() : guns(scripting::Array<scripting::Ref<SampleGun>>::New(0)), buttonName(Texts::kSampleFireButton) {}

void GunTrigger::Update()
{
    // Key 0 and an empty name both mean unused. Either input holds the trigger, so releasing one
    // while the other is down does not stop the fire.
    const bool held = (key != 0 && RuskelInput::GetKey(key)) || (!buttonName.empty() && RuskelInput::GetButton(buttonName));
    // Released states are passed on as well, since this is how the guns learn to stop. Empty slots
    // and destroyed guns are skipped.
    for (int32_t i = 0; guns && i < guns->Length(); ++i)
        if (SampleGun* gun = (*guns)[i].Get(); GunLive(gun))
            gun->SetTriggerHeld(held);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::SampleBullet, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SampleBullet")
{
    using Ruskel2::SampleBullet;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("body", &SampleBullet::body);
    c.Field("lifetime", &SampleBullet::lifetime);
    c.Field("startSpeed", &SampleBullet::startSpeed);
    c.Field("maxSpeed", &SampleBullet::maxSpeed);
    c.Field("acceleration", &SampleBullet::acceleration);
    c.Method<&SampleBullet::Awake>("Awake");
    c.Method<&SampleBullet::Update>("Update");
}

SCRIPT_REGISTER_CLASS(Ruskel2::SampleGun, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SampleGun")
{
    using Ruskel2::SampleGun;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("muzzleFlash", &SampleGun::muzzleFlash);
    c.Field("shotSound", &SampleGun::shotSound);
    c.Field("emptySound", &SampleGun::emptySound);
    c.Field("reloadSound", &SampleGun::reloadSound);
    c.Field("fireInterval", &SampleGun::fireInterval);
    c.Field("infiniteAmmo", &SampleGun::infiniteAmmo);
    c.Field("magazineSize", &SampleGun::magazineSize);
    c.Field("ammo", &SampleGun::ammo);
    c.Field("muzzle", &SampleGun::muzzle);
    c.Field("bulletPrefab", &SampleGun::bulletPrefab);
    c.Field("audioSource", &SampleGun::audioSource);
    c.Method<&SampleGun::Awake>("Awake");
    c.Method<&SampleGun::Update>("Update");
    c.Method<&SampleGun::Fire>("Fire");
    c.Method<&SampleGun::Reload>("Reload");
}

SCRIPT_REGISTER_CLASS(Ruskel2::GunTrigger, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GunTrigger")
{
    using Ruskel2::GunTrigger;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("guns", &GunTrigger::guns);
    c.Field("buttonName", &GunTrigger::buttonName);
    c.Field("key", &GunTrigger::key);
    c.Method<&GunTrigger::Update>("Update");
}
