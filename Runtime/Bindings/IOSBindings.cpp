// Native implementations of QuarnEngine.iOS.Device, QuarnEngine.iOS.LocalNotification and
// QuarnEngine.iOS.NotificationServices over the shell's device answers and its received local
// notifications, and the conversion of the notifications' user data into script objects.
#include "Runtime/Bindings/IOSBindings.h"

#include <cmath>
#include <memory>

#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/ReceivedLocalNotifications.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/PropertyListToScript.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace ios_bindings;

namespace
{
// 1 January 2001 in ticks of 100 ns since 1 January of year 1.
constexpr int64_t kTicksAt2001 = 631139040000000000;
// One second is 10,000,000 ticks of 100 ns. A double, so that fractions of a second survive the
// multiplication.
constexpr double kTicksPerSecond = 10000000.0;

// Marked noreturn so that ValueToScript can end with this call and needs no return value after it.
[[noreturn]] void ThrowInvalidKeyValueType() { ThrowQuarnException("Invalid key/value type."); }

// Picks the script type by the number's one-letter type code, so the script gets the width the
// number was stored with. Another code, such as "s", gives a null value, which the containers
// below leave out instead of raising.
scripting::Value NumberToScript(const PropertyListNumber& number)
{
    // The code must be exactly one character.
    if (number.typeCode.size() != 1)
        return scripting::Value();
    switch (number.typeCode[0])
    {
        // This code yields a boolean, not a small integer: 0 becomes false, and 1 or 5 becomes
        // true.
        case 'c': return scripting::Value(number.integer != 0);
        case 'd': return scripting::Value(number.real);
        case 'f': return scripting::Value(static_cast<float>(number.real));
        case 'i': return scripting::Value(static_cast<int32_t>(number.integer));
        case 'q': return scripting::Value(static_cast<int64_t>(number.integer));
        default: return scripting::Value();
    }
}

// Converts in order but drops elements that come out null, so positions can shift: three elements
// with an unknown number code in the middle give a list of two. An element of an invalid type
// raises out of ValueToScript and abandons the whole list.
scripting::Value ListOfScriptValues(const PropertyListArray& array)
{
    auto list = scripting::MakeRef<System::Collections::ArrayList>();
    for (const PropertyListValue& element : array)
    {
        scripting::Value converted = ValueToScript(element);
        if (!converted.IsNull())
            list->Add(std::move(converted));
    }
    return scripting::Value(list);
}

// Raw data becomes an ArrayList with one boxed byte per entry, not a byte array; scripts have to
// cast element by element.
scripting::Value BytesToScript(const std::vector<uint8_t>& bytes)
{
    auto list = scripting::MakeRef<System::Collections::ArrayList>();
    for (uint8_t byte : bytes)
        list->Add(scripting::Value(byte));
    return scripting::Value(list);
}

// The notification copy a script handle owns.
struct LocalNotificationHolder
{
    // A full copy, so the script object does not depend on the shell's list of received
    // notifications.
    ShellLocalNotification notification;
};

// Null when self is null, is no handle object, or has had its holder destroyed. The handle's
// pointer is untyped and cast unchecked, so pass in LocalNotification objects alone.
LocalNotificationHolder* HolderOf(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    return handle != nullptr ? static_cast<LocalNotificationHolder*>(handle->handlePtr) : nullptr;
}

// Prefers the class cached by the scripting manager and looks it up by name when there is no
// manager or its cache has no entry.
const scripting::ScriptClass* LocalNotificationClass()
{
    if (const ScriptingManager* manager = GetScriptingManager())
        if (const scripting::ScriptClass* cached = manager->GetCommonClasses().localNotification)
            return cached;
    return scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine.iOS", "LocalNotification");
}

int32_t Device_GetGeneration() { return DeviceGenerationFromModel(); }

// A missing identifier becomes a null value, not an empty string.
scripting::Value Device_GetVendorIdentifier()
{
    const char* identifier = VendorIdentifier();
    return identifier != nullptr ? NewManagedString(identifier) : scripting::Value();
}

scripting::Value LocalNotification_GetAlertBody(scripting::ScriptObject* self)
{
    const LocalNotificationHolder* holder = HolderOf(self);
    // The body is optional: a notification without one reads null, the same as a destroyed object.
    if (holder == nullptr || !holder->notification.alertBody)
        return scripting::Value();
    return NewManagedString(holder->notification.alertBody->c_str());
}

// Builds a new table on each call, so a script's changes to it do not reach the stored
// notification, and reading it repeatedly repeats the whole conversion. An empty dictionary gives
// an empty table; null means the holder is gone. User data with a key that is no string raises
// here.
scripting::Ref<scripting::ScriptObject> LocalNotification_GetUserInfo(scripting::ScriptObject* self)
{
    const LocalNotificationHolder* holder = HolderOf(self);
    if (holder == nullptr)
        return nullptr;
    scripting::Value table = DictionaryToScript(holder->notification.userInfo);
    // The Ref is made from the table's object before the local value goes out of scope.
    return scripting::Ref<scripting::ScriptObject>(table.GetObject());
}

// Works on the handle itself instead of calling HolderOf, since the pointer must be cleared as
// well as freed. A second call finds it null and returns.
void LocalNotification_Destroy(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
        return;
    // Takes over the holder, which is deleted when the function ends; by then the handle is
    // already null, so it does not point at freed memory.
    std::unique_ptr<LocalNotificationHolder> holder(static_cast<LocalNotificationHolder*>(handle->handlePtr));
    handle->handlePtr = nullptr;
}

int32_t NotificationServices_GetCount() { return LocalNotificationCount(); }

scripting::Ref<scripting::ScriptObject> NotificationServices_GetNotification(int32_t index)
{
    // The received list answers nothing for an index outside it; the script member, which owns this
    // call, raises for one.
    if (index < 0 || index >= LocalNotificationCount())
        ThrowQuarnException("Index out of bounds.");
    std::optional<ShellLocalNotification> notification = GetReceivedLocalNotification(index);
    // The fetch can still come back empty after the range test, and that case raises the same
    // message.
    if (!notification)
        ThrowQuarnException("Index out of bounds.");
    scripting::Ref<scripting::ScriptObject> object = NewManagedObject(LocalNotificationClass());
    auto* handle = dynamic_cast<ScriptingHandleObject*>(object.Get());
    // Tested before the holder is allocated, so a failed creation or an object of another class
    // leaves nothing to free.
    if (handle == nullptr)
        return nullptr;
    // The handle now owns the holder; LocalNotification_Destroy is where it is deleted.
    handle->handlePtr = new LocalNotificationHolder{std::move(*notification)};
    return object;
}
} // namespace

int64_t PropertyListDateTicks(const PropertyListDate& date)
{
    return static_cast<int64_t>(std::trunc(date.secondsSince2001 * kTicksPerSecond)) + kTicksAt2001;
}

// Converts recursively together with ValueToScript, so nested dictionaries become nested tables.
// One key that is no string makes the whole conversion raise, and no partial table is returned.
scripting::Value DictionaryToScript(const PropertyListDictionary& dictionary)
{
    auto table = scripting::MakeRef<System::Collections::Hashtable>();
    for (const auto& entry : dictionary)
    {
        if (!entry.first.IsString())
            ThrowInvalidKeyValueType();
        scripting::Value value = ValueToScript(entry.second);
        // An entry whose value converts to null is left out, so the script finds no such key
        // rather than a key with a null value.
        if (!value.IsNull())
            table->Add(NewManagedString(entry.first.GetString().c_str()), std::move(value));
    }
    return scripting::Value(table);
}

// The storage holds one alternative at a time, so at most one of these tests matches. A plain
// bool, integer or real keeps its own type, with integers always 64 bits wide; a
// PropertyListNumber goes by its type code instead.
scripting::Value ValueToScript(const PropertyListValue& value)
{
    const PropertyListValue::Storage& storage = value.GetStorage();
    if (const auto* dictionary = std::get_if<PropertyListDictionary>(&storage))
        return DictionaryToScript(*dictionary);
    if (const auto* array = std::get_if<PropertyListArray>(&storage))
        return ListOfScriptValues(*array);
    // The length is passed along, so the text does not rely on a terminating zero to find its end.
    if (const auto* text = std::get_if<std::string>(&storage))
        return NewManagedStringN(text->data(), text->size());
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&storage))
        return BytesToScript(*bytes);
    if (const auto* date = std::get_if<PropertyListDate>(&storage))
    {
        // The script gets a System.DateTime structure holding the converted ticks, not the seconds
        // since 2001.
        System::DateTime time;
        time.ticks = PropertyListDateTicks(*date);
        return scripting::Value::FromStruct(scripting::ClassOf<System::DateTime>(), &time);
    }
    if (const auto* flag = std::get_if<bool>(&storage))
        return scripting::Value(*flag);
    if (const auto* integer = std::get_if<int64_t>(&storage))
        return scripting::Value(*integer);
    if (const auto* real = std::get_if<double>(&storage))
        return scripting::Value(*real);
    if (const auto* number = std::get_if<PropertyListNumber>(&storage))
        return NumberToScript(*number);
    // Nothing, or an object of another class.
    ThrowInvalidKeyValueType();
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_iOS_Device)
{
    RegisterBinding<DeviceGetGeneration>("QuarnEngine.iOS.Device::get_generation", &Device_GetGeneration);
    RegisterBinding<DeviceGetVendorIdentifier>("QuarnEngine.iOS.Device::get_vendorIdentifier", &Device_GetVendorIdentifier);
}

// The get_ names are property getters, while Destroy is a plain method; it is the one that ends
// the life of the holder that both getters read.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_iOS_LocalNotification)
{
    RegisterBinding<NotificationGetText>("QuarnEngine.iOS.LocalNotification::get_alertBody", &LocalNotification_GetAlertBody);
    RegisterBinding<NotificationGetUserInfo>("QuarnEngine.iOS.LocalNotification::get_userInfo", &LocalNotification_GetUserInfo);
    RegisterBinding<NotificationDestroy>("QuarnEngine.iOS.LocalNotification::Destroy", &LocalNotification_Destroy);
}

// The count and the indexed getter belong together: valid indexes run from 0 to the count minus 1,
// and the getter checks against the count at the time of its own call.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_iOS_NotificationServices)
{
    RegisterBinding<NotificationServicesGetCount>("QuarnEngine.iOS.NotificationServices::get_localNotificationCount",
                                                  &NotificationServices_GetCount);
    RegisterBinding<NotificationServicesGetNotification>("QuarnEngine.iOS.NotificationServices::GetLocalNotification",
                                                         &NotificationServices_GetNotification);
}
