#pragma once
#include "Scripts/Engine/Object.h"

namespace Tirrow
{
// Not none under the engine's rule: present, and its native object not destroyed.
inline bool IsAlive(QuarnEngine::Object* object)
{
    return object != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object));
}
} // namespace Tirrow
