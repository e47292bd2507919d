/*
 * Keeps menu screens in a chain linked by parent and child references, with one open child per
 * screen at most. OpenChild does the linking: it refuses loops, closes the old child, stores the
 * new one and tells it its parent; CloseChild and Close both end up there. Derived screens react
 * through the virtual hooks, and Step and SecondaryStep pass from a screen to its child and so on
 * down.
 */
#include "Scripts/Kits/TouchControls/Samples/MenuScreenBase.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
namespace
{
// A screen reference that is set and not destroyed.
MenuScreenBase* MenuScreenLive(const scripting::Ref<MenuScreenBase>& screen)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(screen.Get())) ? screen.Get() : nullptr;
}

bool MenuScreenLive(const MenuScreenBase* screen)
{
    return screen != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(const_cast<MenuScreenBase*>(screen)));
}

constexpr const char* kMenuCycleStart = "The menu screen '";
constexpr const char* kMenuCycleMiddle = "' cannot open '";
constexpr const char* kMenuCycleEnd = "' as its child: that screen is it or leads to it.";
} // namespace

// The links are read through these getters so that a destroyed screen reads as null.
MenuScreenBase* MenuScreenBase::GetChild() const { return MenuScreenLive(child); }
MenuScreenBase* MenuScreenBase::GetParent() const { return MenuScreenLive(parent); }

bool MenuScreenBase::IsSelfOrAncestorOf(const MenuScreenBase* other) const
{
    // A null screen is never found, which lets OpenChild(nullptr) pass its loop check.
    if (!MenuScreenLive(other) || !MenuScreenLive(this))
        return false;
    // Parent links form a chain; a damaged one that loops is walked at most once per screen.
    int guard = 0;
    // For root, A and B opened in that order, B finds root on its way up, but root does not find
    // B. The guard ends the walk after 100000 steps if the links loop.
    for (const MenuScreenBase* screen = this; screen != nullptr && guard < 100000; screen = screen->GetParent(), ++guard)
        if (screen == other)
            return true;
    return false;
}

void MenuScreenBase::OpenChild(MenuScreenBase* newChild)
{
    // A destroyed screen is treated as null, so passing one just closes the current child.
    if (!MenuScreenLive(newChild))
        newChild = nullptr;
    // The new child must not be this screen or any screen above it.
    if (IsSelfOrAncestorOf(newChild))
        throw System::Exception(std::string(kMenuCycleStart) + const_cast<MenuScreenBase*>(this)->get_name() + kMenuCycleMiddle + newChild->get_name() +
                                kMenuCycleEnd);
    // The two references hold both screens through the hooks, which may run derived code that
    // changes links.
    const scripting::Ref<MenuScreenBase> old(GetChild());
    const scripting::Ref<MenuScreenBase> held(newChild);
    OnChildChanging(old.Get(), newChild);
    if (old)
        old->OnClosed();
    // The link changes between the two calls: OnClosed runs while the old child is still linked,
    // OnOpened once the new one is. Opening the current child again closes and reopens it.
    child = held;
    if (newChild != nullptr)
        newChild->OnOpened(this);
    OnChildChanged(old.Get(), newChild);
}

void MenuScreenBase::Close()
{
    // Going through the parent also clears its child link and runs its change hooks, which calling
    // OnClosed directly would not.
    if (MenuScreenBase* up = GetParent())
        up->OpenChild(nullptr);
}

void MenuScreenBase::OnOpened(MenuScreenBase* newParent)
{
    parent = scripting::Ref<MenuScreenBase>(newParent);
    isOpen = true;
}

void MenuScreenBase::OnClosed()
{
    // Closing runs from the top down: this screen is marked closed before its child is told.
    isOpen = false;
    if (MenuScreenBase* open = GetChild())
        open->OnClosed();
}

void MenuScreenBase::OnChildChanging(MenuScreenBase*, MenuScreenBase*) {}
void MenuScreenBase::OnChildChanged(MenuScreenBase*, MenuScreenBase*) {}

void MenuScreenBase::Step()
{
    // An override must call this base version, or the screens below it get no step.
    if (MenuScreenBase* open = GetChild())
        open->Step();
}

void MenuScreenBase::SecondaryStep()
{
    if (MenuScreenBase* open = GetChild())
        open->SecondaryStep();
}
void MenuScreenBase::OnDestroy()
{
    parent = nullptr;
    child = nullptr;
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::MenuScreenBase, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "MenuScreenBase")
{
    using Ruskel2::MenuScreenBase;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("parent", &MenuScreenBase::parent);
    c.Field("child", &MenuScreenBase::child);
    c.Field("isOpen", &MenuScreenBase::isOpen);
    c.Method<&MenuScreenBase::OnDestroy>("OnDestroy");
}
