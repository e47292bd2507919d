#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Sprite;
}

namespace Ruskel2
{
// Code outside the kit that gathers or swaps the sprites an animator shows (an atlas packer, a skin
// switcher) implements this and hands it to the animator's CollectSprites or ReplaceSprites.
class ISpriteRegistry : public scripting::ScriptInterface
{
public:
    // The sprite to show instead of the given one (which may be none).
    virtual scripting::Ref<QuarnEngine::Sprite> ReplaceSprite(const scripting::Ref<QuarnEngine::Sprite>& sprite) = 0;
    virtual void AddSprite(const scripting::Ref<QuarnEngine::Sprite>& sprite) = 0;

protected:
    ~ISpriteRegistry() override;
};
} // namespace Ruskel2
