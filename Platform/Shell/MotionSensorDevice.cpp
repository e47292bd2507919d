#include "Platform/Shell/MotionSensorDevice.h"

namespace
{
MotionSensorDevice* g_Device = nullptr;
}

void SetMotionSensorDevice(MotionSensorDevice* device) { g_Device = device; }
MotionSensorDevice* GetMotionSensorDevice() { return g_Device; }
