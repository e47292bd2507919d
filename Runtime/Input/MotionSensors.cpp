/*
 * Passes device motion on to the input state, turned to match the content orientation.
 * Accelerometer samples arrive through a callback, while gyroscope and device motion readings are
 * polled: PollMotionSensors updates the device, turns each reading and stores it.
 * StartMotionSensors obtains the device and starts its updates, and StopMotionSensors ends them
 * and lets go of it. The frequency, auto-start and interval settings take effect only when
 * StartMotionSensors runs, so set them first.
 */
#include "Runtime/Input/MotionSensors.h"

#include <atomic>

#include "Platform/Shell/MotionSensorDevice.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// Null until a start finds a device, and again after a stop. It is not deleted here.
MotionSensorDevice* g_Manager = nullptr;
bool g_GyroscopeAutoStart = false;
float g_GyroscopeUpdateInterval = 0.0f;
// Used only while no player settings are loaded.
int32_t g_AccelerometerFrequency = 60;
// Read on the sensor thread by the accelerometer handler.
std::atomic<int32_t> g_ContentOrientation{0};

// The rotations that turn an attitude into the screen's frame, by orientation: identity (never
// applied), landscape with the home button right, upside down, landscape with it left.
const Quaternionf kOrientationRotations[4] = {
    Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
    Quaternionf(0.0f, 0.0f, 0.70710677f, -0.70710677f),
    Quaternionf(0.0f, 0.0f, 1.0f, 0.0f),
    Quaternionf(0.0f, 0.0f, -0.70710677f, -0.70710677f),
};

// Hamilton product a * r, with components in x, y, z, w order. The order of the arguments matters:
// swapping them gives a different rotation unless both share an axis.
Quaternionf Multiply(const Quaternionf& a, const Quaternionf& r)
{
    return Quaternionf(a.w * r.x + a.x * r.w + a.y * r.z - a.z * r.y,
                       a.w * r.y - a.x * r.z + a.y * r.w + a.z * r.x,
                       a.w * r.z + a.x * r.y - a.y * r.x + a.z * r.w,
                       a.w * r.w - a.x * r.x - a.y * r.y - a.z * r.z);
}

void OnAccelerometerSample(double x, double y, double z, double timestamp, void*)
{
    const Vector3f aligned = AlignToContentOrientation(
        Vector3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), GetMotionContentOrientation());
    AddAccelerationSample(aligned.x, aligned.y, aligned.z, timestamp);
}

Vector3f ToVector(const MotionReading& reading)
{
    return Vector3f(static_cast<float>(reading.x), static_cast<float>(reading.y), static_cast<float>(reading.z));
}
}

void SetAccelerometerFrequency(int32_t frequency)
{
    // The two stores are not synchronised: a frequency kept in the fallback is not copied into
    // player settings that load later, and the settings' value then wins.
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->accelerometerFrequency = frequency;
    else
        g_AccelerometerFrequency = frequency;
}

int32_t GetAccelerometerFrequency()
{
    if (const PlayerSettings* settings = GetPlayerSettings())
        return settings->accelerometerFrequency;
    return g_AccelerometerFrequency;
}
void SetGyroscopeAutoStart(bool start) { g_GyroscopeAutoStart = start; }
void SetGyroscopeUpdateInterval(float seconds) { g_GyroscopeUpdateInterval = seconds; }

void SetMotionContentOrientation(int32_t orientation) { g_ContentOrientation = orientation; }

int32_t GetMotionContentOrientation()
{
    // Loaded once, so the value tested is the value returned even if another thread stores a new
    // one in between. 0 means no override, and the screen settings decide.
    const int32_t orientation = g_ContentOrientation.load();
    return orientation != 0 ? orientation : GetScreenSettings().orientation;
}

Vector3f AlignToContentOrientation(const Vector3f& v, int32_t orientation)
{
    switch (orientation)
    {
        // Turns about z only, so z passes through unchanged. For v = (1, 0, 0), orientation 2
        // gives (-1, 0, 0), 3 gives (0, 1, 0) and 4 gives (0, -1, 0).
        case 2: return Vector3f(-v.x, -v.y, v.z);
        case 3: return Vector3f(-v.y, v.x, v.z);
        case 4: return Vector3f(v.y, -v.x, v.z);
        default: return v;
    }
}

Quaternionf AlignAttitudeToContentOrientation(const Quaternionf& attitude, int32_t orientation)
{
    switch (orientation)
    {
        // The table index is not the orientation number: 3 uses entry 1 and 4 uses entry 3; only 2
        // matches its own index.
        case 3: return Multiply(attitude, kOrientationRotations[1]);
        case 2: return Multiply(attitude, kOrientationRotations[2]);
        case 4: return Multiply(attitude, kOrientationRotations[3]);
        default: return attitude;
    }
}

void StartMotionSensors()
{
    bool created = false;
    if (g_Manager == nullptr)
    {
        g_Manager = GetMotionSensorDevice();
        created = g_Manager != nullptr;
    }
    if (g_Manager == nullptr)
        return;
    // Runs on every call, even when the device is already held, so calling again applies a changed
    // interval.
    if (g_GyroscopeAutoStart)
    {
        if (g_Manager->IsGyroAvailable())
            g_Manager->StartGyroUpdates(g_GyroscopeUpdateInterval);
        if (g_Manager->IsDeviceMotionAvailable())
            g_Manager->StartDeviceMotionUpdates(g_GyroscopeUpdateInterval);
    }
    // Limited to the call that obtained the device, so repeated starts do not register the sample
    // handler again.
    if (created && g_Manager->IsAccelerometerAvailable())
    {
        const int32_t frequency = GetAccelerometerFrequency();
        // A frequency of 0 or less leaves the accelerometer off and keeps the division valid. 60
        // gives an interval of about 0.0167 seconds.
        if (frequency >= 1)
            g_Manager->StartAccelerometerUpdates(1.0f / static_cast<float>(frequency), &OnAccelerometerSample, nullptr);
    }
}

void StopMotionSensors()
{
    if (g_Manager == nullptr)
        return;
    // Updates must end before the pointer is dropped, since nothing here could reach the device
    // afterwards. Clearing it also lets the next start set up the accelerometer again.
    g_Manager->StopUpdates();
    g_Manager = nullptr;
}

void PollMotionSensors()
{
    // Without a device these default readings still go through the setters below, replacing values
    // stored before a stop.
    MotionReading gyroRate;
    DeviceMotionReading motion;
    if (g_Manager != nullptr)
    {
        g_Manager->Update();
        // A failed read resets the reading, discarding anything the call may have left in it.
        if (!g_Manager->GetGyroRotationRate(gyroRate))
            gyroRate = MotionReading();
        if (!g_Manager->GetDeviceMotion(motion))
            motion = DeviceMotionReading();
    }
    // Read once per poll, so all five values are turned for the same orientation even if it
    // changes meanwhile.
    const int32_t orientation = GetMotionContentOrientation();
    const Vector3f gyro = AlignToContentOrientation(ToVector(gyroRate), orientation);
    SetGyroRotationRate(gyro.x, gyro.y, gyro.z);
    const Vector3f rotation = AlignToContentOrientation(ToVector(motion.rotationRate), orientation);
    SetDeviceMotionRotationRate(rotation.x, rotation.y, rotation.z);
    const Vector3f user = AlignToContentOrientation(ToVector(motion.userAcceleration), orientation);
    SetUserAcceleration(user.x, user.y, user.z);
    const Vector3f gravity = AlignToContentOrientation(ToVector(motion.gravity), orientation);
    SetGravity(gravity.x, gravity.y, gravity.z);
    const Quaternionf attitude = AlignAttitudeToContentOrientation(
        Quaternionf(static_cast<float>(motion.attitude[0]), static_cast<float>(motion.attitude[1]),
                    static_cast<float>(motion.attitude[2]), static_cast<float>(motion.attitude[3])),
        orientation);
    SetAttitude(attitude.x, attitude.y, attitude.z, attitude.w);
}
