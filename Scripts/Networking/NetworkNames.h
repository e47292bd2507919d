#pragma once
// The assembly and namespace every class of the high-level multiplayer library registers under.
namespace QuarnEngine::Networking
{
inline constexpr const char* kNetworkingAssembly = "QuarnEngine.Networking.dll";
inline constexpr const char* kNetworkingNamespace = "QuarnEngine.Networking";
} // namespace QuarnEngine::Networking
