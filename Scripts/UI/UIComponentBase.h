#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine::UI
{
// The base of every UI component. The engine delivers its messages by name to the virtual operations
// below; each does nothing here, so a component overrides only those it needs.
class UIComponentBase : public ScriptBehaviour
{
public:
    UIComponentBase();
    ~UIComponentBase() override;

    virtual void Awake();
    virtual void OnEnable();
    virtual void Start();
    virtual void OnDisable();
    virtual void OnDestroy();
    // Enabled, active-and-enabled as the engine reports it, and on an object active in the hierarchy;
    // asked in that order, stopping at the first no.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange();
    virtual void OnBeforeTransformParentChanged();
    virtual void OnTransformParentChanged();
    virtual void OnDidApplyAnimationProperties();
    virtual void OnCanvasGroupChanged();
    virtual void OnCanvasHierarchyChanged();

    // True once the native component is gone: the component compares equal to null.
    bool IsDestroyed();
};
} // namespace QuarnEngine::UI
