/*
 * Gives the sprite registry interface its out-of-line destructor and registers it with the script
 * runtime, naming no base, fields or methods.
 */
#include "Scripts/Kits/TouchControls/ISpriteRegistry.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
ISpriteRegistry::~ISpriteRegistry() = default;
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::ISpriteRegistry, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ISpriteRegistry") {}
