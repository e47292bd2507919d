/*
 * Forwards the kit's lines to the engine's internal log call, and wraps names in double quotes.
 */
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"

namespace Sonvane
{
void KitLog(int level, const std::string& text)
{
    QuarnEngine::Debug::Internal_Log(level, text, nullptr);
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}
} // namespace Sonvane
