#pragma once
// The level screens' sprite GUI seen from units that build the bar kit's copy (which cannot include the
// level screens' headers): a root with a panel, the panel's registered sprites and the fill geometry of
// a sprite of that copy.
#include <cstdint>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"

namespace levelscreenprobe
{
// A level screens' root on a new object with a panel below it; the panel's object.
scripting::Ref<QuarnEngine::GameObject> MakeRootAndPanel();
// The sprites the level screens' panel on the object has registered.
int32_t RegisteredSpriteCount(const scripting::Ref<QuarnEngine::GameObject>& panelObject);
// Whether any component of the level screens' copy is on the object or above it.
bool HasLevelScreenRootAbove(const scripting::Ref<QuarnEngine::GameObject>& object);
// The texture coordinate of the right edge of a level screens' sprite of the texture on the panel with
// the offset and repeat, filled LeftToRight to the fraction.
float RightEdgeU(const scripting::Ref<QuarnEngine::GameObject>& panelObject, const scripting::Ref<QuarnEngine::Texture2D>& texture,
                 QuarnEngine::Vector2 offset, QuarnEngine::Vector2 repeat, float fill);
} // namespace levelscreenprobe
