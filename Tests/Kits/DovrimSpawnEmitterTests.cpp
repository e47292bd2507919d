// Legacy emitter spawns of the object pool on the headless player: the instance's animator gives up
// auto-destruction, emission starts, and the watcher switches it off and despawns the instance once
// its last particle is gone.
#include <string>

#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/ParticleEmitter.h"
#include "Tests/Support/LogCapture.h"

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
        pool = MakePool("Effects");
        prefabEmitter = PooledEmitterPrefab("Sparks", nullptr);
    }
    // A prefab with a test emitter and an auto-destructing animator, and a renderer over the material
    // when one is given, pooled with one instance.
    Ref<QuarnEngine::ParticleEmitter> PooledEmitterPrefab(const std::string& name, const Ref<QuarnEngine::Material>& material)
    {
        Ref<QuarnEngine::GameObject> prefab = MakePrefab(name);
        ::GameObject& native = *static_cast<::GameObject*>(GetWrapperCachedPtr(prefab.Get()));
        auto* emitter = static_cast<DovrimTestEmitter*>(ProduceObject(DovrimTestEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_NE(emitter, nullptr);
        if (emitter == nullptr)
            return nullptr;
        native.AttachComponent(emitter);
        // One burst of particles that live a tenth of a second.
        emitter->oneShot = true;
        emitter->minEmission = emitter->maxEmission = 5.0f;
        emitter->maxEnergy = 0.1f;
        auto* animator = static_cast<ParticleAnimator*>(CreateAndAttachComponent(native, ClassIDs::ParticleAnimator, nullptr, nullptr));
        animator->SetAutodestruct(true);
        if (material)
            prefab->AddComponent<QuarnEngine::MeshRenderer>()->set_sharedMaterial(material);
        AddPrefabPool(pool, prefab, 1);
        return prefab->GetComponent<QuarnEngine::ParticleEmitter>();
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
// Particles that outlive the wait limit are warned about on every frame the watcher goes on waiting;
// once they are gone the instance is despawned all the same.
TEST_F(DovrimSpawnEmitter, ParticlesAliveBeyondTheWaitLimitAreWarnedAboutEveryFrame)
{
    pool->particleWaitLimit = 0.1f;
    LogCapture log;
    const Ref<QuarnEngine::ParticleEmitter> emitter = pool->SpawnEmitter(prefabEmitter, Vector3(), QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(emitter);
    NativeOf(emitter).maxEnergy = 1.0f;
    ExpectWaitWarnedEveryFrame(log, "0.1", 20, 10);
    EXPECT_TRUE(pool->IsInstanceSpawned(emitter->get_transform()));
    Frames(40);
    EXPECT_FALSE(pool->IsInstanceSpawned(emitter->get_transform())) << "despawned once its particles are gone";
}

// The colour form tints the instance's own copy of the renderer's material under the property name
// before its emission starts, and leaves the prefab's shared material as it was; an empty name tints
// nothing.
TEST_F(DovrimSpawnEmitter, TheColourFormTintsTheInstancesMaterialBeforeItEmits)
{
    const QuarnEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const QuarnEngine::Color orange(1.0f, 0.5f, 0.0f, 1.0f);
    // A shader with the tint property, white by default.
    auto* shader = static_cast<::Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    ASSERT_NE(shader, nullptr);
    shader->SetScript("Shader \"Test/Embers\" { Properties { _TintColor (\"t\", Color) = (1,1,1,1) } SubShader { Pass { } } }");
    const Ref<QuarnEngine::Material> shared = scripting::RefCast<QuarnEngine::Material>(
        Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(::Material::NewForShader(shader, 0))));
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->GetColor("_TintColor"), white);
    const Ref<QuarnEngine::ParticleEmitter> tinted = PooledEmitterPrefab("Embers", shared);
    ASSERT_TRUE(tinted);

    const Ref<QuarnEngine::ParticleEmitter> emitter =
        pool->SpawnEmitter(tinted, Vector3(), QuarnEngine::Quaternion::get_identity(), "_TintColor", orange);
    ASSERT_TRUE(emitter);
    EXPECT_TRUE(NativeOf(emitter).GetEmit());
    EXPECT_EQ(emitter->get_particleCount(), 0) << "no particle is out before the tint";
    const Ref<QuarnEngine::Renderer> renderer = emitter->GetComponent<QuarnEngine::Renderer>();
    ASSERT_TRUE(renderer);
    const Ref<QuarnEngine::Material> used = renderer->get_sharedMaterial();
    ASSERT_TRUE(used);
    EXPECT_NE(used.Get(), shared.Get()) << "the instance tints a copy of its own";
    EXPECT_EQ(used->GetColor("_TintColor"), orange);
    EXPECT_EQ(shared->GetColor("_TintColor"), white) << "the prefab's material keeps its colour";
    Frames(1);
    EXPECT_GT(emitter->get_particleCount(), 0);
    EXPECT_EQ(used->GetColor("_TintColor"), orange);

    // Once despawned, the instance comes back for a spawn without a name, which tints nothing.
    Frames(10);
    ASSERT_FALSE(pool->IsInstanceSpawned(emitter->get_transform()));
    renderer->set_sharedMaterial(shared);
    const Ref<QuarnEngine::ParticleEmitter> again =
        pool->SpawnEmitter(tinted, Vector3(), QuarnEngine::Quaternion::get_identity(), std::string(), orange);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Get(), emitter.Get()) << "the pool hands out its one instance again";
    EXPECT_EQ(again->GetComponent<QuarnEngine::Renderer>()->get_sharedMaterial().Get(), shared.Get());
    EXPECT_EQ(shared->GetColor("_TintColor"), white);
}
} // namespace
} // namespace dovrimtest
