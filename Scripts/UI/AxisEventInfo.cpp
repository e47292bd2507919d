/*
 * Constructs the navigation event on top of the base event and registers it, with its direction
 * enum, so that scripts can reach both by name.
 */
#include "Scripts/UI/AxisEventInfo.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
// The reference is moved on to the base, which keeps it. The direction starts as None until
// SetDirection is called.
AxisEventInfo::AxisEventInfo(scripting::Ref<EventSystem> eventSystem) : BaseEventInfo(std::move(eventSystem)) {}
AxisEventInfo::~AxisEventInfo() = default;
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::AxisDirection, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "AxisDirection")
{
    // Each name is tied to its C++ value, so a direction added to the enum needs an entry here
    // too.
    c.Item("Left", QuarnEngine::UI::AxisDirection::Left);
    c.Item("Up", QuarnEngine::UI::AxisDirection::Up);
    c.Item("Right", QuarnEngine::UI::AxisDirection::Right);
    c.Item("Down", QuarnEngine::UI::AxisDirection::Down);
    c.Item("None", QuarnEngine::UI::AxisDirection::None);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::AxisEventInfo, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "AxisEventInfo")
{
    using QuarnEngine::UI::AxisEventInfo;
    c.Base<QuarnEngine::UI::BaseEventInfo>();
    c.Method<&AxisEventInfo::GetMoveVector>("GetMoveVector");
    c.Method<&AxisEventInfo::SetMoveVector>("SetMoveVector");
    c.Method<&AxisEventInfo::GetDirection>("GetDirection");
    c.Method<&AxisEventInfo::SetDirection>("SetDirection");
}
