#pragma once
#include <string>

namespace Quarn::BehaviourTree
{
// A line in the engine log: level 0 message, 1 warning, 2 error.
void TreeEngineLog(int level, const std::string& message);
}
