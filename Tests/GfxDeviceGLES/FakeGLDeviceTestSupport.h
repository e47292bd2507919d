#pragma once
// The fixtures of the tests over the fake GL: fresh graphics caps and the fake context provider
// installed, and, for the device tests, a GLES device started on the fake when a test asks for one.
#include <memory>

#include <gtest/gtest.h>

#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

class GfxDeviceGLES;

class FakeGLTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // The provider and the current GL interface are taken away and the caps put back.
    void TearDown() override;

    FakeContextProvider provider;
    FakeGL fake;
};

class FakeGLDeviceTest : public FakeGLTest
{
protected:
    FakeGLDeviceTest();
    ~FakeGLDeviceTest() override;

    // The device (when one was started) goes first.
    void TearDown() override;
    // A device started on the fake at the level (shader level 5 up to level 5, 15 above), with the
    // fake's record of calls cleared afterwards.
    GfxDeviceGLES& Start(int level = 2);

    std::unique_ptr<GfxDeviceGLES> device;
};
