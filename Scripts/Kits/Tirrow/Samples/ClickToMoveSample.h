#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tirrow/TirrowAgent.h"

namespace Tirrow
{
// Sends its object's agent to the point under the pointer while the primary button is held.
class ClickToMoveSample final : public QuarnEngine::ScriptBehaviour
{
public:
    ClickToMoveSample();
    ~ClickToMoveSample() override;

    void Update();

private:
    scripting::Ref<TirrowAgent> agent;
};
} // namespace Tirrow
