/*
 * Declares a component that plays footsteps on contact and the entries it plays. The component
 * holds a list of FootstepEntry objects, one contact kind and one repeat limit; an entry holds the
 * sound settings and filters. The field macros state members and defaults once, for the class as
 * well as its registration.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"

namespace Sonvane
{
// The one kind of contact that plays footsteps.
enum class FootstepTrigger : int32_t
{
    // The numbers are what footstepEvent stores, so renumbering would change the meaning of saved
    // values.
    None = 0,
    Collision = 1,
    Trigger = 2,
    Collision2D = 3,
    Trigger2D = 4,
};

// With these defaults both filters are off and an entry accepts any object. The lists count only
// with their filter switched on, pitch only with useFixedPitch, and variationName only with
// variationType 0.
#define FOOTSTEP_ENTRY_FIELDS(FIELD)                                                        \
    FIELD(public, bool, isExpanded, true)                                                   \
    FIELD(public, bool, useLayerFilter, false)                                              \
    FIELD(public, bool, useTagFilter, false)                                                \
    FIELD(public, scripting::Ref<LayerList>, matchingLayers, DefaultLayers())               \
    FIELD(public, scripting::Ref<TagList>, matchingTags, DefaultTags())                     \
    FIELD(public, std::string, soundGroupName, Texts::kNoneName)                            \
    FIELD(public, int32_t, variationType, 1)                                                \
    FIELD(public, std::string, variationName, )                                             \
    FIELD(public, float, volume, 1.0f)                                                      \
    FIELD(public, bool, useFixedPitch, false)                                               \
    FIELD(public, float, pitch, 1.0f)                                                       \
    FIELD(public, float, delaySound, 0.0f)

// One sound group a footstep plays, with its layer and tag filters.
class FootstepEntry final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FootstepEntry, FOOTSTEP_ENTRY_FIELDS);
    FootstepEntry() = default;
    ~FootstepEntry() override;
};
using FootstepEntryList = scripting::List<scripting::Ref<FootstepEntry>>;

// footstepEvent starts at None, so a new component stays silent until a contact kind is chosen. A
// limit of 0 frames or 0 seconds holds nothing back, as no elapsed amount is below 0.
#define FOOTSTEP_SOUNDS_FIELDS(FIELD)                                                       \
    FIELD(public, int32_t, soundPlacement, 2)                                               \
    FIELD(public, int32_t, footstepEvent, 0)                                                \
    FIELD(public, scripting::Ref<FootstepEntryList>, footstepSounds, FootstepEntryList::New()) \
    FIELD(public, int32_t, repeatLimitMode, 0)                                              \
    FIELD(public, int32_t, framesBetweenPlays, 0)                                           \
    FIELD(public, float, limitPerSeconds, 0.0f)

// Plays sound groups when the object touches something through one chosen kind of contact, filtered
// per entry by the other object's layer and tag, at most once per frames or seconds of its limit.
// Menu: "Ferrow/Sonvane/Footstep Sounds".
class FootstepSounds final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(FootstepSounds, FOOTSTEP_SOUNDS_FIELDS);
    static constexpr const char* kComponentMenuPath = "Ferrow/Sonvane/Footstep Sounds";
    FootstepSounds();
    ~FootstepSounds() override;

    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision);
    void OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other);
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnDestroy() { m_OwnTransform = nullptr; }

    // Runs the limit and the filters but does not look at footstepEvent; that choice is made in
    // the callbacks.
    void PlaySoundsIfAllowed(const scripting::Ref<QuarnEngine::GameObject>& other);
    bool CheckRetrigger() const;

private:
    // Not const because it may refresh the cached transform.
    const scripting::Ref<QuarnEngine::Transform>& OwnTransform();

    // Both start values are negative, which CheckRetrigger reads as "not played yet"; they are not
    // used as real times.
    int32_t m_TriggeredLastFrame = -100;
    float m_TriggeredLastTime = -100.0f;
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
};
} // namespace Sonvane
