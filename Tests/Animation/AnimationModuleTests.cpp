// The animation module as the real player assembles it.
#include <string>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"

namespace animtest
{
namespace
{
using AnimationModuleTest = AnimationSceneTest;

// Creates nothing itself: it looks at what starting the player left in the global interfaces,
// hooks and class registry. The cast also proves which class stands behind the IAnimation
// interface.
TEST_F(AnimationModuleTest, ThePlayerStartsTheModuleWithItsInterfacesHooksAndClasses)
{
    EXPECT_NE(dynamic_cast<SkarvelAnimation*>(GetIAnimation()), nullptr);
    EXPECT_NE(GetIAnimationStateNetworkProvider(), nullptr);
    EXPECT_NE(GetPlayerLoopHooks().animationUpdate, nullptr);
    EXPECT_NE(AnimationManager::Get(), nullptr);
    for (int32_t classID : {ClassIDs::Animation, ClassIDs::AnimationClip})
    {
        const ClassRTTI* rtti = LookupClassRTTI(classID);
        ASSERT_NE(rtti, nullptr) << classID;
        // Being registered is not enough; without a factory the class could not be created by its
        // ID.
        EXPECT_NE(rtti->factory, nullptr) << classID;
    }
    EXPECT_EQ(AnimationClip::GetStateHook(), &AnimationState::OnLegacyClipChanged);
}

TEST_F(AnimationModuleTest, TheModuleObjectAndTheNetworkProviderLiveUnderTheirLabels)
{
    // The watch has to exist before the objects are created, so that it sees their allocations.
    AllocationLabelWatch watch;
    IAnimation* module = CreateSkarvelAnimation();
    // The provider is a single global object and the running player already has one. It is removed
    // first so that the next creation allocates a new one under the watch.
    DestroyAnimationStateNetworkProvider();
    EXPECT_EQ(GetIAnimationStateNetworkProvider(), nullptr);
    CreateAnimationStateNetworkProvider();
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    struct Row
    {
        const char* what;
        // Kept as a bare address: after the objects are destroyed it serves only to look up the
        // label of the free, and is never dereferenced.
        const void* block;
        MemoryLabel label;
    };
    const Row rows[] = {{"module object", module, kMemAnimation}, {"network provider", provider, kMemNetwork}};
    for (const Row& row : rows)
        EXPECT_EQ(watch.AllocatedLabel(row.block), row.label) << row.what;
    DestroySkarvelAnimation(module);
    // From here the player has no provider, so one must be created again before the test ends, or
    // whatever runs next in this player would find null.
    DestroyAnimationStateNetworkProvider();
    for (const Row& row : rows)
        EXPECT_EQ(watch.FreedLabel(row.block), row.label) << row.what;
    // The running player's provider again.
    CreateAnimationStateNetworkProvider();
}

TEST_F(AnimationModuleTest, TheRenderersAnimationBindingsAreMadeAndRegisteredWithTheModule)
{
    // Checked for null first, because the comparisons below would also pass if a binding and its
    // cache entry were both null.
    ASSERT_NE(GetRendererAnimationBinding(), nullptr);
    ASSERT_NE(GetRendererMaterialAnimationBinding(), nullptr);
    ASSERT_NE(GetSpriteRendererAnimationBinding(), nullptr);
    PropertyBindingCache* cache = PropertyBindingCache::Get();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetCustomBinding(RendererAnimationBinding::kCustomBindingType), GetRendererAnimationBinding());
    EXPECT_EQ(cache->GetCustomBinding(RendererMaterialAnimationBinding::kCustomBindingType), GetRendererMaterialAnimationBinding());
    EXPECT_EQ(cache->GetCustomBinding(SpriteRendererAnimationBinding::kCustomBindingType), GetSpriteRendererAnimationBinding());
}

// Needs no running player, hence no fixture. Registration fills a local table, and the test
// compares function addresses without calling them. If no list entry were named Animation, the
// slots would not hold these functions.
TEST(AnimationModuleListTest, TheModuleListEntryRegistersRealCallbacks)
{
    ModuleCallbackTable table;
    for (const StaticModuleListEntry& entry : GetStaticModuleList())
        if (std::string(entry.name) == "Animation")
            entry.registerModule(table);
    // The Animator's module entry, which starts legacy animation's part after its own.
    EXPECT_EQ(table.initialize.GetSlot(0), &AnimatorModule::StartUp);
    // Cleanup is registered in the same slot as start-up, so the two belong to one module entry.
    EXPECT_EQ(table.cleanup.GetSlot(0), &AnimatorModule::CleanUp);
}
} // namespace
} // namespace animtest
