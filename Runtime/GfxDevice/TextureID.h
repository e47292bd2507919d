#pragma once
#include <cstdint>

// The device's handle of a texture: an opaque 64-bit number, 0 for none. Ids come from
// GfxDevice::AllocateTextureId and are never reused.
struct TextureID
{
    uint64_t m_ID = 0;

    constexpr TextureID() = default;
    constexpr explicit TextureID(uint64_t id) : m_ID(id) {}

    constexpr bool IsValid() const { return m_ID != 0; }
    friend constexpr bool operator==(TextureID a, TextureID b) { return a.m_ID == b.m_ID; }
    friend constexpr bool operator!=(TextureID a, TextureID b) { return a.m_ID != b.m_ID; }
    friend constexpr bool operator<(TextureID a, TextureID b) { return a.m_ID < b.m_ID; }
};
