#pragma once
#include "Platform/Shell/MotionSensorDevice.h"
#include "Platform/Shell/StandInMotionDevice.h"

// The device's own accelerometer and gyroscope through SDL's sensor layer, where it has them; what
// it lacks (device motion always, since SDL does not fuse readings) comes from the stand-in, which
// the command line can drive. Samples are read on the calling thread at each Update.
class SdlMotionDevice : public MotionSensorDevice
{
public:
    explicit SdlMotionDevice(StandInMotionDevice& standIn);
    ~SdlMotionDevice() override;

    bool HasAccelerometerSensor() const { return m_Accelerometer != nullptr; }
    bool HasGyroSensor() const { return m_Gyro != nullptr; }

    bool IsAccelerometerAvailable() override;
    bool IsGyroAvailable() override;
    bool IsDeviceMotionAvailable() override { return m_StandIn.IsDeviceMotionAvailable(); }
    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler, void* userData) override;
    void StartGyroUpdates(double interval) override;
    void StartDeviceMotionUpdates(double interval) override { m_StandIn.StartDeviceMotionUpdates(interval); }
    void StopUpdates() override;
    bool GetGyroRotationRate(MotionReading& rate) override;
    bool GetDeviceMotion(DeviceMotionReading& motion) override { return m_StandIn.GetDeviceMotion(motion); }
    void Update() override;

private:
    StandInMotionDevice& m_StandIn;
    void* m_Accelerometer = nullptr;
    void* m_Gyro = nullptr;
    bool m_Started = false;
    bool m_AccelerometerRunning = false;
    bool m_GyroRunning = false;
    AccelerometerHandler m_Handler = nullptr;
    void* m_HandlerData = nullptr;
    double m_LastSampleTime = -1.0;
    double m_Interval = 0.0;
};
