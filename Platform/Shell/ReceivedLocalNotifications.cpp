#include "Platform/Shell/ReceivedLocalNotifications.h"

#include <vector>

namespace
{
std::vector<ShellLocalNotification>& ReceivedLocalNotificationList()
{
    static std::vector<ShellLocalNotification> list;
    return list;
}
} // namespace

void StoreReceivedLocalNotification(const ShellLocalNotification& notification) { ReceivedLocalNotificationList().push_back(notification); }

int LocalNotificationCount() { return static_cast<int>(ReceivedLocalNotificationList().size()); }

std::optional<ShellLocalNotification> GetReceivedLocalNotification(int index)
{
    const std::vector<ShellLocalNotification>& list = ReceivedLocalNotificationList();
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return std::nullopt;
    return list[static_cast<size_t>(index)];
}

void ClearReceivedLocalNotifications() { ReceivedLocalNotificationList().clear(); }
