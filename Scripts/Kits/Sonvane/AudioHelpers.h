#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"

namespace Sonvane
{
// The audio arithmetic and the questions about sources and clips the kit shares.
class AudioHelpers
{
public:
    static float GainToDecibels(float volume);
    static float DecibelsToGain(float decibels);
    static float PitchToSemitones(float pitch);
    static float SemitonesToPitch(float semitones);
    // How far the source's clip has played, 0 to 100; 0 without a clip or at time 0.
    static float PlayedPercent(const scripting::Ref<QuarnEngine::AudioSource>& source);
    // Not playing, and part of the clip played: paused rather than stopped.
    static bool IsSourcePaused(const scripting::Ref<QuarnEngine::AudioSource>& source);
    static void UnloadClipData(const scripting::Ref<QuarnEngine::AudioClip>& clip);
    static bool ClipPreloads(const scripting::Ref<QuarnEngine::AudioClip>& clip);
    static bool IsClipInMemory(const scripting::Ref<QuarnEngine::AudioClip>& clip);
    // The unscaled time of the current frame.
    static float FrameTime();
    // The frame time a fade counts its steps in: the unscaled time of the current frame, or the fixed
    // step in a frame that took no time (the first, or one after a pause). A fade's step is the volume
    // change over fade time ÷ this time: with 0 the frame count is infinite and the step 0, so the fade
    // would never move, never end and never call its callback.
    static float FadeFrameTime();
    static float MinCutoffFrequency();
    static float MaxCutoffFrequency();
    static float CutoffRange();
    static float GetCutoffForFraction(float fraction);

    // Waits the real (unscaled) seconds, resuming at each frame end.
    static scripting::Ref<scripting::IEnumerator> WaitRealSeconds(float seconds);
    static bool IsActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    static void SetActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool active);
    // For each position i a random position from i to the end is swapped in.
    template<class T>
    static void ShuffleList(std::vector<T>& items)
    {
        const int32_t count = static_cast<int32_t>(items.size());
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t j = QuarnEngine::Random::RandomRangeInt(i, count);
            std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        }
    }
    template<class T>
    static void ShuffleList(scripting::List<T>& list)
    {
        ShuffleList(list.Items());
    }
    // The text without white space at either end; empty for an empty text.
    static std::string TrimmedOrEmpty(const std::string& text);
    // The text with the kit's three display substitutions applied in turn.
    static std::string DisplayText(const std::string& text);
};

// Whether an engine object reference still names a live object.
bool IsAlive(const scripting::Ref<QuarnEngine::Object>& object);
template<class T>
bool IsAlive(const scripting::Ref<T>& object)
{
    return IsAlive(scripting::Ref<QuarnEngine::Object>(object));
}
// The object's name for log lines; "(none)" for a missing or destroyed object.
std::string NameOrNone(const scripting::Ref<QuarnEngine::Object>& object);
template<class T>
std::string NameOrNone(const scripting::Ref<T>& object)
{
    return NameOrNone(scripting::Ref<QuarnEngine::Object>(object));
}
} // namespace Sonvane
