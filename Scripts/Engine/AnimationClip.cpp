/*
 * Creates animation clips for scripts and forwards their curve and legacy settings to the native
 * side. A clip is made in two steps, the script object first and then its native clip, and New
 * does both. For a clip made this way, set_legacy(true) has to come before SetCurve.
 */
#include "Scripts/Engine/AnimationClip.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AnimationBindings.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace ab = animation_bindings;

// The native functions for clips; each string must fit the function type beside it.
struct AnimationClipWrapperSlots
{
    detail::WrapperSlot<ab::ClipCreate> create{"QuarnEngine.AnimationClip::Internal_CreateAnimationClip(QuarnEngine.AnimationClip)"};
    detail::WrapperSlot<ab::ClipSetCurve> setCurve{
        "QuarnEngine.AnimationClip::SetCurve(System.String,System.Type,System.String,QuarnEngine.AnimationCurve)"};
    detail::WrapperSlot<ab::ClipSetLegacy> setLegacy{"QuarnEngine.AnimationClip::set_legacy(System.Boolean)"};
};
AnimationClipWrapperSlots g_AnimationClipSlots;
} // namespace

AnimationClip::~AnimationClip() = default;

scripting::Ref<AnimationClip> AnimationClip::New()
{
    // The object has to exist first, because the native function receives it as its argument.
    // Making one with MakeRef alone would skip the native clip.
    scripting::Ref<AnimationClip> made = scripting::MakeRef<AnimationClip>();
    Internal_CreateAnimationClip(made);
    return made;
}

void AnimationClip::Internal_CreateAnimationClip(const scripting::Ref<AnimationClip>& self) { g_AnimationClipSlots.create()(self.Get()); }

void AnimationClip::set_legacy(bool legacy) { g_AnimationClipSlots.setLegacy()(this, legacy); }

void AnimationClip::SetCurve(const std::string& relativePath, const scripting::ScriptClass* type, const std::string& propertyName,
                             const scripting::Ref<AnimationCurve>& curve)
{
    // The curve goes over as a plain pointer, and a null reference is passed on as null to ask for
    // removal.
    g_AnimationClipSlots.setCurve()(this, relativePath, type, propertyName, curve.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationClip, "QuarnEngine.dll", "QuarnEngine", "AnimationClip")
{
    using QuarnEngine::AnimationClip;
    c.Base<QuarnEngine::Object>();
    c.Method<&AnimationClip::New>("New");
    // Private to scripts, which get a complete clip from New.
    c.Method<&AnimationClip::Internal_CreateAnimationClip>("Internal_CreateAnimationClip", scripting::kMethodPrivate);
    c.Method<&AnimationClip::SetCurve>("SetCurve");
    c.Method<&AnimationClip::set_legacy>("set_legacy");
}
