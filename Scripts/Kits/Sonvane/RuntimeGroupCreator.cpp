/*
 * Turns the creator's child objects and lists into items of the sound manager, and deletes items
 * again by name. CreateItems first collects the definitions from the children, then makes the
 * buses, then the groups, because each group definition is handed the name of its bus just before
 * its group is made. Ducking entries, custom events and playlists follow, and an optional event is
 * fired last. m_ItemsCreated ties the two directions together: it blocks a second creation until
 * RemoveItems clears it, which depends on recreateMode.
 */
#include "Scripts/Kits/Sonvane/RuntimeGroupCreator.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/AudioEffectFilters.h"
#include "Scripts/Engine/AudioLowPassFilter.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using QuarnEngine::Transform;
using scripting::Ref;

namespace
{
template<class Filter>
void DestroyFilter(const Ref<QuarnEngine::GameObject>& gameObject)
{
    if (const Ref<Filter> filter = gameObject->GetComponent<Filter>())
        QuarnEngine::Object::Destroy(filter);
}

// Called once the group has been made from the definition, as the definition's own filters have
// then served their purpose.
void DestroyDefinitionFilters(RuntimeVariationDefinition& definition)
{
    const Ref<QuarnEngine::GameObject> gameObject = definition.get_gameObject();
    DestroyFilter<QuarnEngine::AudioChorusFilter>(gameObject);
    DestroyFilter<QuarnEngine::AudioDistortionFilter>(gameObject);
    DestroyFilter<QuarnEngine::AudioEchoFilter>(gameObject);
    DestroyFilter<QuarnEngine::AudioHighPassFilter>(gameObject);
    DestroyFilter<QuarnEngine::AudioLowPassFilter>(gameObject);
    DestroyFilter<QuarnEngine::AudioReverbFilter>(gameObject);
}
} // namespace

RuntimeGroupCreator::RuntimeGroupCreator() = default;
RuntimeGroupCreator::~RuntimeGroupCreator() = default;

void RuntimeGroupCreator::Awake()
{
    m_OwnTransform = get_transform();
    m_ItemsCreated = false;
    if (const Ref<QuarnEngine::AudioSource> stray = GetComponent<QuarnEngine::AudioSource>())
        QuarnEngine::Object::Destroy(stray);
}

// Start and OnEnable both try, so a manager that was not ready at the first call gets a second
// chance; m_ItemsCreated keeps the later call from creating twice.
void RuntimeGroupCreator::Start() { CreateItemsIfReady(); }
void RuntimeGroupCreator::OnEnable() { CreateItemsIfReady(); }

void RuntimeGroupCreator::OnDisable()
{
    // While the game quits nothing is deleted, and the manager is not looked up.
    if (SonvaneManager::IsQuitting() || !removeOnDisable)
        return;
    if (SonvaneManager::InstanceOrNull())
        RemoveItems();
}

void RuntimeGroupCreator::OnDestroy()
{
    m_GroupsToCreate->Clear();
    m_GroupsCreated->Clear();
}

void RuntimeGroupCreator::CreateItemsIfReady()
{
    // Checks for a manager first and for its readiness after that. These conditions hold for the
    // engine messages; a direct call of CreateItems passes by createOnEnable and IsReady.
    if (!SonvaneManager::InstanceOrNull() || !createOnEnable)
        return;
    if (SonvaneManager::IsReady() && !m_ItemsCreated)
        CreateItems();
}

void RuntimeGroupCreator::CreateItems()
{
    if (m_ItemsCreated)
    {
        KitLog(1, "The run-time group creator " + Quoted(get_gameObject()->get_name()) + " has created its items already.");
        return;
    }
    const Ref<SonvaneManager> manager = SonvaneManager::Instance();
    if (!manager)
        return;
    // A direct call can come before Awake has stored the transform.
    if (!m_OwnTransform)
        m_OwnTransform = get_transform();

    // Built anew from the direct children at each creation, so a second round does not list a
    // definition twice.
    m_GroupsToCreate->Clear();
    for (int32_t i = 0; i < m_OwnTransform->get_childCount(); ++i)
    {
        const Ref<Transform> child = m_OwnTransform->GetChild(i);
        const Ref<RuntimeGroupDefinition> definition = child->get_gameObject()->GetComponent<RuntimeGroupDefinition>();
        if (!definition)
            continue;
        // Emptied for the same reason: the variations are found again among the definition's
        // direct children.
        definition->groupVariations->Clear();
        for (int32_t j = 0; j < child->get_childCount(); ++j)
            if (const Ref<RuntimeVariationDefinition> variation = child->GetChild(j)->get_gameObject()->GetComponent<RuntimeVariationDefinition>())
                definition->groupVariations->Add(variation);
        m_GroupsToCreate->Add(definition);
    }

    // Walks a copy, so the loop stays valid if the list changes during the manager calls.
    for (const Ref<SoundBus>& bus : std::vector(busesToCreate->Items()))
    {
        if (!bus)
            continue;
        // A bus marked mustExist is only looked for: its absence gives a warning, its settings are
        // not applied, and RemoveItems leaves it alone.
        if (bus->mustExist)
        {
            if (!SonvaneManager::FindBusByName(bus->busName))
                SonvaneManager::LogWarning("The bus " + Quoted(bus->busName) + " that the run-time group creator " +
                                           Quoted(get_gameObject()->get_name()) + " needs does not exist in the manager.");
            continue;
        }
        // The settings below are applied only when CreateBus reports success.
        if (!SonvaneManager::CreateBus(bus->busName, errorOnDuplicates))
            continue;
        const Ref<SoundBus> created = SonvaneManager::FindBusByName(bus->busName);
        if (!created)
            continue;
        // A saved volume for this bus name takes precedence over the one set on the creator.
        if (!SavedAudioSettings::GetBusVolume(bus->busName))
        {
            created->volume = bus->volume;
            created->SetBaseVolume(bus->volume);
        }
        created->voiceLimit = bus->voiceLimit;
        created->stopOldestAtLimit = bus->stopOldestAtLimit;
        created->isUsingOcclusion = bus->isUsingOcclusion;
        created->outputMixerGroup = bus->outputMixerGroup;
        created->forceTo2D = bus->forceTo2D;
    }

    // The index counts places in busesToCreate, mustExist entries included: busIndex 4 gives 4 - 3
    // = 1, the second bus, while the default of -1 gives an empty name.
    for (const Ref<RuntimeGroupDefinition>& definition : std::vector(m_GroupsToCreate->Items()))
    {
        // An index past the creator's buses fails here as a read outside the list.
        definition->busName =
            definition->busIndex >= kReservedBusChoices ? (*busesToCreate)[definition->busIndex - kReservedBusChoices]->busName : std::string();
        const Ref<Transform> created = SonvaneManager::CreateSoundGroup(definition, errorOnDuplicates);
        // Must come after CreateSoundGroup, so that the filters are still in place while the group
        // is being made.
        for (const Ref<RuntimeVariationDefinition>& variation : *definition->groupVariations)
            if (IsAlive(variation))
                DestroyDefinitionFilters(*variation);
        if (created)
            m_GroupsCreated->Add(created);
    }

    for (const Ref<MusicDuckingEntry>& entry : *duckingGroups)
        if (entry && entry->soundGroupName != Texts::kNoneName)
            SonvaneManager::AddDuckingGroup(entry->soundGroupName, entry->riseStartFraction, entry->duckDecibels, entry->riseSeconds);

    for (const Ref<CustomEvent>& customEvent : *customEventsToCreate)
        if (customEvent)
            SonvaneManager::CreateCustomEvent(customEvent->eventName, customEvent->receiveMode, errorOnDuplicates, customEvent->receiveDistance);

    for (const Ref<Playlist>& playlist : *playlistsToCreate)
        if (playlist)
            SonvaneManager::CreatePlaylist(playlist, errorOnDuplicates);

    // Set before the event is fired, so a listener that calls CreateItems again gets the log
    // message and not a second set of items.
    m_ItemsCreated = true;
    if (fireEventAfterCreate)
        SonvaneManager::FireCustomEvent(eventAfterCreate, m_OwnTransform->get_position());
}

void RuntimeGroupCreator::RemoveItems()
{
    for (const Ref<SoundBus>& bus : *busesToCreate)
        if (bus && !bus->mustExist)
            SonvaneManager::DeleteBusByName(bus->busName);
    // Groups are deleted by the name their transform carries now; those already destroyed are
    // skipped, since their name can no longer be read.
    for (const Ref<Transform>& group : std::vector(m_GroupsCreated->Items()))
        if (IsAlive(group))
            SonvaneManager::DeleteSoundGroup(group->get_name());
    m_GroupsCreated->Clear();
    for (const Ref<CustomEvent>& customEvent : *customEventsToCreate)
        if (customEvent)
            SonvaneManager::DeleteCustomEvent(customEvent->eventName);
    for (const Ref<Playlist>& playlist : *playlistsToCreate)
        if (playlist)
            SonvaneManager::DeletePlaylist(playlist->playlistName);
    // With mode 1 the next enable creates everything again. With any other value the flag stays
    // set, so disabling and enabling the object does not bring the items back.
    if (recreateMode == 1)
        m_ItemsCreated = false;
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::RuntimeGroupCreator, Sonvane::kSonvaneLibrary, "RuntimeGroupCreator", RUNTIME_GROUP_CREATOR_FIELDS)
{
    using Sonvane::RuntimeGroupCreator;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&RuntimeGroupCreator::Awake>("Awake");
    c.Method<&RuntimeGroupCreator::Start>("Start");
    c.Method<&RuntimeGroupCreator::OnEnable>("OnEnable");
    c.Method<&RuntimeGroupCreator::OnDisable>("OnDisable");
    c.Method<&RuntimeGroupCreator::OnDestroy>("OnDestroy");
    c.Method<&RuntimeGroupCreator::CreateItems>("CreateItems");
    c.Method<&RuntimeGroupCreator::RemoveItems>("RemoveItems");
}
