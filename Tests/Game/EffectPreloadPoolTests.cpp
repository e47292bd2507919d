// The effect preload pool on the headless player: copies made inactive and prepared so that their
// effect components never destroy them, handed out in turn with or without skipping busy ones,
// growth on demand, the pool that awoke last taking every preload, and the failures that log.
#include <string>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifetime.h"
#include "Scripts/Game/Effects/EffectPreloadPool.h"
#include "Scripts/Game/GameTexts.h"

namespace gametest::effectpreloadtest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using scripting::Ref;

class EffectPreload : public EffectSceneTest
{
protected:
    // A pool on a new object; its start-up pass runs at the next frame.
    static Ref<EffectPreloadPool> MakePool(const std::string& name)
    {
        Ref<GameObject> owner = GameObject::New(name);
        return owner->AddComponent<EffectPreloadPool>();
    }
    // An effect prefab: a watcher and a fading light on it and on an inactive child.
    static Ref<GameObject> MakePrefab(const std::string& name)
    {
        Ref<GameObject> prefab = GameObject::New(name);
        AddBurstSystem(prefab, 0.05f);
        prefab->AddComponent<QuarnEngine::Light>();
        prefab->AddComponent<LightIntensityFade>()->destroyWhenDone = true;
        prefab->AddComponent<ParticleLifetimeWatcher>();
        Ref<GameObject> child = GameObject::New("Spark");
        child->get_transform()->SetParent(prefab->get_transform(), false);
        AddBurstSystem(child, 0.05f);
        child->AddComponent<QuarnEngine::Light>();
        child->AddComponent<LightIntensityFade>()->destroyWhenDone = true;
        child->AddComponent<ParticleLifetimeWatcher>();
        child->SetActive(false);
        return prefab;
    }
    static std::string Id(const Ref<GameObject>& prefab) { return std::to_string(prefab->GetObjectId()); }
};

TEST_F(EffectPreload, CopiesAreMadeInactivePreparedAndParentedUnderThePool)
{
    Ref<EffectPreloadPool> pool = MakePool("Pool");
    pool->hideCopies = true;
    Ref<GameObject> prefab = MakePrefab("Blast");
    EffectPreloadPool::Preload(prefab, 2);
    const Ref<EffectCopyList> copies = pool->CopiesOf(prefab);
    ASSERT_TRUE(copies);
    ASSERT_EQ(copies->Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const Ref<GameObject> copy = (*copies)[i];
        EXPECT_FALSE(copy->get_activeSelf());
        EXPECT_EQ(copy->get_transform()->get_parent().Get(), pool->get_transform().Get());
        EXPECT_EQ(copy->get_hideFlags(), QuarnEngine::HideFlags::HideInHierarchy);
        const auto watchers = copy->get_transform()->GetComponentsInDescendants<ParticleLifetimeWatcher>(true);
        ASSERT_EQ(watchers->Length(), 2) << "the inactive child's too";
        for (int32_t w = 0; w < watchers->Length(); ++w)
            EXPECT_TRUE((*watchers)[w]->returnToPool);
        const auto fades = copy->get_transform()->GetComponentsInDescendants<LightIntensityFade>(true);
        ASSERT_EQ(fades->Length(), 2);
        for (int32_t f = 0; f < fades->Length(); ++f)
            EXPECT_FALSE((*fades)[f]->destroyWhenDone);
    }
    EXPECT_TRUE(prefab->GetComponent<LightIntensityFade>()->destroyWhenDone) << "the prefab itself is left as it was";

    // Preloading again appends and keeps the next index; without parenting a copy stays a root.
    EXPECT_EQ(EffectPreloadPool::GetNext(prefab, false).Get(), (*copies)[0].Get());
    pool->parentCopies = false;
    EffectPreloadPool::Preload(prefab, 1);
    EXPECT_EQ(copies->Count(), 3);
    EXPECT_EQ(pool->NextIndexOf(prefab), 1);
    EXPECT_FALSE((*copies)[2]->get_transform()->get_parent());
}

TEST_F(EffectPreload, CopiesAreHandedOutInTurnOrSkippedWhileBusy)
{
    Ref<EffectPreloadPool> pool = MakePool("Pool");
    Ref<GameObject> prefab = MakePrefab("Blast");
    EffectPreloadPool::Preload(prefab, 3);
    const Ref<EffectCopyList> copies = pool->CopiesOf(prefab);
    // Without skipping: 0, 1, 2, 0, busy or not, activated when asked.
    const int32_t order[] = {0, 1, 2, 0};
    for (int32_t expected : order)
        EXPECT_EQ(EffectPreloadPool::GetNext(prefab, true).Get(), (*copies)[expected].Get()) << expected;
    EXPECT_TRUE((*copies)[1]->get_activeSelf());

    // Skipping busy copies: 0 and 1 active, 2 inactive, starting at 0.
    pool->reuseInactiveOnly = true;
    (*copies)[2]->SetActive(false);
    EffectPreloadPool::GetNext(prefab, false);
    EffectPreloadPool::GetNext(prefab, false);
    ASSERT_EQ(pool->NextIndexOf(prefab), 0);
    EXPECT_EQ(EffectPreloadPool::GetNext(prefab, false).Get(), (*copies)[2].Get());
    EXPECT_EQ(pool->NextIndexOf(prefab), 0);
    EXPECT_FALSE((*copies)[2]->get_activeSelf()) << "not asked to activate";

    // All busy: a warning and none, the index back where it started.
    (*copies)[2]->SetActive(true);
    EXPECT_FALSE(EffectPreloadPool::GetNext(prefab, true));
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kExhaustedOpen) + "Blast" + Texts::kExhaustedClose), 1u);
    EXPECT_EQ(pool->NextIndexOf(prefab), 0);

    // Growing: one more copy, logged, handed out activated, the index unmoved.
    pool->growWhenExhausted = true;
    const Ref<GameObject> grown = EffectPreloadPool::GetNext(prefab, true);
    ASSERT_TRUE(grown);
    EXPECT_EQ(copies->Count(), 4);
    EXPECT_EQ(grown.Get(), (*copies)[3].Get());
    EXPECT_TRUE(grown->get_activeSelf());
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kGrowOpen) + "Blast" + Texts::kGrowClose), 1u);
    EXPECT_EQ(pool->NextIndexOf(prefab), 0);
}

TEST_F(EffectPreload, ACopyDestroyedElsewhereIsPassedOnAsNullOrSkipped)
{
    Ref<EffectPreloadPool> pool = MakePool("Pool");
    Ref<GameObject> prefab = MakePrefab("Blast");
    EffectPreloadPool::Preload(prefab, 2);
    const Ref<EffectCopyList> copies = pool->CopiesOf(prefab);
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>((*copies)[0]));
    const Ref<GameObject> first = EffectPreloadPool::GetNext(prefab, true);
    EXPECT_EQ(first.Get(), (*copies)[0].Get());
    EXPECT_FALSE(Alive(first)) << "handed out as it is, null-equal";
    pool->reuseInactiveOnly = true;
    EXPECT_EQ(EffectPreloadPool::GetNext(prefab, false).Get(), (*copies)[1].Get());
    EXPECT_EQ(EffectPreloadPool::GetNext(prefab, false).Get(), (*copies)[1].Get()) << "the destroyed one is never used";
}

TEST_F(EffectPreload, UnknownAndEmptyPrefabsLogAndGiveNothing)
{
    Ref<EffectPreloadPool> pool = MakePool("Pool");
    Ref<GameObject> stranger = MakePrefab("Stranger");
    harness.Log().ExpectError(Texts::kPrefabIdClose);
    EXPECT_FALSE(EffectPreloadPool::GetNext(stranger, true));
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kUnregisteredPrefab) + "Stranger" + Texts::kPrefabIdOpen + Id(stranger) + Texts::kPrefabIdClose), 1u);
    EffectPreloadPool::Unload(stranger);
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kUnloadUnregisteredPrefab) + "Stranger" + Texts::kPrefabIdOpen + Id(stranger) +
                                  Texts::kPrefabIdClose),
              1u);

    // Preloaded with no copies: registered, but nothing to hand out; one warning however often asked.
    Ref<GameObject> empty = MakePrefab("Empty");
    EffectPreloadPool::Preload(empty, 0);
    EXPECT_EQ(pool->NextIndexOf(empty), 0);
    EXPECT_FALSE(EffectPreloadPool::GetNext(empty, true));
    EXPECT_FALSE(EffectPreloadPool::GetNext(empty, true));
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kEmptyPrefabOpen) + "Empty" + Texts::kEmptyPrefabClose), 1u);
    EffectPreloadPool::Unload(empty);
    EXPECT_FALSE(pool->CopiesOf(empty));
    EXPECT_EQ(pool->NextIndexOf(empty), -1);

    // Unloading destroys every copy; preloading again starts over at index 0.
    Ref<GameObject> prefab = MakePrefab("Blast");
    EffectPreloadPool::Preload(prefab, 2);
    const Ref<EffectCopyList> copies = pool->CopiesOf(prefab);
    const Ref<GameObject> kept0 = (*copies)[0];
    const Ref<GameObject> kept1 = (*copies)[1];
    EffectPreloadPool::GetNext(prefab, false);
    EffectPreloadPool::Unload(prefab);
    EXPECT_EQ(copies->Count(), 0);
    Frames(1);
    EXPECT_FALSE(Alive(kept0));
    EXPECT_FALSE(Alive(kept1));
    EffectPreloadPool::Preload(prefab, 1);
    EXPECT_EQ(pool->NextIndexOf(prefab), 0);
}

TEST_F(EffectPreload, EveryStartUpPassPreloadsIntoThePoolThatAwokeLast)
{
    Ref<GameObject> a = MakePrefab("A");
    Ref<GameObject> b = MakePrefab("B");
    Ref<GameObject> firstOwner = GameObject::New("First");
    firstOwner->SetActive(false);
    Ref<EffectPreloadPool> first = firstOwner->AddComponent<EffectPreloadPool>();
    first->prefabs = QuarnEngine::GameObjectArray::New(1);
    (*first->prefabs)[0] = a;
    first->preloadCounts = scripting::Array<int32_t>::New(1);
    (*first->preloadCounts)[0] = 2;
    firstOwner->SetActive(true);
    EXPECT_EQ(EffectPreloadPool::get_Instance().Get(), first.Get());
    EXPECT_FALSE(EffectPreloadPool::IsPreloadDone());

    Ref<GameObject> secondOwner = GameObject::New("Second");
    secondOwner->SetActive(false);
    Ref<EffectPreloadPool> second = secondOwner->AddComponent<EffectPreloadPool>();
    // Two prefabs with one count: the one without a count is skipped with a warning.
    second->prefabs = QuarnEngine::GameObjectArray::New(2);
    (*second->prefabs)[0] = b;
    (*second->prefabs)[1] = a;
    second->preloadCounts = scripting::Array<int32_t>::New(1);
    (*second->preloadCounts)[0] = 1;
    secondOwner->SetActive(true);
    EXPECT_EQ(harness.Log().Count(Texts::kSecondPreloadPool), 1u);
    EXPECT_EQ(EffectPreloadPool::get_Instance().Get(), second.Get());

    Frames(1);
    EXPECT_TRUE(EffectPreloadPool::IsPreloadDone());
    EXPECT_FALSE(first->CopiesOf(a)) << "the first pool's pass went to the current pool";
    ASSERT_TRUE(second->CopiesOf(a));
    EXPECT_EQ(second->CopiesOf(a)->Count(), 2);
    EXPECT_EQ(second->CopiesOf(b)->Count(), 1);
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kMissingPreloadEntry) + "1" + Texts::kMissingPreloadCount), 1u);

    // With the current pool gone, it stays current and compares equal to null; the operations log
    // and give nothing.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(secondOwner));
    EXPECT_EQ(EffectPreloadPool::get_Instance().Get(), second.Get());
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(EffectPreloadPool::get_Instance())));
    harness.Log().ExpectError(Texts::kNoCurrentPreloadPool);
    EXPECT_FALSE(EffectPreloadPool::GetNext(a, true));
    EXPECT_EQ(harness.Log().Count(Texts::kNoCurrentPreloadPool), 1u);
}
} // namespace gametest::effectpreloadtest
