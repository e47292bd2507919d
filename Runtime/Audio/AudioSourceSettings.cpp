// The audio source's settings: the setters, the push of every setting to the channels, the 3D update
// and the rolloff gain the kit asks for.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// A curve at the normalised distance as the 3D update reads it: one key is a constant, several are
// read inside their time range.
float SourceCurveAt(AnimationCurve& curve, float n)
{
    const int count = curve.GetKeyCount();
    // An empty curve reads as 0, and a single key holds its value at any distance.
    if (count == 0)
        return 0.0f;
    if (count == 1)
        return curve.GetKey(0).value;
    // Clamping keeps the read within the keys: with keys from 0 to 1, n = 1.5 is read at 1 and so
    // gives the last key's value.
    const std::pair<float, float> range = curve.GetRange();
    return curve.Evaluate(std::clamp(n, range.first, range.second));
}

float SourceClamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
} // namespace

// Stores the limited value in the member, then hands it to each current channel. Many of the
// setters below work the same way, and ApplySettings sends the stored values again in one go.
void AudioSource::SetVolume(float volume)
{
    m_Volume = SourceClamp01(volume);
    ForEachChannel([this](SoundChannelInstance& instance, bool) {
        instance.m_Volume = m_Volume;
        instance.UpdateVolume();
    });
}

// Rejected values log a warning and leave both m_Pitch and the channels as they were. The limits
// of -3 and 3 are applied in CheckConsistency, not here.
void AudioSource::SetPitch(float pitch)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &pitch, sizeof(bits));
    // A float whose exponent bits are all ones is infinite or NaN, and its low 23 bits tell which:
    // 0x7F800000 is infinity, 0x7FC00000 is a NaN.
    if ((bits & 0x7F800000u) == 0x7F800000u)
    {
        if ((bits & 0x007FFFFFu) == 0)
            WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        else
            WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (pitch < 0.0f)
    {
        // Playing backwards needs the decoded samples at hand, so a clip with a compression format
        // other than 0 has to be one that is decompressed on load. With no clip set, a negative
        // pitch is accepted.
        const AudioClip* clip = GetAudioClip();
        if (clip != nullptr && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != kAudioClipDecompressOnLoad)
        {
            WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips "
                                "which are stored in an uncompressed format or will be decompressed at load time.",
                                GetInstanceID());
            return;
        }
    }
    m_Pitch = pitch;
    ForEachChannel([this](SoundChannelInstance& instance, bool) {
        instance.m_Pitch = m_Pitch;
        instance.UpdatePitch();
    });
}

void AudioSource::SetPriority(int32_t priority)
{
    // Limited to 0 through 256, so 300 is stored as 256.
    m_Priority = std::clamp(priority, 0, 256);
    ForEachChannel([this](SoundChannelInstance& instance, bool) { instance.setPriority(m_Priority); });
}

void AudioSource::SetMinDistance(float distance)
{
    // The kit takes both distances in one call, so this setter and the next each send the pair.
    m_MinDistance = std::max(distance, 0.0f);
    ForEachChannel([this](SoundChannelInstance& instance, bool) { instance.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum is never stored below the current minimum: with a minimum of 10, asking for 5
    // stores 10.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([this](SoundChannelInstance& instance, bool) { instance.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ForEachChannel([this](SoundChannelInstance& instance, bool) { instance.setPan(m_Pan2D); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([this](SoundChannelInstance& instance, bool) { instance.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // One-shot channels are kept from looping whatever the setting is, since a looping one would
    // not end by itself; m_Loop reaches only the source's main channel.
    ForEachChannel([this](SoundChannelInstance& instance, bool oneShot) { instance.SetLoop(oneShot ? false : m_Loop); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([this](SoundChannelInstance& instance, bool) { instance.setMute(m_Mute); });
}

void AudioSource::SetInsideConeAngle(float angle)
{
    // The cone is one call with three values, so each cone setter sends the other two along
    // unchanged.
    m_InsideConeAngle = angle;
    ForEachChannel([this](SoundChannelInstance& instance, bool) {
        instance.set3DConeSettings(m_InsideConeAngle, m_OutsideConeAngle, m_OutsideConeVolume);
    });
}

void AudioSource::SetOutsideConeAngle(float angle)
{
    m_OutsideConeAngle = angle;
    ForEachChannel([this](SoundChannelInstance& instance, bool) {
        instance.set3DConeSettings(m_InsideConeAngle, m_OutsideConeAngle, m_OutsideConeVolume);
    });
}

void AudioSource::SetOutsideConeVolume(float volume)
{
    m_OutsideConeVolume = SourceClamp01(volume);
    ForEachChannel([this](SoundChannelInstance& instance, bool) {
        instance.set3DConeSettings(m_InsideConeAngle, m_OutsideConeAngle, m_OutsideConeVolume);
    });
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    if (m_IgnoreListenerPause == ignore)
        return;
    // The flag is not a channel property. UpdatePauseState works out the effect on the channels,
    // so the member has to be set before it runs.
    m_IgnoreListenerPause = ignore;
    UpdatePauseState();
}

// Reads only the first key, so a curve with several keys answers with its starting value. It needs
// at least one key, which CheckConsistency provides for an empty curve.
float AudioSource::GetSpatialBlend() const { return m_PanLevelCustomCurve.GetKey(0).value; }

// Replaces the whole curve, including one with several keys, by a single key that SourceCurveAt
// reads as a constant. Nothing is sent to the channels here; they get the new value from the next
// Update3D that finds a listener.
void AudioSource::SetSpatialBlend(float blend)
{
    m_PanLevelCustomCurve.RemoveKeys(0, m_PanLevelCustomCurve.GetKeyCount());
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, SourceClamp01(blend), 0.0f, 0.0f));
}

// The curve holds spread as a fraction of a full circle, so the key is multiplied by 360 to give
// degrees.
float AudioSource::GetSpread() const { return m_SpreadCustomCurve.GetKey(0).value * 360.0f; }

void AudioSource::SetSpread(float spread)
{
    m_SpreadCustomCurve.RemoveKeys(0, m_SpreadCustomCurve.GetKeyCount());
    // 90 degrees is stored as 0.25, which GetSpread and Update3D turn back into 90.
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, std::clamp(spread, 0.0f, 360.0f) / 360.0f, 0.0f, 0.0f));
}

// Sets the routing first and then sends the stored settings to each channel. Spatial blend, spread
// and reverb mix are missing here because they depend on the listener's distance and are set by
// Update3D.
void AudioSource::ApplySettings()
{
    ReparentChannelGroups();
    // The order is fixed: cone (three times, each pushing all three values), Doppler, pitch, priority,
    // distances, pan, volume, loop, mute.
    ForEachChannel([this](SoundChannelInstance& instance, bool oneShot) {
        for (int cone = 0; cone < 3; ++cone)
            instance.set3DConeSettings(m_InsideConeAngle, m_OutsideConeAngle, m_OutsideConeVolume);
        instance.set3DDopplerLevel(m_DopplerLevel);
        instance.m_Pitch = m_Pitch;
        instance.UpdatePitch();
        instance.setPriority(m_Priority);
        instance.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
        instance.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
        instance.setPan(m_Pan2D);
        instance.m_Volume = m_Volume;
        instance.UpdateVolume();
        instance.SetLoop(oneShot ? false : m_Loop);
        instance.setMute(m_Mute);
    });
}

// Works as a pair with FixedUpdate: mode 2 moves the channels here, mode 1 moves them in the fixed
// step, so a source is not moved by both. Mode 0 means undecided and is resolved as soon as there
// is a game object.
void AudioSource::Update()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        UpdateAllChannels3D();
}

// Resolves the mode in the same way as Update, since either of the two may run first.
void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        UpdateAllChannels3D();
}

// Works out one position and one velocity and gives them to each channel of the source. A source
// that is inactive, or has no game object or transform, leaves its channels as they are.
void AudioSource::UpdateAllChannels3D()
{
    if (!IsActiveAndEnabled() || GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = QueryTransform(GetGameObject());
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // A 3D rigid body on the object itself moves the sound as the simulation moves it; anything else
    // by how far it went since the last update. The physics module answers a body's linear velocity
    // (its interface has no velocity at a point), so the sound takes that, not the point velocity the
    // source's own update would ask for.
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    IPhysics* physics = GetIPhysics();
    Component* body = physics != nullptr ? GetGameObject().FindComponentExactClass(ClassIDs::Rigidbody) : nullptr;
    if (body != nullptr)
        physics->GetRigidbodyVelocity(body, velocity);
    else
    {
        // Distance moved times the inverse frame time: 0.5 units in 0.02 seconds is 0.5 * 50 = 25
        // units per second. Without a time manager the factor is 1, which leaves the plain
        // displacement.
        const TimeManager* time = GetTimeManager();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
        velocity = (position - m_LastPosition) * inverseDelta;
    }
    bool updated = false;
    // The list is circular and ends when the walk is back at m_OneShots. Update3D stands to the
    // left of || so that it runs for each channel; the other way round, the first success would
    // skip the channels after it.
    for (AudioListNode* node = m_OneShots.next; node != &m_OneShots; node = node->next)
        if (SoundChannelInstance* instance = node->Owner<OneShot>()->channel.Get())
            updated = Update3D(*instance, position, velocity) || updated;
    if (SoundChannelInstance* instance = m_Channel.Get())
        updated = Update3D(*instance, position, velocity) || updated;
    // Moves on only when at least one channel accepted the update; otherwise the next displacement
    // is still measured from the older position.
    if (updated)
        m_LastPosition = position;
}

// Returns false only when the kit says the channel handle is no longer valid, and then sends
// nothing more to it. The caller uses the result to decide whether m_LastPosition moves.
bool AudioSource::Update3D(SoundChannelInstance& channel, const Vector3f& position, const Vector3f& velocity)
{
    Vector3f orientation(0.0f, 0.0f, 0.0f);
    if (Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr)
    {
        const Vector3f euler = QuaternionToEuler(transform->GetRotation());
        const float length = Magnitude(euler);
        if (length > 0.00001f)
            orientation = euler / length;
    }
    const SoundKit::Vector kitOrientation{orientation.x, orientation.y, orientation.z};
    if (channel.set3DConeOrientation(&kitOrientation) == SoundKit::kErrInvalidHandle)
        return false;
    const SoundKit::Vector kitPosition{position.x, position.y, position.z};
    const SoundKit::Vector kitVelocity{velocity.x, velocity.y, velocity.z};
    if (channel.set3DAttributes(&kitPosition, &kitVelocity) == SoundKit::kErrInvalidHandle)
        return false;
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetLastListener() : nullptr;
    // Without a listener there is no distance, so the settings driven by curves keep their last
    // values. Position and velocity have been sent by now, so this still counts as an update.
    if (listener == nullptr)
        return true;
    // The curves are read at distance divided by maximum: 125 units away with a maximum of 500
    // gives n = 0.25.
    const float distance = Magnitude(position - listener->GetLastPosition());
    // Without a maximum distance every distance lies past its end (the curves' last key); only a source
    // at the listener itself would give 0 / 0, and a NaN position reads no key of a curve, so it is 0.
    float n = distance / m_MaxDistance;
    if (std::isnan(n))
        n = 0.0f;
    channel.set3DPanLevel(SourceCurveAt(m_PanLevelCustomCurve, n));
    const float mix = m_BypassReverbZones ? 0.0f : SourceCurveAt(m_ReverbZoneMixCustomCurve, n);
    // The current properties are read first so that only the room level changes and the others go
    // back as they were.
    SoundKit::ReverbChannelProperties reverb;
    channel.getReverbProperties(&reverb);
    // Turns the mix into hundredths of a decibel. A mix of 0.5 gives log10(0.5) * 2000, about
    // -602, or -6 dB; 1 gives 0; 1.1 gives about +1000. Zero has no logarithm, so it takes the
    // separate branch to -10000.
    if (mix > 1.0f)
        reverb.room = static_cast<int32_t>((mix - 1.0f) * 10000.0f);
    else if (mix > 0.0f)
        reverb.room = static_cast<int32_t>(std::log10(mix) * 2000.0f);
    else
        reverb.room = -10000;
    channel.setReverbProperties(&reverb);
    if (GetAudioClip() != nullptr)
        channel.set3DSpread(SourceCurveAt(m_SpreadCustomCurve, n) * 360.0f);
    // The curve drives the cutoff only when it has more than one key; otherwise m_CutoffFrequency
    // is left alone. A value of 0 gives 22000, 0.5 gives 11005 and 1 gives 10, and the filter's
    // Update follows the change.
    if (auto* lowPass = static_cast<AudioLowPassFilter*>(GetGameObject().FindComponentOfClass(ClassIDs::AudioLowPassFilter)))
        if (lowPass->lowpassLevelCustomCurve.GetKeyCount() > 1)
        {
            lowPass->m_CutoffFrequency = SourceCurveAt(lowPass->lowpassLevelCustomCurve, n) * -21990.0f + 22000.0f;
            lowPass->Update();
        }
    return true;
}

// Mode 0 falls off with the inverse of distance, mode 1 in a straight line and mode 2 along the
// custom curve. An unknown mode gives full gain, and the result of the other three is limited to 0
// through 1.
float AudioSource::GetRolloffGain(float distance)
{
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case 0:
    {
        const AudioManager* manager = GetAudioManagerPtr();
        const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
        float d = distance;
        // The scale stretches only the part beyond the minimum distance. With a minimum of 1, a
        // distance of 3 and a scale of 2, d becomes 1 + 2 * 2 = 5 and the gain 0.2 instead of a
        // third.
        if (d > m_MinDistance && scale != 1.0f)
            d = m_MinDistance + scale * (d - m_MinDistance);
        // The small floor avoids dividing by zero at the listener itself. Inside the minimum
        // distance the ratio is above 1 and the final clamp makes it full gain.
        gain = m_MinDistance / std::max(d, 0.000001f);
        break;
    }
    case 1:
        // With no span between the distances there is no line to follow, and the division below
        // would be by zero or change sign.
        if (m_MaxDistance - m_MinDistance <= 0.0f)
            return 1.0f;
        // With distances 10 and 110, a source at 60 gets 50 / 100 = 0.5. Past the maximum the
        // value turns negative and is clamped to 0.
        gain = (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
        break;
    case 2:
        if (m_MaxDistance <= 0.0f)
            return 1.0f;
        gain = m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance);
        break;
    default: return 1.0f;
    }
    return SourceClamp01(gain);
}

// The kit supplies only a channel, so the source is found through the channel's user data.
// Whenever that trail breaks off the answer is 1, which means no attenuation.
float AudioSource::RolloffCallback(SoundKit::Channel* channel, float distance)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->GetUserData(&userData) != SoundKit::kOK)
        return 1.0f;
    const auto* record = static_cast<const SoundUserDataGeneric*>(userData);
    // User data is an untyped pointer, so the tag is compared before the owner is cast to a
    // SoundChannelInstance.
    if (record == nullptr || record->tag != SoundChannelInstance::UserDataTag() || record->owner == nullptr)
        return 1.0f;
    AudioSource* source = static_cast<SoundChannelInstance*>(record->owner)->m_Owner;
    return source != nullptr ? source->GetRolloffGain(distance) : 1.0f;
}
