/*
 * Builds one list of registration functions from the script bridge's classes and the legacy
 * managers' classes, adds two cloud classes, and hands it to EnsureObjectModelReady together with
 * the probe's handler registration.
 */
#include "Tests/Networking/NetworkingObjectModel.h"

#include <algorithm>
#include <vector>

#include "Tests/Support/LegacyNetworkProbe.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/ScriptingEnvironment.h"

void RegisterNativeClass_CloudWebServicesManager();
void RegisterNativeClass_CloudServiceHandlerBehaviour();

namespace networking_test
{
void EnsureNetworkingObjectModel()
{
    // A class registers once: the lists share the object model's own classes.
    std::vector<RegistrationFunction> classes = ScriptingEnvironmentClasses();
    for (RegistrationFunction registration : legacy_network_test::LegacyObjectModelClasses())
        if (std::find(classes.begin(), classes.end(), registration) == classes.end())
            classes.push_back(registration);
    // These two are appended without the search above, so neither may already be in the lists.
    classes.push_back(&RegisterNativeClass_CloudWebServicesManager);
    classes.push_back(&RegisterNativeClass_CloudServiceHandlerBehaviour);
    EnsureObjectModelReady(classes, {&legacy_network_test::RegisterProbeHandlers});
}
} // namespace networking_test
