#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// The record of one 3D collision message. Receivers pass it on unchanged; its contents come with
// the physics kit.
class Collision : public scripting::ScriptObject
{
};
} // namespace QuarnEngine
