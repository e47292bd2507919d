#pragma once
// The fixture of the device tests over the fake GL: fresh graphics caps, the fake context provider
// installed, and a GLES device started on the fake when a test asks for one.
#include <memory>

#include <gtest/gtest.h>

#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

class GfxDeviceGLES;

class FakeGLDeviceTest : public ::testing::Test
{
protected:
    FakeGLDeviceTest();
    ~FakeGLDeviceTest() override;

    void SetUp() override;
    // The device (when one was started) goes, then the provider and the caps are put back.
    void TearDown() override;
    // A device started on the fake at the level (shader level 5 up to level 5, 15 above), with the
    // fake's record of calls cleared afterwards.
    GfxDeviceGLES& Start(int level = 2);

    FakeContextProvider provider;
    FakeGL fake;
    std::unique_ptr<GfxDeviceGLES> device;
};
