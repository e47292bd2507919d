// The script side of particle systems in the headless player: the with-children control members
// over a written hierarchy of systems, the property wrappers and the null-reference rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleEmitter.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// A system on a new scene object under the parent, emitting a burst of count at the start of each
// cycle and nothing else, its particles staying where they are born.
ParticleSystem* ParticleApiAddSystem(SceneWriter& scene, const std::string& name, uint16_t count, GameObject* parent = nullptr)
{
    GameObject& object = scene.AddGameObject(name, parent);
    auto* system = dynamic_cast<ParticleSystem*>(scene.AddComponent(object, "ParticleSystem"));
    if (system == nullptr)
        return nullptr;
    // The tests compare exact particle counts, so nothing may add or remove particles on its own:
    // a lifetime of 100 seconds outlasts the few frames and the half second simulated here.
    system->GetShapeModule().SetEnabled(false);
    system->GetInitialModule().startSpeed.SetScalar(0.0f);
    system->GetInitialModule().startLifetime.SetScalar(100.0f);
    EmissionSettings& emission = system->GetEmissionModule().settings;
    // With a rate of zero the single burst entry is the only automatic source. It sits at time 0,
    // so a system holds its full count as soon as its first cycle has begun.
    emission.rate.SetScalar(0.0f);
    emission.m_BurstCount = 1;
    emission.burstTimes[0] = 0.0f;
    emission.burstCounts[0] = count;
    return system;
}

// Looks the system up by name on each call, so a pointer need not be kept across a destroy. Null
// when the object is missing or carries no such component.
ParticleSystem* FindSystem(const char* name)
{
    GameObject* object = SceneHarness::FindGameObject(name);
    return object != nullptr ? dynamic_cast<ParticleSystem*>(object->FindComponentOfClass(ClassIDs::ParticleSystem)) : nullptr;
}

// The script wrapper of the same native system, so a change made through one side can be checked
// on the other. An unknown name gives an empty reference.
scripting::Ref<QuarnEngine::ParticleSystem> ScriptSystem(const char* name)
{
    ParticleSystem* native = FindSystem(name);
    return scripting::Ref<QuarnEngine::ParticleSystem>(
        native != nullptr ? dynamic_cast<QuarnEngine::ParticleSystem*>(GetOrCreateScriptingWrapper(native)) : nullptr);
}

TEST(ParticleApiScene, ControlMembersActOnTheSystemsOfTheHierarchy)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Effect.scene");
        ParticleSystem* root = ParticleApiAddSystem(scene, "Root", 5);
        // A failed ASSERT leaves only this lambda, not the test, but it still marks the test as
        // failed.
        ASSERT_NE(root, nullptr) << scene.GetError();
        GameObject& rootObject = root->GetGameObject();
        ParticleSystem* c1 = ParticleApiAddSystem(scene, "C1", 5, &rootObject);
        ParticleApiAddSystem(scene, "D", 5, &c1->GetGameObject());
        ParticleApiAddSystem(scene, "C2", 5, &rootObject);
        // "A" has no system and "B" below it has one, which makes B the system that the
        // with-children calls must not reach.
        GameObject& gap = scene.AddGameObject("A", &rootObject);
        ParticleApiAddSystem(scene, "B", 5, &gap);
        root->GetSettings().playOnAwake = false;
        c1->GetSettings().playOnAwake = false;
    })) << harness.GetError();
    // Only Root and C1 had play on awake switched off. These three are stopped and emptied by
    // hand, or B could still be playing from the load and the later check that Play does not reach
    // it would fail.
    for (const char* name : {"D", "C2", "B"})
    {
        ParticleSystem* system = FindSystem(name);
        ASSERT_NE(system, nullptr) << name;
        system->Stop();
        system->Clear(true);
    }

    scripting::Ref<QuarnEngine::ParticleSystem> root = ScriptSystem("Root");
    ASSERT_NE(root.Get(), nullptr);
    // The collected hierarchy: depth first, parent before children, nothing below a child without a system.
    const scripting::ScriptMethod* collect =
        scripting::ClassOf<QuarnEngine::ParticleSystem>()->FindMethod("CollectSystemsOfHierarchy", 1);
    ASSERT_NE(collect, nullptr);
    // The method is static: the target is null and the root goes in as the argument.
    scripting::Value collected = collect->Invoke(nullptr, {scripting::Value(root)});
    auto* systems = dynamic_cast<scripting::Array<scripting::Ref<QuarnEngine::ParticleSystem>>*>(collected.GetObject());
    ASSERT_NE(systems, nullptr);
    std::vector<std::string> order;
    for (int32_t i = 0; i < systems->Length(); ++i)
        order.push_back((*systems)[i]->get_gameObject()->get_name());
    // D before C2 is what tells depth first from breadth first, which would give Root, C1, C2, D.
    EXPECT_EQ(order, (std::vector<std::string>{"Root", "C1", "D", "C2"}));

    root->Play();
    for (const char* name : {"Root", "C1", "D", "C2"})
        EXPECT_TRUE(FindSystem(name)->IsPlaying()) << name;
    EXPECT_FALSE(FindSystem("B")->IsPlaying()) << "below a child without a system";
    // The burst comes out when the system is updated, so a frame has to pass before the count can
    // be 5.
    harness.StepFrame();
    EXPECT_EQ(root->get_particleCount(), 5) << "the binding completes the jobs first";

    root->Clear(false);
    EXPECT_EQ(root->get_particleCount(), 0) << "without children: this system only";
    EXPECT_GT(ScriptSystem("C1")->get_particleCount(), 0);
    // Stopping alone is not enough for IsAlive to turn false, since particles left in a stopped
    // child keep the hierarchy alive, as the Emit below shows.
    root->Stop();
    root->Clear();
    EXPECT_FALSE(root->IsAlive());
    ScriptSystem("D")->Emit(3);
    EXPECT_TRUE(root->IsAlive()) << "alive when only a child is";
    EXPECT_FALSE(root->IsAlive(false));

    // D still holds the 3 particles emitted by hand. Its count of 5 afterwards shows the restart:
    // without it, the burst would have come on top and made 8.
    root->Simulate(0.5f);
    for (const char* name : {"Root", "C1", "D", "C2"})
    {
        EXPECT_TRUE(FindSystem(name)->IsPaused()) << name << ": every system simulated, restarting, then paused";
        EXPECT_EQ(FindSystem(name)->GetParticleCount(), 5u) << name;
    }

    // Settings as scripts see them.
    root->set_time(100.0f);
    EXPECT_EQ(root->get_time(), 100.0f) << "stored neither clamped nor wrapped";
    root->set_maxParticles(-1);
    // A negative limit comes back as it was set, not raised to zero.
    EXPECT_EQ(root->get_maxParticles(), -1);
    root->set_startColor(QuarnEngine::Color(1.0f, 0.5f, 0.0f, 1.0f));
    // The green channel shows the rounding: 0.5 * 255 is 127.5, stored as 128, where cutting off
    // the fraction would give 127.
    EXPECT_EQ(FindSystem("Root")->GetInitialModule().startColor.maxColor, ColorRGBA32(255, 128, 0, 255));
    root->set_emissionRate(12.0f);
    EXPECT_EQ(root->get_emissionRate(), 12.0f);
    EXPECT_TRUE(FindSystem("Root")->GetRunState().closedFormInvalidated);
    // Simulate left Root paused, so it has to be started again before the emission switch can be
    // shown to leave it playing.
    root->Play(false);
    root->set_enableEmission(false);
    EXPECT_TRUE(root->get_isPlaying()) << "switching emission off does not stop the system";

    // A destroyed system: the null-reference error from either form, nothing else changes.
    scripting::Ref<QuarnEngine::ParticleSystem> c2 = ScriptSystem("C2");
    // The script reference was taken before this call, because a lookup by name could no longer
    // find the system afterwards. The wrapper outlives its native object, and its members must
    // then throw.
    DestroyObjectChecked(FindSystem("C2"), false);
    EXPECT_THROW(c2->Play(), System::NullReferenceException);
    EXPECT_THROW(c2->Play(false), System::NullReferenceException);
    EXPECT_THROW(c2->get_particleCount(), System::NullReferenceException);
    harness.Stop();
}

TEST(ParticleApiScene, TheLegacyAnimatorArmsAndDisarmsAutodestruct)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Legacy.scene");
        GameObject& object = scene.AddGameObject("Smoke");
        // The animator stands alone, without emitter or renderer, as the test reads nothing but
        // its autodestruct state.
        ASSERT_NE(scene.AddComponent(object, "ParticleAnimator"), nullptr) << scene.GetError();
    })) << harness.GetError();
    auto* native = dynamic_cast<ParticleAnimator*>(SceneHarness::FindGameObject("Smoke")->FindComponentOfClass(ClassIDs::ParticleAnimator));
    ASSERT_NE(native, nullptr);
    scripting::Ref<QuarnEngine::ParticleAnimator> animator(dynamic_cast<QuarnEngine::ParticleAnimator*>(GetOrCreateScriptingWrapper(native)));
    ASSERT_NE(animator.Get(), nullptr);
    animator->set_autodestruct(true);
    // The script side sees a bool, the native side a state. No frame runs between arming and
    // disarming, so the animator gets no update in which to act on it.
    EXPECT_EQ(native->GetAutodestructState(), ParticleAnimator::kAutodestructArmed);
    animator->set_autodestruct(false);
    EXPECT_EQ(native->GetAutodestructState(), ParticleAnimator::kAutodestructOff);
    // The native pointer is dead after this and only the wrapper may still be used.
    DestroyObjectChecked(native, false);
    EXPECT_THROW(animator->set_autodestruct(true), System::NullReferenceException);
    harness.Stop();
}
} // namespace
