/*
 * Drives the on-screen keyboard through one KeyboardDelegate. setKeyboardParams chooses the
 * multiline text view or the text field inside the toolbar, showUI attaches it hidden and asks for
 * focus, and the system's show and frame callbacks place and reveal it. hide takes it away and
 * marks the edit done, while getText still answers. Rectangles are kept in the main view's
 * coordinates. Creating the delegate also installs the provider and the level loading hook, and
 * only the first instance listens to the system keyboard.
 */
#include "Classes/UI/KeyboardDelegate.h"

#include <algorithm>
#include <cmath>

#include "Classes/QuarnWWWConnection.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/LevelLoadModules.h"

namespace
{
// A plain pointer: the delegate is never destroyed by the exit handlers, after the touch table and the
// system keyboard it unregisters from may be gone.
KeyboardDelegate* g_KeyboardDelegate = nullptr;
// Set while a delegate is being built, so that a second one can be told apart.
KeyboardDelegate* g_KeyboardDelegateInstance = nullptr;

// The status bar's height in whole points; none while it is hidden.
constexpr double kKeyboardStatusBarHeight = 20.0;
// The toolbar's height while placed, and the room the two buttons take from the text field.
constexpr double kKeyboardToolbarHeight = 48.0;
// A keyboard 320 points wide leaves the text field 166.
constexpr double kKeyboardButtonsWidth = 154.0;

// Without create the answer may be null, so a mere query never builds a keyboard.
OnScreenKeyboard* KeyboardDelegateProvider(bool create)
{
    return create ? static_cast<OnScreenKeyboard*>(KeyboardDelegate::Instance()) : KeyboardDelegate::Existing();
}

void KeyboardDelegateInstall()
{
    SetOnScreenKeyboardProvider(&KeyboardDelegateProvider);
    // A level that starts loading hides the keyboard.
    LevelLoadModules& modules = GetLevelLoadModules();
    // A hook that is already set is kept, so installing again after Destroy changes nothing here.
    if (modules.hideKeyboard == nullptr)
        modules.hideKeyboard = &HideKeyboard;
}

ShellView* KeyboardMainView() { return GetAppQuarnView(); }

double KeyboardStatusBarHeight() { return StatusBarHiddenSetting() ? 0.0 : std::floor(kKeyboardStatusBarHeight); }

// Keyboard types whose keys are letters: the input may be hidden for them; number and phone pads keep it.
bool KeyboardTypeAllowsHiddenInput(int64_t type) { return type == 0 || type == 1 || type == 2 || type == 3 || type == 7; }

bool KeyboardRectIsEmpty(const ShellRect& rect) { return rect.width <= 0.0 || rect.height <= 0.0; }

ShellRect KeyboardRectUnion(const ShellRect& a, const ShellRect& b)
{
    // An empty rectangle is skipped; otherwise one at 0,0 would stretch the union to the view's
    // corner.
    if (KeyboardRectIsEmpty(a))
        return b;
    if (KeyboardRectIsEmpty(b))
        return a;
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return ShellRect{left, top, right - left, bottom - top};
}
} // namespace

void KeyboardDelegate::Initialize()
{
    if (g_KeyboardDelegate != nullptr)
    {
        RaiseQuarnAssertion("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    g_KeyboardDelegate = new KeyboardDelegate();
    KeyboardDelegateInstall();
}

// Creates the delegate on first use, where Initialize instead reports an error if one exists.
KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (g_KeyboardDelegate == nullptr)
    {
        g_KeyboardDelegate = new KeyboardDelegate();
        KeyboardDelegateInstall();
    }
    return g_KeyboardDelegate;
}

KeyboardDelegate* KeyboardDelegate::Existing() { return g_KeyboardDelegate; }

// The provider stays installed: queries then get null, and the next Instance builds a new
// delegate.
void KeyboardDelegate::Destroy()
{
    delete g_KeyboardDelegate;
    g_KeyboardDelegate = nullptr;
}

// Uses hideUI rather than hide, so m_Done stays as it was and the edit goes on after the rotation
// with its text.
void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* delegate = Existing();
    if (delegate == nullptr || !delegate->m_Active)
        return;
    // One transaction: nothing of the input is drawn in between.
    delegate->hideUI();
    delegate->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* delegate = Existing();
    // Tests m_Rotating, not m_Active: the system's hide callback during the rotation may have
    // cleared m_Active. keyboardDidShow sets it again.
    if (delegate == nullptr || !delegate->m_Rotating)
        return;
    delegate->showUI();
    delegate->m_Rotating = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    const bool duplicate = g_KeyboardDelegateInstance != nullptr;
    if (duplicate)
        RaiseQuarnAssertion("You can have only one instance of KeyboardDelegate");
    else
        g_KeyboardDelegateInstance = this;

    m_TextView = std::make_unique<ShellTextView>(ShellRect{0, 480, 480, 30});
    m_TextView->fontSize = 18.0f;
    m_TextView->setHidden(true);
    m_TextView->delegate = this;

    m_TextField = std::make_unique<ShellTextField>(ShellRect{0, 0, 120, 30});
    m_TextField->borderStyle = kTextBorderRoundedRect;
    m_TextField->fontSize = 20.0f;
    m_TextField->clearButtonMode = kTextFieldClearButtonWhileEditing;
    m_TextField->delegate = this;

    m_Toolbar = std::make_unique<ShellToolbar>(ShellRect{0, 160, 320, 64});

    m_ViewToolbarItems = {ShellBarItem{ShellBarItem::kDone, nullptr}, ShellBarItem{ShellBarItem::kCancel, nullptr}};
    m_FieldToolbarItems = {ShellBarItem{ShellBarItem::kCustomView, m_TextField.get()}, ShellBarItem{ShellBarItem::kDone, nullptr},
                           ShellBarItem{ShellBarItem::kCancel, nullptr}};
    m_Toolbar->items = m_FieldToolbarItems;
    // Defaults to the single-line pair, so both pointers are valid before the first
    // setKeyboardParams.
    m_InputView = m_TextField.get();
    m_EditView = m_Toolbar.get();
    // A second delegate is inert: the system keyboard and the touches stay the first one's.
    if (duplicate)
        return;
    // Touches on the bar are the keyboard's, never the game's.
    RegisterViewForTouches(m_Toolbar.get(), 0);
    // Registered last, when every view a callback could touch exists.
    SetSystemKeyboardObserver(this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // A duplicate registered nothing, so it must not unregister the first one's observer and
    // touches.
    if (g_KeyboardDelegateInstance != this)
        return;
    // Dropped before the inputs lose focus, so the resulting hide callbacks cannot reach an object
    // being destroyed.
    SetSystemKeyboardObserver(nullptr);
    m_TextView->resignFirstResponder();
    m_TextField->resignFirstResponder();
    m_TextView->removeFromSuperview();
    m_Toolbar->removeFromSuperview();
    UnregisterViewForTouches(m_Toolbar.get());
    g_KeyboardDelegateInstance = nullptr;
}

// Prepares the input without showing it; showUI does that.
void KeyboardDelegate::setKeyboardParams(const KeyboardParams& params)
{
    // Must run before m_InputView and m_EditView change, so that it takes down the old input. It
    // also sets m_Done, which is why the flags are reset at the end.
    if (m_Active)
        hide();
    m_InitialText = params.text != nullptr ? params.text : "";
    m_Multiline = params.multiline;
    m_KeyboardType = params.keyboardType;
    ShellTextInputView* input = m_Multiline ? static_cast<ShellTextInputView*>(m_TextView.get()) : m_TextField.get();
    if (m_Multiline)
    {
        m_TextView->setText(m_InitialText);
        // For multiline text the toolbar rides on the keyboard as its accessory; for a single line
        // it is the edit view itself and carries the field.
        m_TextView->inputAccessoryView = m_Toolbar.get();
    }
    else
    {
        m_TextField->placeholder = params.placeholder != nullptr ? params.placeholder : "";
        m_TextField->setText(m_InitialText);
    }
    input->keyboardType = params.keyboardType;
    input->autocorrectionType = params.autocorrectionType;
    input->secureTextEntry = params.secure;
    input->keyboardAppearance = params.keyboardAppearance;
    m_Toolbar->items = m_Multiline ? m_ViewToolbarItems : m_FieldToolbarItems;
    m_InputView = input;
    m_EditView = m_Multiline ? static_cast<ShellView*>(m_TextView.get()) : m_Toolbar.get();
    // Reads m_KeyboardType, so it has to follow the assignment above.
    shouldHideInput(GetRequestedKeyboardInputHidden());
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::hide()
{
    hideUI();
    m_Done = true;
}

void KeyboardDelegate::showUI()
{
    // The edit view shows once the keyboard is up and it has been placed (positionInput).
    m_EditView->setHidden(true);
    if (ShellView* main = KeyboardMainView())
        main->addSubview(m_EditView);
    m_InputView->becomeFirstResponder();
}

// Leaves m_Done alone; the text stays in the input view.
void KeyboardDelegate::hideUI()
{
    m_InputView->resignFirstResponder();
    m_EditView->removeFromSuperview();
    m_EditView->setHidden(true);
}

// m_Active survives only for multiline text whose view still has focus. For a single line the edit
// view is the toolbar, never the input, so it becomes false.
void KeyboardDelegate::systemHideKeyboard()
{
    m_Active = m_InputView->isFirstResponder() && m_EditView == m_InputView;
    m_EditView->setHidden(true);
    m_Area = ShellRect{};
}

// A request to hide is refused for types outside the list: type 3 hides, type 4 stays visible.
void KeyboardDelegate::shouldHideInput(bool hide) { m_InputHidden = hide && KeyboardTypeAllowsHiddenInput(m_KeyboardType); }

void KeyboardDelegate::updateInputHidden()
{
    if (TakeKeyboardInputHiddenChange())
        shouldHideInput(GetRequestedKeyboardInputHidden());
    // With the input hidden the toolbar's Done button is out of sight, so the return key takes
    // over that role through textFieldShouldReturn.
    m_TextField->returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
    m_EditView->setHidden(m_InputHidden);
    m_InputView->setHidden(m_InputHidden);
}

// With the keyboard at y 264, 320 wide, and the status bar shown, the toolbar goes to y 196 (264 -
// 48 - 20). The multiline view goes to y 216 without the status bar's share, 75 high above 300 dpi
// and 100 otherwise.
void KeyboardDelegate::positionInput(const ShellRect& keyboard, double x, double y)
{
    if (m_Multiline)
    {
        const double height = ScreenDpiForDevice() > 300.0f ? 75.0 : 100.0;
        m_TextView->setFrame(ShellRect{0, y - kKeyboardToolbarHeight, keyboard.width, height});
    }
    else
    {
        m_Toolbar->setFrame(ShellRect{0, y - kKeyboardToolbarHeight - KeyboardStatusBarHeight(), keyboard.width, kKeyboardToolbarHeight});
        // Only the width changes; the field keeps its place and height in the bar.
        ShellRect field = m_TextField->frame();
        field.width = keyboard.width - kKeyboardButtonsWidth;
        m_TextField->setFrame(field);
    }
    m_Area = ShellRect{x, y, keyboard.width, keyboard.height};
    updateInputHidden();
}

// A keyboard at y 264, 216 high, with the toolbar at y 196 gives one area from 196 to 480, 284
// high. With the edit view hidden it is the keyboard alone.
ShellRect KeyboardDelegate::queryArea() const
{
    return m_EditView->isHidden() ? m_Area : KeyboardRectUnion(m_Area, m_EditView->frame());
}

// m_InitialText is not touched, so a later cancel still returns the text the edit began with.
void KeyboardDelegate::setText(const std::string& text)
{
    const ShellProcessState& state = GetShellProcessState();
    // The 7.x text views keep their old text under a plain set: select everything and type over it.
    if (state.osAtLeast7 && !state.osAtLeast8)
        m_InputView->replaceAllText(text);
    if (m_Multiline)
        m_TextView->setText(text);
    else
        m_TextField->setText(text);
}

std::string KeyboardDelegate::getText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView->text() : m_TextField->text();
}

bool KeyboardDelegate::textFieldShouldReturn(ShellTextInputView&)
{
    hide();
    return true;
}

void KeyboardDelegate::textInputCancel()
{
    // Set as well as m_Done, so a cancelled edit also counts as done, and getText gives back the
    // initial text whatever was typed.
    m_Canceled = true;
    hide();
}

// A keyboard at y 264 in the window is at y 244 in a main view that starts at y 20.
ShellRect KeyboardDelegate::KeyboardFrameInMainView(const SystemKeyboardFrame& frame) const
{
    // The main view's origin in the window: the sum of its and its ancestors' frame origins.
    double originX = 0.0, originY = 0.0;
    for (const ShellView* view = KeyboardMainView(); view != nullptr; view = view->superview())
    {
        originX += view->frame().x;
        originY += view->frame().y;
    }
    return ShellRect{frame.x - originX, frame.y - originY, frame.width, frame.height};
}

void KeyboardDelegate::keyboardDidShow(const SystemKeyboardFrame& endFrame)
{
    if (m_InputView == nullptr)
        return;
    const ShellRect rect = KeyboardFrameInMainView(endFrame);
    positionInput(rect, rect.x, rect.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardWillHide(const SystemKeyboardFrame&) { systemHideKeyboard(); }

void KeyboardDelegate::keyboardDidChangeFrame(const SystemKeyboardFrame& endFrame)
{
    // Set before the test because systemHideKeyboard may clear it again.
    m_Active = true;
    const ShellRect rect = KeyboardFrameInMainView(endFrame);
    const ShellView* main = KeyboardMainView();
    const double viewHeight = main != nullptr ? main->bounds().height : static_cast<double>(GetScreenSettings().height);
    // A keyboard whose top is at or below the view's bottom is off screen: in a view 480 high, y
    // 480 counts as hidden and y 264 is placed. Without a main view the screen's height is used.
    if (rect.y >= viewHeight)
        systemHideKeyboard();
    else
        positionInput(rect, rect.x, rect.y);
}
