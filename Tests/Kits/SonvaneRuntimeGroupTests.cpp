// Sound groups made while the game runs: a run-time group creator's definitions turned into groups with
// their weighted variation copies and buses, the audio-source registry following them, and the items
// taken away again on disable and made again only when the creator allows it.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/Kits/Sonvane/RuntimeGroupCreator.h"
#include "Scripts/Kits/Sonvane/RuntimeGroupDefinition.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::RuntimeGroupCreator;
using Sonvane::RuntimeGroupDefinition;
using Sonvane::RuntimeVariationDefinition;
using Sonvane::SonvaneManager;
using Sonvane::SoundBus;

class SonvaneRuntimeGroups : public SonvaneSceneTest
{
protected:
    // A running manager with one scene group, whose prefab for new groups is a plain group object.
    void StartRunningManager()
    {
        GameObjectRef managerObject = NewManagerObject();
        AddGroup(managerObject, "Scene", {VariationSpec("Hum")});
        groupPrefab = QuarnEngine::GameObject::New("GroupPrefab");
        groupPrefab->AddComponent<Sonvane::SoundGroup>()->spatialBlendType = 0;
        manager = StartManager(managerObject, [this](SonvaneManager& m) { m.groupPrefab = groupPrefab; });
        Frames(1);
        ASSERT_TRUE(SonvaneManager::IsReady());
    }

    static Ref<SoundBus> Bus(const std::string& name, float volume, int32_t voiceLimit = -1, bool mustExist = false)
    {
        Ref<SoundBus> bus = scripting::MakeRef<SoundBus>();
        bus->busName = name;
        bus->volume = volume;
        bus->voiceLimit = voiceLimit;
        bus->mustExist = mustExist;
        return bus;
    }

    // A group definition under the creator with one variation definition of the weight, over a clip.
    Ref<RuntimeGroupDefinition> Definition(const GameObjectRef& creatorObject, const std::string& name, int32_t busIndex, int32_t weight)
    {
        GameObjectRef groupObject = QuarnEngine::GameObject::New(name);
        groupObject->get_transform()->SetParent(creatorObject->get_transform(), false);
        Ref<RuntimeGroupDefinition> definition = groupObject->AddComponent<RuntimeGroupDefinition>();
        definition->busIndex = busIndex;
        definition->groupVolume = 0.8f;
        definition->retriggerPercent = 30;
        GameObjectRef variationObject = QuarnEngine::GameObject::New(name + "Sound");
        variationObject->get_transform()->SetParent(groupObject->get_transform(), false);
        SourceRef source = variationObject->AddComponent<QuarnEngine::AudioSource>();
        source->set_playOnAwake(false);
        source->set_clip(Clip(0.2f));
        source->set_pitch(1.25f);
        Ref<RuntimeVariationDefinition> variation = variationObject->AddComponent<RuntimeVariationDefinition>();
        variation->weight = weight;
        variation->fadesOn = true;
        variation->fadeInTime = 0.05f;
        return definition;
    }

    // A creator (inactive until the caller activates it) with buses A, B and a required bus that is
    // missing; group "Laser" on bus B (index 4) with a variation of weight 2, "Blip" on no bus (index 2).
    Ref<RuntimeGroupCreator> MakeCreator(int32_t recreateMode)
    {
        GameObjectRef creatorObject = QuarnEngine::GameObject::New("Level Sounds");
        creatorObject->SetActive(false);
        Definition(creatorObject, "Laser", 4, 2);
        Definition(creatorObject, "Blip", 2, 1);
        Ref<RuntimeGroupCreator> creator = creatorObject->AddComponent<RuntimeGroupCreator>();
        creator->recreateMode = recreateMode;
        creator->busesToCreate->Add(Bus("A", 0.4f, 3));
        creator->busesToCreate->Add(Bus("B", 0.6f));
        creator->busesToCreate->Add(Bus("Required", 1.0f, -1, true));
        creator->duckingGroups->Add(scripting::MakeRef<Sonvane::MusicDuckingEntry>("Laser", 0.5f, -6.0f, 0.5f));
        return creator;
    }

    static std::vector<std::string> ChildNames(const std::string& groupName)
    {
        std::vector<std::string> names;
        const Ref<QuarnEngine::Transform> group = SonvaneManager::FindGroupTransform(groupName);
        if (!group)
            return names;
        for (int32_t i = 0; i < group->get_childCount(); ++i)
            names.push_back(group->GetChild(i)->get_name());
        return names;
    }

    static bool Registered(const SourceRef& source)
    {
        for (const SourceRef& entry : *SonvaneManager::AudioSourceRegistry())
            if (entry.Get() == source.Get())
                return true;
        return false;
    }

    GameObjectRef groupPrefab;
    Ref<SonvaneManager> manager;
};

// Creation: buses first (a saved volume wins over the creator's), then the groups with their bus,
// weighted copies with the definition's settings, entries in the registry, and the ducking entries; a
// missing required bus is reported.
TEST_F(SonvaneRuntimeGroups, TheCreatorsDefinitionsBecomeGroupsOnItsBuses)
{
    StartRunningManager();
    Sonvane::SavedAudioSettings::SetBusVolume("A", 0.9f);
    Ref<RuntimeGroupCreator> creator = MakeCreator(0);
    creator->get_gameObject()->SetActive(true);
    Frames(1);
    ASSERT_TRUE(creator->ItemsCreated());
    EXPECT_EQ(creator->GroupsCreated()->Count(), 2);
    EXPECT_EQ(harness.Log().CountContaining("\"Required\""), 1u) << "the missing required bus is reported";

    const Ref<SoundBus> a = SonvaneManager::FindBusByName("A");
    const Ref<SoundBus> b = SonvaneManager::FindBusByName("B");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(a->volume, 0.9f) << "the player's saved volume stays";
    EXPECT_EQ(a->voiceLimit, 3);
    EXPECT_FLOAT_EQ(b->volume, 0.6f);
    EXPECT_FALSE(SonvaneManager::FindBusByName("Required"));

    const Ref<Sonvane::SoundGroup> laser = SonvaneManager::FindGroup("Laser");
    const Ref<Sonvane::SoundGroup> blip = SonvaneManager::FindGroup("Blip");
    ASSERT_TRUE(laser);
    ASSERT_TRUE(blip);
    ASSERT_TRUE(laser->AssignedBus());
    EXPECT_EQ(laser->AssignedBus()->busName, "B");
    EXPECT_FALSE(blip->AssignedBus());
    EXPECT_FLOAT_EQ(laser->groupVolume, 0.8f);
    EXPECT_EQ(laser->retriggerPercent, 30);
    // Two copies of the weight-2 variation under the cut name, each a playable variation with the
    // definition's fade and its source's pitch as the base pitch.
    EXPECT_EQ(ChildNames("Laser"), (std::vector<std::string>{"LaserSound", "LaserSound"}));
    EXPECT_EQ(ChildNames("Blip"), (std::vector<std::string>{"BlipSound"}));
    const Ref<Sonvane::SoundGroupVariation> copy = VariationNamed("Laser", "LaserSound");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->fadesOn);
    EXPECT_FLOAT_EQ(copy->fadeInTime, 0.05f);
    EXPECT_FLOAT_EQ(copy->basePitch, 1.25f);
    EXPECT_FALSE(copy->get_gameObject()->GetComponent<RuntimeVariationDefinition>());
    const SourceRef copySource = SourceNamed("Laser", "LaserSound");
    ASSERT_TRUE(copySource);
    EXPECT_TRUE(Registered(copySource));
    EXPECT_TRUE(manager->DuckingByGroup()->ContainsKey("Laser"));
    ASSERT_EQ(manager->duckingGroups->Count(), 1);

    SonvaneManager::PlaySound("Laser");
    Frames(2);
    EXPECT_EQ(PlayingVariations("Laser").size(), 1u) << "a created group plays";

    // A second creation on the same creator is refused with a warning.
    const size_t warned = harness.Log().CountContaining("has created its items already");
    creator->CreateItems();
    EXPECT_EQ(harness.Log().CountContaining("has created its items already"), warned + 1);
    EXPECT_EQ(ChildNames("Laser").size(), 2u);
}

// A definition whose bus index is past the creator's buses stops the creation there, as a read outside
// the bus list: the groups before it are made, the rest and the creator's later items are not.
TEST_F(SonvaneRuntimeGroups, ABusIndexPastTheCreatorsBusesFailsTheCreationAtThatGroup)
{
    StartRunningManager();
    GameObjectRef creatorObject = QuarnEngine::GameObject::New("Stray Sounds");
    creatorObject->SetActive(false);
    Definition(creatorObject, "Before", 3, 1);
    Definition(creatorObject, "Past", 5, 1);
    Definition(creatorObject, "After", 0, 1);
    Ref<RuntimeGroupCreator> creator = creatorObject->AddComponent<RuntimeGroupCreator>();
    creator->busesToCreate->Add(Bus("Only", 0.5f));
    creator->customEventsToCreate->Add(scripting::MakeRef<Sonvane::CustomEvent>());
    (*creator->customEventsToCreate)[0]->eventName = "Made After";
    harness.Log().ExpectError("System.ArgumentOutOfRangeException");
    creatorObject->SetActive(true);
    Frames(1);
    EXPECT_TRUE(harness.Log().CheckErrors());
    const Ref<Sonvane::SoundGroup> before = SonvaneManager::FindGroup("Before", false);
    ASSERT_TRUE(before);
    ASSERT_TRUE(before->AssignedBus());
    EXPECT_EQ(before->AssignedBus()->busName, "Only");
    EXPECT_FALSE(SonvaneManager::FindGroup("Past", false));
    EXPECT_FALSE(SonvaneManager::FindGroup("After", false));
    EXPECT_FALSE(SonvaneManager::CustomEventExists("Made After"));
    EXPECT_FALSE(creator->ItemsCreated());
    harness.Log().Clear();
}

// Disabling takes the groups, buses and registry entries away but leaves the ducking entries; enabling
// again creates them anew only in the recreate mode.
TEST_F(SonvaneRuntimeGroups, DisablingRemovesTheItemsAndOnlyTheRecreateModeMakesThemAgain)
{
    StartRunningManager();
    for (int32_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        Ref<RuntimeGroupCreator> creator = MakeCreator(mode);
        GameObjectRef creatorObject = creator->get_gameObject();
        creatorObject->SetActive(true);
        Frames(1);
        const SourceRef copySource = SourceNamed("Laser", "LaserSound");
        ASSERT_TRUE(copySource);
        creatorObject->SetActive(false);
        Frames(1);
        EXPECT_FALSE(SonvaneManager::FindGroup("Laser", false));
        EXPECT_FALSE(SonvaneManager::FindGroup("Blip", false));
        EXPECT_FALSE(SonvaneManager::FindBusByName("A"));
        EXPECT_FALSE(SonvaneManager::FindBusByName("B"));
        EXPECT_EQ(creator->GroupsCreated()->Count(), 0);
        EXPECT_FALSE(Registered(copySource));
        // The creator leaves its ducking entry in the manager's list; deleting the group takes it out of
        // the lookup by group.
        ASSERT_GE(manager->duckingGroups->Count(), 1);
        EXPECT_EQ((*manager->duckingGroups)[0]->soundGroupName, "Laser");
        EXPECT_FALSE(manager->DuckingByGroup()->ContainsKey("Laser"));
        EXPECT_TRUE(SonvaneManager::FindGroup("Scene", false)) << "the scene's own group stays";

        creatorObject->SetActive(true);
        Frames(1);
        EXPECT_EQ(static_cast<bool>(SonvaneManager::FindGroup("Laser", false)), mode == 1);
        EXPECT_EQ(static_cast<bool>(SonvaneManager::FindBusByName("B")), mode == 1);
        QuarnEngine::Object::DestroyImmediate(creatorObject);
        Frames(1);
        EXPECT_FALSE(SonvaneManager::FindGroup("Laser", false));
    }
}

// Before the manager has started nothing is made; the creator's start makes its items once it is.
TEST_F(SonvaneRuntimeGroups, ACreatorEnabledBeforeTheManagerIsReadyCreatesAtItsStart)
{
    Ref<RuntimeGroupCreator> creator = MakeCreator(0);
    creator->get_gameObject()->SetActive(true);
    EXPECT_FALSE(creator->ItemsCreated());
    EXPECT_FALSE(SonvaneManager::FindGroup("Laser", false));
    StartRunningManager();
    EXPECT_TRUE(creator->ItemsCreated());
    EXPECT_TRUE(SonvaneManager::FindGroup("Laser", false));
}
// A definition routed to a bus the manager already has muted starts muted; after deletion its name no
// longer plays and the registry has let go of its sources.
TEST_F(SonvaneRuntimeGroups, AGroupOnAMutedBusStartsMutedAndADeletedOneNoLongerPlays)
{
    StartRunningManager();
    ASSERT_TRUE(SonvaneManager::CreateBus("Quiet", true));
    SonvaneManager::MuteBus("Quiet");
    GameObjectRef creatorObject = QuarnEngine::GameObject::New("Muted Sounds");
    creatorObject->SetActive(false);
    Definition(creatorObject, "Hush", 3, 1);
    Ref<RuntimeGroupCreator> creator = creatorObject->AddComponent<RuntimeGroupCreator>();
    creator->busesToCreate->Add(Bus("Quiet", 1.0f, -1, true));
    creatorObject->SetActive(true);
    const Ref<Sonvane::SoundGroup> hush = SonvaneManager::FindGroup("Hush", false);
    ASSERT_TRUE(hush);
    ASSERT_TRUE(hush->AssignedBus());
    EXPECT_EQ(hush->AssignedBus()->busName, "Quiet");
    EXPECT_TRUE(hush->isMuted);
    EXPECT_TRUE(SonvaneManager::FindBusByName("Quiet")) << "a required bus is not the creator's to make";

    const SourceRef source = SourceNamed("Hush", "HushSound");
    ASSERT_TRUE(source);
    EXPECT_TRUE(Registered(source));
    SonvaneManager::DeleteSoundGroup("Hush");
    Frames(1);
    EXPECT_FALSE(SonvaneManager::FindGroup("Hush", false));
    // What is found by the name now is the definition under its creator.
    ASSERT_TRUE(SonvaneManager::FindGroupTransform("Hush"));
    EXPECT_TRUE(SonvaneManager::FindGroupTransform("Hush")->get_gameObject()->GetComponent<RuntimeGroupDefinition>());
    EXPECT_FALSE(Registered(source));
    const size_t named = harness.Log().CountContaining("\"Hush\"");
    SonvaneManager::PlaySound("Hush");
    EXPECT_GT(harness.Log().CountContaining("\"Hush\""), named) << "playing a deleted group is reported";
    creatorObject->SetActive(false);
    EXPECT_TRUE(SonvaneManager::FindBusByName("Quiet")) << "disabling keeps a required bus";
}

// The registry tells its listeners once per call that changed it, and not for calls that change nothing.
TEST_F(SonvaneRuntimeGroups, TheSourceRegistryTellsOnlyOfChanges)
{
    StartRunningManager();
    int changes = 0;
    const Ref<Sonvane::ChangeHandler> handler = Sonvane::ChangeHandler::FromFunction([&changes] { ++changes; });
    SonvaneManager::AddAudioSourcesChanged(handler);
    const SourceRef hum = SourceNamed("Scene", "Hum");
    ASSERT_TRUE(hum);
    ASSERT_TRUE(Registered(hum)) << "a scene group's sources are registered at start-up";
    GameObjectRef loose = QuarnEngine::GameObject::New("Loose");
    const SourceRef a = loose->AddComponent<QuarnEngine::AudioSource>();
    const SourceRef b = loose->AddComponent<QuarnEngine::AudioSource>();
    const size_t before = SonvaneManager::AudioSourceRegistry()->Count();
    SonvaneManager::AddToAudioSourceRegistry({hum});
    EXPECT_EQ(changes, 0);
    SonvaneManager::AddToAudioSourceRegistry({a, hum, b, a});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(SonvaneManager::AudioSourceRegistry()->Count(), before + 2) << "no source twice";
    SonvaneManager::RemoveFromAudioSourceRegistry({a, b});
    EXPECT_EQ(changes, 2);
    SonvaneManager::RemoveFromAudioSourceRegistry({a});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(SonvaneManager::AudioSourceRegistry()->Count(), before);
    SonvaneManager::RemoveAudioSourcesChanged(handler);
}

// A variation added to a random group goes to the end of the current pool: it plays only once the
// variations already there have played.
TEST_F(SonvaneRuntimeGroups, AnAddedVariationPlaysAfterTheCurrentPool)
{
    // The prefab stands in the scene, outside any group, which its variation reports when it wakes.
    harness.Log().ExpectError("Variation \"VariationPrefab\" has no sound group");
    GameObjectRef variationPrefab = QuarnEngine::GameObject::New("VariationPrefab");
    SourceRef prefabSource = variationPrefab->AddComponent<QuarnEngine::AudioSource>();
    prefabSource->set_playOnAwake(false);
    prefabSource->set_spatialBlend(0.0f);
    variationPrefab->AddComponent<Sonvane::VariationUpdater>()->set_enabled(false);
    variationPrefab->AddComponent<Sonvane::SoundGroupVariation>();
    Ref<SonvaneManager> running = ManagerWith({{"Shots", {VariationSpec("One"), VariationSpec("Two")}}},
                                              [&](SonvaneManager& m) { m.variationPrefab = variationPrefab; });
    ASSERT_TRUE(running);
    Frames(1);
    SonvaneManager::CreateVariation("Shots", Clip(0.5f), "Three", 1.0f, 1.0f);
    ASSERT_TRUE(SourceNamed("Shots", "Three"));
    for (int play = 0; play < 2; ++play)
    {
        SonvaneManager::PlaySound("Shots");
        Frames(1);
    }
    std::vector<std::string> playing = PlayingVariations("Shots");
    EXPECT_EQ(playing.size(), 2u);
    EXPECT_EQ(std::count(playing.begin(), playing.end(), "Three"), 0);
    SonvaneManager::PlaySound("Shots");
    Frames(1);
    playing = PlayingVariations("Shots");
    EXPECT_EQ(std::count(playing.begin(), playing.end(), "Three"), 1);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace sonvanetest

namespace sonvanetest
{
namespace
{
// A group made from an inactive group prefab: its group and variation components never wake, so they
// never get the destroy message either. Whether the creator deletes the group first or the manager
// goes first with its groups under it, once both are gone nothing but the test may hold the group or
// a variation: the two must not keep each other.
TEST_F(SonvaneRuntimeGroups, AGroupFromAnInactivePrefabAndItsVariationsLetGoOfEachOther)
{
    for (const bool managerFirst : {false, true})
    {
        SCOPED_TRACE(managerFirst ? "manager destroyed first" : "creator destroyed first");
        StartRunningManager();
        groupPrefab->SetActive(false);
        Ref<RuntimeGroupCreator> creator = MakeCreator(0);
        creator->get_gameObject()->SetActive(true);
        Frames(1);
        ASSERT_TRUE(creator->ItemsCreated());
        Ref<Sonvane::SoundGroup> laser = SonvaneManager::FindGroup("Laser", false);
        ASSERT_TRUE(laser);
        EXPECT_FALSE(laser->get_gameObject()->get_activeSelf());
        ASSERT_EQ(laser->groupVariations->Count(), 1) << "the manager lists the variation of a group that never woke, once by name";
        Ref<Sonvane::SoundGroupVariation> copy = (*laser->groupVariations)[0];
        ASSERT_TRUE(copy);
        ASSERT_TRUE(copy->ParentGroup());
        EXPECT_EQ(copy->ParentGroup().Get(), laser.Get());
        SonvaneManager::PlaySound("Laser");
        Frames(1);

        GameObjectRef first = managerFirst ? manager->get_gameObject() : creator->get_gameObject();
        GameObjectRef second = managerFirst ? creator->get_gameObject() : manager->get_gameObject();
        QuarnEngine::Object::DestroyImmediate(first);
        Frames(1);
        QuarnEngine::Object::DestroyImmediate(second);
        manager = nullptr;
        creator = nullptr;
        first = nullptr;
        second = nullptr;
        Frames(1);
        EXPECT_FALSE(QuarnEngine::Object::OperatorBool(laser));
        EXPECT_FALSE(QuarnEngine::Object::OperatorBool(copy));
        // The kit's lookups are let go as at the end of a scene.
        SonvaneManager::ResetClassState();
        EXPECT_EQ(laser->GetRefCount(), 1) << "only the test holds the destroyed group";
        EXPECT_EQ(copy->GetRefCount(), 1) << "only the test holds the destroyed variation";
    }
}
} // namespace
} // namespace sonvanetest
