#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"

namespace QuarnEngine
{
// A set of layers: bit n stands for layer n, 0 to 31. Converts to and from a plain integer unchanged.
struct LayerMask
{
    int32_t m_Mask = 0;

    int32_t get_value() const { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static int32_t ToInt(LayerMask mask) { return mask.m_Mask; }
    static LayerMask FromInt(int32_t value)
    {
        LayerMask mask;
        mask.m_Mask = value;
        return mask;
    }

    // A layer of 32 or more logs "Layer index out of bounds" and gives the empty text.
    static std::string LayerToName(int32_t layer);
    // -1 for a name that names no layer.
    static int32_t NameToLayer(const std::string& layerName);
    // The mask of the named layers, layer 0 included; names that name no layer add nothing. A null
    // array raises System.NullReferenceException.
    static int32_t GetMask(const scripting::Ref<scripting::Array<std::string>>& layerNames);
};
} // namespace QuarnEngine
