/*
 * Forwards edge offsets between script objects and a native record, and applies them to
 * rectangles. Every read or write goes through a table of native function slots with this object
 * as the first argument, so no offset is cached here. An object either creates its record through
 * Init and gives it up through Cleanup, or borrows one from a style, and m_SourceStyle alone tells
 * the two apart. Init has to run before any accessor of an owning object.
 */
#include "Scripts/Engine/RectOffset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

// Each slot pairs a function type with a full signature string, and calling the slot yields the
// function to call, hence the doubled parentheses below. The compiler checks arguments against the
// type only, so type and string have to be changed together.
struct RectOffsetWrapperSlots
{
    detail::WrapperSlot<OffsetLifetime> init{"QuarnEngine.RectOffset::Init()"};
    detail::WrapperSlot<OffsetLifetime> cleanup{"QuarnEngine.RectOffset::Cleanup()"};
    detail::WrapperSlot<OffsetGetInt> getLeft{"QuarnEngine.RectOffset::get_left()"};
    detail::WrapperSlot<OffsetSetInt> setLeft{"QuarnEngine.RectOffset::set_left(System.Int32)"};
    detail::WrapperSlot<OffsetGetInt> getRight{"QuarnEngine.RectOffset::get_right()"};
    detail::WrapperSlot<OffsetSetInt> setRight{"QuarnEngine.RectOffset::set_right(System.Int32)"};
    detail::WrapperSlot<OffsetGetInt> getTop{"QuarnEngine.RectOffset::get_top()"};
    detail::WrapperSlot<OffsetSetInt> setTop{"QuarnEngine.RectOffset::set_top(System.Int32)"};
    detail::WrapperSlot<OffsetGetInt> getBottom{"QuarnEngine.RectOffset::get_bottom()"};
    detail::WrapperSlot<OffsetSetInt> setBottom{"QuarnEngine.RectOffset::set_bottom(System.Int32)"};
    detail::WrapperSlot<OffsetGetInt> getHorizontal{"QuarnEngine.RectOffset::get_horizontal()"};
    detail::WrapperSlot<OffsetGetInt> getVertical{"QuarnEngine.RectOffset::get_vertical()"};
    detail::WrapperSlot<OffsetApply> add{"QuarnEngine.RectOffset::INTERNAL_CALL_Add(QuarnEngine.RectOffset,QuarnEngine.Rect&,QuarnEngine.Rect&)"};
    detail::WrapperSlot<OffsetApply> remove{
        "QuarnEngine.RectOffset::INTERNAL_CALL_Remove(QuarnEngine.RectOffset,QuarnEngine.Rect&,QuarnEngine.Rect&)"};
};
RectOffsetWrapperSlots g_RectOffsetSlots;
} // namespace

RectOffset::RectOffset() { Init(); }

RectOffset::RectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // The setters write into the native record, so it has to be created first.
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

// Init is skipped because the record already exists. The owner must not be null: the destructor
// would then take the borrowed record for its own and run Cleanup on it.
RectOffset::RectOffset(GUIStyle* owner, void* source) : m_SourceStyle(owner) { handlePtr = source; }

RectOffset::~RectOffset()
{
    // A borrowed record is left alone, and the style is only told that this wrapper is going. The
    // member reference is dropped after the destructor body ends, so it still holds the style
    // during the call.
    if (m_SourceStyle)
    {
        m_SourceStyle->ForgetBorrowed(this);
        return;
    }
    // Reached only without a source style, which means the record came from Init.
    detail::ReleaseFromDestructor([this] { Cleanup(); });
}

void RectOffset::Init() { g_RectOffsetSlots.init()(this); }
void RectOffset::Cleanup() { g_RectOffsetSlots.cleanup()(this); }
int32_t RectOffset::get_left() { return g_RectOffsetSlots.getLeft()(this); }
void RectOffset::set_left(int32_t value) { g_RectOffsetSlots.setLeft()(this, value); }
int32_t RectOffset::get_right() { return g_RectOffsetSlots.getRight()(this); }
void RectOffset::set_right(int32_t value) { g_RectOffsetSlots.setRight()(this, value); }
int32_t RectOffset::get_top() { return g_RectOffsetSlots.getTop()(this); }
void RectOffset::set_top(int32_t value) { g_RectOffsetSlots.setTop()(this, value); }
int32_t RectOffset::get_bottom() { return g_RectOffsetSlots.getBottom()(this); }
void RectOffset::set_bottom(int32_t value) { g_RectOffsetSlots.setBottom()(this, value); }
// The sums come from the native side rather than from adding two getters here.
int32_t RectOffset::get_horizontal() { return g_RectOffsetSlots.getHorizontal()(this); }
int32_t RectOffset::get_vertical() { return g_RectOffsetSlots.getVertical()(this); }

void RectOffset::INTERNAL_CALL_Add(const scripting::Ref<RectOffset>& self, Rect& rect, Rect& result)
{
    // The native function takes plain pointers and delivers its answer through the last one, so
    // result must be a live rectangle.
    g_RectOffsetSlots.add()(self.Get(), &rect, &result);
}

void RectOffset::INTERNAL_CALL_Remove(const scripting::Ref<RectOffset>& self, Rect& rect, Rect& result)
{
    g_RectOffsetSlots.remove()(self.Get(), &rect, &result);
}

Rect RectOffset::Add(Rect rect)
{
    Rect result;
    // The static call expects a counted reference, so this is wrapped in a temporary one. rect is
    // already a copy, which keeps the caller's rectangle out of the native call's reach.
    INTERNAL_CALL_Add(scripting::Ref<RectOffset>(this), rect, result);
    return result;
}

Rect RectOffset::Remove(Rect rect)
{
    Rect result;
    INTERNAL_CALL_Remove(scripting::Ref<RectOffset>(this), rect, result);
    return result;
}

std::string RectOffset::ToString()
{
    // Makes four separate native reads. Offsets 1, 2, 3 and 4 give "RectOffset (l:1 r:2 t:3 b:4)".
    return "RectOffset (l:" + std::to_string(get_left()) + " r:" + std::to_string(get_right()) + " t:" + std::to_string(get_top()) +
           " b:" + std::to_string(get_bottom()) + ")";
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RectOffset, "QuarnEngine.dll", "QuarnEngine", "RectOffset")
{
    using QuarnEngine::RectOffset;
    c.Constructor<>();
    // The constructor that borrows from a style is not registered, so these two are the ones
    // offered to scripts.
    c.Constructor<int32_t, int32_t, int32_t, int32_t>();
    c.Property<&RectOffset::get_left, &RectOffset::set_left>("left");
    c.Property<&RectOffset::get_right, &RectOffset::set_right>("right");
    c.Property<&RectOffset::get_top, &RectOffset::set_top>("top");
    c.Property<&RectOffset::get_bottom, &RectOffset::set_bottom>("bottom");
    // Registered without setters, since a sum does not say how to divide a new value between two
    // edges.
    c.Property<&RectOffset::get_horizontal>("horizontal");
    c.Property<&RectOffset::get_vertical>("vertical");
    c.Method<&RectOffset::Add>("Add");
    c.Method<&RectOffset::Remove>("Remove");
    c.Method<&RectOffset::ToString>("ToString");
}
