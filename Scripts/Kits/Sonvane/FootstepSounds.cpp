/*
 * Turns a contact of the object into plays of its footstep entries. The four contact callbacks
 * differ in event type; the one that matches footstepEvent passes the other object to
 * PlaySoundsIfAllowed. That method asks CheckRetrigger, records the time or frame, then filters
 * the entries and hands the accepted ones to the manager. The limit is shared by the whole
 * component, not kept per entry.
 */
#include "Scripts/Kits/Sonvane/FootstepSounds.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using scripting::Ref;

FootstepEntry::~FootstepEntry() = default;
FootstepSounds::FootstepSounds() = default;
FootstepSounds::~FootstepSounds() = default;

// Fetches the transform on first use and again if the cached one is no longer alive, so callers
// need no Awake to have run.
const Ref<QuarnEngine::Transform>& FootstepSounds::OwnTransform()
{
    if (!IsAlive(m_OwnTransform))
        m_OwnTransform = get_transform();
    return m_OwnTransform;
}

void FootstepSounds::OnCollisionEnter(Ref<QuarnEngine::Collision> collision)
{
    // footstepEvent is stored as a plain integer, hence the cast; one value can match only one of
    // the four callbacks.
    if (footstepEvent == static_cast<int32_t>(FootstepTrigger::Collision) && collision)
        PlaySoundsIfAllowed(collision->get_gameObject());
}

void FootstepSounds::OnTriggerEnter(Ref<QuarnEngine::Collider> other)
{
    if (footstepEvent == static_cast<int32_t>(FootstepTrigger::Trigger) && IsAlive(other))
        PlaySoundsIfAllowed(other->get_gameObject());
}

void FootstepSounds::OnCollisionEnter2D(Ref<QuarnEngine::Collision2D> collision)
{
    if (footstepEvent == static_cast<int32_t>(FootstepTrigger::Collision2D) && collision)
        PlaySoundsIfAllowed(collision->get_gameObject());
}

void FootstepSounds::OnTriggerEnter2D(Ref<QuarnEngine::Collider2D> other)
{
    if (footstepEvent == static_cast<int32_t>(FootstepTrigger::Trigger2D) && IsAlive(other))
        PlaySoundsIfAllowed(other->get_gameObject());
}

// Tells whether the limit allows a play and changes nothing. With limitPerSeconds 0.5 and a last
// play at 10.0, a contact at 10.3 is refused and one at 10.5 passes. The tests for a positive last
// value let the first contact through.
bool FootstepSounds::CheckRetrigger() const
{
    switch (static_cast<RepeatLimitMode>(repeatLimitMode))
    {
    case RepeatLimitMode::TimeBased:
        return !(m_TriggeredLastTime > 0.0f && QuarnEngine::Time::get_time() - m_TriggeredLastTime < limitPerSeconds);
    case RepeatLimitMode::FrameBased:
        return !(m_TriggeredLastFrame > 0 && QuarnEngine::Time::get_frameCount() - m_TriggeredLastFrame < framesBetweenPlays);
    default:
        return true;
    }
}

void FootstepSounds::PlaySoundsIfAllowed(const Ref<QuarnEngine::GameObject>& other)
{
    if (!CheckRetrigger())
        return;
    // Recorded before the entries are filtered, so a contact that no entry accepts also starts the
    // wait.
    if (repeatLimitMode == static_cast<int32_t>(RepeatLimitMode::TimeBased))
        m_TriggeredLastTime = QuarnEngine::Time::get_time();
    else if (repeatLimitMode == static_cast<int32_t>(RepeatLimitMode::FrameBased))
        m_TriggeredLastFrame = QuarnEngine::Time::get_frameCount();
    // Loops over a copy, so a change to the list while sounds start cannot disturb the loop.
    for (const Ref<FootstepEntry>& entry : std::vector(footstepSounds->Items()))
    {
        if (!entry)
            continue;
        // An active filter with a missing list or a dead object rejects the entry; the tag filter
        // works alike, and with both on both must match.
        if (entry->useLayerFilter && !(IsAlive(other) && entry->matchingLayers && entry->matchingLayers->Contains(other->get_layer())))
            continue;
        if (entry->useTagFilter && !(IsAlive(other) && entry->matchingTags && entry->matchingTags->Contains(other->get_tag())))
            continue;
        // No value means that the entry sets no pitch, which differs from passing 1.
        const std::optional<float> pitch = entry->useFixedPitch ? std::optional<float>(entry->pitch) : std::nullopt;
        // The name is passed on for type 0 only.
        const std::string variation = entry->variationType != 0 ? std::string() : entry->variationName;
        switch (static_cast<SoundPlacement>(soundPlacement))
        {
        case SoundPlacement::FollowTransform:
            SonvaneManager::PlaySoundFollowTransformWithResult(entry->soundGroupName, OwnTransform(), entry->volume, pitch, entry->delaySound, variation);
            break;
        case SoundPlacement::AtTransform:
            SonvaneManager::PlaySoundAtTransformWithResult(entry->soundGroupName, OwnTransform(), entry->volume, pitch, entry->delaySound, variation);
            break;
        case SoundPlacement::NoPosition:
            SonvaneManager::PlaySoundWithResult(entry->soundGroupName, entry->volume, pitch, entry->delaySound, variation);
            break;
        // A placement outside the three cases plays nothing.
        default:
            break;
        }
    }
}
} // namespace Sonvane

SCRIPT_REGISTER_CLASS(Sonvane::FootstepTrigger, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "FootstepTrigger")
{
    using Sonvane::FootstepTrigger;
    c.Item("None", FootstepTrigger::None).Item("Collision", FootstepTrigger::Collision).Item("Trigger", FootstepTrigger::Trigger);
    c.Item("Collision2D", FootstepTrigger::Collision2D).Item("Trigger2D", FootstepTrigger::Trigger2D);
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::FootstepEntry, Sonvane::kSonvaneLibrary, "FootstepEntry", FOOTSTEP_ENTRY_FIELDS)
{
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::FootstepSounds, Sonvane::kSonvaneLibrary, "FootstepSounds", FOOTSTEP_SOUNDS_FIELDS)
{
    using Sonvane::FootstepSounds;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(FootstepSounds::kComponentMenuPath);
    c.Method<&FootstepSounds::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&FootstepSounds::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&FootstepSounds::OnCollisionEnter2D>("OnCollisionEnter2D");
    c.Method<&FootstepSounds::OnTriggerEnter2D>("OnTriggerEnter2D");
    c.Method<&FootstepSounds::OnDestroy>("OnDestroy");
}
