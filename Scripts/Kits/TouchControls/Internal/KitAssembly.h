#pragma once

// Where the touch-control kit's script classes are registered.
namespace Ruskel2
{
inline constexpr const char* kKitAssembly = "Ruskel2.dll";
inline constexpr const char* kKitNamespace = "Ruskel2";
inline constexpr const char* kInternalNamespace = "Ruskel2.Internal";
} // namespace Ruskel2
