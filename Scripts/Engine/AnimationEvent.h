#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/AnimatorInfo.h"
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
class AnimationState;
class Object;

// What a script method receives when an animation event fires (or what a script makes to describe
// one): the event's time, function and parameters, and who sent it. The sender's getters log an error
// when asked about the other animation system, and answer what they hold all the same.
class AnimationEvent final : public scripting::ScriptObject
{
public:
    // Who fills the record: 0 a script, 1 the legacy animation component, 2 an Animator.
    static constexpr int32_t kSourceScript = 0;
    static constexpr int32_t kSourceLegacy = 1;
    static constexpr int32_t kSourceAnimator = 2;

    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    scripting::Ref<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    SendMessageOptions messageOptions = SendMessageOptions(0);
    int32_t source = kSourceScript;
    scripting::Ref<AnimationState> stateSender;
    AnimatorStateInfo stateInfo;
    AnimatorClipInfo clipInfo;

    // The old name of the string parameter.
    const std::string& get_data() const { return stringParameter; }
    void set_data(const std::string& text) { stringParameter = text; }
    bool get_firedByLegacyAnimation() const { return source == kSourceLegacy; }
    bool get_firedByAnimator() const { return source == kSourceAnimator; }
    scripting::Ref<AnimationState> get_animationState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();
};
} // namespace QuarnEngine
