/*
 * Gives scripts the input state by forwarding each query to a native function through a wrapper
 * slot. Public overloads and property getters narrow down to a few inner methods, which convert
 * strings, enums and vectors to native types, make the call and convert the result back. The only
 * state kept on this side is the location service, created on demand; everything else is asked for
 * again on each call. The registrations at the end publish the public methods and keep the inner
 * ones private.
 */
#include "Scripts/Engine/Input.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace input_bindings;

// Each slot pairs a native function type with the script signature it stands for. Several slots
// share a type, as the three InputKeyByCode ones do, so only the string tells held, pressed and
// released apart; a swapped string would still compile.
struct InputWrapperSlots
{
    detail::WrapperSlot<InputKeyByCode> getKeyInt{"QuarnEngine.Input::GetKeyInt(System.Int32)"};
    detail::WrapperSlot<InputKeyByName> getKeyString{"QuarnEngine.Input::GetKeyString(System.String)"};
    detail::WrapperSlot<InputKeyByCode> getKeyDownInt{"QuarnEngine.Input::GetKeyDownInt(System.Int32)"};
    detail::WrapperSlot<InputKeyByName> getKeyDownString{"QuarnEngine.Input::GetKeyDownString(System.String)"};
    detail::WrapperSlot<InputKeyByCode> getKeyUpInt{"QuarnEngine.Input::GetKeyUpInt(System.Int32)"};
    detail::WrapperSlot<InputKeyByName> getKeyUpString{"QuarnEngine.Input::GetKeyUpString(System.String)"};
    detail::WrapperSlot<InputAxisByName> getAxis{"QuarnEngine.Input::GetAxis(System.String)"};
    detail::WrapperSlot<InputAxisByName> getAxisRaw{"QuarnEngine.Input::GetAxisRaw(System.String)"};
    detail::WrapperSlot<InputButtonByName> getButton{"QuarnEngine.Input::GetButton(System.String)"};
    detail::WrapperSlot<InputButtonByName> getButtonDown{"QuarnEngine.Input::GetButtonDown(System.String)"};
    detail::WrapperSlot<InputButtonByName> getButtonUp{"QuarnEngine.Input::GetButtonUp(System.String)"};
    detail::WrapperSlot<InputGetJoystickNames> getJoystickNames{"QuarnEngine.Input::GetJoystickNames()"};
    detail::WrapperSlot<InputMouseButton> getMouseButton{"QuarnEngine.Input::GetMouseButton(System.Int32)"};
    detail::WrapperSlot<InputMouseButton> getMouseButtonDown{"QuarnEngine.Input::GetMouseButtonDown(System.Int32)"};
    detail::WrapperSlot<InputMouseButton> getMouseButtonUp{"QuarnEngine.Input::GetMouseButtonUp(System.Int32)"};
    detail::WrapperSlot<InputAction> resetInputAxes{"QuarnEngine.Input::ResetInputAxes()"};
    // Vector results come back through a pointer, so these slots name the INTERNAL_ methods with a
    // by-reference parameter instead of the property getters.
    detail::WrapperSlot<InputGetVector3> getMousePosition{"QuarnEngine.Input::INTERNAL_get_mousePosition(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<InputGetVector2> getMouseScrollDelta{"QuarnEngine.Input::INTERNAL_get_mouseScrollDelta(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<InputGetBool> getMousePresent{"QuarnEngine.Input::get_mousePresent()"};
    detail::WrapperSlot<InputGetBool> getSimulateMouseWithTouches{"QuarnEngine.Input::get_simulateMouseWithTouches()"};
    detail::WrapperSlot<InputSetBool> setSimulateMouseWithTouches{"QuarnEngine.Input::set_simulateMouseWithTouches(System.Boolean)"};
    detail::WrapperSlot<InputGetBool> getAnyKey{"QuarnEngine.Input::get_anyKey()"};
    detail::WrapperSlot<InputGetBool> getAnyKeyDown{"QuarnEngine.Input::get_anyKeyDown()"};
    detail::WrapperSlot<InputGetVector3> getAcceleration{"QuarnEngine.Input::INTERNAL_get_acceleration(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<InputGetInt> getTouchCount{"QuarnEngine.Input::get_touchCount()"};
    detail::WrapperSlot<InputGetTouch> getTouch{"QuarnEngine.Input::GetTouch(System.Int32)"};
    detail::WrapperSlot<InputGetInt> getDeviceOrientation{"QuarnEngine.Input::get_deviceOrientation()"};
    detail::WrapperSlot<InputSetInt> setIMECompositionMode{"QuarnEngine.Input::set_imeCompositionMode(QuarnEngine.IMECompositionMode)"};
    detail::WrapperSlot<InputGetString> getCompositionString{"QuarnEngine.Input::get_compositionString()"};
    detail::WrapperSlot<InputSetVector2> setCompositionCursorPos{
        "QuarnEngine.Input::INTERNAL_set_compositionCursorPos(QuarnEngine.Vector2&)"};
};
InputWrapperSlots g_InputSlots;

// Native and script vectors are separate types, so the components are copied one by one.
Vector3 InputVector3Of(const Vector3f& value) { return Vector3(value.x, value.y, value.z); }
} // namespace

// Null until get_location first runs.
scripting::Ref<LocationService> Input::s_LocationServiceInstance;

// A slot is used in two steps: the first pair of parentheses yields the native function, the
// second calls it with the arguments.
bool Input::GetKeyInt(int32_t key) { return g_InputSlots.getKeyInt()(key); }
// The native side gets a pointer into the caller's string, valid for this call; as a C string it
// ends at the first null character.
bool Input::GetKeyString(const std::string& name) { return g_InputSlots.getKeyString()(name.c_str()); }
bool Input::GetKeyDownInt(int32_t key) { return g_InputSlots.getKeyDownInt()(key); }
bool Input::GetKeyDownString(const std::string& name) { return g_InputSlots.getKeyDownString()(name.c_str()); }
bool Input::GetKeyUpInt(int32_t key) { return g_InputSlots.getKeyUpInt()(key); }
bool Input::GetKeyUpString(const std::string& name) { return g_InputSlots.getKeyUpString()(name.c_str()); }
// The enum has a fixed int32_t underlying type, so a code without an enumerator still passes
// through unchanged: a KeyCode holding 97 reaches the native call as 97.
bool Input::GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
bool Input::GetKey(const std::string& name) { return GetKeyString(name); }
bool Input::GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
bool Input::GetKeyDown(const std::string& name) { return GetKeyDownString(name); }
bool Input::GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<int32_t>(key)); }
bool Input::GetKeyUp(const std::string& name) { return GetKeyUpString(name); }
float Input::GetAxis(const std::string& axisName) { return g_InputSlots.getAxis()(axisName.c_str()); }
float Input::GetAxisRaw(const std::string& axisName) { return g_InputSlots.getAxisRaw()(axisName.c_str()); }
bool Input::GetButton(const std::string& buttonName) { return g_InputSlots.getButton()(buttonName.c_str()); }
bool Input::GetButtonDown(const std::string& buttonName) { return g_InputSlots.getButtonDown()(buttonName.c_str()); }
bool Input::GetButtonUp(const std::string& buttonName) { return g_InputSlots.getButtonUp()(buttonName.c_str()); }
scripting::Ref<scripting::Array<std::string>> Input::GetJoystickNames() { return g_InputSlots.getJoystickNames()(); }
// Takes a button index from 0, not a key code: the first button is 0 here but 323 as
// KeyCode::Mouse0 in GetKey.
bool Input::GetMouseButton(int32_t button) { return g_InputSlots.getMouseButton()(button); }
bool Input::GetMouseButtonDown(int32_t button) { return g_InputSlots.getMouseButtonDown()(button); }
bool Input::GetMouseButtonUp(int32_t button) { return g_InputSlots.getMouseButtonUp()(button); }
void Input::ResetInputAxes() { g_InputSlots.resetInputAxes()(); }

void Input::INTERNAL_get_mousePosition(Vector3& value)
{
    // Seeded from the incoming value, so if the native call leaves the vector unwritten the caller
    // gets its own value back.
    Vector3f native(value.x, value.y, value.z);
    g_InputSlots.getMousePosition()(&native);
    value = InputVector3Of(native);
}

Vector3 Input::get_mousePosition()
{
    // The inner method fills a reference, so a local is needed to turn that into a return value.
    // The scroll delta and acceleration getters work the same way.
    Vector3 value;
    INTERNAL_get_mousePosition(value);
    return value;
}

void Input::INTERNAL_get_mouseScrollDelta(Vector2& value)
{
    // The same round trip as the mouse position, with two components.
    Vector2f native(value.x, value.y);
    g_InputSlots.getMouseScrollDelta()(&native);
    value = Vector2(native.x, native.y);
}

Vector2 Input::get_mouseScrollDelta()
{
    Vector2 value;
    INTERNAL_get_mouseScrollDelta(value);
    return value;
}

bool Input::get_mousePresent() { return g_InputSlots.getMousePresent()(); }
bool Input::get_simulateMouseWithTouches() { return g_InputSlots.getSimulateMouseWithTouches()(); }
void Input::set_simulateMouseWithTouches(bool simulate) { g_InputSlots.setSimulateMouseWithTouches()(simulate); }
bool Input::get_anyKey() { return g_InputSlots.getAnyKey()(); }
bool Input::get_anyKeyDown() { return g_InputSlots.getAnyKeyDown()(); }

void Input::INTERNAL_get_acceleration(Vector3& value)
{
    Vector3f native(value.x, value.y, value.z);
    // The native function writes into the local, so the copy back to the caller has to come after
    // this call.
    g_InputSlots.getAcceleration()(&native);
    value = InputVector3Of(native);
}

Vector3 Input::get_acceleration()
{
    Vector3 value;
    INTERNAL_get_acceleration(value);
    return value;
}

int32_t Input::get_touchCount() { return g_InputSlots.getTouchCount()(); }

Touch Input::GetTouch(int32_t index)
{
    // The native touch record is converted to the script Touch before it is returned; the index
    // goes down unchecked, as the native side does the range check.
    return Touch::FromNative(g_InputSlots.getTouch()(index));
}

scripting::Ref<scripting::Array<Touch>> Input::GetAllTouches()
{
    // The count is read once and serves both as array size and loop bound, which keeps every index
    // in range. With two touches, the loop asks for 0 and 1; with none, it does not run and the
    // empty array is returned.
    const int32_t count = get_touchCount();
    auto touches = scripting::Array<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

bool Input::get_touchSupported() { return true; }

scripting::Ref<LocationService> Input::get_location()
{
    // The static reference keeps the service alive after the first request, so later calls return
    // the same object and whatever state it holds carries over.
    if (!s_LocationServiceInstance)
        s_LocationServiceInstance = scripting::MakeRef<LocationService>();
    return s_LocationServiceInstance;
}

// Returned as the plain native number, without conversion to an enum.
int32_t Input::get_deviceOrientation() { return g_InputSlots.getDeviceOrientation()(); }
void Input::set_imeCompositionMode(IMECompositionMode mode) { g_InputSlots.setIMECompositionMode()(static_cast<int32_t>(mode)); }
std::string Input::get_compositionString() { return g_InputSlots.getCompositionString()(); }

void Input::INTERNAL_set_compositionCursorPos(Vector2& value)
{
    // Const, because this vector only goes in: unlike the getters, nothing is copied back to the
    // caller's value.
    const Vector2f native(value.x, value.y);
    g_InputSlots.setCompositionCursorPos()(&native);
}

void Input::set_compositionCursorPos(Vector2 value)
{
    // The by-value parameter gives the inner method's non-const reference something to bind to,
    // even when the caller passes a temporary.
    INTERNAL_set_compositionCursorPos(value);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::KeyCode, "QuarnEngine.dll", "QuarnEngine", "KeyCode")
{
    using QuarnEngine::KeyCode;
    // Only these names are known to scripts through this registration; other key codes travel as
    // bare numbers.
    c.Item("None", KeyCode::None);
    c.Item("Mouse0", KeyCode::Mouse0).Item("Mouse1", KeyCode::Mouse1).Item("Mouse2", KeyCode::Mouse2).Item("Mouse3", KeyCode::Mouse3);
    c.Item("Mouse4", KeyCode::Mouse4).Item("Mouse5", KeyCode::Mouse5).Item("Mouse6", KeyCode::Mouse6);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::IMECompositionMode, "QuarnEngine.dll", "QuarnEngine", "IMECompositionMode")
{
    using QuarnEngine::IMECompositionMode;
    c.Item("Auto", IMECompositionMode::Auto).Item("On", IMECompositionMode::On).Item("Off", IMECompositionMode::Off);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Input, "QuarnEngine.dll", "QuarnEngine", "Input")
{
    using QuarnEngine::Input;
    using QuarnEngine::KeyCode;
    constexpr uint32_t kPrivate = scripting::kMethodPrivate;
    // Names public access as well as the special-name flag, for the setters registered as methods
    // below.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    // Registers the cached service as a private static field; scripts reach it through the
    // location property.
    c.StaticField("s_LocationServiceInstance", &Input::s_LocationServiceInstance, scripting::kFieldPrivate);
    c.Method<&Input::GetKeyInt>("GetKeyInt", kPrivate).Method<&Input::GetKeyString>("GetKeyString", kPrivate);
    c.Method<&Input::GetKeyDownInt>("GetKeyDownInt", kPrivate).Method<&Input::GetKeyDownString>("GetKeyDownString", kPrivate);
    c.Method<&Input::GetKeyUpInt>("GetKeyUpInt", kPrivate).Method<&Input::GetKeyUpString>("GetKeyUpString", kPrivate);
    // GetKey has two overloads, so its bare address is ambiguous as a template argument; the cast
    // picks one. Both go in under the same script name and differ only by parameter type, as do
    // GetKeyDown and GetKeyUp.
    c.Method<static_cast<bool (*)(KeyCode)>(&Input::GetKey)>("GetKey");
    c.Method<static_cast<bool (*)(const std::string&)>(&Input::GetKey)>("GetKey");
    c.Method<static_cast<bool (*)(KeyCode)>(&Input::GetKeyDown)>("GetKeyDown");
    c.Method<static_cast<bool (*)(const std::string&)>(&Input::GetKeyDown)>("GetKeyDown");
    c.Method<static_cast<bool (*)(KeyCode)>(&Input::GetKeyUp)>("GetKeyUp");
    c.Method<static_cast<bool (*)(const std::string&)>(&Input::GetKeyUp)>("GetKeyUp");
    c.Method<&Input::GetAxis>("GetAxis").Method<&Input::GetAxisRaw>("GetAxisRaw");
    c.Method<&Input::GetButton>("GetButton").Method<&Input::GetButtonDown>("GetButtonDown").Method<&Input::GetButtonUp>("GetButtonUp");
    c.Method<&Input::GetJoystickNames>("GetJoystickNames");
    c.Method<&Input::GetMouseButton>("GetMouseButton").Method<&Input::GetMouseButtonDown>("GetMouseButtonDown");
    c.Method<&Input::GetMouseButtonUp>("GetMouseButtonUp");
    c.Method<&Input::ResetInputAxes>("ResetInputAxes");
    c.Method<&Input::INTERNAL_get_mousePosition>("INTERNAL_get_mousePosition", kPrivate);
    c.Property<&Input::get_mousePosition>("mousePosition");
    c.Method<&Input::INTERNAL_get_mouseScrollDelta>("INTERNAL_get_mouseScrollDelta", kPrivate);
    c.Property<&Input::get_mouseScrollDelta>("mouseScrollDelta");
    c.Property<&Input::get_mousePresent>("mousePresent");
    // The one property here with a setter; the second template argument supplies it, and the
    // others are read-only.
    c.Property<&Input::get_simulateMouseWithTouches, &Input::set_simulateMouseWithTouches>("simulateMouseWithTouches");
    c.Property<&Input::get_anyKey>("anyKey").Property<&Input::get_anyKeyDown>("anyKeyDown");
    c.Method<&Input::INTERNAL_get_acceleration>("INTERNAL_get_acceleration", kPrivate);
    c.Property<&Input::get_acceleration>("acceleration");
    c.Property<&Input::get_touchCount>("touchCount");
    c.Method<&Input::GetTouch>("GetTouch");
    c.Method<&Input::GetAllTouches>("GetAllTouches");
    c.Property<&Input::get_touchSupported>("touchSupported");
    c.Property<&Input::get_location>("location");
    c.Property<&Input::get_deviceOrientation>("deviceOrientation");
    // The class has no getter for this value, so the setter is registered as a special-name method
    // instead of a property. The composition cursor position is handled the same way.
    c.Method<&Input::set_imeCompositionMode>("set_imeCompositionMode", kSpecial);
    c.Property<&Input::get_compositionString>("compositionString");
    c.Method<&Input::INTERNAL_set_compositionCursorPos>("INTERNAL_set_compositionCursorPos", kPrivate);
    c.Method<&Input::set_compositionCursorPos>("set_compositionCursorPos", kSpecial);
}
