#include "Scripts/Engine/GUIStyle.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct GUIStyleWrapperSlots
{
    detail::WrapperSlot<gui_bindings::StyleCalcSize> calcSize{
        "QuarnEngine.GUIStyle::Internal_CalcSize(System.IntPtr,QuarnEngine.GUIContent,QuarnEngine.Vector2&)"};
};
GUIStyleWrapperSlots g_GUIStyleSlots;
} // namespace

void GUIStyle::Internal_CalcSize(void* style, const scripting::Ref<GUIContent>& content, Vector2& size)
{
    g_GUIStyleSlots.calcSize()(style, content.Get(), &size);
}

Vector2 GUIStyle::CalcSize(const scripting::Ref<GUIContent>& content)
{
    Vector2 size;
    Internal_CalcSize(handlePtr, content, size);
    return size;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIStyle, "QuarnEngine.dll", "QuarnEngine", "GUIStyle")
{
    using QuarnEngine::GUIStyle;
    c.Method<&GUIStyle::CalcSize>("CalcSize");
}
