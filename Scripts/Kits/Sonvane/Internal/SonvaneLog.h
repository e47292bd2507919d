#pragma once
#include <string>

namespace Sonvane
{
// A line of the kit at level 0 (information), 1 (warning) or 2 (error), always written; the manager's
// LogWarning and LogError are the ones its loggingOff switch drops.
void KitLog(int level, const std::string& text);
// "name" in quotes, as the kit's lines name groups, buses, events and objects.
std::string Quoted(const std::string& name);
} // namespace Sonvane
