#pragma once

// The application's life-cycle notices, in the order an application normally sees them.
enum class LifeCycleNotice
{
    kDidFinishLaunching,
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kWillTerminate,
};

const char* LifeCycleNoticeName(LifeCycleNotice notice);

// An object that follows the application's life cycle. Every operation is optional: the default
// does nothing, which is the same as not listening to that notice.
class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() = default;
    virtual void DidFinishLaunching(LifeCycleNotice) {}
    virtual void DidBecomeActive(LifeCycleNotice) {}
    virtual void WillResignActive(LifeCycleNotice) {}
    virtual void DidEnterBackground(LifeCycleNotice) {}
    virtual void WillEnterForeground(LifeCycleNotice) {}
    virtual void WillTerminate(LifeCycleNotice) {}
};

// Adds the listener for every notice. There is no removal: a listener stays registered for the
// life of the process, so it must live that long (or until UnregisterAllLifeCycleListeners).
// Registering the same object twice delivers each notice to it twice. Main thread only.
void RegisterLifeCycleListener(LifeCycleListener* listener);
// Sends the notice to every registered listener, in registration order.
void PostLifeCycleNotice(LifeCycleNotice notice);
// Calls the listener's operation for the notice.
void DeliverLifeCycleNotice(LifeCycleListener& listener, LifeCycleNotice notice);
// For tests and shutdown: forgets every listener.
void UnregisterAllLifeCycleListeners();
