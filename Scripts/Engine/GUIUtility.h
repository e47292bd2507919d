#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class GUISkin;

// The focus type a control asks its ID with.
enum class FocusType : int32_t
{
    Plain = 0,    // takes no keyboard focus
    Keyboard = 1, // reached with Tab
    Passive = 2,  // no keyboard focus and no control name
};

// Thrown to abandon the rest of a GUI pass; the pass treats it as a normal end.
class GUIExitSignal : public System::Exception
{
public:
    GUIExitSignal() : System::Exception("The GUI pass was left early.") {}
    [[noreturn]] void Throw() const override { throw *this; }
    scripting::Ref<System::Exception> Clone() const override { return scripting::Ref<System::Exception>(new GUIExitSignal(*this)); }
};

// The script-side half of a GUI pass. The native GUI pass runs every OnGUI owner once per GUI event and
// calls BeginGUI, then the owner's OnGUI, then EndGUI (or EndGUIFromException when OnGUI throws), by
// name. Between those, controls ask for control IDs and read or claim the hot and keyboard controls;
// all state that outlives a call is native.
class GUIUtility : public scripting::ScriptObject
{
public:
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    // True (after leaving the GUI) for the GUI exit signal, directly or as the inner exception.
    static bool EndGUIFromException(const scripting::Ref<System::Exception>& exception);
    // Ends the current pass at once.
    [[noreturn]] static void LeaveGUI();
    // Raises System.ArgumentException outside a GUI pass.
    static void CheckInsideGUIPass();

    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t ControlID(FocusType focus);
    static int32_t ControlID(FocusType focus, Rect position);
    static int32_t ControlID(int32_t hint, FocusType focus, Rect position);

    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    // The engine's copy buffer (there is no platform clipboard).
    static std::string get_systemCopyBuffer();
    static void set_systemCopyBuffer(const std::string& value);

    // The state object of exactly the type kept for the control ID; otherwise a new one of the type,
    // stored for the ID in place of whatever it held.
    static scripting::Ref<scripting::ScriptObject> FetchStateObject(const scripting::ScriptClass* type, int32_t controlID);
    template<class T>
    static scripting::Ref<T> FetchStateObject(int32_t controlID)
    {
        return scripting::RefCast<T>(FetchStateObject(scripting::ClassOf<T>(), controlID));
    }

    // The built-in skin of the current skin mode.
    static scripting::Ref<GUISkin> GetDefaultSkin();

    static Vector2 ScreenPointToGUI(Vector2 screenPoint);
    // Rotates (degrees) or scales the GUI matrix about the pivot.
    static void RotateAroundPoint(float angle, Vector2 pivotPoint);
    static void ScaleAroundPoint(Vector2 scale, Vector2 pivotPoint);

    static int32_t Internal_GetGUIDepth();
    static void Internal_ExitGUI();

    static int32_t s_SkinMode;
    static int32_t s_OwnerID;
    static Vector2 s_ScreenPointOffset;
};
} // namespace QuarnEngine
