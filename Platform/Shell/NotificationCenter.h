#pragma once
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One posted notification: its name, the object that posted it, and what the poster hands along
// (empty when nothing). Each name's poster says what its user information holds.
struct Notification
{
    std::string name;
    void* object = nullptr;
    std::any userInfo;
};

// Observers registered by name, told of each post inside Post, in the order they were added. The
// shell, the application controller and plugins share the default centre. Main thread only, like
// every shell service: observers run on the main thread, in the poster's call.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& Default();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Registers the handler for posts of that name (empty: every name) from that object (null: any
    // object). The observer names the registration for removal; a null observer or an empty handler
    // registers nothing. Adding the same observer twice registers it twice.
    void AddObserver(const void* observer, std::string name, const void* object, Handler handler);
    // Removes every registration of the observer.
    void RemoveObserver(const void* observer);
    // Removes the observer's registrations for that name and object (empty name, null object: any).
    void RemoveObserver(const void* observer, const std::string& name, const void* object);

    // Tells every matching observer. Observers added while a post is delivered hear the next posts;
    // an observer removed while a post is delivered hears nothing more, that post included.
    void Post(const Notification& notification);
    void Post(std::string name, void* object, std::any userInfo = {});

    size_t GetObserverCount() const { return m_Registrations.size(); }

private:
    struct Registration;
    std::vector<std::shared_ptr<Registration>> m_Registrations;
};
