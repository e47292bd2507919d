#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine::iOS
{
// A received local notification. Only the native side makes one; the object owns the native
// notification (handlePtr) until Destroy() or the object goes.
class LocalNotification : public ScriptingHandleObject
{
public:
    LocalNotification() = default;
    LocalNotification(const LocalNotification&) = delete;
    LocalNotification& operator=(const LocalNotification&) = delete;
    ~LocalNotification() override;

    // Null when the notification has no alert text.
    scripting::Value get_alertBody();
    // A dictionary of the notification's user data.
    scripting::Ref<scripting::ScriptObject> get_userInfo();
    // Releases the native notification and clears the handle.
    void Destroy();
};

// The local notifications the application received.
class NotificationServices : public scripting::ScriptObject
{
public:
    static int32_t get_localNotificationCount();
    // An index outside 0 to count - 1 raises QuarnEngine.QuarnException "Index out of bounds.".
    static scripting::Ref<LocalNotification> GetLocalNotification(int32_t index);
    // A new array of every received notification; empty when there is none.
    static scripting::Ref<scripting::Array<scripting::Ref<LocalNotification>>> get_localNotifications();
};
} // namespace QuarnEngine::iOS
