#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
// Plays an audio clip once at a world position through the engine's audio API, reached by name: a
// build without audio logs that once and plays nothing.
void PelPlayClipAtPosition(const scripting::Ref<QuarnEngine::Object>& clip, const QuarnEngine::Vector3& position, float volume);

// The sprite events a PelSpriteMessage can send on.
enum class PelSpriteMessageEventKind : int32_t
{
    HoverEnter = 0,
    HoverExit = 1,
    MouseDown = 2,
    MouseUp = 3,
    Tap = 4,
    Focus = 5,
    FocusLost = 6,
};

#define PEL_SPRITE_MESSAGE_FIELDS(FIELD)                                                       \
    FIELD(public, PelSpriteMessageEventKind, eventKind, PelSpriteMessageEventKind::HoverEnter) \
    FIELD(public, std::string, messageName, )                                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )

// Sends a script message (no argument, a receiver required) to the target, or to its own object, when
// the sprite on its object raises the chosen event.
class PelSpriteMessage final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSpriteMessage, PEL_SPRITE_MESSAGE_FIELDS);
    PelSpriteMessage();
    ~PelSpriteMessage() override;

    void Start();
    void Send(scripting::Ref<PelSprite> sprite);
};

// The sprite events a PelSpriteSound can play on.
enum class PelSpriteSoundEventKind : int32_t
{
    HoverEnter = 0,
    HoverExit = 1,
    MouseDown = 2,
    MouseUp = 3,
    TouchEnter = 4,
    TouchExit = 5,
    Focus = 6,
    FocusLost = 7,
};

#define PEL_SPRITE_SOUND_FIELDS(FIELD)                                                     \
    FIELD(public, PelSpriteSoundEventKind, eventKind, PelSpriteSoundEventKind::HoverEnter) \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, clip, )                             \
    FIELD(public, float, volume, 1.0f)

// Plays a clip at the main camera (or the first camera found) when the sprite on its object raises the
// chosen event.
class PelSpriteSound final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSpriteSound, PEL_SPRITE_SOUND_FIELDS);
    PelSpriteSound();
    ~PelSpriteSound() override;

    void Start();
    void PlaySound(scripting::Ref<PelSprite> sprite);
};
} // namespace PelLevelManager
