#pragma once
#include "Tests/Support/ObjectModelFixture.h"

// The object model with the script bridge's classes (script manager, run-on-load manager, text and
// script assets, script behaviours) and the script runtime started, once per process. `classes` are
// the calling area's own, registered after those.
void EnsureScriptingEnvironment(const std::vector<RegistrationFunction>& classes = {});
