#include "Scripts/Engine/Coroutine.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AssetBindings.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
detail::WrapperSlot<asset_bindings::CoroutineRelease> g_CoroutineRelease{"QuarnEngine.Coroutine::ReleaseCoroutine()"};
}

Coroutine::~Coroutine()
{
    // A handle the native side never filled holds no reference. The release must not stop the rest
    // of the object from going; what it raises is reported.
    if (handlePtr == nullptr)
        return;
    detail::ReleaseFromDestructor([this] { ReleaseCoroutine(); });
}

void Coroutine::ReleaseCoroutine()
{
    g_CoroutineRelease()(this);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Coroutine, "QuarnEngine.dll", "QuarnEngine", "Coroutine")
{
    c.Base<QuarnEngine::YieldInstruction>();
    c.Method<&QuarnEngine::Coroutine::ReleaseCoroutine>("ReleaseCoroutine", scripting::kMethodPrivate);
}
