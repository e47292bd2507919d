// Legacy emitter spawns of the object pool on the headless player: the instance's animator gives up
// auto-destruction, emission starts, and the watcher switches it off and despawns the instance once
// its last particle is gone.
#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/ParticleEmitter.h"

// A concrete legacy emitter: every new particle at rest with the emitter's full energy.
class DovrimTestEmitter : public ParticleEmitter
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(DovrimTestEmitter, ParticleEmitter, 211)
    explicit DovrimTestEmitter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : ParticleEmitter(label, mode) {}
    void InitParticles(LegacyParticleList& particles, const Vector3f&, const Matrix3x3f&, size_t first) override
    {
        for (size_t i = first; i < particles.size(); ++i)
        {
            particles[i] = LegacyParticle{};
            particles[i].energy = particles[i].startEnergy = maxEnergy;
            particles[i].size = 1.0f;
        }
    }
};

QUARN_IMPLEMENT_OBJECT_CLASS(DovrimTestEmitter, kConcreteClass);
void RegisterNativeClass_DovrimTestEmitter();

namespace dovrimtest
{
namespace
{
using QuarnEngine::Vector3;
using scripting::Ref;

class DovrimSpawnEmitter : public DovrimSceneTest
{
protected:
    static constexpr float kFrameTime = 0.02f;

    void SetUp() override
    {
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterNativeClass_DovrimTestEmitter();
            DovrimTestEmitter::RegisterType();
        }
        DovrimSceneTest::SetUp();
        harness.SetFrameTime(kFrameTime);
        Ref<QuarnEngine::GameObject> prefab = MakePrefab("Sparks");
        ::GameObject& native = *static_cast<::GameObject*>(GetWrapperCachedPtr(prefab.Get()));
        auto* emitter = static_cast<DovrimTestEmitter*>(ProduceObject(DovrimTestEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(emitter, nullptr);
        native.AttachComponent(emitter);
        // One burst of particles that live a tenth of a second.
        emitter->oneShot = true;
        emitter->minEmission = emitter->maxEmission = 5.0f;
        emitter->maxEnergy = 0.1f;
        auto* animator = static_cast<ParticleAnimator*>(CreateAndAttachComponent(native, ClassIDs::ParticleAnimator, nullptr, nullptr));
        animator->SetAutodestruct(true);
        prefabEmitter = prefab->GetComponent<QuarnEngine::ParticleEmitter>();
        pool = MakePool("Effects");
        AddPrefabPool(pool, prefab, 1);
    }
    static ::ParticleEmitter& NativeOf(const Ref<QuarnEngine::ParticleEmitter>& emitter)
    {
        return *static_cast<::ParticleEmitter*>(GetWrapperCachedPtr(emitter.Get()));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            harness.StepFrame();
    }

    Ref<QuarnEngine::ParticleEmitter> prefabEmitter;
    Ref<ObjectPool::SpawnPool> pool;
};

TEST_F(DovrimSpawnEmitter, TheInstanceEmitsAndIsDespawnedOnceItsParticlesAreGone)
{
    ASSERT_TRUE(prefabEmitter);
    const Ref<QuarnEngine::ParticleEmitter> emitter = pool->SpawnEmitter(prefabEmitter, Vector3(1.0f, 0.0f, 0.0f),
                                                                         QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(emitter);
    EXPECT_NE(emitter.Get(), prefabEmitter.Get());
    EXPECT_TRUE(NativeOf(emitter).GetEmit());
    const Ref<QuarnEngine::Transform> instance = emitter->get_transform();
    ::GameObject& instanceObject = NativeOf(emitter).GetGameObject();
    auto* animator = static_cast<ParticleAnimator*>(instanceObject.FindComponentOfClass(ClassIDs::ParticleAnimator));
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetAutodestructState(), ParticleAnimator::kAutodestructOff) << "the pool, not the animator, ends the instance";

    Frames(2);
    EXPECT_GT(emitter->get_particleCount(), 0);
    EXPECT_TRUE(pool->IsInstanceSpawned(instance)) << "its particles still live";
    Frames(10);
    EXPECT_EQ(emitter->get_particleCount(), 0);
    EXPECT_FALSE(pool->IsInstanceSpawned(instance));
    EXPECT_FALSE(NativeOf(emitter).GetEmit());
    EXPECT_FALSE(instance->get_gameObject()->get_activeSelf());

    EXPECT_FALSE(pool->SpawnEmitter(nullptr, Vector3(), QuarnEngine::Quaternion::get_identity())) << "no emitter, no spawn";
}
} // namespace
} // namespace dovrimtest
