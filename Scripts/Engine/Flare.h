#pragma once
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// A lens-flare asset; lights refer to it. It has no members of its own on the script side.
class Flare : public Object
{
};
} // namespace QuarnEngine
