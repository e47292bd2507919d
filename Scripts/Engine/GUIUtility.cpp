#include "Scripts/Engine/GUIUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct GUIUtilityWrapperSlots
{
    detail::WrapperSlot<gui_bindings::GUIUtilityGetString> getCopyBuffer{"QuarnEngine.GUIUtility::get_systemCopyBuffer()"};
    detail::WrapperSlot<gui_bindings::GUIUtilitySetString> setCopyBuffer{"QuarnEngine.GUIUtility::set_systemCopyBuffer(System.String)"};
};
GUIUtilityWrapperSlots g_GUIUtilitySlots;
} // namespace

std::string GUIUtility::get_systemCopyBuffer() { return g_GUIUtilitySlots.getCopyBuffer()(); }
void GUIUtility::set_systemCopyBuffer(const std::string& value) { g_GUIUtilitySlots.setCopyBuffer()(value.c_str()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIUtility, "QuarnEngine.dll", "QuarnEngine", "GUIUtility")
{
    using QuarnEngine::GUIUtility;
    c.Property<&GUIUtility::get_systemCopyBuffer, &GUIUtility::set_systemCopyBuffer>("systemCopyBuffer");
}
