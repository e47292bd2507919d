/*
 * Holds stateless helpers: conversions between gain and decibels and between pitch and semitones,
 * questions about sources, clips and game objects, the cutoff range, and text clean-up. The object
 * helpers test IsAlive first and give a fixed answer or do nothing for a missing object. The
 * cutoff functions have no such fallback and need an existing manager.
 */
#include "Scripts/Kits/Sonvane/AudioHelpers.h"

#include <cmath>

#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
namespace
{
// The twelfth root of two: one semitone.
constexpr float kSemitoneRatio = 1.0594635f;
} // namespace

bool IsAlive(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}

std::string NameOrNone(const scripting::Ref<QuarnEngine::Object>& object)
{
    return IsAlive(object) ? object->get_name() : std::string("(none)");
}

// Gain 1 gives 0 dB and 0.1 gives -20 dB. Gain 0 gives minus infinity, which DecibelsToGain turns
// back into 0; a negative gain gives NaN.
float AudioHelpers::GainToDecibels(float volume) { return 20.0f * std::log10(volume); }

float AudioHelpers::DecibelsToGain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

float AudioHelpers::PitchToSemitones(float pitch)
{
    // The logarithm to the base of one semitone: pitch 2 gives about 12 and 0.5 about -12. Below 1
    // the reciprocal is used and the sign turned, which is the same value mathematically. Pitch 0
    // falls through to minus infinity, a negative pitch to NaN.
    if (pitch > 0.0f && pitch < 1.0f)
        return -std::log(1.0f / pitch) / std::log(kSemitoneRatio);
    return std::log(pitch) / std::log(kSemitoneRatio);
}

float AudioHelpers::SemitonesToPitch(float semitones)
{
    // Inverse of PitchToSemitones: 12 gives about 2, and -12 gives one over that, about 0.5.
    if (semitones >= 0.0f)
        return std::pow(kSemitoneRatio, semitones);
    return 1.0f / std::pow(kSemitoneRatio, std::fabs(semitones));
}

float AudioHelpers::PlayedPercent(const scripting::Ref<QuarnEngine::AudioSource>& source)
{
    if (!IsAlive(source))
        return 0.0f;
    const scripting::Ref<QuarnEngine::AudioClip> clip = source->get_clip();
    if (!IsAlive(clip))
        return 0.0f;
    // At 3 seconds into a clip of 12 seconds the result is 25.
    const float time = source->get_time();
    if (time == 0.0f)
        return 0.0f;
    const float length = clip->get_length();
    // A clip without samples has length 0: the division would give infinity, and a stopped source
    // would then count as paused.
    return length > 0.0f ? time / length * 100.0f : 0.0f;
}

bool AudioHelpers::IsSourcePaused(const scripting::Ref<QuarnEngine::AudioSource>& source)
{
    // The live test must come first, as the next call goes through the reference. A source halted
    // at time 0 has played 0 percent and so does not count as paused.
    return IsAlive(source) && !source->get_isPlaying() && PlayedPercent(source) > 0.0f;
}

void AudioHelpers::UnloadClipData(const scripting::Ref<QuarnEngine::AudioClip>& clip)
{
    // Clips flagged to preload keep their data; only the others are unloaded.
    if (!IsAlive(clip) || clip->get_preloadAudioData())
        return;
    clip->UnloadAudioData();
}

bool AudioHelpers::ClipPreloads(const scripting::Ref<QuarnEngine::AudioClip>& clip)
{
    return IsAlive(clip) && clip->get_preloadAudioData();
}

bool AudioHelpers::IsClipInMemory(const scripting::Ref<QuarnEngine::AudioClip>& clip)
{
    // Answers by load type, not by whether the data has arrived: everything but Streaming is true,
    // and so is a missing clip.
    return !IsAlive(clip) || clip->get_loadType() != QuarnEngine::AudioClipLoadType::Streaming;
}

float AudioHelpers::FrameTime() { return QuarnEngine::Time::get_unscaledDeltaTime(); }

float AudioHelpers::FadeFrameTime()
{
    const float frameTime = FrameTime();
    return frameTime > 0.0f ? frameTime : QuarnEngine::Time::get_fixedDeltaTime();
}

// The manager's settings: without a manager the read fails as a missing object.
float AudioHelpers::MinCutoffFrequency() { return SonvaneManager::InstanceOrNull()->occlusionMinCutoff; }

float AudioHelpers::MaxCutoffFrequency() { return SonvaneManager::InstanceOrNull()->occlusionMaxCutoff; }

float AudioHelpers::CutoffRange() { return MaxCutoffFrequency() - MinCutoffFrequency(); }

// Linear and not clamped: with limits 100 and 1100, fraction 0.25 gives 350, and a fraction above
// 1 goes past the maximum.
float AudioHelpers::GetCutoffForFraction(float fraction) { return MinCutoffFrequency() + CutoffRange() * fraction; }

scripting::Ref<scripting::IEnumerator> AudioHelpers::WaitRealSeconds(float seconds)
{
    const float start = QuarnEngine::Time::get_realtimeSinceStartup();
    // The time is checked once per frame end, so the wait can overrun by up to a frame. Zero or
    // negative seconds end it without a yield.
    while (QuarnEngine::Time::get_realtimeSinceStartup() < start + seconds)
        co_yield SonvaneManager::EndOfFrame();
}

bool AudioHelpers::IsActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return IsAlive(gameObject) && gameObject->get_activeInHierarchy();
}

void AudioHelpers::SetActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool active)
{
    if (IsAlive(gameObject))
        gameObject->SetActive(active);
}

std::string AudioHelpers::TrimmedOrEmpty(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    // Text of nothing but white space has no first character to keep; substr would throw on npos.
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

std::string AudioHelpers::DisplayText(const std::string& text)
{
    // Underscores read as spaces, and the two reserved brackets of the kit's names are dropped.
    static constexpr const char* kFrom[] = {"_", "[", "]"};
    // Paired with kFrom by index, so both arrays and the loop's count must change together.
    static constexpr const char* kTo[] = {" ", "", ""};
    std::string result = text;
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string from = kFrom[i];
        size_t at = 0;
        while ((at = result.find(from, at)) != std::string::npos)
        {
            result.replace(at, from.size(), kTo[i]);
            // Steps past the inserted text so that it is not searched again. For a dropped bracket
            // the step is 0, so a second one right behind it is still found. "[a]_b" becomes "[a]
            // b", then "a] b", then "a b".
            at += std::string(kTo[i]).size();
        }
    }
    return result;
}
} // namespace Sonvane
