/*
 * Holds sensor readings set by hand and plays them back through the motion device interface.
 * Accelerometer data is pushed: Update takes the steady value, stamps it and sends it through
 * PushAccelerometerSample to the handler given at start. Gyro and device motion are polled: their
 * getters answer only once updates run and a reading has been set.
 */
#include "Platform/Shell/StandInMotionDevice.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}

void StandInMotionDevice::SetAvailability(bool accelerometer, bool gyro, bool deviceMotion)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HasAccelerometer = accelerometer;
    m_HasGyro = gyro;
    m_HasDeviceMotion = deviceMotion;
}

void StandInMotionDevice::PushAccelerometerSample(double x, double y, double z, double timestamp)
{
    AccelerometerHandler handler;
    void* data;
    {
        // Handler and data are copied as a pair under the lock and used after it is released: the
        // mutex is not recursive, so a handler that calls StopUpdates would otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_AccelerometerRunning)
            return;
        handler = m_Handler;
        data = m_HandlerData;
    }
    if (handler != nullptr)
        handler(x, y, z, timestamp, data);
}

void StandInMotionDevice::SetSteadyAcceleration(double x, double y, double z)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HasSteady = true;
    m_Steady = MotionReading{x, y, z};
}

void StandInMotionDevice::ClearSteadyAcceleration()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HasSteady = false;
}

void StandInMotionDevice::SetGyroRotationRate(const MotionReading& rate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_GyroRate = rate;
    m_HasGyroReading = true;
}

void StandInMotionDevice::SetDeviceMotion(const DeviceMotionReading& motion)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DeviceMotion = motion;
    m_HasDeviceMotionReading = true;
}

void StandInMotionDevice::StartAccelerometerUpdates(double interval, AccelerometerHandler handler, void* userData)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AccelerometerRunning = true;
    m_AccelerometerInterval = interval;
    m_Handler = handler;
    m_HandlerData = userData;
    ++m_AccelerometerStarts;
}

void StandInMotionDevice::StartGyroUpdates(double interval)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_GyroRunning = true;
    m_GyroInterval = interval;
}

void StandInMotionDevice::StartDeviceMotionUpdates(double interval)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DeviceMotionRunning = true;
}

void StandInMotionDevice::StopUpdates()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The gyro and motion readings, the steady value and the start count stay, so a restart goes
    // on with them.
    m_AccelerometerRunning = m_GyroRunning = m_DeviceMotionRunning = false;
    m_Handler = nullptr;
    m_HandlerData = nullptr;
}

bool StandInMotionDevice::GetGyroRotationRate(MotionReading& rate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // On false the caller's rate is left untouched.
    if (!m_GyroRunning || !m_HasGyroReading)
        return false;
    rate = m_GyroRate;
    return true;
}

bool StandInMotionDevice::GetDeviceMotion(DeviceMotionReading& motion)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_DeviceMotionRunning || !m_HasDeviceMotionReading)
        return false;
    motion = m_DeviceMotion;
    return true;
}

void StandInMotionDevice::Update()
{
    MotionReading steady;
    double timestamp;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_HasSteady || !m_AccelerometerRunning)
            return;
        // Copied out so that the lock is gone before PushAccelerometerSample takes it again.
        steady = m_Steady;
        timestamp = m_Clock != nullptr ? m_Clock() : MonotonicSeconds();
    }
    PushAccelerometerSample(steady.x, steady.y, steady.z, timestamp);
}

bool ParseMotionTriple(const char* text, MotionReading& reading)
{
    if (text == nullptr)
        return false;
    double values[3];
    const char* cursor = text;
    for (int i = 0; i < 3; ++i)
    {
        char* end = nullptr;
        values[i] = std::strtod(cursor, &end);
        // An unmoved end means no number was there. strtod skips leading blanks, so "0, 0,-1"
        // passes; it also reads "nan" and "inf", which the finite check turns away along with
        // overflow.
        if (end == cursor || !std::isfinite(values[i]))
            return false;
        cursor = end;
        if (i < 2)
        {
            if (*cursor != ',')
                return false;
            ++cursor;
        }
    }
    // Text left after the third number, even a blank, fails. The reading is written only after
    // every check, so a failure leaves it as it was.
    if (*cursor != '\0')
        return false;
    reading = MotionReading{values[0], values[1], values[2]};
    return true;
}
