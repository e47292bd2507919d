#include "Scripts/Kits/TouchControls/ControlFollowerBase.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
void ControlFollowerBase::UpdateFromControl(bool instant)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(sourceControl)))
        return;
    UpdateAnimator(instant);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::ControlFollowerBase, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ControlFollowerBase")
{
    using Ruskel2::ControlFollowerBase;
    c.Base<Ruskel2::Internal::KitComponent>();
    c.Field("autoConnectToControl", &ControlFollowerBase::autoConnectToControl);
    c.Field("sourceControl", &ControlFollowerBase::sourceControl);
    c.Method<&ControlFollowerBase::UpdateFromControl>("UpdateFromControl");
}
