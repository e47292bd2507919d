#pragma once
#include <optional>

#include "Platform/Shell/ApplicationEvents.h"

// The local notifications the application received, at launch or while running, in arrival order.
// The list keeps its own copies for the life of the process; scripts read them through the
// notification services. Main thread only.
void StoreReceivedLocalNotification(const ShellLocalNotification& notification);
int LocalNotificationCount();
// A copy of the entry (0 the first), or none for an index outside the list.
std::optional<ShellLocalNotification> GetReceivedLocalNotification(int index);
// Forgets every entry (tests).
void ClearReceivedLocalNotifications();
