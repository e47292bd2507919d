/*
 * Replaces engine natives with functions that tests can observe and steer. A call on a script
 * wrapper ends in one of these functions, which may write its arguments as a text line, answer
 * from values the test has set, or return something fixed. They share one global record, reached
 * through EngineApiRecorded and put back to its defaults by ResetEngineApiRecord.
 * RegisterEngineApiRecorders ties the functions to their names and has to run before the wrappers
 * look them up. The record has no lock, so calls are expected from one thread at a time.
 */
#include "EngineApiRecorders.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Bindings/AssetBindings.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Bindings/GizmosBindings.h"
#include "Runtime/Bindings/IOSBindings.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/LocalNotification.h"

namespace
{
// The natives are plain functions with no context argument, so the state they share has to live at
// namespace scope.
EngineApiRecord g_EngineApiRecord;

// Lines are appended in call order, which lets a test check the sequence as well as the arguments.
void RecordApiCall(std::string line)
{
    g_EngineApiRecord.calls.push_back(std::move(line));
}

// The # flag adds the 0x prefix, so handle 0x30 prints as "0x30", but a null handle prints as a
// bare "0". Widening to unsigned long long matches the %llx format whatever the pointer size.
std::string RecordedHandle(const void* handle)
{
    return FormatToString("%#llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
}

int32_t PlatformForTest() { return g_EngineApiRecord.platform; }

// The vectors and the colour arrive as untyped pointers and are read as the engine's own structs,
// so the script-side types must have the same layout. %g drops trailing zeros: 1.0 is recorded as
// "1" and 0.5 as "0.5".
void DrawLineForTest(const void* start, const void* end, const void* color, float duration, bool depthTest)
{
    const auto* a = static_cast<const Vector3f*>(start);
    const auto* b = static_cast<const Vector3f*>(end);
    const auto* c = static_cast<const ColorRGBAf*>(color);
    RecordApiCall(FormatToString("DrawLine (%g,%g,%g)-(%g,%g,%g) (%g,%g,%g,%g) %g %d", a->x, a->y, a->z, b->x, b->y, b->z, c->r, c->g, c->b,
                                 c->a, duration, depthTest ? 1 : 0));
}

// A null level name is written as <null>, which keeps it apart from an empty one. The caller gets
// no operation object back.
scripting::Ref<scripting::ScriptObject> LoadLevelForTest(const char* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    RecordApiCall(FormatToString("LoadLevelAsync %s %d %d %d", levelName != nullptr ? levelName : "<null>", index, additive ? 1 : 0,
                                 mustCompleteNextFrame ? 1 : 0));
    return nullptr;
}

// The quotes around the two texts make an empty one visible as ''. The keyboard object itself is
// not looked at.
void KeyboardForTest(scripting::ScriptObject*, const system_bindings::KeyboardConstructorArguments* arguments, const char* text,
                     const char* placeholder)
{
    RecordApiCall(FormatToString("Keyboard %d %d %d %d %d '%s' '%s'", arguments->keyboardType, arguments->autocorrection,
                                 arguments->multiline, arguments->secure, arguments->alert, text, placeholder));
}

// A null name is looked up as the empty string. Using find instead of the index operator keeps a
// failed lookup from adding the name to the map with layer 0, which would make the next lookup
// succeed.
int32_t NameToLayerForTest(const char* name)
{
    auto found = g_EngineApiRecord.layers.find(name != nullptr ? name : "");
    return found != g_EngineApiRecord.layers.end() ? found->second : -1;
}

// The full class name is recorded so that a test can tell which type the wrapper asked for. The
// answer is null, so nothing is ever loaded.
scripting::ScriptObject* LoadAssetForTest(scripting::ScriptObject*, const char* name, const scripting::ScriptClass* type)
{
    RecordApiCall(FormatToString("LoadAsset_Internal %s %s", name, type != nullptr ? type->GetFullName().c_str() : "<null>"));
    return nullptr;
}

// A display's surface reads as 1000 + the handle's low bits wide and 2000 + them high, so that a
// test sees which handle reached the native.
void SurfaceSizeForTest(void* display, int32_t* width, int32_t* height)
{
    // Rendering size and system size share this function, so the line shows which display was
    // asked but not which of the two sizes.
    RecordApiCall("SurfaceSize " + RecordedHandle(display));
    // Keeping 16 bits bounds the sums: the largest height is 2000 + 65535 = 67535, whatever the
    // pointer holds. Handles that differ only above those bits would read as the same size.
    const auto bits = static_cast<int32_t>(reinterpret_cast<uintptr_t>(display) & 0xffff);
    *width = 1000 + bits;
    *height = 2000 + bits;
}

// Both records are filled on each call, even if the caller wants just one. The two pointers are
// only markers to compare against and do not point at memory.
void BuffersForTest(void* display, display_bindings::RenderBufferRecord* color, display_bindings::RenderBufferRecord* depth)
{
    RecordApiCall("Buffers " + RecordedHandle(display));
    color->bufferPtr = reinterpret_cast<void*>(uintptr_t{0xc0});
    depth->bufferPtr = reinterpret_cast<void*>(uintptr_t{0xd0});
}

// What is recorded is what the wrapper passed on, so defaults it filled in show up here as
// ordinary numbers.
void ActivateForTest(void* display, int32_t width, int32_t height, int32_t refreshRate)
{
    RecordApiCall(FormatToString("Activate %s %d %d %d", RecordedHandle(display).c_str(), width, height, refreshRate));
}

void SetParamsForTest(void* display, int32_t width, int32_t height, int32_t x, int32_t y)
{
    RecordApiCall(FormatToString("SetParams %s %d %d %d %d", RecordedHandle(display).c_str(), width, height, x, y));
}

void SetRenderingResolutionForTest(void* display, int32_t width, int32_t height)
{
    RecordApiCall(FormatToString("SetRenderingResolution %s %d %d", RecordedHandle(display).c_str(), width, height));
}

// Halving makes the results differ from the inputs, so a wrapper that returned its own arguments
// would be noticed: 10 and 20 give 5 and 10. The division is on integers, so 21 also gives 10.
int32_t RelativeMouseAtForTest(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY)
{
    RecordApiCall(FormatToString("RelativeMouseAt %d %d", x, y));
    *relativeX = x / 2;
    *relativeY = y / 2;
    return g_EngineApiRecord.relativeMouseDisplay;
}

int32_t GenerationForTest() { return 42; }
// A default-made value is what the device test reads back as a null identifier.
scripting::Value VendorForTest() { return scripting::Value(); }

// The cast is unchecked and relies on this function being registered for LocalNotification alone.
// The text is built from the handle, so 0x101 gives "alert 0x101", and no line is recorded, which
// leaves the Destroy lines alone in the list.
scripting::Value AlertBodyForTest(scripting::ScriptObject* self)
{
    auto* notification = static_cast<QuarnEngine::iOS::LocalNotification*>(self);
    return scripting::Value(FormatToString("alert %s", RecordedHandle(notification->handlePtr).c_str()));
}

scripting::Ref<scripting::ScriptObject> UserInfoForTest(scripting::ScriptObject*) { return nullptr; }

// The line is written before the handle is cleared; the other way round, every notification would
// be recorded as "0".
void DestroyNotificationForTest(scripting::ScriptObject* self)
{
    auto* notification = static_cast<QuarnEngine::iOS::LocalNotification*>(self);
    RecordApiCall("DestroyNotification " + RecordedHandle(notification->handlePtr));
    notification->handlePtr = nullptr;
}

int32_t NotificationCountForTest() { return g_EngineApiRecord.notificationCount; }

scripting::Ref<scripting::ScriptObject> NotificationForTest(int32_t index)
{
    // Valid indices run from 0 to the count minus one, so with a count of 0 each index throws.
    if (index < 0 || index >= g_EngineApiRecord.notificationCount)
        throw QuarnEngine::QuarnException("Index out of bounds.");
    auto notification = scripting::MakeRef<QuarnEngine::iOS::LocalNotification>();
    // The handle is derived from the index, which makes it non-null and different for each
    // notification: index 1 becomes 0x101. Every call makes a new object, so asking twice for one
    // index gives two objects with equal handles.
    notification->handlePtr = reinterpret_cast<void*>(static_cast<uintptr_t>(0x100 + index));
    return notification;
}

// The function type is deduced from the argument, so the cast at each call below decides what is
// registered. Those casts also make the compiler compare a recorder with the binding's type: a
// parameter that no longer matches stops the build.
template<class F>
void RegisterApiRecorder(const char* signature, F function)
{
    scripting::RegisterInternalCall(signature, function);
}

bool CursorVisibleForTest() { return g_EngineApiRecord.cursorVisible; }
// Setting both records a line and stores the value, while reading leaves no line. A reset of the
// record makes the cursor visible again.
void SetCursorVisibleForTest(bool visible)
{
    RecordApiCall(FormatToString("Cursor.visible %d", visible ? 1 : 0));
    g_EngineApiRecord.cursorVisible = visible;
}
int32_t CursorLockStateForTest() { return g_EngineApiRecord.cursorLockState; }
void SetCursorLockStateForTest(int32_t state)
{
    RecordApiCall(FormatToString("Cursor.lockState %d", state));
    g_EngineApiRecord.cursorLockState = state;
}

// The gizmo natives come with later work; until then these record what the wrappers pass.
void GizmoShapeForTest(const void* a, const void* b)
{
    const auto* from = static_cast<const Vector3f*>(a);
    const auto* to = static_cast<const Vector3f*>(b);
    RecordApiCall(FormatToString("Gizmos shape (%g,%g,%g) (%g,%g,%g)", from->x, from->y, from->z, to->x, to->y, to->z));
}

// Serves both the wire and the solid sphere, again without telling them apart.
void GizmoSphereForTest(const void* centre, float radius)
{
    const auto* c = static_cast<const Vector3f*>(centre);
    RecordApiCall(FormatToString("Gizmos sphere (%g,%g,%g) %g", c->x, c->y, c->z, radius));
}

// The answer is opaque white at all times; a colour set through the function below is recorded but
// not read back.
void GizmoGetColorForTest(void* color)
{
    *static_cast<ColorRGBAf*>(color) = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void GizmoSetColorForTest(const void* color)
{
    const auto* c = static_cast<const ColorRGBAf*>(color);
    RecordApiCall(FormatToString("Gizmos color (%g,%g,%g,%g)", c->r, c->g, c->b, c->a));
}

// The translation column of the matrix, which shows the element order the wrapper passes.
void GizmoSetMatrixForTest(const void* matrix)
{
    // The sixteen floats are taken column by column, so the fourth column starts at 3 * 4 = 12 and
    // its x, y and z are at 12, 13 and 14. If rows were passed instead, these places would hold
    // the bottom row, which is 0, 0, 0 for an ordinary transform.
    const auto* m = static_cast<const float*>(matrix);
    RecordApiCall(FormatToString("Gizmos matrix translation (%g,%g,%g)", m[12], m[13], m[14]));
}

void GizmoDrawIconForTest(const void* position, const char* iconName, bool allowScaling)
{
    const auto* p = static_cast<const Vector3f*>(position);
    RecordApiCall(FormatToString("Gizmos icon (%g,%g,%g) '%s' %d", p->x, p->y, p->z, iconName != nullptr ? iconName : "<null>", allowScaling ? 1 : 0));
}
} // namespace

// The strings are lookup keys and must match the wrappers' spelling exactly. Some carry the
// parameter list, while the display and iOS ones stop at the method name.
void RegisterEngineApiRecorders()
{
    RegisterApiRecorder("QuarnEngine.Application::get_platform()", static_cast<application_bindings::ApplicationGetInt>(&PlatformForTest));
    RegisterApiRecorder("QuarnEngine.Debug::INTERNAL_CALL_DrawLine(QuarnEngine.Vector3&,QuarnEngine.Vector3&,QuarnEngine.Color&,System.Single,System.Boolean)",
                        static_cast<application_bindings::DebugDrawLine>(&DrawLineForTest));
    RegisterApiRecorder("QuarnEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)",
                        static_cast<application_bindings::ApplicationLoadLevelAsync>(&LoadLevelForTest));
    RegisterApiRecorder("QuarnEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(QuarnEngine.TouchScreenKeyboard_"
                        "InternalConstructorHelperArguments&,System.String,System.String)",
                        static_cast<system_bindings::KeyboardConstruct>(&KeyboardForTest));
    RegisterApiRecorder("QuarnEngine.LayerMask::NameToLayer(System.String)", static_cast<asset_bindings::NameToLayerFunction>(&NameToLayerForTest));
    RegisterApiRecorder("QuarnEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)",
                        static_cast<asset_bindings::BundleLoadAsset>(&LoadAssetForTest));

    // The platform's cursor keeps no state; these do, so that what is built over them can be read back.
    RegisterApiRecorder("QuarnEngine.Cursor::get_visible()", static_cast<system_bindings::CursorGetBool>(&CursorVisibleForTest));
    RegisterApiRecorder("QuarnEngine.Cursor::set_visible(System.Boolean)", static_cast<system_bindings::CursorSetBool>(&SetCursorVisibleForTest));
    RegisterApiRecorder("QuarnEngine.Cursor::get_lockState()", static_cast<system_bindings::CursorGetInt>(&CursorLockStateForTest));
    RegisterApiRecorder("QuarnEngine.Cursor::set_lockState(QuarnEngine.CursorLockMode)",
                        static_cast<system_bindings::CursorSetInt>(&SetCursorLockStateForTest));

    using namespace display_bindings;
    // Two names lead to one function here, since both sizes have the same signature.
    RegisterApiRecorder("QuarnEngine.Display::GetRenderingExtImpl", static_cast<DisplayGetSize>(&SurfaceSizeForTest));
    RegisterApiRecorder("QuarnEngine.Display::GetSystemExtImpl", static_cast<DisplayGetSize>(&SurfaceSizeForTest));
    RegisterApiRecorder("QuarnEngine.Display::GetRenderingBuffersImpl", static_cast<DisplayGetBuffers>(&BuffersForTest));
    RegisterApiRecorder("QuarnEngine.Display::ActivateDisplayImpl", static_cast<DisplayActivate>(&ActivateForTest));
    RegisterApiRecorder("QuarnEngine.Display::SetParamsImpl", static_cast<DisplaySetParams>(&SetParamsForTest));
    RegisterApiRecorder("QuarnEngine.Display::SetRenderingResolutionImpl", static_cast<DisplaySetRenderingResolution>(&SetRenderingResolutionForTest));
    RegisterApiRecorder("QuarnEngine.Display::RelativeMouseAtImpl", static_cast<DisplayRelativeMouseAt>(&RelativeMouseAtForTest));

    using namespace ios_bindings;
    // The using directives last to the end of the function, so from here on the display and iOS
    // type names are visible together.
    RegisterApiRecorder("QuarnEngine.iOS.Device::get_generation", static_cast<DeviceGetGeneration>(&GenerationForTest));
    RegisterApiRecorder("QuarnEngine.iOS.Device::get_vendorIdentifier", static_cast<DeviceGetVendorIdentifier>(&VendorForTest));
    RegisterApiRecorder("QuarnEngine.iOS.LocalNotification::get_alertBody", static_cast<NotificationGetText>(&AlertBodyForTest));
    RegisterApiRecorder("QuarnEngine.iOS.LocalNotification::get_userInfo", static_cast<NotificationGetUserInfo>(&UserInfoForTest));
    RegisterApiRecorder("QuarnEngine.iOS.LocalNotification::Destroy", static_cast<NotificationDestroy>(&DestroyNotificationForTest));
    RegisterApiRecorder("QuarnEngine.iOS.NotificationServices::get_localNotificationCount",
                        static_cast<NotificationServicesGetCount>(&NotificationCountForTest));
    RegisterApiRecorder("QuarnEngine.iOS.NotificationServices::GetLocalNotification",
                        static_cast<NotificationServicesGetNotification>(&NotificationForTest));

    using namespace gizmos_bindings;
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_CALL_DrawLine(QuarnEngine.Vector3&,QuarnEngine.Vector3&)",
                        static_cast<GizmosTwoVectors>(&GizmoShapeForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireCube(QuarnEngine.Vector3&,QuarnEngine.Vector3&)",
                        static_cast<GizmosTwoVectors>(&GizmoShapeForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_CALL_DrawCube(QuarnEngine.Vector3&,QuarnEngine.Vector3&)",
                        static_cast<GizmosTwoVectors>(&GizmoShapeForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(QuarnEngine.Vector3&,System.Single)",
                        static_cast<GizmosVectorAndRadius>(&GizmoSphereForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_CALL_DrawSphere(QuarnEngine.Vector3&,System.Single)",
                        static_cast<GizmosVectorAndRadius>(&GizmoSphereForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_get_color(QuarnEngine.Color&)", static_cast<GizmosColor>(&GizmoGetColorForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_set_color(QuarnEngine.Color&)", static_cast<GizmosSetColor>(&GizmoSetColorForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_set_matrix(QuarnEngine.Matrix4x4&)", static_cast<GizmosSetMatrix>(&GizmoSetMatrixForTest));
    RegisterApiRecorder("QuarnEngine.Gizmos::INTERNAL_CALL_DrawIcon(QuarnEngine.Vector3&,System.String,System.Boolean)",
                        static_cast<GizmosDrawIcon>(&GizmoDrawIconForTest));
}

// Gives the live record, not a copy: a test sets its answers through it before calling a wrapper
// and reads the calls afterwards.
EngineApiRecord& EngineApiRecorded()
{
    return g_EngineApiRecord;
}

void ResetEngineApiRecord()
{
    // Assigning a fresh record empties the calls and layers and restores defaults such as platform
    // 8. The object stays the same, so references to the record remain valid, but references to
    // its recorded lines do not. Registrations are untouched.
    g_EngineApiRecord = EngineApiRecord();
}
