#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
} // namespace QuarnEngine

namespace Ruskel2
{
class SampleGun;

// A bullet of the sample gun: it speeds up along its forward axis and goes after its lifetime.
class SampleBullet : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake();
    void Update();
    void Launch(SampleGun* gun);
    SampleGun* GetOwner() const { return owner; }

    SampleGun* owner = nullptr;
    scripting::Ref<QuarnEngine::Rigidbody> body;
    float lifetime = 5.0f;
    float elapsed = 0.0f;
    float startSpeed = 20.0f;
    float maxSpeed = 30.0f;
    float acceleration = 20.0f;
    float speed = 0.0f;
};

// A gun that fires while its trigger is held, at most once per fire interval, from a magazine.
class SampleGun : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake();
    void Update();
    // A change to held fires at once.
    void SetTriggerHeld(bool held);
    void Fire();
    void Reload();

    scripting::Ref<QuarnEngine::ParticleSystem> muzzleFlash;
    scripting::Ref<QuarnEngine::AudioClip> shotSound;
    scripting::Ref<QuarnEngine::AudioClip> emptySound;
    scripting::Ref<QuarnEngine::AudioClip> reloadSound;
    bool triggerHeld = false;
    float fireInterval = 0.175f;
    // Far in the past, so that the first pull fires.
    float lastShotTime = -1.0e9f;
    bool infiniteAmmo = false;
    int32_t magazineSize = 40;
    int32_t ammo = 40;
    scripting::Ref<QuarnEngine::Transform> muzzle;
    scripting::Ref<QuarnEngine::GameObject> bulletPrefab;
    scripting::Ref<QuarnEngine::AudioSource> audioSource;

private:
    void PlayOnce(const scripting::Ref<QuarnEngine::AudioClip>& clip);
};

// Holds the guns' triggers while its key or facade button is held.
class GunTrigger : public QuarnEngine::ScriptBehaviour
{
public:
    GunTrigger();
    void Update();

    scripting::Ref<scripting::Array<scripting::Ref<SampleGun>>> guns;
    std::string buttonName;
    int32_t key = 0;
};
} // namespace Ruskel2
