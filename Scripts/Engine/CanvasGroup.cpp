#include "Scripts/Engine/CanvasGroup.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/CanvasBindings.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct CanvasGroupWrapperSlots
{
    detail::WrapperSlot<canvas_bindings::GetFloat> getAlpha{"QuarnEngine.CanvasGroup::get_alpha()"};
    detail::WrapperSlot<canvas_bindings::SetFloat> setAlpha{"QuarnEngine.CanvasGroup::set_alpha(System.Single)"};
    detail::WrapperSlot<canvas_bindings::GetInt> getInteractable{"QuarnEngine.CanvasGroup::get_interactable()"};
    detail::WrapperSlot<canvas_bindings::SetInt> setInteractable{"QuarnEngine.CanvasGroup::set_interactable(System.Boolean)"};
    detail::WrapperSlot<canvas_bindings::GetInt> getBlocksRaycasts{"QuarnEngine.CanvasGroup::get_blocksRaycasts()"};
    detail::WrapperSlot<canvas_bindings::SetInt> setBlocksRaycasts{"QuarnEngine.CanvasGroup::set_blocksRaycasts(System.Boolean)"};
    detail::WrapperSlot<canvas_bindings::GetInt> getIgnoreParentGroups{"QuarnEngine.CanvasGroup::get_ignoreParentGroups()"};
    detail::WrapperSlot<canvas_bindings::SetInt> setIgnoreParentGroups{"QuarnEngine.CanvasGroup::set_ignoreParentGroups(System.Boolean)"};
};
CanvasGroupWrapperSlots g_CanvasGroupSlots;
} // namespace

float CanvasGroup::get_alpha() { return g_CanvasGroupSlots.getAlpha()(this); }
void CanvasGroup::set_alpha(float value) { g_CanvasGroupSlots.setAlpha()(this, value); }
bool CanvasGroup::get_interactable() { return g_CanvasGroupSlots.getInteractable()(this) != 0; }
void CanvasGroup::set_interactable(bool value) { g_CanvasGroupSlots.setInteractable()(this, value ? 1 : 0); }
bool CanvasGroup::get_blocksRaycasts() { return g_CanvasGroupSlots.getBlocksRaycasts()(this) != 0; }
void CanvasGroup::set_blocksRaycasts(bool value) { g_CanvasGroupSlots.setBlocksRaycasts()(this, value ? 1 : 0); }
bool CanvasGroup::get_ignoreParentGroups() { return g_CanvasGroupSlots.getIgnoreParentGroups()(this) != 0; }
void CanvasGroup::set_ignoreParentGroups(bool value) { g_CanvasGroupSlots.setIgnoreParentGroups()(this, value ? 1 : 0); }

bool CanvasGroup::FilterRaycast(Vector2, const scripting::Ref<Camera>&)
{
    return get_blocksRaycasts();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::CanvasGroup, "QuarnEngine.dll", "QuarnEngine", "CanvasGroup")
{
    using QuarnEngine::CanvasGroup;
    c.Base<QuarnEngine::Behaviour>();
    c.Property<&CanvasGroup::get_alpha, &CanvasGroup::set_alpha>("alpha");
    c.Property<&CanvasGroup::get_interactable, &CanvasGroup::set_interactable>("interactable");
    c.Property<&CanvasGroup::get_blocksRaycasts, &CanvasGroup::set_blocksRaycasts>("blocksRaycasts");
    c.Property<&CanvasGroup::get_ignoreParentGroups, &CanvasGroup::set_ignoreParentGroups>("ignoreParentGroups");
    c.Method<&CanvasGroup::FilterRaycast>("FilterRaycast");
}
