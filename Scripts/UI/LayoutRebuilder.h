#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"

namespace QuarnEngine
{
class Component;
class RectTransform;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
// One request to lay out the subtree under a root rect transform. The registry's layout queue
// holds at most one per root: two rebuilders are equal when their targets are.
class LayoutRebuilder final : public scripting::ScriptObject, public CanvasElement
{
public:
    using ComponentList = scripting::List<scripting::Ref<Component>>;

    explicit LayoutRebuilder(scripting::Ref<RectTransform> target);

    // Asks for layout of the outermost rect transform whose layout depends on rect; nothing when
    // rect neither lies in an active layout group nor drives anything itself.
    static void MarkForRebuild(const scripting::Ref<RectTransform>& rect);

    // The four passes over the target's subtree, in the layout stage only.
    void Rebuild(CanvasRebuildStage stage) override;
    scripting::Ref<Transform> GetTransform() override;
    bool IsDestroyed() override;
    bool Equals(const scripting::Ref<CanvasElement>& other) const override;
    int32_t GetHashCode() const override;
    std::string ToString() const;

    const scripting::Ref<RectTransform>& target() const { return m_Target; }

    static bool HasActiveChildController(const scripting::Ref<RectTransform>& rect);
    static bool HasActiveController(const scripting::Ref<RectTransform>& rect);
    // Drops every entry that is a behaviour and not enabled or not active-and-enabled.
    static void RemoveInactiveBehaviours(ComponentList& components);
    // Makes sure the rebuilder follows the rect transforms' reapply callback; done on first use.
    static void EnsureReapplyHandler();
    static void OnDrivenPropertiesReapply(scripting::Ref<RectTransform> rect);

private:
    static void QueueRoot(const scripting::Ref<RectTransform>& root);

    scripting::Ref<RectTransform> m_Target;
    int32_t m_CachedHash = 0;
};
} // namespace QuarnEngine::UI
