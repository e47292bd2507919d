// The effect lifetime and light components on the headless player: stopping looping effects,
// ending dead ones (destroyed or handed back to a spawn pool), replaying, removing empty roots,
// flickering and fading lights, and a time scale of 0 freezing every countdown.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifetime.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"

namespace gametest::effectlifetimetest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using QuarnEngine::Light;
using QuarnEngine::ParticleSystem;
using scripting::Ref;

// The frame counts in these tests rest on a frame of 1/32 s, so 0.125 s is four frames and half a
// second is sixteen.
class EffectLifetime : public EffectSceneTest
{
protected:
    static Ref<Light> AddLight(const Ref<GameObject>& owner, float intensity)
    {
        Ref<Light> light = owner->AddComponent<Light>();
        light->set_intensity(intensity);
        return light;
    }
};

TEST_F(EffectLifetime, TheLoopedStopperStopsOnceAfterItsDelayAndNeverWithoutOne)
{
    struct StopperCase
    {
        float stopDelay;
        bool stops;
    };
    // A delay of 0.25 s is eight frames, so the checks after seven and nine frames stand on either
    // side of it. Zero and negative delays both mean that the effect is never stopped.
    for (const StopperCase c : {StopperCase{0.25f, true}, StopperCase{0.0f, false}, StopperCase{-1.0f, false}})
    {
        SCOPED_TRACE(c.stopDelay);
        Ref<GameObject> effect = GameObject::New("Loop");
        Ref<ParticleSystem> system = AddBurstSystem(effect, 0.05f, /*looping=*/true);
        Ref<RandomHeadingMover> mover = effect->AddComponent<RandomHeadingMover>();
        // The effect is switched off while the stopper is added, so that stopDelay is already set
        // when the stopper is enabled.
        effect->SetActive(false);
        Ref<LoopedEffectStopper> stopper = effect->AddComponent<LoopedEffectStopper>();
        stopper->stopDelay = c.stopDelay;
        effect->SetActive(true);
        system->Play();
        Frames(7);
        EXPECT_TRUE(system->get_isPlaying()) << "inside the delay";
        Frames(2);
        // Comparing with the flag lets the same two lines check the stopping case and both cases
        // that must go on playing.
        EXPECT_EQ(!system->get_isPlaying(), c.stops);
        EXPECT_EQ(!mover->get_enabled(), c.stops) << "the heading mover goes off with the particles";
        if (c.stops)
        {
            // Once stopped it stays stopped: a replay is not stopped a second time.
            system->Play();
            // Twenty frames are 0.625 s, more than twice the delay, so a countdown that had
            // started again would have stopped the replay by now.
            Frames(20);
            EXPECT_TRUE(system->get_isPlaying());
        }
    }
    // Without a heading mover only the particles stop.
    Ref<GameObject> plain = GameObject::New("Plain");
    Ref<ParticleSystem> system = AddBurstSystem(plain, 0.05f, true);
    plain->SetActive(false);
    // 0.1 s is a little over three frames, so the five frames below are enough to pass it.
    plain->AddComponent<LoopedEffectStopper>()->stopDelay = 0.1f;
    plain->SetActive(true);
    system->Play();
    Frames(5);
    EXPECT_FALSE(system->get_isPlaying());
}

TEST_F(EffectLifetime, TheWatcherEndsADeadEffectNoEarlierThanHalfASecondAfterEnabling)
{
    // Dead from the start: nothing plays, nothing lives.
    Ref<GameObject> effect = GameObject::New("Spent");
    Ref<ParticleSystem> system = AddBurstSystem(effect, 0.05f);
    system->Stop();
    // Stop ends the emission but leaves living particles in place, so Clear is needed as well
    // before the system counts as dead.
    system->Clear();
    ASSERT_FALSE(system->IsAlive(true));
    effect->AddComponent<ParticleLifetimeWatcher>();
    Frames(15);
    EXPECT_TRUE(Alive(effect)) << "0.47 s after enabling";
    // Eighteen frames in all make 0.56 s, just past the half second before which the watcher ends
    // nothing.
    Frames(3);
    EXPECT_FALSE(Alive(effect));

    // A child's particles keep the effect alive, looked at every half second.
    Ref<GameObject> parent = GameObject::New("Parent");
    Ref<ParticleSystem> quick = AddBurstSystem(parent, 0.05f);
    Ref<GameObject> child = GameObject::New("Child");
    child->get_transform()->SetParent(parent->get_transform(), false);
    AddBurstSystem(child, 0.8f);
    parent->AddComponent<ParticleLifetimeWatcher>();
    Frames(20);
    // The false argument asks about the parent's own particles alone. They are gone, so what keeps
    // the parent here is the child, and the watcher has to look at the whole hierarchy.
    EXPECT_FALSE(quick->IsAlive(false));
    EXPECT_TRUE(Alive(parent)) << "the child still lives at 0.62 s";
    // The looks fall at 0.5 s and 1 s. Thirty frames are 0.94 s, before the second look, and the
    // six after them reach 1.13 s.
    Frames(10);
    EXPECT_TRUE(Alive(parent)) << "dead since 0.8 s, but the next look is at 1 s";
    Frames(6);
    EXPECT_FALSE(Alive(parent));
}

TEST_F(EffectLifetime, AWatcherThatReturnsToPoolDespawnsThereOrFailsWithoutAPool)
{
    // The watcher below is given no pool name, so this pool must be created under the name the
    // watcher uses by default.
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create(Texts::kEffectPoolName);
    Ref<GameObject> prefab = GameObject::New("Puff");
    AddBurstSystem(prefab, 0.05f);
    // The prefab is switched off before it gets its watcher, so the watcher counts on the spawned
    // copy and not on the prefab itself.
    prefab->SetActive(false);
    Ref<ParticleLifetimeWatcher> watcher = prefab->AddComponent<ParticleLifetimeWatcher>();
    watcher->returnToPool = true;
    Ref<ObjectPool::PrefabPool> prefabPool = scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform());
    pool->CreatePrefabPool(prefabPool);
    const Ref<QuarnEngine::Transform> instance = pool->Spawn(prefab->get_transform());
    ASSERT_TRUE(instance);
    instance->GetComponent<ParticleSystem>()->Play();
    Frames(20);
    // Both checks are needed: the first shows that the instance has left the pool's spawned set,
    // the second that it was not simply destroyed.
    EXPECT_FALSE(pool->IsInstanceSpawned(instance));
    EXPECT_TRUE(Alive(instance)) << "handed back, not destroyed";

    // Under a name no pool has: the registry's lookup fails, the watch ends and the effect stays.
    harness.Log().ExpectError("No pool named \"Nowhere\" is registered");
    Ref<GameObject> stray = GameObject::New("Stray");
    AddBurstSystem(stray, 0.05f);
    stray->SetActive(false);
    Ref<ParticleLifetimeWatcher> strayWatcher = stray->AddComponent<ParticleLifetimeWatcher>();
    strayWatcher->returnToPool = true;
    strayWatcher->poolName = "Nowhere";
    stray->SetActive(true);
    Frames(20);
    EXPECT_TRUE(Alive(stray));
    EXPECT_EQ(harness.Log().CountContaining("No pool named \"Nowhere\""), 1u);
}

TEST_F(EffectLifetime, TheRestarterReplaysActiveSystemsAFrameLaterAndLeavesInactiveChildrenAlone)
{
    Ref<GameObject> effect = GameObject::New("Replay");
    Ref<ParticleSystem> root = AddBurstSystem(effect, 5.0f);
    Ref<GameObject> hidden = GameObject::New("Hidden");
    hidden->get_transform()->SetParent(effect->get_transform(), false);
    Ref<ParticleSystem> hiddenSystem = AddBurstSystem(hidden, 5.0f);
    // Without this the child would start playing by itself when it is switched on at the end, and
    // that would look like a replay.
    SetPlayOnAwake(hiddenSystem, false);
    Frames(2);
    // There must be particles at this point, or the count of 0 after the restart would not show
    // that anything was cleared.
    ASSERT_GT(root->get_particleCount(), 0);
    hidden->SetActive(false);
    // Adding the component to an active object enables it at once, so the stop and the clear can
    // be checked before another frame runs.
    effect->AddComponent<ParticleRestarter>();
    EXPECT_FALSE(root->get_isPlaying()) << "stopped at once";
    EXPECT_EQ(root->get_particleCount(), 0) << "and cleared";
    Frames(1);
    EXPECT_TRUE(root->get_isPlaying()) << "played again a frame later";
    Frames(1);
    hidden->SetActive(true);
    EXPECT_FALSE(hiddenSystem->get_isPlaying()) << "the inactive child was left out of the replay";
}

TEST_F(EffectLifetime, ARestarterWhoseKeptSystemWasDestroyedFailsItsReplayThere)
{
    // The systems are kept in child order. One destroyed between the enabling and the replay stops
    // the replay where it is reached.
    Ref<GameObject> effect = GameObject::New("Replay");
    // This child is attached first, so the replay reaches it before the other one and fails there.
    Ref<GameObject> gone = GameObject::New("Gone");
    gone->get_transform()->SetParent(effect->get_transform(), false);
    AddBurstSystem(gone, 5.0f);
    Ref<GameObject> after = GameObject::New("After");
    after->get_transform()->SetParent(effect->get_transform(), false);
    Ref<ParticleSystem> afterSystem = AddBurstSystem(after, 5.0f);
    Frames(1);
    effect->AddComponent<ParticleRestarter>();
    // The stop has already happened here, so finding this system still silent at the end means
    // that the replay never got to it.
    ASSERT_FALSE(afterSystem->get_isPlaying());
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(gone));
    harness.Log().ExpectError("Exception");
    Frames(1);
    EXPECT_EQ(harness.Log().CountContaining("Exception"), 1u);
    EXPECT_FALSE(afterSystem->get_isPlaying()) << "the systems after the destroyed one are not replayed";
}

TEST_F(EffectLifetime, AnEmptyRootIsDestroyedOnceItsLastChildHasGone)
{
    Ref<GameObject> root = GameObject::New("Root");
    Ref<GameObject> child = GameObject::New("Child");
    child->get_transform()->SetParent(root->get_transform(), false);
    root->AddComponent<DestroyWhenChildless>();
    Frames(3);
    EXPECT_TRUE(Alive(root));
    // Destroy takes effect at the end of the frame, not at the call, so the root needs a further
    // frame to find itself without children.
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(child));
    Frames(3);
    EXPECT_FALSE(Alive(root));
}

TEST_F(EffectLifetime, TheFlickerStaysBetweenItsBoundsAndHoldsWithoutARange)
{
    struct FlickerCase
    {
        float range;
    };
    for (const FlickerCase c : {FlickerCase{0.0f}, FlickerCase{1.5f}, FlickerCase{-1.0f}})
    {
        SCOPED_TRACE(c.range);
        Ref<GameObject> lamp = GameObject::New("Lamp");
        Ref<Light> light = AddLight(lamp, 2.0f);
        Ref<LightFlicker> flicker = lamp->AddComponent<LightFlicker>();
        flicker->intensityRange = c.range;
        flicker->flickerSpeed = 7.0f;
        // The range is added to the starting intensity of 2 and may be negative: 1.5 gives 2 to
        // 3.5, -1 gives 1 to 2, and 0 leaves the single value 2.
        const float low = std::min(2.0f, 2.0f + c.range);
        const float high = std::max(2.0f, 2.0f + c.range);
        bool moved = false;
        for (int i = 0; i < 40; ++i)
        {
            Frames(1);
            EXPECT_GE(light->get_intensity(), low - 1e-5f);
            EXPECT_LE(light->get_intensity(), high + 1e-5f);
            // The threshold is well above the 1e-5 slack of the bounds, so rounding cannot pass
            // for a flicker in the case without a range.
            moved = moved || std::abs(light->get_intensity() - 2.0f) > 1e-3f;
        }
        EXPECT_EQ(moved, c.range != 0.0f);
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(lamp));
    }
}

TEST_F(EffectLifetime, TheFadeWaitsSwitchedOffThenStopsShortOfItsTarget)
{
    Ref<GameObject> lamp = GameObject::New("Lamp");
    Ref<Light> light = AddLight(lamp, 2.0f);
    // The lamp is off while the duration and the delay are set, because the fade acts on the delay
    // as soon as it is enabled.
    lamp->SetActive(false);
    Ref<LightIntensityFade> fade = lamp->AddComponent<LightIntensityFade>();
    fade->fadeDuration = 0.125f; // four frames
    fade->startDelay = 0.0625f;  // two frames
    lamp->SetActive(true);
    EXPECT_FALSE(light->get_enabled()) << "off during the delay";
    Frames(1);
    EXPECT_FALSE(light->get_enabled());
    Frames(1);
    EXPECT_TRUE(light->get_enabled()) << "back on when the delay is over";
    EXPECT_FLOAT_EQ(light->get_intensity(), 2.0f) << "the fade begins on the next frame";
    // A frame writes the intensity for the time gone so far and then adds its 1/32 s: 2 * (1 -
    // 0/4) = 2, then 1.5, 1 and 0.5. At 4/4 the fade is over before it writes, so 0 never appears.
    const float expected[] = {2.0f, 1.5f, 1.0f, 0.5f};
    for (float intensity : expected)
    {
        Frames(1);
        EXPECT_FLOAT_EQ(light->get_intensity(), intensity);
    }
    Frames(5);
    EXPECT_FLOAT_EQ(light->get_intensity(), 0.5f) << "the target itself is never written";
    EXPECT_TRUE(Alive(lamp)) << "not asked to destroy";
    // The flag is set after the fade has ended and still works, so a finished fade goes on looking
    // at it.
    fade->destroyWhenDone = true;
    Frames(1);
    EXPECT_FALSE(Alive(lamp)) << "destroyed once done";

    // Without a delay the enabled state is not touched and the first frame fades; a zero duration
    // ends at once and leaves the intensity alone.
    Ref<GameObject> second = GameObject::New("Second");
    Ref<Light> secondLight = AddLight(second, 3.0f);
    secondLight->set_enabled(false);
    second->SetActive(false);
    Ref<LightIntensityFade> instant = second->AddComponent<LightIntensityFade>();
    instant->fadeDuration = 0.0f;
    second->SetActive(true);
    // The light gets a value that is neither the starting 3 nor 0 after the fade was enabled, so
    // any write by the fade would show.
    secondLight->set_intensity(1.25f);
    Frames(3);
    EXPECT_FALSE(secondLight->get_enabled()) << "no delay: the enabled state is left alone";
    EXPECT_FLOAT_EQ(secondLight->get_intensity(), 1.25f) << "a zero duration never writes";
    instant->destroyWhenDone = true;
    Frames(1);
    EXPECT_FALSE(Alive(second)) << "a zero duration has ended at once";
}

TEST_F(EffectLifetime, ATimeScaleOfZeroFreezesEveryCountdown)
{
    Ref<GameObject> effect = GameObject::New("Frozen");
    Ref<ParticleSystem> system = AddBurstSystem(effect, 0.05f, true);
    effect->SetActive(false);
    effect->AddComponent<LoopedEffectStopper>()->stopDelay = 0.1f;
    effect->SetActive(true);
    system->Play();
    Ref<GameObject> spent = GameObject::New("Spent");
    Ref<ParticleSystem> spentSystem = AddBurstSystem(spent, 0.05f);
    spentSystem->Stop();
    spentSystem->Clear();
    spent->AddComponent<ParticleLifetimeWatcher>();
    Ref<GameObject> lamp = GameObject::New("Lamp");
    Ref<Light> light = AddLight(lamp, 2.0f);
    lamp->AddComponent<LightIntensityFade>()->fadeDuration = 0.125f;
    // One normal frame starts the countdowns, so the freeze catches them part of the way through.
    Frames(1);
    harness.SetTimeScale(0.0f);
    // The fade writes before it counts: the first frozen frame still shows the last step taken.
    Frames(1);
    // The first frame wrote 2 and counted 1/32 s of the 0.125 s. The frozen frame then wrote 2 *
    // (1 - 1/4) = 1.5, and that value must stay.
    const float heldIntensity = light->get_intensity();
    // Forty frames would be 1.25 s at normal speed, longer than the stop delay, the watcher's half
    // second and the fade.
    Frames(40);
    EXPECT_TRUE(system->get_isPlaying());
    EXPECT_TRUE(Alive(spent));
    EXPECT_FLOAT_EQ(light->get_intensity(), heldIntensity);
    harness.SetTimeScale(1.0f);
    // The 0.625 s that pass now are enough for what was left of each countdown, the longest being
    // the watcher's, at just under half a second.
    Frames(20);
    EXPECT_FALSE(system->get_isPlaying());
    EXPECT_FALSE(Alive(spent));
    EXPECT_LT(light->get_intensity(), heldIntensity);
}
} // namespace gametest::effectlifetimetest
