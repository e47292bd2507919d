#pragma once
#include <mutex>

#include "Platform/Shell/MotionSensorDevice.h"

// Motion sensors played by hand, for a machine without any: tests and the command line say what
// the sensors read. Pushed accelerometer samples reach the handler at once, on the pushing thread
// (as a sensor queue's thread would); a steady acceleration is delivered once per Update with the
// time the clock gives.
class StandInMotionDevice : public MotionSensorDevice
{
public:
    void SetAvailability(bool accelerometer, bool gyro, bool deviceMotion);

    // Delivered only while accelerometer updates run.
    void PushAccelerometerSample(double x, double y, double z, double timestamp);
    void SetSteadyAcceleration(double x, double y, double z);
    void ClearSteadyAcceleration();
    // Seconds for the steady samples' timestamps; null uses a monotonic clock.
    void SetClock(double (*clock)()) { m_Clock = clock; }
    void SetGyroRotationRate(const MotionReading& rate);
    void SetDeviceMotion(const DeviceMotionReading& motion);

    bool IsAccelerometerRunning() const { return m_AccelerometerRunning; }
    bool IsGyroRunning() const { return m_GyroRunning; }
    bool IsDeviceMotionRunning() const { return m_DeviceMotionRunning; }
    double GetAccelerometerInterval() const { return m_AccelerometerInterval; }
    double GetGyroInterval() const { return m_GyroInterval; }
    int GetAccelerometerStartCount() const { return m_AccelerometerStarts; }

    bool IsAccelerometerAvailable() override { return m_HasAccelerometer; }
    bool IsGyroAvailable() override { return m_HasGyro; }
    bool IsDeviceMotionAvailable() override { return m_HasDeviceMotion; }
    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler, void* userData) override;
    void StartGyroUpdates(double interval) override;
    void StartDeviceMotionUpdates(double interval) override;
    void StopUpdates() override;
    bool GetGyroRotationRate(MotionReading& rate) override;
    bool GetDeviceMotion(DeviceMotionReading& motion) override;
    void Update() override;

private:
    std::mutex m_Mutex;
    bool m_HasAccelerometer = true;
    bool m_HasGyro = true;
    bool m_HasDeviceMotion = true;
    bool m_AccelerometerRunning = false;
    bool m_GyroRunning = false;
    bool m_DeviceMotionRunning = false;
    double m_AccelerometerInterval = 0.0;
    double m_GyroInterval = 0.0;
    int m_AccelerometerStarts = 0;
    AccelerometerHandler m_Handler = nullptr;
    void* m_HandlerData = nullptr;
    bool m_HasSteady = false;
    MotionReading m_Steady;
    double (*m_Clock)() = nullptr;
    bool m_HasGyroReading = false;
    MotionReading m_GyroRate;
    bool m_HasDeviceMotionReading = false;
    DeviceMotionReading m_DeviceMotion;
};

// Reads "x,y,z" (three numbers in units of gravity) into the reading; false for anything else.
bool ParseMotionTriple(const char* text, MotionReading& reading);
