#pragma once
#include <cstdint>
#include <string>

namespace QuarnEngine
{
// A screen mode: size in pixels and refresh rate in hertz.
struct Resolution
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RefreshRate = 0;

    int32_t get_width() const { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() const { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
    // "<width> x <height> @ <refresh rate>Hz".
    std::string ToString() const;
};
} // namespace QuarnEngine
