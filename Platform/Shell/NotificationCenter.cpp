#include "Platform/Shell/NotificationCenter.h"

#include <algorithm>
#include <utility>

struct NotificationCenter::Registration
{
    const void* observer;
    std::string name;
    const void* object;
    Handler handler;
    // Set on removal, so that a post already walking its copy of the list skips it.
    bool removed = false;
};

NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::AddObserver(const void* observer, std::string name, const void* object, Handler handler)
{
    if (observer == nullptr || !handler)
        return;
    m_Registrations.push_back(std::make_shared<Registration>(Registration{observer, std::move(name), object, std::move(handler)}));
}

void NotificationCenter::RemoveObserver(const void* observer) { RemoveObserver(observer, std::string(), nullptr); }

void NotificationCenter::RemoveObserver(const void* observer, const std::string& name, const void* object)
{
    auto matches = [&](const std::shared_ptr<Registration>& registration) {
        return registration->observer == observer && (name.empty() || registration->name == name) &&
               (object == nullptr || registration->object == object);
    };
    for (const std::shared_ptr<Registration>& registration : m_Registrations)
        if (matches(registration))
            registration->removed = true;
    m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(), matches), m_Registrations.end());
}

void NotificationCenter::Post(const Notification& notification)
{
    // A copy: observers may add and remove registrations while they are told.
    const std::vector<std::shared_ptr<Registration>> registrations = m_Registrations;
    for (const std::shared_ptr<Registration>& registration : registrations)
    {
        if (registration->removed)
            continue;
        if (!registration->name.empty() && registration->name != notification.name)
            continue;
        if (registration->object != nullptr && registration->object != notification.object)
            continue;
        registration->handler(notification);
    }
}

void NotificationCenter::Post(std::string name, void* object, std::any userInfo)
{
    Post(Notification{std::move(name), object, std::move(userInfo)});
}
