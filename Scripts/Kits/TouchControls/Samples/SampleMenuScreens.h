#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/Samples/MenuScreenBase.h"

namespace Ruskel2
{
class SampleConfirmPopup;
class SampleRootScreen;

// The sample scenes' screens: each shows its game object while open and hides it when closed.
class SampleMenuScreenBase : public MenuScreenBase
{
public:
    void OnOpened(MenuScreenBase* newParent) override;
    void OnClosed() override;
};

// A screen with an exit (to its root's default screen, or out of the application) and a confirmation
// popup that a key opens.
class SampleMenuScreen : public SampleMenuScreenBase
{
public:
    // Shows the popup when its key went down (and it is not open yet), then steps the open chain.
    void Step() override;
    void Exit();
    void ShowPopup();

    scripting::Ref<SampleRootScreen> exitTarget;
    scripting::Ref<SampleConfirmPopup> popup;
    int32_t popupKey = 27;
};

class SampleConfirmPopup : public SampleMenuScreenBase
{
public:
    // The host opens the popup as its child.
    void ShowIn(SampleMenuScreen* newHost);
    // The host exits.
    void Confirm();

    scripting::Ref<SampleMenuScreen> host;
};

// The root of a sample menu: open from its start, it opens its default screen and steps the open chain
// every frame.
class SampleRootScreen : public SampleMenuScreenBase
{
public:
    void Start();
    void Update();
    void OnOpened(MenuScreenBase* newParent) override;
    void OpenDefaultScreen();

    scripting::Ref<MenuScreenBase> defaultScreen;
};
} // namespace Ruskel2
