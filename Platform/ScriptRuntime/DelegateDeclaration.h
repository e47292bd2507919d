#pragma once

namespace scripting
{
// The delegate template, for headers that name a delegate type without calling it (Delegate.h
// defines it). Name, when given, makes a delegate type of its own (see Delegate.h).
template<class Signature, class Name = void>
class Delegate;
} // namespace scripting
