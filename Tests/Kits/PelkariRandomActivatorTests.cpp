// The weighted random activator (the pick by weights, and the cases it only reports) and the delayed
// actions run one after another on their own clock.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelRandomActivator.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
namespace Texts = PelLevelFlowTexts;

Ref<PelRandomEntry> PelRandomEntryOf(const Ref<QuarnEngine::GameObject>& object, float weight)
{
    Ref<PelRandomEntry> entry = scripting::MakeRef<PelRandomEntry>();
    entry->gameObject = object;
    entry->weight = weight;
    return entry;
}

using PelkariRandom = PelkariSceneTest;

TEST_F(PelkariRandom, TheValueFallsIntoTheEntriesByWeightAndOnlyAnInactiveObjectIsActivated)
{
    StartScene();
    const Ref<QuarnEngine::GameObject> first = QuarnEngine::GameObject::New("First");
    const Ref<QuarnEngine::GameObject> second = QuarnEngine::GameObject::New("Second");
    first->SetActive(false);
    second->SetActive(false);
    const Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New("Chooser");
    holder->SetActive(false);
    const Ref<PelRandomActivator> activator = holder->AddComponent<PelRandomActivator>();
    activator->entries->Add(PelRandomEntryOf(first, 1.0f));
    activator->entries->Add(PelRandomEntryOf(second, 3.0f));
    EXPECT_EQ(activator->TotalWeight(), 4.0f);
    const struct
    {
        float value;
        const char* picked;
    } cases[] = {{0.0f, "First"}, {1.0f, "First"}, {1.001f, "Second"}, {4.0f, "Second"}, {9.0f, "Second"}};
    for (const auto& c : cases)
        EXPECT_EQ(activator->PickEntry(c.value)->gameObject->get_name(), c.picked) << c.value;

    // Started: one of the two is switched on, the other left off.
    holder->SetActive(true);
    harness.StepFrame();
    EXPECT_NE(first->get_activeSelf(), second->get_activeSelf());

    // All weights 0: the first; an object already on stays on, said once with it as context.
    activator->entries->Get(0)->weight = 0.0f;
    activator->entries->Get(1)->weight = 0.0f;
    first->SetActive(true);
    activator->ActivateRandom();
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kRandomAlreadyActive) + "First"), 1u);

    // An entry without an object, and no entries at all, are reported and activate nothing.
    activator->entries->Get(0)->gameObject = nullptr;
    harness.Log().ExpectError(Texts::kRandomNoObject);
    activator->ActivateRandom();
    activator->entries->Clear();
    activator->ActivateRandom();
    EXPECT_EQ(harness.Log().CountContaining(Texts::kRandomNothing), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace pelkaritest

#include "Scripts/Kits/Pelkari/LevelFlow/PelDelayedActions.h"

namespace pelkaritest
{
namespace
{
TEST(PelkariDelayedActions, CallbacksRunOneAfterAnotherEachItsDelayAfterTheOneBeforeAndOnePerUpdate)
{
    using PelLevelManager::PelDelayedActions;
    PelDelayedActions actions;
    std::vector<std::pair<int, float>> ran;
    for (int i = 1; i <= 3; ++i)
        actions.Add(PelDelayedActions::Callback::FromFunction([&ran, &actions, i]() { ran.emplace_back(i, actions.get_clock()); }), 1.0f);
    actions.Update(0.5f);
    EXPECT_TRUE(ran.empty());
    // Everything is due after 3.5 seconds; still one per update.
    actions.Update(3.0f);
    ASSERT_EQ(ran.size(), 1u);
    actions.Update(0.0f);
    actions.Update(0.0f);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].first, 1);
    EXPECT_EQ(ran[2].first, 3);
    for (const auto& [index, clock] : ran)
        EXPECT_GE(clock, static_cast<float>(index));
    // A callback added now still waits for the whole scheduled sum.
    actions.Add(PelDelayedActions::Callback::FromFunction([&ran, &actions]() { ran.emplace_back(4, actions.get_clock()); }), 0.5f);
    actions.Update(0.0f);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(actions.get_count(), 1);
}
} // namespace
} // namespace pelkaritest
