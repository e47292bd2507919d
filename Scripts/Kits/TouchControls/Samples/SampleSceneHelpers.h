#pragma once
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace QuarnEngine
{
class Animator;
class AudioSource;
class Camera;
} // namespace QuarnEngine

namespace Ruskel2
{
class TwinStickCharacter;

// Sets the listener flags of its audio sources (all of the object's when none are listed) on start.
class AudioSourceListenerSettings : public QuarnEngine::ScriptBehaviour
{
public:
    AudioSourceListenerSettings();
    void Start();

    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::AudioSource>>> sources;
    bool ignoreListenerVolume = true;
    bool ignoreListenerPause = true;
};

// Gives its camera a projection turned by an angle about the view axis, late in every frame.
class RotatedCameraProjection : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake();
    void LateUpdate();
    void OnDisable();

    float angle = 0.0f;
    scripting::Ref<QuarnEngine::Camera> camera;
    bool rotateAfterProjection = true;
};

// Hands the character's local speed to its animator's float parameters.
class CharacterAnimatorDriver : public QuarnEngine::ScriptBehaviour
{
public:
    void Update();

    scripting::Ref<TwinStickCharacter> character;
    scripting::Ref<QuarnEngine::Animator> animator;
    std::string forwardSpeedParameter = Texts::kSampleForwardSpeed;
    std::string sideSpeedParameter = Texts::kSampleSideSpeed;
    std::string totalSpeedParameter = Texts::kSampleTotalSpeed;
};
} // namespace Ruskel2
