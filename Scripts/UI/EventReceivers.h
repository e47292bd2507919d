/*
 * Declares the interfaces through which UI events reach components, one per kind of event. Each
 * derived receiver pairs a single pure virtual callback with an EventInfoType alias for the record
 * that callback takes, so template code can work from the receiver type alone. EventSystem, for
 * instance, passes DeselectReceiver and SelectReceiver as template arguments when it dispatches a
 * selection change, and EventTrigger implements all the receivers and funnels their callbacks into
 * one method.
 */
#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::UI
{
// Forward declarations are enough here because the records appear only in aliases and as Ref
// arguments passed by reference. Code that converts a Ref to another record type needs the full
// definitions.
class AxisEventInfo;
class BaseEventInfo;
class PointerEventInfo;

// A component receives a kind of UI event by implementing that kind's receiver; every receiver derives
// from the marker EventReceiver, through which the dispatcher collects them.
class EventReceiver : public scripting::ScriptInterface
{
protected:
    // Protected, here and in the receivers below, so outside code cannot delete an object through
    // a receiver pointer.
    ~EventReceiver() override;
};

// Virtual inheritance leaves a class that implements several receivers with one EventReceiver
// subobject, so its conversion to EventReceiver stays unambiguous; EventTrigger, with 17
// receivers, depends on this. The price is that static_cast cannot go from EventReceiver back down
// to a receiver.
class PointerEnterReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    // The Ref arrives by const reference, so a handler that keeps the record after the call has to
    // copy the Ref.
    virtual void OnPointerEnter(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~PointerEnterReceiver() override;
};

class PointerExitReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnPointerExit(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~PointerExitReceiver() override;
};

class PointerDownReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~PointerDownReceiver() override;
};

class PointerUpReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~PointerUpReceiver() override;
};

class PointerClickReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~PointerClickReceiver() override;
};

class PrepareDragReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~PrepareDragReceiver() override;
};

class BeginDragReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~BeginDragReceiver() override;
};

class DragReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~DragReceiver() override;
};

class EndDragReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnEndDrag(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~EndDragReceiver() override;
};

class DropReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnDrop(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~DropReceiver() override;
};

class ScrollReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = PointerEventInfo;
    virtual void OnScroll(const scripting::Ref<PointerEventInfo>& eventInfo) = 0;

protected:
    ~ScrollReceiver() override;
};

// The base record promises no pointer data, so a handler must not assume that it was given a
// PointerEventInfo.
class SelectedUpdateReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = BaseEventInfo;
    virtual void OnSelectedUpdate(const scripting::Ref<BaseEventInfo>& eventInfo) = 0;

protected:
    ~SelectedUpdateReceiver() override;
};

// EventSystem sends this after its current selection has already changed to the new object, and
// sends OnDeselect before that change.
class SelectReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = BaseEventInfo;
    virtual void OnSelect(const scripting::Ref<BaseEventInfo>& eventInfo) = 0;

protected:
    ~SelectReceiver() override;
};

class DeselectReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = BaseEventInfo;
    virtual void OnDeselect(const scripting::Ref<BaseEventInfo>& eventInfo) = 0;

protected:
    ~DeselectReceiver() override;
};

class MoveReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = AxisEventInfo;
    virtual void OnMove(const scripting::Ref<AxisEventInfo>& eventInfo) = 0;

protected:
    ~MoveReceiver() override;
};

class SubmitReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = BaseEventInfo;
    virtual void OnSubmit(const scripting::Ref<BaseEventInfo>& eventInfo) = 0;

protected:
    ~SubmitReceiver() override;
};

class CancelReceiver : public virtual EventReceiver
{
public:
    using EventInfoType = BaseEventInfo;
    virtual void OnCancel(const scripting::Ref<BaseEventInfo>& eventInfo) = 0;

protected:
    ~CancelReceiver() override;
};

} // namespace QuarnEngine::UI
