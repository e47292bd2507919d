#include "Platform/ShellSDL/SdlMotionDevice.h"

#include <SDL2/SDL.h>

namespace
{
SDL_Sensor* AsSensor(void* sensor) { return static_cast<SDL_Sensor*>(sensor); }

void* OpenFirst(SDL_SensorType type)
{
    const int count = SDL_NumSensors();
    for (int i = 0; i < count; ++i)
        if (SDL_SensorGetDeviceType(i) == type)
            return SDL_SensorOpen(i);
    return nullptr;
}
}

SdlMotionDevice::SdlMotionDevice(StandInMotionDevice& standIn) : m_StandIn(standIn)
{
    m_Started = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (m_Started)
    {
        m_Accelerometer = OpenFirst(SDL_SENSOR_ACCEL);
        m_Gyro = OpenFirst(SDL_SENSOR_GYRO);
    }
}

SdlMotionDevice::~SdlMotionDevice()
{
    if (m_Accelerometer != nullptr)
        SDL_SensorClose(AsSensor(m_Accelerometer));
    if (m_Gyro != nullptr)
        SDL_SensorClose(AsSensor(m_Gyro));
    if (m_Started)
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool SdlMotionDevice::IsAccelerometerAvailable()
{
    return m_Accelerometer != nullptr || m_StandIn.IsAccelerometerAvailable();
}

bool SdlMotionDevice::IsGyroAvailable()
{
    return m_Gyro != nullptr || m_StandIn.IsGyroAvailable();
}

void SdlMotionDevice::StartAccelerometerUpdates(double interval, AccelerometerHandler handler, void* userData)
{
    if (m_Accelerometer == nullptr)
        return m_StandIn.StartAccelerometerUpdates(interval, handler, userData);
    m_AccelerometerRunning = true;
    m_Handler = handler;
    m_HandlerData = userData;
    m_Interval = interval;
}

void SdlMotionDevice::StartGyroUpdates(double interval)
{
    if (m_Gyro == nullptr)
        return m_StandIn.StartGyroUpdates(interval);
    m_GyroRunning = true;
}

void SdlMotionDevice::StopUpdates()
{
    m_StandIn.StopUpdates();
    m_AccelerometerRunning = m_GyroRunning = false;
    m_Handler = nullptr;
    m_HandlerData = nullptr;
}

bool SdlMotionDevice::GetGyroRotationRate(MotionReading& rate)
{
    if (m_Gyro == nullptr)
        return m_StandIn.GetGyroRotationRate(rate);
    if (!m_GyroRunning)
        return false;
    float data[3] = {};
    if (SDL_SensorGetData(AsSensor(m_Gyro), data, 3) != 0)
        return false;
    rate = MotionReading{data[0], data[1], data[2]};
    return true;
}

void SdlMotionDevice::Update()
{
    m_StandIn.Update();
    if (!m_Started)
        return;
    SDL_SensorUpdate();
    if (m_Accelerometer == nullptr || !m_AccelerometerRunning || m_Handler == nullptr)
        return;
    const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    // The initial -1 lets the first sample through at once. With an interval of 0.1 and a sample
    // at 5.00, an Update at 5.05 sends nothing and one at 5.12 does.
    if (m_LastSampleTime >= 0.0 && now - m_LastSampleTime < m_Interval)
        return;
    float data[3] = {};
    if (SDL_SensorGetData(AsSensor(m_Accelerometer), data, 3) != 0)
        return;
    // Noted only after a successful read, so a failed one is tried again at the next Update.
    m_LastSampleTime = now;
    // SDL reports metres per second squared with gravity pulling towards +y at rest; the engine
    // wants units of gravity with a device held upright reading y = -1.
    const double g = SDL_STANDARD_GRAVITY;
    // Upright and at rest, y arrives as about 9.81 and leaves as about -1.
    m_Handler(-data[0] / g, -data[1] / g, -data[2] / g, now, m_HandlerData);
}
