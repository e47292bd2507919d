#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

FakeGLDeviceTest::FakeGLDeviceTest() = default;
FakeGLDeviceTest::~FakeGLDeviceTest() = default;

void FakeGLDeviceTest::SetUp()
{
    GetGraphicsCaps().Reset();
    SetGLESContextProvider(&provider);
}

void FakeGLDeviceTest::TearDown()
{
    device.reset();
    SetGLESContextProvider(nullptr);
    GetGraphicsCaps().Reset();
}

GfxDeviceGLES& FakeGLDeviceTest::Start(int level)
{
    device = std::make_unique<GfxDeviceGLES>();
    EXPECT_TRUE(device->Init(level, level <= 5 ? 5 : 15));
    fake.ClearCalls();
    return *device;
}
