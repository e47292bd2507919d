#pragma once
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace QuarnEngine
{
// A loading operation that the native side runs: the script object holds the handle of the
// native operation (handlePtr), which the native side fills when it makes the object.
class AsyncOperation : public ScriptingHandleObject
{
};
} // namespace QuarnEngine
