#pragma once
#include <cstdint>

// Three components of a motion reading, in the device's frame: x to the right of the screen held
// upright, y up, z out of the screen.
struct MotionReading
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct DeviceMotionReading
{
    MotionReading rotationRate;     // radians per second
    MotionReading userAcceleration; // units of gravity, gravity removed
    MotionReading gravity;          // units of gravity
    double attitude[4] = {0.0, 0.0, 0.0, 1.0}; // x, y, z, w
};

// Receives each accelerometer sample (units of gravity; timestamp in seconds) on the thread that
// produced it.
using AccelerometerHandler = void (*)(double x, double y, double z, double timestamp, void* userData);

// The device's motion sensors as the engine's sensor module drives them: the accelerometer delivers
// samples as they come, the gyroscope and the fused device motion are read once per frame.
class MotionSensorDevice
{
public:
    virtual ~MotionSensorDevice() = default;

    virtual bool IsAccelerometerAvailable() = 0;
    virtual bool IsGyroAvailable() = 0;
    virtual bool IsDeviceMotionAvailable() = 0;

    // interval in seconds between samples.
    virtual void StartAccelerometerUpdates(double interval, AccelerometerHandler handler, void* userData) = 0;
    virtual void StartGyroUpdates(double interval) = 0;
    virtual void StartDeviceMotionUpdates(double interval) = 0;
    // Stops every kind of update; the handler is not called afterwards.
    virtual void StopUpdates() = 0;

    // The latest readings; false when there is none (updates not running, or no sensor).
    virtual bool GetGyroRotationRate(MotionReading& rate) = 0;
    virtual bool GetDeviceMotion(DeviceMotionReading& motion) = 0;

    // Once per frame before the readings are taken. A device without a thread of its own delivers
    // its accelerometer samples here, on the calling thread.
    virtual void Update() {}
};

// The motion sensors the engine uses; null when the device has none. Not owned.
void SetMotionSensorDevice(MotionSensorDevice* device);
MotionSensorDevice* GetMotionSensorDevice();
