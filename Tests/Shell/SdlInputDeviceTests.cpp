#include <gtest/gtest.h>

#include <vector>

#include "Platform/Shell/StandInMotionDevice.h"
#include "Platform/ShellSDL/SdlGameControllerSystem.h"
#include "Platform/ShellSDL/SdlMotionDevice.h"

namespace
{
struct Sample
{
    double x, y, z, t;
};

// The untyped pointer is the one handed to StartAccelerometerUpdates, so it must point to a vector
// of Sample that lives until StopUpdates.
void Collect(double x, double y, double z, double t, void* samples)
{
    static_cast<std::vector<Sample>*>(samples)->push_back(Sample{x, y, z, t});
}
}

TEST(SdlInputDevices, PadListFollowsWhatIsConnected)
{
    SdlGameControllerSystem system;
    system.Update();
    // Whatever is plugged in, every listed pad has a state and out-of-range indices have none.
    for (int i = 0; i < system.GetControllerCount(); ++i)
        EXPECT_NE(system.GetController(i), nullptr);
    EXPECT_EQ(system.GetController(-1), nullptr);
    EXPECT_EQ(system.GetController(system.GetControllerCount()), nullptr);
    EXPECT_FALSE(system.HasPauseHandler(system.GetControllerCount()));
}

TEST(SdlInputDevices, MissingSensorsFallBackToTheStandIn)
{
    StandInMotionDevice standIn;
    SdlMotionDevice device(standIn);
    if (device.HasAccelerometerSensor())
        GTEST_SKIP() << "this machine has an accelerometer of its own";
    std::vector<Sample> samples;
    EXPECT_TRUE(device.IsAccelerometerAvailable());
    device.StartAccelerometerUpdates(0.1, &Collect, &samples);
    EXPECT_TRUE(standIn.IsAccelerometerRunning());
    standIn.SetClock([] { return 12.5; });
    standIn.SetSteadyAcceleration(0.0, -1.0, 0.0);
    device.Update();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].y, -1.0);
    EXPECT_EQ(samples[0].t, 12.5);
    device.StopUpdates();
    device.Update();
    EXPECT_EQ(samples.size(), 1u);
}
