/*
 * Forwards script access to received iOS local notifications to native functions.
 * NotificationServices reports the count and fetches one notification by index, and
 * get_localNotifications combines those two calls into an array. A LocalNotification passes itself
 * to the native side for its text, user data and release. Both classes use one file-wide set of
 * slots, and the registrations at the end expose them to scripts by name.
 */
#include "Scripts/Engine/LocalNotification.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/IOSBindings.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::iOS
{
namespace
{
using namespace ios_bindings;

// Each slot ties a native function type to the full script signature of one call. Calling the slot
// yields the function, which the second pair of parentheses then invokes.
struct NotificationWrapperSlots
{
    QuarnEngine::detail::WrapperSlot<NotificationGetText> getAlertBody{"QuarnEngine.iOS.LocalNotification::get_alertBody()"};
    QuarnEngine::detail::WrapperSlot<NotificationGetUserInfo> getUserInfo{"QuarnEngine.iOS.LocalNotification::get_userInfo()"};
    QuarnEngine::detail::WrapperSlot<NotificationDestroy> destroy{"QuarnEngine.iOS.LocalNotification::Destroy()"};
    QuarnEngine::detail::WrapperSlot<NotificationServicesGetCount> getCount{
        "QuarnEngine.iOS.NotificationServices::get_localNotificationCount()"};
    QuarnEngine::detail::WrapperSlot<NotificationServicesGetNotification> getNotification{
        "QuarnEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)"};
};
NotificationWrapperSlots g_NotificationSlots;
} // namespace

LocalNotification::~LocalNotification()
{
    // Destroy() clears the handle, so an object released earlier has nothing left to free here.
    if (handlePtr == nullptr)
        return;
    // The lambda captures this, so it is valid only while the destructor is still running.
    detail::ReleaseFromDestructor([this] { Destroy(); });
}

scripting::Value LocalNotification::get_alertBody()
{
    return g_NotificationSlots.getAlertBody()(this);
}

scripting::Ref<scripting::ScriptObject> LocalNotification::get_userInfo()
{
    return g_NotificationSlots.getUserInfo()(this);
}

void LocalNotification::Destroy()
{
    g_NotificationSlots.destroy()(this);
}

int32_t NotificationServices::get_localNotificationCount()
{
    return g_NotificationSlots.getCount()();
}

scripting::Ref<LocalNotification> NotificationServices::GetLocalNotification(int32_t index)
{
    return scripting::RefCast<LocalNotification>(g_NotificationSlots.getNotification()(index));
}

scripting::Ref<scripting::Array<scripting::Ref<LocalNotification>>> NotificationServices::get_localNotifications()
{
    // Read once to size both the array and the loop, which keeps every index within
    // GetLocalNotification's range: a count of 2 fetches 0 and 1.
    const int32_t count = get_localNotificationCount();
    auto notifications = scripting::Array<scripting::Ref<LocalNotification>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*notifications)[i] = GetLocalNotification(i);
    return notifications;
}
} // namespace QuarnEngine::iOS

SCRIPT_REGISTER_CLASS(QuarnEngine::iOS::LocalNotification, "QuarnEngine.dll", "QuarnEngine.iOS", "LocalNotification")
{
    using QuarnEngine::iOS::LocalNotification;
    c.Property<&LocalNotification::get_alertBody>("alertBody");
    c.Property<&LocalNotification::get_userInfo>("userInfo");
    c.Method<&LocalNotification::Destroy>("Destroy", scripting::kMethodPrivate);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::iOS::NotificationServices, "QuarnEngine.dll", "QuarnEngine.iOS", "NotificationServices")
{
    using QuarnEngine::iOS::NotificationServices;
    c.Property<&NotificationServices::get_localNotificationCount>("localNotificationCount");
    c.Method<&NotificationServices::GetLocalNotification>("GetLocalNotification");
    c.Property<&NotificationServices::get_localNotifications>("localNotifications");
}
