#include "Scripts/Engine/GUI.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct GUIWrapperSlots
{
    detail::WrapperSlot<gui_bindings::GUIDoLabel> doLabel{
        "QuarnEngine.GUI::INTERNAL_CALL_DoLabel(QuarnEngine.Rect&,QuarnEngine.GUIContent,System.IntPtr)"};
    detail::WrapperSlot<gui_bindings::GUIDoButton> doButton{
        "QuarnEngine.GUI::INTERNAL_CALL_DoButton(QuarnEngine.Rect&,QuarnEngine.GUIContent,System.IntPtr)"};
};
GUIWrapperSlots g_GUISlots;
} // namespace

void GUI::INTERNAL_CALL_DoLabel(Rect& position, const scripting::Ref<GUIContent>& content, void* style)
{
    g_GUISlots.doLabel()(&position, content.Get(), style);
}

void GUI::Label(Rect position, const std::string& text)
{
    INTERNAL_CALL_DoLabel(position, scripting::MakeRef<GUIContent>(text), nullptr);
}

void GUI::Label(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    INTERNAL_CALL_DoLabel(position, content, style ? style->handlePtr : nullptr);
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, const scripting::Ref<GUIContent>& content, void* style)
{
    return g_GUISlots.doButton()(&position, content.Get(), style);
}

bool GUI::Button(Rect position, const std::string& text)
{
    return INTERNAL_CALL_DoButton(position, scripting::MakeRef<GUIContent>(text), nullptr);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUI, "QuarnEngine.dll", "QuarnEngine", "GUI")
{
    using QuarnEngine::GUI;
    c.Method<static_cast<void (*)(QuarnEngine::Rect, const std::string&)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(QuarnEngine::Rect, const scripting::Ref<QuarnEngine::GUIContent>&, const scripting::Ref<QuarnEngine::GUIStyle>&)>(
        &GUI::Label)>("Label");
    c.Method<&GUI::Button>("Button");
}
