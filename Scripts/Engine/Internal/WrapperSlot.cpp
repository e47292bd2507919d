#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::detail
{
namespace
{
// Constant-initialised, so slots defined during start-up in any order find it ready.
constinit const WrapperSignature* g_FirstWrapperSignature = nullptr;
} // namespace

WrapperSignature::WrapperSignature(const char* signature) : m_Signature(signature), m_Next(g_FirstWrapperSignature)
{
    g_FirstWrapperSignature = this;
}

const WrapperSignature* FirstWrapperSignature()
{
    return g_FirstWrapperSignature;
}
} // namespace QuarnEngine::detail
