#pragma once
#include <cstdint>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// The values set for all shaders: the keywords enabled everywhere and the global property sheet.
// Created by the start-up pass and destroyed by the clean-up pass.
struct GlobalShaderState
{
    // 64-bit keyword-mask words in use, kept by the keyword registry.
    int32_t maskWordsInUse = 1;
    ShaderKeywordMask globalKeywords;
    ShaderLang::PropertySheet globalSheet;
    // Whether passes apply their shader's stencil state; the deferred loops turn it off while they
    // own the stencil buffer.
    bool shaderStencilEnabled = true;
    // True while a command buffer executes (nesting saves and restores it); pass code reads it when it
    // applies a stencil state.
    bool insideCommandBufferExecution = false;
    // The scene's fog mode (0 off, 1 linear, 2 exponential, 3 squared exponential), for passes that
    // leave fog to the scene; the render settings keep it current.
    int32_t sceneFogMode = 0;
};

GlobalShaderState& GetGlobalShaderState();
// Null before the start-up pass and after clean-up.
GlobalShaderState* GetGlobalShaderStatePtr();
void CreateGlobalShaderState();
void DestroyGlobalShaderState();
