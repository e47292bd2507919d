/*
 * Runs a small menu whose screens switch their game objects on and off as they open and close. The
 * root opens itself in Start and, while open, calls Step from each Update. A menu screen tests its
 * popup key in its own Step before passing the step on. The popup remembers the screen that showed
 * it, and confirming calls Exit on that screen, which leads back to the root's default screen or
 * out of the application.
 */
#include "Scripts/Kits/TouchControls/Samples/SampleMenuScreens.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2
{
namespace
{
// Null both for an empty reference and for one that fails the engine's liveness test, so callers
// need a single null check.
template<class T>
T* SampleScreenLive(const scripting::Ref<T>& screen)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(screen.Get())) ? screen.Get() : nullptr;
}
} // namespace

void SampleMenuScreenBase::OnOpened(MenuScreenBase* newParent)
{
    MenuScreenBase::OnOpened(newParent);
    get_gameObject()->SetActive(true);
}

void SampleMenuScreenBase::OnClosed()
{
    MenuScreenBase::OnClosed();
    get_gameObject()->SetActive(false);
}

void SampleMenuScreen::Step()
{
    SampleConfirmPopup* shown = SampleScreenLive(popup);
    // A popupKey of 0 switches the shortcut off.
    if (shown != nullptr && !shown->IsOpen() && popupKey != 0 && RuskelInput::GetKeyDown(popupKey))
        ShowPopup();
    MenuScreenBase::Step();
}

void SampleMenuScreen::Exit()
{
    SampleRootScreen* root = SampleScreenLive(exitTarget);
    if (root == nullptr)
        QuarnEngine::Application::Quit();
    else
        root->OpenDefaultScreen();
}

void SampleMenuScreen::ShowPopup()
{
    if (SampleConfirmPopup* shown = SampleScreenLive(popup))
        shown->ShowIn(this);
}

void SampleConfirmPopup::ShowIn(SampleMenuScreen* newHost)
{
    // Stored before the test: after a null newHost the popup does not open, and a later Confirm
    // does nothing.
    host = scripting::Ref<SampleMenuScreen>(newHost);
    if (SampleMenuScreen* live = SampleScreenLive(host))
        live->OpenChild(this);
}

void SampleConfirmPopup::Confirm()
{
    if (SampleMenuScreen* live = SampleScreenLive(host))
        live->Exit();
}

void SampleRootScreen::Start() { OnOpened(nullptr); }

void SampleRootScreen::Update()
{
    if (IsOpen())
        Step();
}

void SampleRootScreen::OnOpened(MenuScreenBase* newParent)
{
    SampleMenuScreenBase::OnOpened(newParent);
    // Opened last, once the root's own object is active.
    OpenDefaultScreen();
}

// Also called by SampleMenuScreen::Exit, so another child may be open at this point.
void SampleRootScreen::OpenDefaultScreen() { OpenChild(SampleScreenLive(defaultScreen)); }
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::SampleMenuScreenBase, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SampleMenuScreenBase")
{
    c.Base<Ruskel2::MenuScreenBase>();
}

SCRIPT_REGISTER_CLASS(Ruskel2::SampleMenuScreen, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SampleMenuScreen")
{
    using Ruskel2::SampleMenuScreen;
    c.Base<Ruskel2::SampleMenuScreenBase>();
    c.Field("exitTarget", &SampleMenuScreen::exitTarget);
    c.Field("popup", &SampleMenuScreen::popup);
    c.Field("popupKey", &SampleMenuScreen::popupKey);
    c.Method<&SampleMenuScreen::Exit>("Exit");
    c.Method<&SampleMenuScreen::ShowPopup>("ShowPopup");
}

// host is not registered as a field, since ShowIn sets it on each showing.
SCRIPT_REGISTER_CLASS(Ruskel2::SampleConfirmPopup, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SampleConfirmPopup")
{
    using Ruskel2::SampleConfirmPopup;
    c.Base<Ruskel2::SampleMenuScreenBase>();
    c.Method<&SampleConfirmPopup::Confirm>("Confirm");
}

// Among these classes only the root registers Update; the others are stepped through the open
// chain.
SCRIPT_REGISTER_CLASS(Ruskel2::SampleRootScreen, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SampleRootScreen")
{
    using Ruskel2::SampleRootScreen;
    c.Base<Ruskel2::SampleMenuScreenBase>();
    c.Field("defaultScreen", &SampleRootScreen::defaultScreen);
    c.Method<&SampleRootScreen::Start>("Start");
    c.Method<&SampleRootScreen::Update>("Update");
    c.Method<&SampleRootScreen::OpenDefaultScreen>("OpenDefaultScreen");
}
