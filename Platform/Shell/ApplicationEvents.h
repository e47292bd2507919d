#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Shell/PropertyList.h"

// A local notification as the platform delivers it: its alert text (none when it has none) and the
// user information its scheduler attached.
struct ShellLocalNotification
{
    std::optional<std::string> alertBody;
    PropertyListDictionary userInfo;
    bool operator==(const ShellLocalNotification&) const = default;
};

// An error the platform reports, such as a failed registration for remote notifications.
struct ShellError
{
    std::string domain;
    int64_t code = 0;
    std::string description;
    bool operator==(const ShellError&) const = default;
};

// What the platform hands the application when it launches it.
struct ShellLaunchOptions
{
    // The notification whose delivery launched the application.
    std::optional<ShellLocalNotification> localNotification;
};
