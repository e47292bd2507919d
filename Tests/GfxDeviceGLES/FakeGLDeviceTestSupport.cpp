/*
 * Installs and removes the shared state that the fake GL tests run on: the graphics caps, the
 * context provider and the current GL interface.
 */
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

void FakeGLTest::SetUp()
{
    GetGraphicsCaps().Reset();
    SetGLESContextProvider(&provider);
}

void FakeGLTest::TearDown()
{
    SetGLESContextProvider(nullptr);
    SetCurrentGlesApi(nullptr);
    GetGraphicsCaps().Reset();
}

// Defined here because unique_ptr needs the complete GfxDeviceGLES, which the header only
// declares.
FakeGLDeviceTest::FakeGLDeviceTest() = default;
FakeGLDeviceTest::~FakeGLDeviceTest() = default;

void FakeGLDeviceTest::TearDown()
{
    device.reset();
    FakeGLTest::TearDown();
}

GfxDeviceGLES& FakeGLDeviceTest::Start(int level)
{
    device = std::make_unique<GfxDeviceGLES>();
    EXPECT_TRUE(device->Init(level, level <= 5 ? 5 : 15));
    fake.ClearCalls();
    return *device;
}
