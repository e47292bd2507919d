#include "Scripts/Engine/GUIStyleState.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Texture2D.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

struct GUIStyleStateWrapperSlots
{
    detail::WrapperSlot<StateLifetime> init{"QuarnEngine.GUIStyleState::Init()"};
    detail::WrapperSlot<StateLifetime> cleanup{"QuarnEngine.GUIStyleState::Cleanup()"};
    detail::WrapperSlot<StateSetBackground> setBackground{"QuarnEngine.GUIStyleState::SetBackgroundInternal(QuarnEngine.Texture2D)"};
    detail::WrapperSlot<StateGetBackground> getBackground{"QuarnEngine.GUIStyleState::GetBackgroundInternal()"};
    detail::WrapperSlot<StateSetColor> setTextColor{"QuarnEngine.GUIStyleState::INTERNAL_set_textColor(QuarnEngine.Color&)"};
};
GUIStyleStateWrapperSlots g_GUIStyleStateSlots;
} // namespace

GUIStyleState::GUIStyleState() { Init(); }

GUIStyleState::GUIStyleState(GUIStyle* owner, void* source) : m_SourceStyle(owner)
{
    handlePtr = source;
    m_Background = GetBackgroundInternal();
}

GUIStyleState::~GUIStyleState()
{
    if (m_SourceStyle)
    {
        m_SourceStyle->ForgetBorrowed(this);
        return;
    }
    detail::ReleaseFromDestructor([this] { Cleanup(); });
}

void GUIStyleState::Init() { g_GUIStyleStateSlots.init()(this); }
void GUIStyleState::Cleanup() { g_GUIStyleStateSlots.cleanup()(this); }

scripting::Ref<Texture2D> GUIStyleState::get_background() { return m_Background; }

void GUIStyleState::set_background(const scripting::Ref<Texture2D>& value)
{
    SetBackgroundInternal(value);
    m_Background = value;
}

void GUIStyleState::SetBackgroundInternal(const scripting::Ref<Texture2D>& value) { g_GUIStyleStateSlots.setBackground()(this, value.Get()); }

scripting::Ref<Texture2D> GUIStyleState::GetBackgroundInternal()
{
    return scripting::RefCast<Texture2D>(scripting::Ref<scripting::ScriptObject>(g_GUIStyleStateSlots.getBackground()(this)));
}

void GUIStyleState::INTERNAL_set_textColor(Color& value) { g_GUIStyleStateSlots.setTextColor()(this, &value); }
void GUIStyleState::set_textColor(Color value) { INTERNAL_set_textColor(value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIStyleState, "QuarnEngine.dll", "QuarnEngine", "GUIStyleState")
{
    using QuarnEngine::GUIStyleState;
    c.Constructor<>();
    c.Property<&GUIStyleState::get_background, &GUIStyleState::set_background>("background");
    c.Method<&GUIStyleState::set_textColor>("set_textColor", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
