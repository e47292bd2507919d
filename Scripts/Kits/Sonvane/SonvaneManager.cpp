/*
 * Runs the scene's audio manager: finds the single instance, builds its lookup tables on waking
 * and steps fades and pool refills on each update. Awake turns child objects into registered
 * groups with weighted variation pools, sets up buses and ducking, then runs WarmUp and applies
 * the saved settings. Tables, fades and cached objects live in one static ManagerState shared by
 * the static methods, so they outlast a single manager and Awake must empty them before filling
 * them. Most static accessors go through InstanceOrNull and cope with a missing manager. The
 * registration block at the end binds the lifecycle methods to the names the script runtime knows.
 */
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/EventSounds.h"
#include "Scripts/Kits/Sonvane/Internal/ManagerState.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::GameObject;
using QuarnEngine::Transform;
using scripting::Ref;

ManagerState& State()
{
    // Built on the first call, so static objects elsewhere may use it without depending on
    // initialisation order.
    static ManagerState state;
    return state;
}

std::vector<std::string> GroupNamesInOrder() { return State().groups->Keys(); }

Ref<IndexList> IndexListOf(const Ref<scripting::Dictionary<std::string, Ref<IndexList>>>& table, const std::string& name)
{
    // Stays null when the name is not in the table, so callers must check the result.
    Ref<IndexList> list;
    table->TryGetValue(name, list);
    return list;
}

SonvaneManager::SonvaneManager()
{
    supportedLanguages->Add(static_cast<int32_t>(10));
    playlists->Add(scripting::MakeRef<Playlist>());
}

SonvaneManager::~SonvaneManager() = default;

void SonvaneManager::ResetClassState()
{
    // Assigns into the existing object, so references handed out earlier, such as those from
    // OcclusionInRangeObjects, stay valid but now show the fresh lists.
    State() = ManagerState();
    VariationUpdater::ResetClassState();
    PlaylistController::ResetClassState();
    AudioResourceLoader::ResetClassState();
}

Ref<SonvaneManager> SonvaneManager::InstanceOrNull()
{
    ManagerState& state = State();
    // A destroyed engine object can still be held by a non-null reference, so the cached instance
    // is tested for life and not just for null.
    if (IsAlive(state.instance))
        return state.instance;
    // Cleared before the search, so a search that finds nothing returns null and not the dead
    // manager. The search is repeated on every call while there is no manager.
    state.instance = nullptr;
    const auto found = QuarnEngine::Object::FindObjectsOfType<SonvaneManager>();
    if (found && found->Length() > 0)
        state.instance = (*found)[0];
    return state.instance;
}

Ref<SonvaneManager> SonvaneManager::Instance()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    // The error is limited to play mode and is logged again on each call that finds no manager.
    // Callers that can do without one should use InstanceOrNull.
    if (!manager && QuarnEngine::Application::get_isPlaying())
        KitLog(2, "No Sonvane manager is in the scene: add one to play sounds through the kit.");
    return manager;
}

bool SonvaneManager::IsReady()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    // False from the start of Awake until its tables are filled, and false when there is no
    // manager.
    return manager && manager->isReady;
}

bool SonvaneManager::IsWarmingUp()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    // True only while Awake runs WarmUp, which lets other code tell the trial play and start-up
    // event from real ones.
    return manager && manager->warmingUp;
}

bool SonvaneManager::IsQuitting() { return State().isQuitting; }
void SonvaneManager::SetIsQuitting(bool value) { State().isQuitting = value; }

Ref<Transform> SonvaneManager::OwnTransform()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return nullptr;
    // Looked up again if the cached transform has died; OnDestroy drops it too.
    if (!IsAlive(manager->cachedTransform))
        manager->cachedTransform = manager->get_transform();
    return manager->cachedTransform;
}

Ref<Transform> SonvaneManager::ListenerTransform()
{
    ManagerState& state = State();
    // The cached listener is used until it dies, for example with its scene; then the scene is
    // searched again.
    if (IsAlive(state.listenerTransform))
        return state.listenerTransform;
    state.listenerTransform = nullptr;
    if (const Ref<QuarnEngine::AudioListener> listener = QuarnEngine::Object::FindObjectOfType<QuarnEngine::AudioListener>())
        state.listenerTransform = listener->get_transform();
    return state.listenerTransform;
}

// A listener given here takes precedence over the search while it is alive. Passing null makes the
// next ListenerTransform call search again.
void SonvaneManager::SetListenerTransform(const Ref<Transform>& listener) { State().listenerTransform = listener; }

namespace
{
bool SonvaneOcclusionDebugKept()
{
    // Guards the four occlusion methods below. The cheap editor test comes first, so a player
    // build does no instance lookup for them.
    if (!QuarnEngine::Application::get_isEditor())
        return false;
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    return manager && manager->showOcclusionDebug;
}

void SonvaneOcclusionListAdd(const Ref<GameObjectList>& list, const Ref<GameObject>& object)
{
    // Keeps each object in a list once, so the single Remove calls below are enough to take it
    // out.
    if (!list->Contains(object))
        list->Add(object);
}
} // namespace

const Ref<GameObjectList>& SonvaneManager::OcclusionInRangeObjects() { return State().occlusionInRange; }
const Ref<GameObjectList>& SonvaneManager::OcclusionOutOfRangeObjects() { return State().occlusionOutOfRange; }
const Ref<GameObjectList>& SonvaneManager::OccludedObjects() { return State().occluded; }

void SonvaneManager::MarkOcclusionInRange(const Ref<GameObject>& object)
{
    if (!SonvaneOcclusionDebugKept())
        return;
    ManagerState& state = State();
    // An object is in range or out of range, not both. The occluded list is left alone, since an
    // object in range may well be occluded.
    state.occlusionOutOfRange->Remove(object);
    SonvaneOcclusionListAdd(state.occlusionInRange, object);
}

void SonvaneManager::MarkOcclusionOutOfRange(const Ref<GameObject>& object)
{
    if (!SonvaneOcclusionDebugKept())
        return;
    ManagerState& state = State();
    state.occlusionInRange->Remove(object);
    // Out of range also ends any occluded mark, unlike the move into range above.
    state.occluded->Remove(object);
    SonvaneOcclusionListAdd(state.occlusionOutOfRange, object);
}

void SonvaneManager::MarkOccluded(const Ref<GameObject>& object, bool occluded)
{
    if (!SonvaneOcclusionDebugKept())
        return;
    if (occluded)
        SonvaneOcclusionListAdd(State().occluded, object);
    else
        State().occluded->Remove(object);
}

void SonvaneManager::RemoveFromOcclusionLists(const Ref<GameObject>& object)
{
    if (!SonvaneOcclusionDebugKept())
        return;
    ManagerState& state = State();
    state.occlusionInRange->Remove(object);
    state.occlusionOutOfRange->Remove(object);
    state.occluded->Remove(object);
}
// Only forgets the cached reference; the next InstanceOrNull call searches the scene again.
void SonvaneManager::ResetInstance() { State().instance = nullptr; }

void SonvaneManager::LogWarning(const std::string& text)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    // The switch belongs to the manager, so without one the text is still logged. Awake and Start
    // call KitLog directly, which means loggingOff does not silence their set-up messages.
    if (manager && manager->loggingOff)
        return;
    KitLog(1, text);
}

void SonvaneManager::LogError(const std::string& text)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (manager && manager->loggingOff)
        return;
    KitLog(2, text);
}

void SonvaneManager::LogInfo(const std::string& text)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (manager && manager->loggingOff)
        return;
    KitLog(0, text);
}

const Ref<QuarnEngine::WaitForEndOfFrame>& SonvaneManager::EndOfFrame()
{
    ManagerState& state = State();
    // One wait object is made on first use and shared by all callers, which avoids an allocation
    // for each wait.
    if (!state.endOfFrame)
        state.endOfFrame = scripting::MakeRef<QuarnEngine::WaitForEndOfFrame>();
    return state.endOfFrame;
}

const Ref<QuarnEngine::WaitForSeconds>& SonvaneManager::ShortWait()
{
    ManagerState& state = State();
    if (!state.shortWait)
        state.shortWait = scripting::MakeRef<QuarnEngine::WaitForSeconds>(0.1f);
    return state.shortWait;
}

void SonvaneManager::BuildPool(const std::string& name, int32_t count, bool topToBottom)
{
    ManagerState& state = State();
    Ref<IndexList> pool = IndexList::New();
    // The pool holds positions in the group's variation entries: a count of 3 gives 0, 1, 2, kept
    // in that order for top-to-bottom groups and shuffled otherwise. A count of 0 gives empty
    // lists.
    for (int32_t i = 0; i < count; ++i)
        pool->Add(i);
    if (!topToBottom)
        AudioHelpers::ShuffleList(*pool);
    state.pools->Set(name, pool);
    // A separate list with the same order as the pool, so taking an index out of one does not
    // change the other. Set replaces earlier lists, so the method can be called again for a known
    // name.
    state.retries->Set(name, Ref<IndexList>(new IndexList(pool->Items())));
    state.played->Set(name, IndexList::New());
}

void SonvaneManager::Awake()
{
    const auto managers = QuarnEngine::Object::FindObjectsOfType<SonvaneManager>();
    // Returning before State() is touched leaves the tables and instance of the manager already in
    // use as they are.
    if (managers && managers->Length() > 1)
    {
        const std::string objectName = get_gameObject()->get_name();
        QuarnEngine::Object::Destroy(get_gameObject());
        KitLog(0, "A second Sonvane manager " + Quoted(objectName) + " was found in the scene and destroyed itself; only one is used.");
        return;
    }
    ManagerState& state = State();
    // Set before the rest of the set-up, so InstanceOrNull calls made during it return this
    // manager without a search.
    state.instance = Ref<SonvaneManager>(this);
    cachedTransform = get_transform();
    set_useGUILayout(false);
    isReady = false;
    ShortWait();

    if (const Ref<AudioSource> stray = GetComponent<AudioSource>())
        QuarnEngine::Object::Destroy(stray);

    // These tables are static and may still hold entries of an earlier manager. If they stayed, a
    // group with a name used before would be reported as a duplicate below and left out.
    state.groups->Clear();
    state.controllersByName->Clear();
    state.refillTimers->Clear();
    state.audioSourceRegistry->Clear();
    state.occlusionInRange->Clear();
    state.occlusionOutOfRange->Clear();
    state.occluded->Clear();

    AudioResourceLoader::ClearLoadedClips();
    PlaylistController::ClearInstances();
    if (const auto controllers = QuarnEngine::Object::FindObjectsOfType<PlaylistController>())
    {
        for (const Ref<PlaylistController>& controller : *controllers)
        {
            const std::string controllerName = controller->get_gameObject()->get_name();
            // The first controller with a name is kept. A later one is logged and skipped, which
            // also means it is not marked to persist across scenes.
            if (state.controllersByName->ContainsKey(controllerName))
            {
                KitLog(2, "Two playlist controllers are named " + Quoted(controllerName) + "; give each controller a name of its own.");
                continue;
            }
            state.controllersByName->Add(controllerName, controller);
            if (persistAcrossScenes)
                QuarnEngine::Object::DontDestroyOnLoad(controller->get_gameObject());
        }
    }
    if (persistAcrossScenes)
        QuarnEngine::Object::DontDestroyOnLoad(get_gameObject());

    state.pools = scripting::Dictionary<std::string, Ref<IndexList>>::New();
    state.retries = scripting::Dictionary<std::string, Ref<IndexList>>::New();
    state.played = scripting::Dictionary<std::string, Ref<IndexList>>::New();
    state.soloedGroups.clear();

    std::string warmUpGroup;
    // Collects originals and weight copies alike, so WarmUp can stop their updaters afterwards.
    std::vector<Ref<SoundGroupVariation>> madeVariations;
    const Ref<Transform> own = cachedTransform;
    for (int32_t childIndex = 0; childIndex < own->get_childCount(); ++childIndex)
    {
        const Ref<Transform> groupTransform = own->GetChild(childIndex);
        const Ref<SoundGroup> group = groupTransform->get_gameObject()->GetComponent<SoundGroup>();
        // Only children with a sound group count. The first such child also supplies the group
        // that WarmUp plays.
        if (!group)
        {
            KitLog(2, "The child " + Quoted(groupTransform->get_name()) + " of the Sonvane manager has no sound group component; it is left out.");
            continue;
        }
        if (warmUpGroup.empty())
            warmUpGroup = groupTransform->get_name();

        Ref<VariationSourceInfoList> entries = VariationSourceInfoList::New();
        std::vector<Ref<GameObject>> copies;
        for (int32_t variationIndex = 0; variationIndex < groupTransform->get_childCount(); ++variationIndex)
        {
            const Ref<Transform> variationTransform = groupTransform->GetChild(variationIndex);
            const Ref<SoundGroupVariation> variation = variationTransform->get_gameObject()->GetComponent<SoundGroupVariation>();
            const Ref<AudioSource> source = variationTransform->get_gameObject()->GetComponent<AudioSource>();
            if (!variation || !source)
                continue;
            // Weight is turned into repeated entries: weight 3 uses the original for k = 0 and
            // makes copies for k = 1 and 2. Next to a variation of weight 1, that fills three of
            // the four pool slots. A weight of 0 adds no entry, so the variation is not in the
            // pool.
            for (int32_t k = 0; k < variation->weight; ++k)
            {
                Ref<SoundGroupVariation> added = variation;
                Ref<AudioSource> addedSource = source;
                if (k > 0)
                {
                    const Ref<GameObject> copy = QuarnEngine::detail::CastReference<GameObject>(QuarnEngine::Object::Instantiate(
                        Ref<QuarnEngine::Object>(variationTransform->get_gameObject()), groupTransform->get_position(),
                        QuarnEngine::Quaternion::get_identity()));
                    copy->set_name(variationTransform->get_name());
                    added = copy->GetComponent<SoundGroupVariation>();
                    addedSource = copy->GetComponent<AudioSource>();
                    if (!added || !addedSource)
                        continue;
                    // The copy inherits the original's weight. It stands for one entry only, so
                    // its own weight is set to 1.
                    added->weight = 1;
                    copies.push_back(copy);
                }
                entries->Add(scripting::MakeRef<VariationSourceInfo>(addedSource, addedSource->get_volume(), added));
                madeVariations.push_back(added);
                if (variation->Origin() == ClipOrigin::ResourceFile)
                {
                    const std::string path = k == 0 ? AudioResourceLoader::LocalizedResourcePath(variation->useLocalization, variation->clipResourcePath)
                                                    : variation->clipResourcePath;
                    // Registers the source as a target for the clip path, once per copy, so that
                    // several sources can share one loaded clip.
                    AudioResourceLoader::AddClipTarget(path, addedSource);
                }
                else if (variation->Origin() == ClipOrigin::InternetFile)
                {
                    AudioResourceLoader::AddClipTarget(variation->clipUrl, addedSource);
                }
            }
        }
        // The copies join the group only after the loop above. That loop reads the child count on
        // every pass, so copies parented inside it would be visited as further variations and get
        // second entries.
        for (const Ref<GameObject>& copy : copies)
            copy->get_transform()->set_parent(groupTransform);

        const Ref<SoundGroupRuntimeInfo> info = scripting::MakeRef<SoundGroupRuntimeInfo>(entries, group);
        if (group->isSoloed)
            state.soloedGroups.push_back(group);
        const std::string groupName = groupTransform->get_name();
        // The first group with a name wins; for a later one neither the registration nor the pool
        // is made, so the first group's pool is not overwritten.
        if (state.groups->ContainsKey(groupName))
        {
            KitLog(2, "Two sound groups are named " + Quoted(groupName) + "; the second is left out.");
            continue;
        }
        // The base volume must be taken before a saved volume replaces groupVolume. With 0.8 in
        // the scene and 0.5 saved, the base is set from 0.8 and the group then plays at 0.5.
        group->SetBaseVolume(group->groupVolume);
        if (const std::optional<float> saved = SavedAudioSettings::GetGroupVolume(groupName))
            group->groupVolume = *saved;
        RegisterSoundGroup(groupName, info);
        // Uses the number of entries, not of children, so weights count. Order 1 keeps the entries
        // top to bottom; other values shuffle them.
        BuildPool(groupName, entries->Count(), group->variationOrder == 1);
    }

    // Fades are static too; ones left from an earlier manager would otherwise be stepped by this
    // manager's Update.
    state.busFades.clear();
    state.groupFades.clear();

    for (const Ref<Playlist>& playlist : *playlists)
    {
        // Nothing to compare unless the playlist is synchronised and has at least two clips.
        if (!playlist || playlist->transitionType != Playlist::kSynchronized || playlist->clips->Count() < 2)
            continue;
        // A negative value means that no clip has been measured yet.
        float firstLength = -1.0f;
        for (const Ref<PlaylistClip>& song : *playlist->clips)
        {
            if (!song || !IsAlive(song->clip))
                continue;
            const float length = song->clip->get_length();
            if (firstLength < 0.0f)
            {
                firstLength = length;
                continue;
            }
            // Each clip is compared exactly with the first usable one. Lengths of 30, 30 and 31
            // seconds give one warning at the third clip, and the break prevents more for the same
            // playlist. The playlist is still used.
            if (length != firstLength)
            {
                KitLog(1, "The clips of the synchronised playlist " + Quoted(playlist->playlistName) +
                              " differ in length; synchronised playlists need clips of one length.");
                break;
            }
        }
    }

    for (const Ref<SoundBus>& bus : *buses)
    {
        // As with groups, the base is taken from the scene's volume before a saved one is applied.
        // The loop runs after the groups are registered, so they can be found when a bus volume is
        // set.
        bus->SetBaseVolume(bus->volume);
        if (const std::optional<float> saved = SavedAudioSettings::GetBusVolume(bus->busName))
            SetBusVolumeLevel(bus->busName, *saved);
    }

    duckingByGroup->Clear();
    // The first entry for a group name wins; null entries and later duplicates are skipped.
    for (const Ref<MusicDuckingEntry>& entry : *duckingGroups)
        if (entry && !duckingByGroup->ContainsKey(entry->soundGroupName))
            duckingByGroup->Add(entry->soundGroupName, entry);

    // Set once the tables are complete and before WarmUp, which already plays through the normal
    // path. Code that must not react to the trial play has to check IsWarmingUp as well.
    isReady = true;
    warmingUp = true;
    WarmUp(warmUpGroup, madeVariations);
    // Comes last, so the saved master and music settings are applied after the trial play and the
    // start-up event.
    SavedAudioSettings::RestoreSavedSettings();
}

void SonvaneManager::WarmUp(const std::string& firstGroupName, const std::vector<Ref<SoundGroupVariation>>& variations)
{
    // The name is empty when no child has a sound group; then there is nothing to try out.
    if (!firstGroupName.empty())
    {
        const Ref<PlayResult> result = PlaySoundFollowTransformWithResult(firstGroupName, OwnTransform(), 0.0f);
        // A play may have started at once or only been scheduled. Both are stopped, so the trial
        // leaves no sound behind.
        if (result && (result->played || result->scheduled) && result->playingVariation)
            result->playingVariation->Stop();
    }
    FireCustomEvent(Texts::kStartupEventName, get_transform()->get_position());
    for (const Ref<CustomEvent>& customEvent : *customEvents)
        if (customEvent)
            customEvent->lastFiredFrame = -1;
    updateCount = 0;
    if (const Ref<EventSounds> eventSounds = QuarnEngine::Object::FindObjectOfType<EventSounds>())
        eventSounds->PlayResponse(eventSounds->Slot(EventSounds::kWarmUpSlot), EventKind::CustomEvent);
    warmingUp = false;
    for (const Ref<SoundGroupVariation>& variation : variations)
        if (IsAlive(variation))
            variation->StopUpdater();
}

void SonvaneManager::Start()
{
    const Ref<Playlist> first = playlists->Count() > 0 ? (*playlists)[0] : Ref<Playlist>();
    // Only a hint in the log. Awake has already collected the controllers, so a count of 0 means
    // that none was found in the scene. The checks run from left to right, and each guards the
    // next access.
    if (first && first->clips->Count() > 0 && (*first->clips)[0] && IsAlive((*first->clips)[0]->clip) && State().controllersByName->Count() == 0)
        KitLog(0, "The Sonvane manager has music in its first playlist but the scene has no playlist controller to play it.");
}

void SonvaneManager::Update()
{
    ++updateCount;
    const Ref<Transform> listener = ListenerTransform();
    // The manager moves to the listener before the fades are stepped. Without a listener it stays
    // where it is, and ListenerTransform searches again on the next update.
    if (listener && followAudioListener)
        get_transform()->set_position(listener->get_position());
    StepBusFades();
    StepGroupFades();
    CheckPoolRefillTimers();
}

void SonvaneManager::CheckPoolRefillTimers()
{
    ManagerState& state = State();
    // Real time keeps running when the game's time scale is 0, so idle pools are refilled during a
    // pause too.
    const float now = QuarnEngine::Time::get_realtimeSinceStartup();
    std::vector<std::string> refilled;
    for (const auto& entry : state.refillTimers->Entries())
    {
        // A pool last played at 12 s with 5 idle seconds is due once the clock is past 17 s; at
        // exactly 17 it still waits.
        if (entry.value->lastPlayTime + entry.value->idleSeconds < now)
        {
            RefillGroupPool(entry.key);
            refilled.push_back(entry.key);
        }
    }
    // Removal waits until the walk is over, so the table does not lose entries while it is being
    // read. Without its timer, a group is refilled once and not on every update.
    for (const std::string& name : refilled)
        state.refillTimers->Remove(name);
}

void SonvaneManager::OnDisable()
{
    const auto sources = GetComponentsInDescendants<AudioSource>();
    std::vector<Ref<AudioSource>> list;
    if (sources)
        for (const Ref<AudioSource>& source : *sources)
            list.push_back(source);
    // Takes the sources below this object out of the shared registry; when none are found, the
    // list passed on is empty.
    RemoveFromAudioSourceRegistry(list);
}

void SonvaneManager::OnDestroy()
{
    cachedTransform = nullptr;
    ManagerState& state = State();
    // A surplus manager that Awake destroyed is not the registered instance. Without this check,
    // its end would release the variations of the manager still in use.
    if (state.instance.Get() != this)
        return;
    // The groups go with this object; those that never woke would keep their variations, and be kept
    // by them, for good.
    for (const std::string& name : state.groups->Keys())
    {
        Ref<SoundGroupRuntimeInfo> info;
        if (state.groups->TryGetValue(name, info) && info && info->group)
            info->group->ReleaseVariations();
    }
}

// The flag is static, so it stays set until SetIsQuitting(false) or ResetClassState clears it.
void SonvaneManager::OnApplicationQuit() { SetIsQuitting(true); }
} // namespace Sonvane

// Ties the class and its declared fields to the name that stored scenes use. The quoted texts are
// what the runtime looks up, so they must stay the same even if a C++ method is renamed.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::SonvaneManager, Sonvane::kSonvaneLibrary, "SonvaneManager", SONVANE_MANAGER_FIELDS)
{
    using Sonvane::SonvaneManager;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&SonvaneManager::Awake>("Awake");
    c.Method<&SonvaneManager::Start>("Start");
    c.Method<&SonvaneManager::Update>("Update");
    c.Method<&SonvaneManager::OnDisable>("OnDisable");
    c.Method<&SonvaneManager::OnDestroy>("OnDestroy");
    c.Method<&SonvaneManager::OnApplicationQuit>("OnApplicationQuit");
}
