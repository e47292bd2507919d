#include "Scripts/Engine/Animator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Internal/LaterAnimatorNatives.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct AnimatorWrapperSlots
{
    detail::WrapperSlot<later_animator_natives::AnimatorTriggerByName> setTrigger{"QuarnEngine.Animator::SetTriggerString(System.String)"};
    detail::WrapperSlot<later_animator_natives::AnimatorTriggerByName> resetTrigger{
        "QuarnEngine.Animator::ResetTriggerString(System.String)"};
    detail::WrapperSlot<later_animator_natives::AnimatorGetController> getController{
        "QuarnEngine.Animator::get_runtimeAnimatorController()"};
};
AnimatorWrapperSlots g_AnimatorSlots;
} // namespace

Animator::~Animator() = default;

void Animator::SetTrigger(const std::string& name)
{
    g_AnimatorSlots.setTrigger()(this, name.c_str());
}

void Animator::ResetTrigger(const std::string& name)
{
    g_AnimatorSlots.resetTrigger()(this, name.c_str());
}

scripting::Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return detail::CastReference<RuntimeAnimatorController>(scripting::Ref<scripting::ScriptObject>(g_AnimatorSlots.getController()(this)));
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Animator, "QuarnEngine.dll", "QuarnEngine", "Animator")
{
    using QuarnEngine::Animator;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&Animator::SetTrigger>("SetTrigger");
    c.Method<&Animator::ResetTrigger>("ResetTrigger");
    c.Property<&Animator::get_runtimeAnimatorController>("runtimeAnimatorController");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::RuntimeAnimatorController, "QuarnEngine.dll", "QuarnEngine", "RuntimeAnimatorController")
{
    c.Base<QuarnEngine::Object>();
}
