/*
 * Registers two marker attributes with the script runtime; each declares System::Attribute as its
 * base, and neither registers a member, since being present is all they express.
 */
#include "Scripts/Engine/ImageEffectAttributes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
ImageEffectOpaque::~ImageEffectOpaque() = default;
ImageEffectTransformsToLDR::~ImageEffectTransformsToLDR() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ImageEffectOpaque, "QuarnEngine.dll", "QuarnEngine", "ImageEffectOpaque")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ImageEffectTransformsToLDR, "QuarnEngine.dll", "QuarnEngine", "ImageEffectTransformsToLDR")
{
    c.Base<System::Attribute>();
}
