#pragma once

// Base of the back ends' GPU programs. The device owns them: DeleteGpuProgram destroys one through
// this virtual destructor.
class GpuProgram
{
public:
    GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;
};
