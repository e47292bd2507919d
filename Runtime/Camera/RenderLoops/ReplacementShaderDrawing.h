#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

class Shader;
struct GlobalShaderState;

// The culling result's replacement settings.
struct ReplacementShaderRef
{
    Shader* shader = nullptr;
    int32_t tag = -1;
};

inline void DrawItemsDepth(dynamic_array<RenderObjectItem>& objects, const ReplacementShaderRef& replacement, bool noDynamicBatching,
                           GlobalShaderState& context)
{
}
inline void DrawItemsWithReplacementShader(dynamic_array<RenderObjectItem>& objects, Shader* shader, const std::string& tagName,
                                           GlobalShaderState& context)
{
}
