#pragma once
#include <cstdint>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// The motion sensors feed the engine: accelerometer samples into the touch module's acceleration
// store as they come, gyroscope and device-motion readings into the platform's motion store once
// per frame. Every vector is turned to the screen as the player sees it (the content orientation:
// 1 portrait, 2 upside down, 3 landscape with the home button right, 4 with it left).

// Starts the sensors on the platform's motion device (none: nothing happens). Accelerometer updates
// start only together with a newly acquired device, at the accelerometer frequency setting.
void StartMotionSensors();
void StopMotionSensors();
// Every frame while not paused: the gyroscope and device-motion readings, aligned, into the motion
// store.
void PollMotionSensors();

// Samples per second; 0 or less starts no accelerometer updates. The player settings'
// "accelerometerFrequency" once they are loaded (the setter writes it there), 60 before.
void SetAccelerometerFrequency(int32_t frequency);
int32_t GetAccelerometerFrequency();
// The gyroscope's update interval in seconds and whether the gyroscope starts with the sensors.
void SetGyroscopeAutoStart(bool start);
void SetGyroscopeUpdateInterval(float seconds);

// The content orientation the vectors are turned by; the screen settings' orientation unless set.
// 0 goes back to the screen settings.
void SetMotionContentOrientation(int32_t orientation);
int32_t GetMotionContentOrientation();

Vector3f AlignToContentOrientation(const Vector3f& vector, int32_t orientation);
// x, y, z, w in the quaternion's fields.
Quaternionf AlignAttitudeToContentOrientation(const Quaternionf& attitude, int32_t orientation);
