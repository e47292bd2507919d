/*
 * Ties a sound group to its variations, its bus and the manager. The variations are found by
 * walking the child objects, while the ids of playing voices sit in a list made on demand. A voice
 * added to or removed from the group goes on to the bus that busNumber selects. Spatial blend
 * comes from the manager first and from the group's own settings second. Teardown has two roads:
 * OnDestroy for a group that woke, ReleaseVariations for one that did not.
 */
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"

namespace Sonvane
{
using scripting::Ref;

SoundGroup::SoundGroup() = default;
SoundGroup::~SoundGroup() = default;

void SoundGroup::Awake()
{
    // Tells ReleaseVariations that this group will get a destroy message, so that it leaves the
    // work to OnDestroy.
    m_Woken = true;
    m_GroupNameCache = get_gameObject()->get_name();
    PlayingVoiceIds();
    const Ref<QuarnEngine::Transform> own = OwnTransform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        const Ref<QuarnEngine::Transform> child = own->GetChild(i);
        const Ref<SoundGroupVariation> variation = child->get_gameObject()->GetComponent<SoundGroupVariation>();
        if (!variation)
            continue;
        // The first variation without an updater ends the scan, so a group logs this at most once
        // per wake.
        if (!child->get_gameObject()->GetComponent<VariationUpdater>())
        {
            KitLog(2, "Sound group " + Quoted(m_GroupNameCache) + " has a variation without its updater component; add one to each variation.");
            break;
        }
    }
}

void SoundGroup::OnDestroy()
{
    const Ref<QuarnEngine::Transform> own = OwnTransform();
    // The transform may already be gone at this point; then the children cannot be walked, but the
    // list is still cleared below.
    if (IsAlive(own))
    {
        for (int32_t i = 0; i < own->get_childCount(); ++i)
        {
            const Ref<SoundGroupVariation> variation = own->GetChild(i)->get_gameObject()->GetComponent<SoundGroupVariation>();
            if (variation && variation->Origin() == ClipOrigin::InternetFile)
                AudioResourceLoader::ForgetDownloadedClip(variation->clipUrl);
        }
    }
    // The variations list the group and the group lists them: neither would ever go.
    if (groupVariations)
        groupVariations->Clear();
    m_OwnTransform = nullptr;
}

void SoundGroup::ReleaseVariations()
{
    // A group that woke gets the destroy message, and so do its variations: each lets go there.
    if (m_Woken)
        return;
    // Strong references are copied before the list is emptied, so the variations last until the
    // loop below has reached them. The list and the child objects are both gathered; a variation
    // found in both is released twice, which does no harm because releasing only empties fields.
    std::vector<Ref<SoundGroupVariation>> variations;
    if (groupVariations)
    {
        variations = groupVariations->Items();
        groupVariations->Clear();
    }
    // OwnTransform may ask the engine for the transform, so it is called only while this object is
    // still alive; otherwise the cached one has to do.
    const Ref<QuarnEngine::Transform> own = QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)) ? OwnTransform() : m_OwnTransform;
    if (IsAlive(own))
        for (int32_t i = 0; i < own->get_childCount(); ++i)
            if (const Ref<SoundGroupVariation> variation = own->GetChild(i)->get_gameObject()->GetComponent<SoundGroupVariation>())
                variations.push_back(variation);
    for (const Ref<SoundGroupVariation>& variation : variations)
        if (variation)
            variation->ReleaseCachedReferences();
    m_OwnTransform = nullptr;
}

const Ref<VoiceIdList>& SoundGroup::PlayingVoiceIds()
{
    if (!m_PlayingVoiceIds)
        m_PlayingVoiceIds = VoiceIdList::New();
    return m_PlayingVoiceIds;
}

int32_t SoundGroup::ActiveVoices() { return PlayingVoiceIds()->Count(); }

void SoundGroup::AddPlayingVoice(int32_t id)
{
    // A voice already listed returns before the bus is touched. The call has also made sure the
    // list exists, so the member can be used directly afterwards.
    if (PlayingVoiceIds()->Contains(id))
        return;
    m_PlayingVoiceIds->Add(id);
    if (const Ref<SoundBus> bus = AssignedBus())
        bus->AddPlayingVoice(id);
}

void SoundGroup::RemovePlayingVoice(int32_t id)
{
    PlayingVoiceIds()->Remove(id);
    if (const Ref<SoundBus> bus = AssignedBus())
        bus->RemovePlayingVoice(id);
}

Ref<SoundBus> SoundGroup::AssignedBus()
{
    // Numbers below 2 mean no bus, and the list starts at number 2. With three buses, 4 gives
    // index 2 and is the last valid number, while 5 gives 3 and yields none. GetBusByIndex takes
    // the number without the shift.
    if (busNumber < 2)
        return nullptr;
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    if (!manager || !manager->buses || busNumber - 2 >= manager->buses->Count())
        return nullptr;
    return SonvaneManager::GetBusByIndex(busNumber);
}

float SoundGroup::GroupSpatialBlendValue()
{
    // Manager modes 0 to 2 override every group. Any other mode, or no manager, falls through to
    // the group's own type.
    if (const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull())
    {
        switch (manager->groupSpatialBlendMode)
        {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return manager->groupSpatialBlend;
        default:
            break;
        }
    }
    switch (spatialBlendType)
    {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return spatialBlend;
    default:
        return kLeaveSpatialBlend;
    }
}

const std::string& SoundGroup::GameObjectName()
{
    // The name is read once and kept, so a later rename of the object does not show here.
    if (m_GroupNameCache.empty())
        m_GroupNameCache = get_gameObject()->get_name();
    return m_GroupNameCache;
}

const Ref<QuarnEngine::Transform>& SoundGroup::OwnTransform()
{
    if (!IsAlive(m_OwnTransform))
        m_OwnTransform = get_transform();
    return m_OwnTransform;
}

int32_t SoundGroup::VariationCount() { return OwnTransform()->get_childCount(); }

bool SoundGroup::AvoidsRepeats()
{
    if (variationOrder == 1)
        return false;
    // Two variations are not enough: with 2 children the result is false whatever the flag says,
    // with 3 the flag decides.
    return VariationCount() > 2 && avoidRepeatOnRefill;
}

int32_t SoundGroup::DownloadStatus()
{
    bool anyPending = false;
    const Ref<QuarnEngine::Transform> own = OwnTransform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        const Ref<SoundGroupVariation> variation = own->GetChild(i)->get_gameObject()->GetComponent<SoundGroupVariation>();
        if (!variation || variation->Origin() != ClipOrigin::InternetFile)
            continue;
        // One failure settles the answer at once, whatever the other variations say: statuses 1,
        // 0, 2 give 2, while 1, 0, 1 give 0. A group without internet files gives 1.
        if (variation->downloadStatus == 2)
            return 2;
        if (variation->downloadStatus == 0)
            anyPending = true;
    }
    return anyPending ? 0 : 1;
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::SoundGroup, Sonvane::kSonvaneLibrary, "SoundGroup", SOUND_GROUP_FIELDS)
{
    using Sonvane::SoundGroup;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&SoundGroup::Awake>("Awake");
    c.Method<&SoundGroup::OnDestroy>("OnDestroy");
    c.Method<&SoundGroup::AddPlayingVoice>("AddPlayingVoice");
    c.Method<&SoundGroup::RemovePlayingVoice>("RemovePlayingVoice");
    c.Property<&SoundGroup::ActiveVoices>("ActiveVoices");
}

SCRIPT_REGISTER_CLASS(Sonvane::GroupPlayMode, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "GroupPlayMode")
{
    using Sonvane::GroupPlayMode;
    c.Item("Normal", GroupPlayMode::Normal).Item("LoopedChain", GroupPlayMode::LoopedChain).Item("Dialog", GroupPlayMode::Dialog);
}
