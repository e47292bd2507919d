#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::UI
{
// A component that reports the sizes its rect transform wants. A negative size gives no value;
// the item with the highest priority that gives one wins.
class LayoutItem : public scripting::ScriptInterface
{
public:
    // Let the item compute its sizes before they are read; widths are final before heights.
    virtual void CalculateWidths() = 0;
    virtual void CalculateHeights() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;

protected:
    ~LayoutItem() override;
};

// A component that sets sizes and positions of the rect transforms it drives.
class LayoutController : public scripting::ScriptInterface
{
public:
    virtual void ApplyWidths() = 0;
    virtual void ApplyHeights() = 0;

protected:
    ~LayoutController() override;
};

// A controller that arranges its children (the layout groups).
class ChildLayoutController : public virtual LayoutController
{
protected:
    ~ChildLayoutController() override;
};

// A controller that sizes its own rect transform (the fitters).
class SelfLayoutController : public virtual LayoutController
{
protected:
    ~SelfLayoutController() override;
};

// A component that can ask its parent's layout group to leave its object out.
class LayoutIgnorer : public scripting::ScriptInterface
{
public:
    virtual bool get_ignoreLayout() = 0;

protected:
    ~LayoutIgnorer() override;
};
} // namespace QuarnEngine::UI
