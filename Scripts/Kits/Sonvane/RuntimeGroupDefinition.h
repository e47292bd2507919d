/*
 * Holds the authored settings from which sound groups are made at run time: one component for the
 * group and one for each of its variations, tied together by groupVariations in one direction and
 * ParentGroup in the other. The run-time creator fills groupVariations and busName from the object
 * tree and its bus list, then passes the group definition to the manager. The field lists are
 * macros, because the class body and the class registration in the .cpp both expand them.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioEffectFilters.h"
#include "Scripts/Engine/AudioLowPassFilter.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"

namespace Sonvane
{
// Declared ahead because a variation refers to its group, while the group's list type needs the
// variation class first.
class RuntimeGroupDefinition;

// Each entry gives access, type, name and default value. A field added here reaches both the class
// and its registration, so neither needs an edit of its own. Every line but the last must end in a
// backslash, and a // comment inside the list would swallow the entries after it, since the lines
// are joined before comments are removed. The switches for random pitch, volume, delay and start
// and for fades are off by default, and their ranges are 0; weight starts at 1.
#define RUNTIME_VARIATION_DEFINITION_FIELDS(FIELD)                \
    FIELD(public, bool, useLocalization, false)                   \
    FIELD(public, bool, randomPitchOn, false)                     \
    FIELD(public, int32_t, randomPitchKind, 0)                    \
    FIELD(public, float, pitchSpreadMin, 0.0f)                    \
    FIELD(public, float, pitchSpreadMax, 0.0f)                    \
    FIELD(public, bool, randomVolumeOn, false)                    \
    FIELD(public, int32_t, randomVolumeKind, 0)                   \
    FIELD(public, float, volumeSpreadMin, 0.0f)                   \
    FIELD(public, float, volumeSpreadMax, 0.0f)                   \
    FIELD(public, int32_t, weight, 1)                             \
    FIELD(public, int32_t, clipOrigin, 0)                         \
    FIELD(public, std::string, clipResourcePath, )                \
    FIELD(public, std::string, clipUrl, )                         \
    FIELD(public, bool, isExpanded, true)                         \
    FIELD(public, bool, isChecked, true)                          \
    FIELD(public, float, effectTailSeconds, 0.0f)                 \
    FIELD(public, bool, fadesOn, false)                           \
    FIELD(public, float, fadeInTime, 0.0f)                        \
    FIELD(public, float, fadeOutTime, 0.0f)                       \
    FIELD(public, bool, randomDelayOn, false)                     \
    FIELD(public, float, randomDelayMin, 0.0f)                    \
    FIELD(public, float, randomDelayMax, 0.0f)                    \
    FIELD(public, bool, randomStartOn, false)                     \
    FIELD(public, float, startPercentMin, 0.0f)                   \
    FIELD(public, float, startPercentMax, 0.0f)

// One variation of a group made while the game runs: it sits beside an audio source (and optional
// filters) under a group definition, and the manager copies its settings into a new variation as
// many times as its weight. It never plays itself.
class RuntimeVariationDefinition final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RuntimeVariationDefinition, RUNTIME_VARIATION_DEFINITION_FIELDS);
    RuntimeVariationDefinition();
    ~RuntimeVariationDefinition() override;
    // Drops only the reference to the group; the transform and audio source references do not lead
    // back to this object's owner list.
    void OnDestroy();

    // The group definition on the parent object; an error at each lookup while there is none.
    scripting::Ref<RuntimeGroupDefinition> ParentGroup();
    // Returns a reference to the member itself, which a later call may set anew. Copy the Ref to
    // keep hold of the present object.
    const scripting::Ref<QuarnEngine::Transform>& OwnTransform();
    // The audio source on the same object, or a null reference if there is none, so check it
    // before use.
    const scripting::Ref<QuarnEngine::AudioSource>& VariationSource();
    // These six search the definition's own object at each call and give null when it has no such
    // filter. The run-time creator destroys the filters after it has asked for the group, so they
    // have to be read before that.
    scripting::Ref<QuarnEngine::AudioChorusFilter> ChorusFilter();
    scripting::Ref<QuarnEngine::AudioDistortionFilter> DistortionFilter();
    scripting::Ref<QuarnEngine::AudioEchoFilter> EchoFilter();
    scripting::Ref<QuarnEngine::AudioHighPassFilter> HighPassFilter();
    scripting::Ref<QuarnEngine::AudioLowPassFilter> LowPassFilter();
    scripting::Ref<QuarnEngine::AudioReverbFilter> ReverbFilter();
    // True if at least one of the six filters exists and is enabled. It can cost six component
    // lookups, so keep the result where it is needed often.
    bool HasEnabledFilter();

private:
    // Kept by ParentGroup while the group is alive. Moving the definition under another parent
    // does not refresh it, as only the death of the old group or this object's OnDestroy makes the
    // next call search again.
    scripting::Ref<RuntimeGroupDefinition> m_ParentGroup;
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    scripting::Ref<QuarnEngine::AudioSource> m_Source;
};
using VariationDefinitionList = scripting::List<scripting::Ref<RuntimeVariationDefinition>>;

// Expanded twice in the same way as the variation list above. Two of the fields are results rather
// than settings when a run-time creator is used: it overwrites busName at each creation, and it
// empties groupVariations and fills it from the child objects, so values entered by hand are lost.
// A busIndex left at -1 lies below the creator's first usable index of 3 and therefore ends as an
// empty busName. Both lists start out empty rather than null.
#define RUNTIME_GROUP_DEFINITION_FIELDS(FIELD)                                                         \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, variationTemplate, )                        \
    FIELD(public, bool, topPriorityAlways, false)                                                      \
    FIELD(public, float, groupVolume, 1.0f)                                                            \
    FIELD(public, int32_t, retriggerPercent, 50)                                                       \
    FIELD(public, int32_t, variationOrder, 0)                                                          \
    FIELD(public, bool, avoidRepeatOnRefill, true)                                                     \
    FIELD(public, bool, refillAfterIdle, false)                                                        \
    FIELD(public, float, idleSeconds, 5.0f)                                                            \
    FIELD(public, int32_t, groupPlayMode, 0)                                                           \
    FIELD(public, int32_t, editorSortMode, 0)                                                          \
    FIELD(public, float, chainDelayMin, 0.0f)                                                          \
    FIELD(public, float, chainDelayMax, 0.0f)                                                          \
    FIELD(public, int32_t, chainMode, 0)                                                               \
    FIELD(public, int32_t, chainLength, 0)                                                             \
    FIELD(public, bool, dialogFadeOn, false)                                                           \
    FIELD(public, float, dialogFadeSeconds, 0.5f)                                                      \
    FIELD(public, bool, allResourceClipsAsync, true)                                                   \
    FIELD(public, bool, logPlays, false)                                                               \
    FIELD(public, bool, playedEventOn, false)                                                          \
    FIELD(public, std::string, playedEventName, )                                                      \
    FIELD(public, int32_t, busIndex, -1)                                                               \
    FIELD(public, int32_t, spatialBlendType, 1)                                                        \
    FIELD(public, float, spatialBlend, 1.0f)                                                           \
    FIELD(public, std::string, busName, )                                                              \
    FIELD(public, bool, isExpanded, false)                                                             \
    FIELD(public, bool, showVariations, false)                                                         \
    FIELD(public, int32_t, playLimitMode, 0)                                                           \
    FIELD(public, int32_t, framesBetweenPlays, 1)                                                      \
    FIELD(public, float, secondsBetweenPlays, 0.1f)                                                    \
    FIELD(public, bool, voiceLimitOn, false)                                                           \
    FIELD(public, int32_t, groupVoiceLimit, 1)                                                         \
    FIELD(public, int32_t, onTargetGone, 2)                                                            \
    FIELD(public, float, despawnFadeTime, 0.3f)                                                        \
    FIELD(public, bool, isUsingOcclusion, false)                                                       \
    FIELD(public, bool, copySettingsExpanded, false)                                                   \
    FIELD(public, int32_t, selectedVariationIndex, 0)                                                  \
    FIELD(public, int32_t, linkedGroupMode, 0)                                                         \
    FIELD(public, scripting::Ref<NameList>, linkedGroupNames, NameList::New())                         \
    FIELD(public, scripting::Ref<VariationDefinitionList>, groupVariations, VariationDefinitionList::New())

// A sound group to be made while the game runs: a game object with this component whose children
// carry the variation definitions. The manager copies its settings field by field into a new group.
// busIndex is the run-time creator's choice (its own bus list); busName the bus the creator resolved.
class RuntimeGroupDefinition final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RuntimeGroupDefinition, RUNTIME_GROUP_DEFINITION_FIELDS);
    RuntimeGroupDefinition();
    ~RuntimeGroupDefinition() override;
    // Empties groupVariations, so code that still needs the variations after the group definition
    // is destroyed must take its own copy of the list beforehand.
    void OnDestroy();
};
} // namespace Sonvane
