#pragma once
#include <cstdint>
#include <type_traits>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"

// The engine messages and per-frame steps a task class handles itself. The tree owner forwards a
// message only when some task of its tree has a class that defines that handler; a handler the
// class merely inherits does not count. A task class's registration declares its handlers with
// DeclareTaskHandlers(c), which finds them from the class's own member declarations.
// Include in registration code only.
namespace Quarn::BehaviourTree
{
enum TaskHandlerBits : uint32_t
{
    kHandlerLateStep = 1u << 0,
    kHandlerFixedStep = 1u << 1,
    kHandlerCollisionEnter = 1u << 2,
    kHandlerCollisionStay = 1u << 3,
    kHandlerCollisionExit = 1u << 4,
    kHandlerTriggerEnter = 1u << 5,
    kHandlerTriggerStay = 1u << 6,
    kHandlerTriggerExit = 1u << 7,
    kHandlerCollisionEnter2D = 1u << 8,
    kHandlerCollisionStay2D = 1u << 9,
    kHandlerCollisionExit2D = 1u << 10,
    kHandlerTriggerEnter2D = 1u << 11,
    kHandlerTriggerStay2D = 1u << 12,
    kHandlerTriggerExit2D = 1u << 13,
    kHandlerControllerColliderHit = 1u << 14,
    kHandlerCount = 15,
};

// The class record's note of the handlers its class defines.
class DeclaredHandlersNote final : public System::Attribute
{
public:
    explicit DeclaredHandlersNote(uint32_t handlerBits) : m_Bits(handlerBits) {}
    ~DeclaredHandlersNote() override;
    uint32_t GetBits() const { return m_Bits; }

private:
    uint32_t m_Bits;
};

namespace detail
{
// &C::Handler names the class that declared the handler last; it is C itself only when C declares it.
template<class C, class Declarer, class R, class... A>
constexpr uint32_t HandlerBitIfOwn(R (Declarer::*)(A...), uint32_t bit)
{
    return std::is_same_v<C, Declarer> ? bit : 0u;
}
} // namespace detail

template<class C>
constexpr uint32_t TaskHandlerBitsOf()
{
    using detail::HandlerBitIfOwn;
    return HandlerBitIfOwn<C>(&C::LateStep, kHandlerLateStep) | HandlerBitIfOwn<C>(&C::FixedStep, kHandlerFixedStep) |
           HandlerBitIfOwn<C>(&C::OnCollisionEnter, kHandlerCollisionEnter) |
           HandlerBitIfOwn<C>(&C::OnCollisionStay, kHandlerCollisionStay) |
           HandlerBitIfOwn<C>(&C::OnCollisionExit, kHandlerCollisionExit) |
           HandlerBitIfOwn<C>(&C::OnTriggerEnter, kHandlerTriggerEnter) | HandlerBitIfOwn<C>(&C::OnTriggerStay, kHandlerTriggerStay) |
           HandlerBitIfOwn<C>(&C::OnTriggerExit, kHandlerTriggerExit) |
           HandlerBitIfOwn<C>(&C::OnCollisionEnter2D, kHandlerCollisionEnter2D) |
           HandlerBitIfOwn<C>(&C::OnCollisionStay2D, kHandlerCollisionStay2D) |
           HandlerBitIfOwn<C>(&C::OnCollisionExit2D, kHandlerCollisionExit2D) |
           HandlerBitIfOwn<C>(&C::OnTriggerEnter2D, kHandlerTriggerEnter2D) |
           HandlerBitIfOwn<C>(&C::OnTriggerStay2D, kHandlerTriggerStay2D) |
           HandlerBitIfOwn<C>(&C::OnTriggerExit2D, kHandlerTriggerExit2D) |
           HandlerBitIfOwn<C>(&C::OnControllerColliderHit, kHandlerControllerColliderHit);
}

// Call first in a task class's registration: sets the registered base and notes the handlers the
// class defines itself.
template<class Base, class C>
void DeclareTaskClass(scripting::ClassBuilder<C>& c)
{
    c.template Base<Base>();
    if constexpr (TaskHandlerBitsOf<C>() != 0)
        c.template ClassAttr<DeclaredHandlersNote>(TaskHandlerBitsOf<C>());
}

// The handlers the class itself defines (its bases' do not count); 0 for null.
uint32_t GetDeclaredTaskHandlers(const scripting::ScriptClass* taskClass);
} // namespace Quarn::BehaviourTree
