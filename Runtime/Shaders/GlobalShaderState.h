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
};

GlobalShaderState& GetGlobalShaderState();
// Null before the start-up pass and after clean-up.
GlobalShaderState* GetGlobalShaderStatePtr();
void CreateGlobalShaderState();
void DestroyGlobalShaderState();
