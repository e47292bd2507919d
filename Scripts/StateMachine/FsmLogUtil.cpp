/*
 * Builds one line of text and passes it to FsmEngineLog with the number 0. The machine and object
 * forms put names around the text and then go through Log, where the frame count is added.
 */
#include "Scripts/StateMachine/FsmLogUtil.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

namespace Quarn::StateMachine
{
void FsmLogUtil::Log(const std::string& text, bool withFrame)
{
    if (withFrame)
        FsmEngineLog(0, std::to_string(QuarnEngine::Time::get_frameCount()) + kSeparator + text);
    else
        FsmEngineLog(0, text);
}

void FsmLogUtil::LogForMachine(const FsmInstance* machine, const std::string& text, bool withFrame)
{
    const FsmInstance& named = FsmRequire(machine);
    const scripting::Ref<QuarnEngine::GameObject> gameObject = named.GetOwnerGameObject();
    // The owner object can be gone while its machine still logs, so the name is read only after
    // this check.
    if (!FsmIsAlive(gameObject.Get()))
    {
        Log(text, withFrame);
        return;
    }
    Log(text + kSeparator + gameObject->get_name() + kSeparator + named.GetName(), withFrame);
}

void FsmLogUtil::LogForObject(const scripting::Ref<QuarnEngine::Object>& object, const std::string& text)
{
    Log(FsmRequire(object.Get()).get_name() + kSeparator + text, false);
}
} // namespace Quarn::StateMachine
