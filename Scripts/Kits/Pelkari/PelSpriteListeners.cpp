/*
 * Two components that listen to the sprite on their own object and answer one chosen event, the
 * first by sending a script message, the second by playing a clip. In Start each finds the sprite,
 * binds one of its own methods as a handler and combines it into the slot that eventKind picks.
 * When the sprite raises the event, Send passes the message to a game object, while PlaySound
 * finds a camera and hands its position to PelPlayClipAtPosition, which reaches the audio class
 * through the script registry. The registrations at the end publish both classes and their event
 * enums to the script runtime.
 */
#include "Scripts/Kits/Pelkari/PelSpriteListeners.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

constexpr const char* kPelNoAudio = "The engine's audio API is not in this build: sprite GUI sounds are not played";

// Typed references are converted to Ref<Object> at the call, so one test serves sprites, cameras,
// targets and clips before they are dereferenced.
bool PelListenerLive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// The slot's current value with the handler added, written straight into the slot.
void PelCombineInto(Ref<PelSpriteEventHandler>& slot, const Ref<PelSpriteEventHandler>& current, const Ref<PelSpriteEventHandler>& handler)
{
    // Combining with the current value keeps the handlers already on the slot; assigning the new
    // handler alone would drop them.
    slot = PelSpriteEventHandler::Combine(current, handler);
}
} // namespace

void PelPlayClipAtPosition(const Ref<Object>& clip, const QuarnEngine::Vector3& position, float volume)
{
    // Without a clip there is nothing to hear; the engine would still leave a one-shot object behind.
    if (!PelListenerLive(clip))
        return;
    // The lookup runs on each call. A missing class leaves play null just as a missing method
    // does, so the one test below covers both.
    const scripting::ScriptClass* source = scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", "AudioSource");
    const scripting::ScriptMethod* play = source != nullptr ? source->FindMethod("PlayClipAtPosition", 3) : nullptr;
    if (play == nullptr)
    {
        PelLog::WriteOnce(1, scripting::Value(kPelNoAudio), nullptr);
        return;
    }
    // The first argument is null because no AudioSource instance is involved. The list must keep
    // the order clip, position, volume to match the three parameters asked for in the lookup.
    play->Invoke(nullptr, {scripting::Value(clip), scripting::Box(position), scripting::Value(volume)});
}

PelSpriteMessage::PelSpriteMessage() = default;
PelSpriteMessage::~PelSpriteMessage() = default;

// Subscribes Send to the event chosen at this moment. eventKind is not read again afterwards, so
// changing it after Start does not move the subscription. Without a usable sprite the component
// logs and stays unsubscribed.
void PelSpriteMessage::Start()
{
    Ref<PelSprite> sprite = GetComponent<PelSprite>();
    if (!PelListenerLive(Ref<Object>(sprite)))
    {
        PelLog::Write(2, PelTexts::kMessageWithoutSprite, Ref<Object>(this));
        return;
    }
    const Ref<PelSpriteEventHandler> handler = PelSpriteEventHandler::Bind<&PelSpriteMessage::Send>(this);
    PelSprite& s = *sprite;
    switch (eventKind)
    {
    case PelSpriteMessageEventKind::HoverEnter: PelCombineInto(s.Stored_onHoverEnter(), s.get_onHoverEnter(), handler); break;
    case PelSpriteMessageEventKind::HoverExit: PelCombineInto(s.Stored_onHoverExit(), s.get_onHoverExit(), handler); break;
    case PelSpriteMessageEventKind::MouseDown: PelCombineInto(s.Stored_onMouseDown(), s.get_onMouseDown(), handler); break;
    case PelSpriteMessageEventKind::MouseUp: PelCombineInto(s.Stored_onMouseUp(), s.get_onMouseUp(), handler); break;
    case PelSpriteMessageEventKind::Tap: PelCombineInto(s.Stored_onTap(), s.get_onTap(), handler); break;
    case PelSpriteMessageEventKind::Focus: PelCombineInto(s.Stored_onFocus(), s.get_onFocus(), handler); break;
    case PelSpriteMessageEventKind::FocusLost: PelCombineInto(s.Stored_onFocusLost(), s.get_onFocusLost(), handler); break;
    // A number outside the enum, such as 7, is logged and nothing is subscribed; PelSpriteSound
    // throws in the same case.
    default: PelLog::Write(2, PelTexts::kMessageKindOutOfRange + std::to_string(static_cast<int32_t>(eventKind)), Ref<Object>(this)); break;
    }
}

// The sprite argument is there to fit the handler's signature and is not passed on. The target is
// tested at each event, so one that becomes unusable after Start makes the message go to this
// component's own object instead.
void PelSpriteMessage::Send(Ref<PelSprite>)
{
    Ref<QuarnEngine::GameObject> receiver = PelListenerLive(Ref<Object>(target)) ? target : get_gameObject();
    receiver->SendMessage(messageName, scripting::Value(), QuarnEngine::SendMessageOptions::RequireReceiver);
}

PelSpriteSound::PelSpriteSound() = default;
PelSpriteSound::~PelSpriteSound() = default;

// Takes the same steps as PelSpriteMessage::Start but with its own enum. The numbers part ways
// from 4 on, which is TouchEnter here and Tap there, so a stored number cannot be carried from one
// component to the other.
void PelSpriteSound::Start()
{
    Ref<PelSprite> sprite = GetComponent<PelSprite>();
    if (!PelListenerLive(Ref<Object>(sprite)))
    {
        PelLog::Write(2, PelTexts::kSoundWithoutSprite, Ref<Object>(this));
        return;
    }
    const Ref<PelSpriteEventHandler> handler = PelSpriteEventHandler::Bind<&PelSpriteSound::PlaySound>(this);
    PelSprite& s = *sprite;
    switch (eventKind)
    {
    case PelSpriteSoundEventKind::HoverEnter: PelCombineInto(s.Stored_onHoverEnter(), s.get_onHoverEnter(), handler); break;
    case PelSpriteSoundEventKind::HoverExit: PelCombineInto(s.Stored_onHoverExit(), s.get_onHoverExit(), handler); break;
    case PelSpriteSoundEventKind::MouseDown: PelCombineInto(s.Stored_onMouseDown(), s.get_onMouseDown(), handler); break;
    case PelSpriteSoundEventKind::MouseUp: PelCombineInto(s.Stored_onMouseUp(), s.get_onMouseUp(), handler); break;
    case PelSpriteSoundEventKind::TouchEnter: PelCombineInto(s.Stored_onTouchEnter(), s.get_onTouchEnter(), handler); break;
    case PelSpriteSoundEventKind::TouchExit: PelCombineInto(s.Stored_onTouchExit(), s.get_onTouchExit(), handler); break;
    case PelSpriteSoundEventKind::Focus: PelCombineInto(s.Stored_onFocus(), s.get_onFocus(), handler); break;
    case PelSpriteSoundEventKind::FocusLost: PelCombineInto(s.Stored_onFocusLost(), s.get_onFocusLost(), handler); break;
    // An unknown kind ends Start with an exception, before any slot has been changed.
    default: throw System::ArgumentOutOfRangeException("eventKind", PelTexts::kValueOutOfRange + std::to_string(static_cast<int32_t>(eventKind)));
    }
}

// The camera is looked up at each event rather than kept, so the sound follows a change of camera
// between events. If neither the main camera nor the search gives a usable one, there is no
// position to play at and the call returns silently.
void PelSpriteSound::PlaySound(Ref<PelSprite>)
{
    Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!PelListenerLive(Ref<Object>(camera)))
        camera = Object::FindObjectOfType<QuarnEngine::Camera>();
    if (!PelListenerLive(Ref<Object>(camera)))
        return;
    PelPlayClipAtPosition(clip, camera->get_transform()->get_position(), volume);
}
} // namespace PelLevelManager

// Both event enums are published as "EventKind"; nesting each in its component's class keeps the
// two apart. A new event needs an enum value, a case in Start and an Item here.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelSpriteMessageEventKind, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "EventKind")
{
    using K = PelLevelManager::PelSpriteMessageEventKind;
    c.NestedIn<PelLevelManager::PelSpriteMessage>();
    c.Item("HoverEnter", K::HoverEnter).Item("HoverExit", K::HoverExit).Item("MouseDown", K::MouseDown).Item("MouseUp", K::MouseUp);
    c.Item("Tap", K::Tap).Item("Focus", K::Focus).Item("FocusLost", K::FocusLost);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSpriteMessage, PelLevelManager::kPelLibrary, "PelSpriteMessage", PEL_SPRITE_MESSAGE_FIELDS)
{
    using PelLevelManager::PelSpriteMessage;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelSpriteMessage::Start>("Start");
    c.Method<&PelSpriteMessage::Send>("Send");
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelSpriteSoundEventKind, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "EventKind")
{
    using K = PelLevelManager::PelSpriteSoundEventKind;
    c.NestedIn<PelLevelManager::PelSpriteSound>();
    // The names must stay paired with this enum's own values: Focus is 6 here but 5 for the
    // message component.
    c.Item("HoverEnter", K::HoverEnter).Item("HoverExit", K::HoverExit).Item("MouseDown", K::MouseDown).Item("MouseUp", K::MouseUp);
    c.Item("TouchEnter", K::TouchEnter).Item("TouchExit", K::TouchExit).Item("Focus", K::Focus).Item("FocusLost", K::FocusLost);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSpriteSound, PelLevelManager::kPelLibrary, "PelSpriteSound", PEL_SPRITE_SOUND_FIELDS)
{
    using PelLevelManager::PelSpriteSound;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelSpriteSound::Start>("Start");
    c.Method<&PelSpriteSound::PlaySound>("PlaySound");
}
