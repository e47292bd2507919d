#pragma once

namespace networking_test
{
// The object model of this program, registered once per process by whichever suite comes first: the
// script bridge's classes, the cloud service's and the legacy managers' with the network probe. The
// script runtime is not started here (the cloud scope starts it).
void EnsureNetworkingObjectModel();
} // namespace networking_test
