#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class DynamicVBO;
class Shader;

// One shader variant to prepare: its keywords and the light mode of the pass (0 to 11).
struct ShaderVariant
{
    ShaderKeywordMask keywords;
    int32_t passType = 0;
};

// A list of shader variants to prepare before the first frame: each is applied once and draws a
// degenerate triangle, so the driver builds its program at start-up instead of in the middle of play.
// Main thread only.
class ShaderVariantCollection : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit ShaderVariantCollection(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    // By the shader's instance ID.
    using VariantMap = std::map<int32_t, std::vector<ShaderVariant>>;

    void AddVariant(int32_t shader, const ShaderVariant& variant);
    const VariantMap& GetShaders() const { return m_Shaders; }
    bool IsWarmedUp() const { return m_WarmedUp; }
    // Prepares every listed variant once; later calls do nothing. Stops quietly without a usable
    // context or geometry.
    void WarmUp();

private:
    VariantMap m_Shaders;
    bool m_WarmedUp = false;
};

// The device's shared dynamic buffer holding one zeroed triangle of 60-byte vertices, ready to draw;
// null on the null device or when the buffer cannot be had.
DynamicVBO* AcquireWarmUpGeometry();
