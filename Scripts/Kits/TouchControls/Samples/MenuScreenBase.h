#pragma once

#include "Scripts/Engine/ScriptBehaviour.h"

namespace Ruskel2
{
// A menu screen of the sample scenes: it has at most one open child screen and knows the parent that
// opened it. Opening a child closes the previous one (and its open chain); a screen can never become its
// own descendant. The per-frame steps run down the open chain. Destroyed screens count as none.
class MenuScreenBase : public QuarnEngine::ScriptBehaviour
{
public:
    bool IsOpen() const { return isOpen; }
    MenuScreenBase* GetChild() const;
    bool HasChild() const { return GetChild() != nullptr; }
    // Throws System::Exception when the new child is this screen or one that led to it.
    void OpenChild(MenuScreenBase* newChild);
    void CloseChild() { OpenChild(nullptr); }
    // Has the parent close this screen; nothing for a root screen.
    void Close();
    // Walking up from this screen through the parent links meets the other one.
    bool IsSelfOrAncestorOf(const MenuScreenBase* other) const;
    MenuScreenBase* GetParent() const;

    virtual void OnOpened(MenuScreenBase* newParent);
    virtual void OnClosed();
    virtual void OnChildChanging(MenuScreenBase* oldChild, MenuScreenBase* newChild);
    virtual void OnChildChanged(MenuScreenBase* oldChild, MenuScreenBase* newChild);
    virtual void Step();
    virtual void SecondaryStep();
    // Drops the links, which would otherwise keep a pair of screens alive after both are gone.
    void OnDestroy();

    scripting::Ref<MenuScreenBase> parent;
    scripting::Ref<MenuScreenBase> child;
    bool isOpen = false;
};
} // namespace Ruskel2
