#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::UI
{
// A component that clips the graphics below its object (a mask).
class MaskSource : public scripting::ScriptInterface
{
public:
    // Whether the component clips right now; a stencil graphic counts one depth level for each
    // ancestor object where some mask source answers true.
    virtual bool IsMaskingActive() = 0;

protected:
    ~MaskSource() override;
};

// Told when a mask above its object is enabled, disabled or loses or regains its graphic.
class MaskStateListener : public scripting::ScriptInterface
{
public:
    virtual void OnParentMaskStateChanged() = 0;

protected:
    ~MaskStateListener() override;
};
} // namespace QuarnEngine::UI
