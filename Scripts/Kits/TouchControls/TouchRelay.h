#pragma once
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
// An invisible touch control that hands every finger pressed inside its shape to all of its targets at
// once, so that one press can work several controls sharing an area. It never holds a finger itself:
// the targets that accept attach to the touch and are told of its moves and end directly.
class TouchRelay : public TouchControl
{
public:
    TouchRelay();
    ~TouchRelay() override;

    void ReleaseAllTouches() override;
    bool OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode) override;
    bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode) override;
    bool OnTouchMove(PointerTouch* touch) override;
    bool AcceptsDirectPress(PointerTouch* touch) override;

    scripting::Ref<ControlList> targets;

protected:
    void OnControlInit() override;
    void OnControlDestroy() override;
};
} // namespace Ruskel2
