/*
 * Follows the game object's Transform and passes position, velocity and axes to the manager, and
 * moves the object's filter units into the manager's effect group. JoinManagers records the start
 * position, registers and chains the filters; after that Update or FixedUpdate, whichever the
 * velocity mode picks, runs Update3D. ApplyFilters runs again when a component is added and after
 * the manager restarts the kit.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioListener, kConcreteClass, .initialize = &AudioListener::InitializeClass);

namespace
{
constexpr const char* kListenerSource = "Runtime/Audio/AudioListener";

// A filter added to a live object would otherwise stay out of the chain until the next join or kit
// restart.
void ListenerDidAddComponent(Object* receiver, int32_t, MessagePayload&) { static_cast<AudioListener*>(receiver)->ApplyFilters(); }

Vector3f ListenerDirection(const Quaternionf& rotation, const Vector3f& axis)
{
    const Vector3f direction = RotateVectorByQuat(rotation, axis);
    const float length = Magnitude(direction);
    // A vector too short to normalise becomes zero, which avoids a division by almost nothing.
    return length > 1e-5f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

// The list node is embedded in this object, so a node still linked would leave the manager's list
// pointing into freed memory.
AudioListener::~AudioListener() { m_ListNode.Unlink(); }

void AudioListener::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::AudioListener, EngineMessages::OnDidAddComponent, &ListenerDidAddComponent, ClassIDs::Component);
}

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(AudioListener)

void AudioListener::JoinManagers()
{
    // Without this start value the first velocity would count from the origin: a listener at x =
    // 100 with an inverse delta of 50 would report 5000 units a second.
    if (Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::LeaveManagers()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

void AudioListener::Update()
{
    // Zero means not resolved yet. The answer is kept: 2 moves the listener here, 1 in
    // FixedUpdate, so one of the two calls does the work.
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        Update3D();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        Update3D();
}

void AudioListener::Update3D()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const TimeManager* time = GetTimeManager();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    // A step of 0.1 units with an inverse delta of 50 gives 5 units a second; with no time manager
    // the plain step is sent.
    const Vector3f velocity = (position - m_LastPosition) * inverseDelta;
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f up = ListenerDirection(rotation, Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f forward = ListenerDirection(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerAttributes(position, velocity, forward, up);
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    GameObject* gameObject = GetGameObjectPtr();
    AudioManager* manager = GetAudioManagerPtr();
    // No group means the kit is not open; RestartSoundSystem calls this again once the groups
    // exist.
    if (gameObject == nullptr || manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAt(i);
        SoundKit::DSP* dsp = nullptr;
        if (AudioFilter* filter = AsAudioFilter(component))
            dsp = filter->GetOrCreateDSP();
        if (dsp == nullptr && component != nullptr && IsDerivedFrom(component->GetClassID(), ClassIDs::ScriptBehaviour))
            dsp = static_cast<ScriptBehaviour*>(component)->GetOrCreateDSP();
        if (dsp == nullptr)
            continue;
        void* userData = nullptr;
        dsp->GetUserData(&userData);
        // Only script filter units carry user data: their record.
        if (auto* customFilter = static_cast<AudioCustomFilter*>(userData))
        {
            // A script unit that a source holds stays in the source's chain; the others are marked
            // as taken by this listener.
            if (customFilter->m_AttachedSource != nullptr)
            {
                WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
                                    "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource "
                                    "or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected "
                                    "to this.",
                                    GetInstanceID());
                continue;
            }
            customFilter->m_AttachedListener = this;
        }
        // Taking the unit out first keeps a repeated call from chaining it twice.
        AudioReportKitResult(dsp->Remove(), kListenerSource, 146, "dsp->remove()");
        AudioReportKitResult(manager->GetChannelGroup_FX_IgnoreVolume()->AddDSP(dsp, nullptr), kListenerSource, 147,
                             "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}
