#include "Scripts/Engine/GUILayout.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Internal/LaterScriptCode.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace later_script_code;

struct GUILayoutWrapperSlots
{
    detail::WrapperSlot<LayoutControl> label{"QuarnEngine.GUILayout::Label(System.String,QuarnEngine.GUILayoutSizeOption[])"};
    detail::WrapperSlot<LayoutControl> box{"QuarnEngine.GUILayout::Box(System.String,QuarnEngine.GUILayoutSizeOption[])"};
    detail::WrapperSlot<LayoutControl> button{"QuarnEngine.GUILayout::Button(System.String,QuarnEngine.GUILayoutSizeOption[])"};
    detail::WrapperSlot<LayoutBeginArea> beginArea{"QuarnEngine.GUILayout::BeginArea(QuarnEngine.Rect)"};
    detail::WrapperSlot<LayoutEnd> endArea{"QuarnEngine.GUILayout::EndArea()"};
    detail::WrapperSlot<LayoutBeginGroup> beginHorizontal{"QuarnEngine.GUILayout::BeginHorizontal(QuarnEngine.GUILayoutSizeOption[])"};
    detail::WrapperSlot<LayoutEnd> endHorizontal{"QuarnEngine.GUILayout::EndHorizontal()"};
    detail::WrapperSlot<LayoutBeginGroup> beginVertical{"QuarnEngine.GUILayout::BeginVertical(QuarnEngine.GUILayoutSizeOption[])"};
    detail::WrapperSlot<LayoutEnd> endVertical{"QuarnEngine.GUILayout::EndVertical()"};
};
GUILayoutWrapperSlots g_GUILayoutSlots;

scripting::Ref<GUILayoutSizeOption> NewLayoutOption(int32_t kind, scripting::Value value)
{
    return scripting::MakeRef<GUILayoutSizeOption>(kind, std::move(value));
}
} // namespace

scripting::Ref<GUILayoutSizeOption> GUILayout::FixedWidthOption(float width) { return NewLayoutOption(GUILayoutSizeOption::kFixedWidth, width); }
scripting::Ref<GUILayoutSizeOption> GUILayout::FixedHeightOption(float height) { return NewLayoutOption(GUILayoutSizeOption::kFixedHeight, height); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MinWidthOption(float width) { return NewLayoutOption(GUILayoutSizeOption::kMinWidth, width); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MaxWidthOption(float width) { return NewLayoutOption(GUILayoutSizeOption::kMaxWidth, width); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MinHeightOption(float height) { return NewLayoutOption(GUILayoutSizeOption::kMinHeight, height); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MaxHeightOption(float height) { return NewLayoutOption(GUILayoutSizeOption::kMaxHeight, height); }

scripting::Ref<GUILayoutSizeOption> GUILayout::ExpandWidthOption(bool expand)
{
    return NewLayoutOption(GUILayoutSizeOption::kStretchWidth, int32_t(expand ? 1 : 0));
}

scripting::Ref<GUILayoutSizeOption> GUILayout::ExpandHeightOption(bool expand)
{
    return NewLayoutOption(GUILayoutSizeOption::kStretchHeight, int32_t(expand ? 1 : 0));
}

void GUILayout::Label(const std::string& text, const scripting::Ref<GUILayoutOptions>& options)
{
    g_GUILayoutSlots.label()(text.c_str(), options.Get());
}

void GUILayout::Box(const std::string& text, const scripting::Ref<GUILayoutOptions>& options)
{
    g_GUILayoutSlots.box()(text.c_str(), options.Get());
}

bool GUILayout::Button(const std::string& text, const scripting::Ref<GUILayoutOptions>& options)
{
    return g_GUILayoutSlots.button()(text.c_str(), options.Get());
}

void GUILayout::BeginArea(Rect screenRect) { g_GUILayoutSlots.beginArea()(&screenRect); }
void GUILayout::EndArea() { g_GUILayoutSlots.endArea()(); }
void GUILayout::BeginHorizontal(const scripting::Ref<GUILayoutOptions>& options) { g_GUILayoutSlots.beginHorizontal()(options.Get()); }
void GUILayout::EndHorizontal() { g_GUILayoutSlots.endHorizontal()(); }
void GUILayout::BeginVertical(const scripting::Ref<GUILayoutOptions>& options) { g_GUILayoutSlots.beginVertical()(options.Get()); }
void GUILayout::EndVertical() { g_GUILayoutSlots.endVertical()(); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutSizeOption, "QuarnEngine.dll", "QuarnEngine", "GUILayoutSizeOption")
{
    using QuarnEngine::GUILayoutSizeOption;
    c.Field("kind", &GUILayoutSizeOption::kind);
    c.Field("value", &GUILayoutSizeOption::value);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayout, "QuarnEngine.dll", "QuarnEngine", "GUILayout")
{
    using QuarnEngine::GUILayout;
    c.Method<&GUILayout::FixedWidthOption>("FixedWidthOption");
    c.Method<&GUILayout::FixedHeightOption>("FixedHeightOption");
    c.Method<&GUILayout::MinWidthOption>("MinWidthOption");
    c.Method<&GUILayout::MaxWidthOption>("MaxWidthOption");
    c.Method<&GUILayout::MinHeightOption>("MinHeightOption");
    c.Method<&GUILayout::MaxHeightOption>("MaxHeightOption");
    c.Method<&GUILayout::ExpandWidthOption>("ExpandWidthOption");
    c.Method<&GUILayout::ExpandHeightOption>("ExpandHeightOption");
    c.Method<&GUILayout::Label>("Label");
    c.Method<&GUILayout::Box>("Box");
    c.Method<&GUILayout::Button>("Button");
    c.Method<&GUILayout::BeginArea>("BeginArea");
    c.Method<&GUILayout::EndArea>("EndArea");
    c.Method<&GUILayout::BeginHorizontal>("BeginHorizontal");
    c.Method<&GUILayout::EndHorizontal>("EndHorizontal");
    c.Method<&GUILayout::BeginVertical>("BeginVertical");
    c.Method<&GUILayout::EndVertical>("EndVertical");
}
