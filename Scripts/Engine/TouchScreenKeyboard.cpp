/*
 * Opens, drives and closes the on-screen keyboard for scripts. Open makes a TouchScreenKeyboard,
 * whose constructor packs its options into a flat argument block and hands it to the native side,
 * which stores its handle in the object. The later calls pass the object itself, so the native
 * side can find that handle again. The destructor calls Destroy only if a handle is still set.
 * Support is decided from the platform code alone and needs no keyboard object.
 */
#include "Scripts/Engine/TouchScreenKeyboard.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace system_bindings;

// The argument block crosses by reinterpret_cast, so both structs must match in memory. Only the
// size is compared here, five 32-bit fields or 20 bytes on the script side; the field order has to
// be kept equal by hand.
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == sizeof(KeyboardConstructorArguments));

// One slot per native keyboard function, keyed by its full script signature. The three bool
// getters share one type, so a swapped name among them would still compile.
struct KeyboardWrapperSlots
{
    // The & after the arguments type means that the block is passed by address, followed by the
    // two strings; both callers below pass their arguments in this order after the object.
    detail::WrapperSlot<KeyboardConstruct> construct{
        "QuarnEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(QuarnEngine.TouchScreenKeyboard_"
        "InternalConstructorHelperArguments&,System.String,System.String)"};
    detail::WrapperSlot<KeyboardAction> destroy{"QuarnEngine.TouchScreenKeyboard::Destroy()"};
    detail::WrapperSlot<KeyboardGetText> getText{"QuarnEngine.TouchScreenKeyboard::get_text()"};
    detail::WrapperSlot<KeyboardSetText> setText{"QuarnEngine.TouchScreenKeyboard::set_text(System.String)"};
    detail::WrapperSlot<KeyboardGetBool> getDone{"QuarnEngine.TouchScreenKeyboard::get_done()"};
    // Unlike the other setters, this one belongs to a static method, and its call passes no
    // object.
    detail::WrapperSlot<KeyboardSetHideInput> setHideInput{"QuarnEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)"};
    detail::WrapperSlot<KeyboardGetBool> getActive{"QuarnEngine.TouchScreenKeyboard::get_active()"};
    detail::WrapperSlot<KeyboardSetBool> setActive{"QuarnEngine.TouchScreenKeyboard::set_active(System.Boolean)"};
    detail::WrapperSlot<KeyboardGetBool> getWasCanceled{"QuarnEngine.TouchScreenKeyboard::get_wasCanceled()"};
};
KeyboardWrapperSlots g_KeyboardSlots;

// Widens a bool to the 32-bit 0 or 1 that the argument block holds; a plain bool would not fill
// the field's four bytes in memory.
uint32_t KeyboardFlag(bool value) { return value ? 1u : 0u; }
} // namespace

TouchScreenKeyboard::TouchScreenKeyboard(const std::string& text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                         bool multiline, bool secure, bool alert, const std::string& textPlaceholder)
{
    OpenNative(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
}

// Builds the argument block on the stack and makes the native call. The block is gone when this
// returns, and the string pointers are good only as long as the caller's strings, so none of them
// may be kept beyond the call.
void TouchScreenKeyboard::OpenNative(const std::string& text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                     bool secure, bool alert, const std::string& textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    // The enum's number is what crosses: EmailAddress, for example, arrives as 7. Renumbering
    // TouchScreenKeyboardType would change which keyboard is asked for.
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = KeyboardFlag(autocorrection);
    arguments.multiline = KeyboardFlag(multiline);
    arguments.secure = KeyboardFlag(secure);
    arguments.alert = KeyboardFlag(alert);
    // The object is still being made: the native side only stores its handle in it and takes no
    // reference, so `this` is passed without one.
    g_KeyboardSlots.construct()(this, reinterpret_cast<const KeyboardConstructorArguments*>(&arguments), text.c_str(),
                                textPlaceholder.c_str());
}

TouchScreenKeyboard::~TouchScreenKeyboard()
{
    // No handle means there is nothing to release, as for an object made by the default
    // constructor, which never calls the native side.
    if (handlePtr == nullptr)
        return;
    // The lambda captures a bare this, so it is valid only while the destructor is still running.
    detail::ReleaseFromDestructor([this] { Destroy(); });
}

// The script-visible form of the construction call: same slot and argument order as OpenNative,
// but the object comes in as a Ref and the caller has already filled the block. The block is taken
// by non-const reference to match the script signature, yet it is passed on as const.
void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(const scripting::Ref<TouchScreenKeyboard>& self,
                                                                        TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                                        const std::string& text, const std::string& textPlaceholder)
{
    g_KeyboardSlots.construct()(self.Get(), reinterpret_cast<const KeyboardConstructorArguments*>(&arguments), text.c_str(),
                                textPlaceholder.c_str());
}

void TouchScreenKeyboard::Destroy()
{
    g_KeyboardSlots.destroy()(this);
}

// Asks only for the platform code, so it can be called before a keyboard is opened. The listed
// cases fall through to one return: code 11 gives true, while code 12 reaches the default and
// gives false. A newly supported platform needs its code added here.
bool TouchScreenKeyboard::get_isSupported()
{
    switch (Application::get_platform())
    {
        case 8:
        case 11:
        case 21:
        case 22:
        case 23:
        case 26: return true;
        default: return false;
    }
}

// The native keyboard is opened inside MakeRef, by the seven-argument constructor, so the returned
// object has already made its native call.
scripting::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, TouchScreenKeyboardType keyboardType,
                                                              bool autocorrection, bool multiline, bool secure, bool alert,
                                                              const std::string& textPlaceholder)
{
    return scripting::MakeRef<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
}

scripting::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, TouchScreenKeyboardType keyboardType,
                                                              bool autocorrection, bool multiline)
{
    // The two false values are secure and alert, in that order; both are bool, so swapping them
    // would go unnoticed by the compiler.
    return Open(text, keyboardType, autocorrection, multiline, false, false, std::string());
}

std::string TouchScreenKeyboard::get_text() { return g_KeyboardSlots.getText()(this); }
// Only a character pointer crosses, without a length, so text after an embedded zero character
// cannot be told apart from the end of the string.
void TouchScreenKeyboard::set_text(const std::string& text) { g_KeyboardSlots.setText()(this, text.c_str()); }
bool TouchScreenKeyboard::get_done() { return g_KeyboardSlots.getDone()(this); }
// Static, so the setting is not tied to one keyboard object and can be made before Open.
void TouchScreenKeyboard::set_hideInput(bool hidden) { g_KeyboardSlots.setHideInput()(hidden); }
bool TouchScreenKeyboard::get_active() { return g_KeyboardSlots.getActive()(this); }
void TouchScreenKeyboard::set_active(bool active) { g_KeyboardSlots.setActive()(this, active); }
bool TouchScreenKeyboard::get_wasCanceled() { return g_KeyboardSlots.getWasCanceled()(this); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::TouchScreenKeyboardType, "QuarnEngine.dll", "QuarnEngine", "TouchScreenKeyboardType")
{
    using QuarnEngine::TouchScreenKeyboardType;
    c.Item("Default", TouchScreenKeyboardType::Default).Item("ASCIICapable", TouchScreenKeyboardType::ASCIICapable);
    c.Item("NumbersAndPunctuation", TouchScreenKeyboardType::NumbersAndPunctuation).Item("URL", TouchScreenKeyboardType::URL);
    c.Item("NumberPad", TouchScreenKeyboardType::NumberPad).Item("PhonePad", TouchScreenKeyboardType::PhonePad);
    c.Item("NamePhonePad", TouchScreenKeyboardType::NamePhonePad).Item("EmailAddress", TouchScreenKeyboardType::EmailAddress);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "QuarnEngine.dll", "QuarnEngine",
                      "TouchScreenKeyboard_InternalConstructorHelperArguments")
{
    using Arguments = QuarnEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
    // The names and types here describe the block to the script runtime and must follow the struct
    // when it changes.
    c.Field("keyboardType", &Arguments::keyboardType).Field("autocorrection", &Arguments::autocorrection);
    c.Field("multiline", &Arguments::multiline).Field("secure", &Arguments::secure).Field("alert", &Arguments::alert);
}

using KeyboardRef = scripting::Ref<QuarnEngine::TouchScreenKeyboard>;
using QuarnEngine::TouchScreenKeyboardType;

SCRIPT_REGISTER_CLASS(QuarnEngine::TouchScreenKeyboard, "QuarnEngine.dll", "QuarnEngine", "TouchScreenKeyboard")
{
    using QuarnEngine::TouchScreenKeyboard;
    // Only the seven-argument constructor is registered; the default one, which opens nothing,
    // stays on the C++ side.
    c.Constructor<const std::string&, TouchScreenKeyboardType, bool, bool, bool, bool, const std::string&>();
    c.Method<&TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper>("TouchScreenKeyboard_InternalConstructorHelper",
                                                                                  scripting::kMethodPrivate);
    c.Method<&TouchScreenKeyboard::Destroy>("Destroy", scripting::kMethodPrivate);
    c.Property<&TouchScreenKeyboard::get_isSupported>("isSupported");
    // Open is overloaded, so the cast to an exact function pointer type picks which one is
    // registered. A changed parameter list must be changed in the cast too.
    c.Method<static_cast<KeyboardRef (*)(const std::string&, TouchScreenKeyboardType, bool, bool, bool, bool, const std::string&)>(
        &TouchScreenKeyboard::Open)>("Open");
    c.Method<static_cast<KeyboardRef (*)(const std::string&, TouchScreenKeyboardType, bool, bool)>(&TouchScreenKeyboard::Open)>("Open");
    c.Property<&TouchScreenKeyboard::get_text, &TouchScreenKeyboard::set_text>("text");
    c.Property<&TouchScreenKeyboard::get_done>("done");
    // Registered as a public method with the special-name flag, because there is no getter to pair
    // it with in a Property line.
    c.Method<&TouchScreenKeyboard::set_hideInput>("set_hideInput", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&TouchScreenKeyboard::get_active, &TouchScreenKeyboard::set_active>("active");
    c.Property<&TouchScreenKeyboard::get_wasCanceled>("wasCanceled");
}
