#pragma once
#include "Tests/Support/ObjectModelFixture.h"

// The object model with the script bridge's classes (script manager, run-on-load manager, text and
// script assets, script behaviours) and the script runtime started, once per process. `classes` are
// the calling area's own, registered after those.
void EnsureScriptingEnvironment(const std::vector<RegistrationFunction>& classes = {});
// Those classes of the script bridge, for a program that sets the object model up itself first (the
// model is set up once per process, so its first set-up must name every class any of its suites uses).
const std::vector<RegistrationFunction>& ScriptingEnvironmentClasses();
