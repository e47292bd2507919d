#include "Runtime/Utilities/WeakPtrSharedData.h"

// The typed records hold only a pointer; destroying one releases nothing.
WeakPtrSharedData::~WeakPtrSharedData() = default;

static_assert(sizeof(WeakPtrSharedDataTpl<int>) == 24, "the record is a table pointer, the count, the label and the target");
