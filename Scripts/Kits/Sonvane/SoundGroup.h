#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"

namespace Sonvane
{
class SoundGroupVariation;
using VariationList = scripting::List<scripting::Ref<SoundGroupVariation>>;
using NameList = scripting::List<std::string>;

// How the manager plays a group's variations.
enum class GroupPlayMode : int32_t
{
    Normal = 0,
    LoopedChain = 1,
    Dialog = 2,
};

#define SOUND_GROUP_FIELDS(FIELD)                                                             \
    FIELD(public, int32_t, busNumber, -1)                                                     \
    FIELD(public, int32_t, spatialBlendType, 1)                                               \
    FIELD(public, float, spatialBlend, 1.0f)                                                  \
    FIELD(public, bool, isExpanded, false)                                                    \
    FIELD(public, bool, showVariations, true)                                                 \
    FIELD(public, float, groupVolume, 1.0f)                                                   \
    FIELD(public, int32_t, retriggerPercent, 50)                                              \
    FIELD(public, int32_t, groupPlayMode, 0)                                                  \
    FIELD(public, bool, topPriorityAlways, false)                                             \
    FIELD(public, float, chainDelayMin, 0.0f)                                                 \
    FIELD(public, float, chainDelayMax, 0.0f)                                                 \
    FIELD(public, int32_t, chainMode, 0)                                                      \
    FIELD(public, int32_t, chainLength, 0)                                                    \
    FIELD(public, bool, dialogFadeOn, false)                                                  \
    FIELD(public, float, dialogFadeSeconds, 0.5f)                                             \
    FIELD(public, int32_t, variationOrder, 0)                                                 \
    FIELD(public, bool, avoidRepeatOnRefill, true)                                            \
    FIELD(public, bool, refillAfterIdle, false)                                               \
    FIELD(public, float, idleSeconds, 5.0f)                                                   \
    FIELD(public, scripting::Ref<VariationList>, groupVariations, VariationList::New())       \
    FIELD(public, int32_t, editorSortMode, 0)                                                 \
    FIELD(public, bool, allResourceClipsAsync, true)                                          \
    FIELD(public, bool, logPlays, false)                                                      \
    FIELD(public, bool, copySettingsExpanded, false)                                          \
    FIELD(public, int32_t, selectedVariationIndex, 0)                                         \
    FIELD(public, int32_t, linkedGroupMode, 0)                                                \
    FIELD(public, scripting::Ref<NameList>, linkedGroupNames, NameList::New())                \
    FIELD(public, int32_t, playLimitMode, 0)                                                  \
    FIELD(public, int32_t, framesBetweenPlays, 1)                                             \
    FIELD(public, float, secondsBetweenPlays, 0.1f)                                           \
    FIELD(public, bool, agePriorityOn, false)                                                 \
    FIELD(public, bool, voiceLimitOn, false)                                                  \
    FIELD(public, int32_t, groupVoiceLimit, 1)                                                \
    FIELD(public, int32_t, onTargetGone, 2)                                                   \
    FIELD(public, float, despawnFadeTime, 0.3f)                                               \
    FIELD(public, bool, isUsingOcclusion, false)                                              \
    FIELD(public, bool, isSoloed, false)                                                      \
    FIELD(public, bool, isMuted, false)                                                       \
    FIELD(public, bool, playedEventOn, false)                                                 \
    FIELD(public, std::string, playedEventName, )

// A sound group: a child object of the manager whose own children are its variations. It holds the
// settings the manager's play road and the variations read, and the voice ids of its variations that
// are playing (each voice is also listed on the group's bus, so a bus limit holds across groups).
class SoundGroup final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SoundGroup, SOUND_GROUP_FIELDS);
    // The spatial blend that leaves each variation's source as it was set up.
    static constexpr float kLeaveSpatialBlend = -99.0f;
    SoundGroup();
    ~SoundGroup() override;

    void Awake();
    void OnDestroy();
    // Empties the variation list and drops the variations' cached links back to this group, so that
    // the two do not keep each other alive. The destroy message does it for a group that woke; the
    // manager does it when it deletes a group or is destroyed itself, for groups that never woke.
    void ReleaseVariations();

    const scripting::Ref<VoiceIdList>& PlayingVoiceIds();
    int32_t ActiveVoices();
    // Adds a voice not yet listed, and then to the bus too.
    void AddPlayingVoice(int32_t id);
    void RemovePlayingVoice(int32_t id);
    // None for bus numbers 0 and 1 and for a number past the manager's bus list.
    scripting::Ref<SoundBus> AssignedBus();
    // The blend the variations' sources take; kLeaveSpatialBlend to leave them as they are.
    float GroupSpatialBlendValue();
    const std::string& GameObjectName();
    const scripting::Ref<QuarnEngine::Transform>& OwnTransform();
    int32_t VariationCount();
    float GetBaseVolume() const { return baseVolume; }
    void SetBaseVolume(float value) { baseVolume = value; }
    int32_t GetChainCount() const { return chainCount; }
    void SetChainCount(int32_t value) { chainCount = value; }
    // A random order of more than two variations with the no-repeat flag.
    bool AvoidsRepeats();
    // 2 when an internet-file variation failed to load, else 0 while one is not loaded yet, else 1.
    int32_t DownloadStatus();
    GroupPlayMode PlayMode() const { return static_cast<GroupPlayMode>(groupPlayMode); }

private:
    scripting::Ref<VoiceIdList> m_PlayingVoiceIds;
    std::string m_GroupNameCache;
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    float baseVolume = 1.0f;
    int32_t chainCount = 0;
    bool m_Woken = false;
};
} // namespace Sonvane
