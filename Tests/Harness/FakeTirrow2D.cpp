#include "Tests/Harness/FakeTirrow2D.h"

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Object.h"
#include "Tests/Harness/FakeModules.h"

scripting::Ref<Tirrow2D> Tirrow2D::get_current()
{
    HarnessFakes* fakes = HarnessFakes::Active();
    return fakes != nullptr ? QuarnEngine::detail::CastReference<Tirrow2D>(fakes->Navigation2D().Current()) : nullptr;
}

void Tirrow2D::GenerateMap(bool includeMaster)
{
    // Recorded under the calling component's own ID, which need not be the map that current
    // answers.
    if (HarnessFakes* fakes = HarnessFakes::Active())
        fakes->Navigation2D().generates.push_back({GetObjectId(), includeMaster});
    else
        ADD_FAILURE() << "Tirrow2D.GenerateMap was called with no harness fakes alive";
}

SCRIPT_REGISTER_CLASS(Tirrow2D, kFakeTirrow2DAssembly, "", "Tirrow2D")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Property<&Tirrow2D::get_current>("current");
    c.Method<&Tirrow2D::GenerateMap>("GenerateMap");
}

// Compares class identity, not just the name, so another class found under that name gives false.
bool FakeTirrow2DRegistered()
{
    return scripting::ScriptRegistry::Get().FindClass(kFakeTirrow2DAssembly, "", "Tirrow2D") == scripting::ClassOf<Tirrow2D>();
}
