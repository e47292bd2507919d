#pragma once
#include <string>

#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
class AnimationCurve;

// An animation clip. One made by script is empty and not legacy: the native side refuses curves for
// it until it is marked legacy.
class AnimationClip : public Object
{
public:
    // A new clip with its native clip.
    static scripting::Ref<AnimationClip> New();
    static void Internal_CreateAnimationClip(const scripting::Ref<AnimationClip>& self);
    ~AnimationClip() override;
    void set_legacy(bool legacy);

    // Assigns the curve to the property of the component type at the path below the animated object;
    // a null curve removes it.
    void SetCurve(const std::string& relativePath, const scripting::ScriptClass* type, const std::string& propertyName,
                  const scripting::Ref<AnimationCurve>& curve);
};
} // namespace QuarnEngine
