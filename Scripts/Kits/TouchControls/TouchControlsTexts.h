#pragma once

// The touch-control kit's own texts: the frame stamp of its log lines now, and the default names
// that stored rigs and the Tools writers share. Plain constants, so that a Tools program can include
// this header without linking the kit.
namespace Ruskel2::Texts
{
// A frame stamp is the format filled with the frame count, then the suffix: "[Frame 12] ".
inline constexpr const char* kFrameStampFormat = "[Frame %d]";
inline constexpr const char* kFrameStampSuffix = " ";
} // namespace Ruskel2::Texts
