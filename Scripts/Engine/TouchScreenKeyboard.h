#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

// What the keyboard's native constructor reads: booleans as 0 or 1, the type as its number.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType = 0;
    uint32_t autocorrection = 0;
    uint32_t multiline = 0;
    uint32_t secure = 0;
    uint32_t alert = 0;
};

// The on-screen keyboard. The object owns its native keyboard (handlePtr) from construction until
// Destroy() or the object goes.
class TouchScreenKeyboard : public ScriptingHandleObject
{
public:
    TouchScreenKeyboard() = default;
    // Opens the keyboard.
    TouchScreenKeyboard(const std::string& text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                        bool alert, const std::string& textPlaceholder);
    TouchScreenKeyboard(const TouchScreenKeyboard&) = delete;
    TouchScreenKeyboard& operator=(const TouchScreenKeyboard&) = delete;
    ~TouchScreenKeyboard() override;

    static void TouchScreenKeyboard_InternalConstructorHelper(const scripting::Ref<TouchScreenKeyboard>& self,
                                                              TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
                                                              const std::string& text, const std::string& textPlaceholder);
    // Closes and frees the native keyboard.
    void Destroy();

    // True on the platform codes 8, 11, 21, 22, 23 and 26.
    static bool get_isSupported();
    static scripting::Ref<TouchScreenKeyboard> Open(const std::string& text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                    bool multiline, bool secure, bool alert, const std::string& textPlaceholder);
    // Not secure, no alert, no placeholder.
    static scripting::Ref<TouchScreenKeyboard> Open(const std::string& text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                    bool multiline);

    // The keyboard's current text.
    std::string get_text();
    void set_text(const std::string& text);
    // True once the user closed the keyboard with its done key.
    bool get_done();
    static void set_hideInput(bool hidden);
    bool get_active();
    void set_active(bool active);
    bool get_wasCanceled();

private:
    void OpenNative(const std::string& text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                    bool alert, const std::string& textPlaceholder);
};
} // namespace QuarnEngine
