#include "Scripts/Engine/GUIUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

struct GUIUtilityWrapperSlots
{
    detail::WrapperSlot<GUIGetInt> getHotControl{"QuarnEngine.GUIUtility::Internal_GetHotControl()"};
    detail::WrapperSlot<GUISetInt> setHotControl{"QuarnEngine.GUIUtility::Internal_SetHotControl(System.Int32)"};
    detail::WrapperSlot<GUIGetInt> getKeyboardControl{"QuarnEngine.GUIUtility::get_keyboardControl()"};
    detail::WrapperSlot<GUISetInt> setKeyboardControl{"QuarnEngine.GUIUtility::set_keyboardControl(System.Int32)"};
    detail::WrapperSlot<GUIGetBool> getMouseUsed{"QuarnEngine.GUIUtility::get_mouseUsed()"};
    detail::WrapperSlot<GUISetBool> setMouseUsed{"QuarnEngine.GUIUtility::set_mouseUsed(System.Boolean)"};
    detail::WrapperSlot<GUIGetInt> getGUIDepth{"QuarnEngine.GUIUtility::Internal_GetGUIDepth()"};
    detail::WrapperSlot<GUIAction> exitGUI{"QuarnEngine.GUIUtility::Internal_ExitGUI()"};
    detail::WrapperSlot<GUIGetString> getCopyBuffer{"QuarnEngine.GUIUtility::get_systemCopyBuffer()"};
    detail::WrapperSlot<GUISetString> setCopyBuffer{"QuarnEngine.GUIUtility::set_systemCopyBuffer(System.String)"};
    detail::WrapperSlot<GUIGetControlID> getControlID{"QuarnEngine.GUIUtility::GetControlID(System.Int32,QuarnEngine.FocusType)"};
    detail::WrapperSlot<GUIGetControlIDWithRect> getControlIDWithRect{
        "QuarnEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,QuarnEngine.FocusType,QuarnEngine.Rect&)"};
    detail::WrapperSlot<GUIGetDefaultSkin> getDefaultSkin{"QuarnEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)"};
};
GUIUtilityWrapperSlots g_GUIUtilitySlots;

constexpr int32_t kGUILayoutNone = 0;
constexpr int32_t kGUILayoutScreen = 1;
constexpr int32_t kGUILayoutToScreenSize = 2;

bool GUIIsExitSignal(const System::Exception* exception)
{
    return exception != nullptr && exception->GetClass() == scripting::ClassOf<GUIExitSignal>();
}

void GUIEndGUISteps(int32_t layoutType)
{
    scripting::Ref<Event> current = Event::Current();
    if (current && current->get_type() == GUIEventKind::Layout)
    {
        if (layoutType == kGUILayoutScreen)
            GUILayoutUtility::LayoutScreen();
        else if (layoutType == kGUILayoutToScreenSize)
            GUILayoutUtility::LayoutToScreenSize();
    }
    GUILayoutUtility::SelectCache(GUIUtility::s_OwnerID);
    GUIContent::ResetSharedContents();
}
} // namespace

int32_t GUIUtility::s_SkinMode = 0;
int32_t GUIUtility::s_OwnerID = 0;
Vector2 GUIUtility::s_ScreenPointOffset;

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OwnerID = instanceID;
    GUI::SetActiveSkin(nullptr);
    if (useGUILayout != kGUILayoutNone)
    {
        GUILayoutUtility::SelectCache(instanceID);
        GUILayoutUtility::BeginLayout(instanceID);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        GUIEndGUISteps(layoutType);
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(const scripting::Ref<System::Exception>& exception)
{
    if (!exception)
        return false;
    if (!GUIIsExitSignal(exception.Get()) && !GUIIsExitSignal(exception->GetInnerException()))
        return false;
    Internal_ExitGUI();
    return true;
}

void GUIUtility::LeaveGUI() { throw GUIExitSignal(); }

void GUIUtility::CheckInsideGUIPass()
{
    if (Internal_GetGUIDepth() <= 0)
        throw System::ArgumentException("GUI controls work only inside a GUI pass (an OnGUI call).");
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus) { return g_GUIUtilitySlots.getControlID()(hint, static_cast<int32_t>(focus)); }
int32_t GUIUtility::ControlID(FocusType focus) { return GetControlID(0, focus); }
int32_t GUIUtility::ControlID(FocusType focus, Rect position) { return ControlID(0, focus, position); }

int32_t GUIUtility::ControlID(int32_t hint, FocusType focus, Rect position)
{
    return g_GUIUtilitySlots.getControlIDWithRect()(hint, static_cast<int32_t>(focus), &position);
}

int32_t GUIUtility::get_hotControl() { return g_GUIUtilitySlots.getHotControl()(); }
void GUIUtility::set_hotControl(int32_t value) { g_GUIUtilitySlots.setHotControl()(value); }
int32_t GUIUtility::get_keyboardControl() { return g_GUIUtilitySlots.getKeyboardControl()(); }
void GUIUtility::set_keyboardControl(int32_t value) { g_GUIUtilitySlots.setKeyboardControl()(value); }
bool GUIUtility::get_mouseUsed() { return g_GUIUtilitySlots.getMouseUsed()(); }
void GUIUtility::set_mouseUsed(bool value) { g_GUIUtilitySlots.setMouseUsed()(value); }
std::string GUIUtility::get_systemCopyBuffer() { return g_GUIUtilitySlots.getCopyBuffer()(); }
void GUIUtility::set_systemCopyBuffer(const std::string& value) { g_GUIUtilitySlots.setCopyBuffer()(value.c_str()); }
int32_t GUIUtility::Internal_GetGUIDepth() { return g_GUIUtilitySlots.getGUIDepth()(); }
void GUIUtility::Internal_ExitGUI() { g_GUIUtilitySlots.exitGUI()(); }

scripting::Ref<scripting::ScriptObject> GUIUtility::FetchStateObject(const scripting::ScriptClass* type, int32_t controlID)
{
    return GUIControlStateCache::GetControlState(type, controlID);
}

scripting::Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    return scripting::RefCast<GUISkin>(scripting::Ref<scripting::ScriptObject>(g_GUIUtilitySlots.getDefaultSkin()(s_SkinMode)));
}

Vector2 GUIUtility::ScreenPointToGUI(Vector2 screenPoint) { return GUIClip::Clip(screenPoint - s_ScreenPointOffset); }

void GUIUtility::RotateAroundPoint(float angle, Vector2 pivotPoint)
{
    const Matrix4x4 old = GUIClip::GetMatrix();
    GUIClip::SetMatrix(Matrix4x4::get_identity());
    const Vector2 pivot = GUIClip::Unclip(pivotPoint);
    const Quaternion rotation = Quaternion::Euler(0.0f, 0.0f, angle);
    const Matrix4x4 toPivot = Matrix4x4::TRS(Vector3(pivot.x, pivot.y, 0.0f), rotation, Vector3::get_one());
    const Matrix4x4 fromPivot = Matrix4x4::TRS(Vector3(-pivot.x, -pivot.y, 0.0f), Quaternion::get_identity(), Vector3::get_one());
    GUIClip::SetMatrix(toPivot * fromPivot * old);
}

void GUIUtility::ScaleAroundPoint(Vector2 scale, Vector2 pivotPoint)
{
    const Matrix4x4 old = GUIClip::GetMatrix();
    const Vector2 pivot = GUIClip::Unclip(pivotPoint);
    const Matrix4x4 toPivot = Matrix4x4::TRS(Vector3(pivot.x, pivot.y, 0.0f), Quaternion::get_identity(), Vector3(scale.x, scale.y, 1.0f));
    const Matrix4x4 fromPivot = Matrix4x4::TRS(Vector3(-pivot.x, -pivot.y, 0.0f), Quaternion::get_identity(), Vector3::get_one());
    GUIClip::SetMatrix(toPivot * fromPivot * old);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::FocusType, "QuarnEngine.dll", "QuarnEngine", "FocusType")
{
    using QuarnEngine::FocusType;
    c.Item("Plain", FocusType::Plain).Item("Keyboard", FocusType::Keyboard).Item("Passive", FocusType::Passive);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIExitSignal, "QuarnEngine.dll", "QuarnEngine", "GUIExitSignal")
{
    c.Base<System::Exception>();
    c.Constructor<>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIUtility, "QuarnEngine.dll", "QuarnEngine", "GUIUtility")
{
    using QuarnEngine::FocusType;
    using QuarnEngine::GUIUtility;
    using QuarnEngine::Rect;
    c.StaticField("s_SkinMode", &GUIUtility::s_SkinMode, scripting::kFieldPrivate);
    c.StaticField("s_OwnerID", &GUIUtility::s_OwnerID, scripting::kFieldPrivate);
    c.StaticField("s_ScreenPointOffset", &GUIUtility::s_ScreenPointOffset, scripting::kFieldPrivate);
    c.Method<&GUIUtility::BeginGUI>("BeginGUI", scripting::kMethodPrivate);
    c.Method<&GUIUtility::EndGUI>("EndGUI", scripting::kMethodPrivate);
    c.Method<&GUIUtility::EndGUIFromException>("EndGUIFromException", scripting::kMethodPrivate);
    c.Method<&GUIUtility::LeaveGUI>("LeaveGUI");
    c.Method<&GUIUtility::CheckInsideGUIPass>("CheckInsideGUIPass", scripting::kMethodPrivate);
    c.Method<&GUIUtility::GetControlID>("GetControlID");
    c.Method<static_cast<int32_t (*)(FocusType)>(&GUIUtility::ControlID)>("ControlID");
    c.Method<static_cast<int32_t (*)(FocusType, Rect)>(&GUIUtility::ControlID)>("ControlID");
    c.Method<static_cast<int32_t (*)(int32_t, FocusType, Rect)>(&GUIUtility::ControlID)>("ControlID");
    c.Property<&GUIUtility::get_hotControl, &GUIUtility::set_hotControl>("hotControl");
    c.Property<&GUIUtility::get_keyboardControl, &GUIUtility::set_keyboardControl>("keyboardControl");
    c.Property<&GUIUtility::get_mouseUsed, &GUIUtility::set_mouseUsed>("mouseUsed");
    c.Property<&GUIUtility::get_systemCopyBuffer, &GUIUtility::set_systemCopyBuffer>("systemCopyBuffer");
    c.Method<static_cast<scripting::Ref<scripting::ScriptObject> (*)(const scripting::ScriptClass*, int32_t)>(&GUIUtility::FetchStateObject)>(
        "FetchStateObject");
    c.Method<&GUIUtility::ScreenPointToGUI>("ScreenPointToGUI");
    c.Method<&GUIUtility::RotateAroundPoint>("RotateAroundPoint");
    c.Method<&GUIUtility::ScaleAroundPoint>("ScaleAroundPoint");
}
