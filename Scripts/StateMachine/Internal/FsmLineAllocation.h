#pragma once
#include <cstddef>
#include <new>

namespace Quarn::StateMachine
{
// Memory for the runtime's objects that start on a cache-line boundary (machines, states and
// actions: the fields their updates read are laid out by lines): the script objects' allocator with
// the type's alignment. Their class-wide aligned operator new and delete come here.
void* FsmAllocateLineAligned(size_t size, std::align_val_t alignment);
void FsmFreeLineAligned(void* pointer);
} // namespace Quarn::StateMachine
