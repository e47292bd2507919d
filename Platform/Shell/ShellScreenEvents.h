#pragma once

class ShellBackend;

// Screens joining and leaving, and the device being turned, as the application hears them from its
// window system. Observers are told in the order they were added. Main thread only.
class ShellScreenObserver
{
public:
    virtual ~ShellScreenObserver() = default;
    virtual void ScreenDidConnect(int /*screenId*/) {}
    virtual void ScreenDidDisconnect(int /*screenId*/) {}
    // from and to are DeviceOrientation values (ShellSettings.h).
    virtual void DeviceOrientationDidChange(int /*from*/, int /*to*/) {}
    // The main window's size changed (points, as the screen setting now holds it).
    virtual void MainWindowDidResize(int /*width*/, int /*height*/) {}
};

// Adding an observer twice has no effect; removing one that is not there neither.
void AddShellScreenObserver(ShellScreenObserver* observer);
void RemoveShellScreenObserver(ShellScreenObserver* observer);
void PostScreenDidConnect(int screenId);
void PostScreenDidDisconnect(int screenId);
void PostDeviceOrientationChange(int from, int to);
void PostMainWindowResize(int width, int height);

// The window system whose screens these are: set by the application while it runs (null otherwise).
void SetShellScreenBackend(ShellBackend* backend);
ShellBackend* GetShellScreenBackend();
