#pragma once
#include "Platform/ScriptRuntime/Attribute.h"

// Marks a behaviour's OnRenderImage (or its class) with how the camera runs the filter. They hold no
// data; the script bridge reads them when the behaviour registers its filter with the camera.
namespace QuarnEngine
{
// The filter runs right after the opaque geometry instead of at the end of the camera's render.
class ImageEffectOpaque : public System::Attribute
{
public:
    ~ImageEffectOpaque() override;
};
// The filter reads an HDR image and writes an LDR one: what follows it in the chain is LDR.
class ImageEffectTransformsToLDR : public System::Attribute
{
public:
    ~ImageEffectTransformsToLDR() override;
};
} // namespace QuarnEngine
