/*
 * Ties the clearing of the level flow's static state to the player's shutdown. Touch looks the
 * hook function up in the engine's table before registering it, so repeated calls add one entry
 * and no separate flag has to be kept in step with the table.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowRun.h"

#include "Runtime/Core/EngineHookTable.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackendConfig.h"

namespace PelLevelManager
{
namespace
{
void PelLevelFlowShutdownHook() { PelLevelFlowRun::Clear(); }
} // namespace

void PelLevelFlowRun::Touch()
{
    EngineHookTable* hooks = GetEngineHookTable();
    if (!hooks->playerShutdown.Contains(&PelLevelFlowShutdownHook))
        hooks->playerShutdown.Register(&PelLevelFlowShutdownHook);
}

bool PelLevelFlowRun::IsHooked() { return GetEngineHookTable()->playerShutdown.Contains(&PelLevelFlowShutdownHook); }

void PelLevelFlowRun::Clear()
{
    PelLevel::ResetRunState();
    PelLevelProfile::ResetRunState();
    PelProfileBackendConfig::Forget();
}
} // namespace PelLevelManager
