/*
 * Registers the UI event receiver interfaces with the script runtime and gives them their
 * out-of-line destructors. EventReceiver is registered with an empty body as the common marker;
 * each of the other interfaces names it as its parent and adds one callback. No event is delivered
 * here: a registration ties a name to a C++ type or member function, and a call then goes through
 * the virtual function to the implementing class. A new receiver needs three matching pieces: the
 * declaration in the header, a destructor definition and a registration block.
 */
#include "Scripts/UI/EventReceivers.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
// Defined here rather than in the header, each destructor is the first virtual function of its
// class that is neither pure nor inline. Under the Itanium C++ ABI, which GCC and Clang commonly
// use, that places the vtable and type information in this object file instead of in every file
// that includes the header.
EventReceiver::~EventReceiver() = default;
// Destroying an implementing class runs the destructors of its receiver bases, so a receiver
// declared in the header without a line here fails at link time.
PointerEnterReceiver::~PointerEnterReceiver() = default;
PointerExitReceiver::~PointerExitReceiver() = default;
PointerDownReceiver::~PointerDownReceiver() = default;
PointerUpReceiver::~PointerUpReceiver() = default;
PointerClickReceiver::~PointerClickReceiver() = default;
PrepareDragReceiver::~PrepareDragReceiver() = default;
BeginDragReceiver::~BeginDragReceiver() = default;
DragReceiver::~DragReceiver() = default;
EndDragReceiver::~EndDragReceiver() = default;
DropReceiver::~DropReceiver() = default;
ScrollReceiver::~ScrollReceiver() = default;
SelectedUpdateReceiver::~SelectedUpdateReceiver() = default;
SelectReceiver::~SelectReceiver() = default;
DeselectReceiver::~DeselectReceiver() = default;
MoveReceiver::~MoveReceiver() = default;
SubmitReceiver::~SubmitReceiver() = default;
CancelReceiver::~CancelReceiver() = default;
} // namespace QuarnEngine::UI

// The registrations sit outside the namespace and therefore spell out full names. This body is
// empty because the marker has no callback and no parent interface to declare.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EventReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "EventReceiver") {}
// Assembly and namespace come from kUILibrary, so all receivers land in the same script namespace.
// The class name is a plain string, which the compiler cannot check against the C++ type after a
// rename.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerEnterReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PointerEnterReceiver")
{
    // Tells the runtime about the parent interface separately from the C++ base list in the
    // header, so the two must be kept in agreement.
    c.Implements<QuarnEngine::UI::EventReceiver>();
    // The function is pure virtual, yet taking its address is valid: a call through the pointer
    // reaches the override in the implementing class.
    c.Method<&QuarnEngine::UI::PointerEnterReceiver::OnPointerEnter>("OnPointerEnter");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerExitReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PointerExitReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::PointerExitReceiver::OnPointerExit>("OnPointerExit");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerDownReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PointerDownReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::PointerDownReceiver::OnPointerDown>("OnPointerDown");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerUpReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PointerUpReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::PointerUpReceiver::OnPointerUp>("OnPointerUp");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PointerClickReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PointerClickReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::PointerClickReceiver::OnPointerClick>("OnPointerClick");
}
// Nothing in the registrations orders the drag stages. Prepare, begin, drag and end are
// independent interfaces, and a class may implement one without the others.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PrepareDragReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "PrepareDragReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::PrepareDragReceiver::OnPrepareDrag>("OnPrepareDrag");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::BeginDragReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "BeginDragReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::BeginDragReceiver::OnBeginDrag>("OnBeginDrag");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::DragReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "DragReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::DragReceiver::OnDrag>("OnDrag");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EndDragReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "EndDragReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::EndDragReceiver::OnEndDrag>("OnEndDrag");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::DropReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "DropReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::DropReceiver::OnDrop>("OnDrop");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScrollReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ScrollReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::ScrollReceiver::OnScroll>("OnScroll");
}
// From here on the callbacks take a BaseEventInfo, except OnMove, which takes an AxisEventInfo.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SelectedUpdateReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "SelectedUpdateReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::SelectedUpdateReceiver::OnSelectedUpdate>("OnSelectedUpdate");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SelectReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "SelectReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::SelectReceiver::OnSelect>("OnSelect");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::DeselectReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "DeselectReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::DeselectReceiver::OnDeselect>("OnDeselect");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::MoveReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "MoveReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::MoveReceiver::OnMove>("OnMove");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SubmitReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "SubmitReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::SubmitReceiver::OnSubmit>("OnSubmit");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::CancelReceiver, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "CancelReceiver")
{
    c.Implements<QuarnEngine::UI::EventReceiver>();
    c.Method<&QuarnEngine::UI::CancelReceiver::OnCancel>("OnCancel");
}
