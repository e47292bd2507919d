#pragma once
#include "Platform/ScriptRuntime/Value.h"
#include "Platform/Shell/PropertyList.h"

// Platform property-list values as script objects. A key that is not a string, or a value of a class
// outside the tables, raises QuarnEngine.QuarnException "Invalid key/value type." before anything is
// returned. Main thread.

// A System.Collections.Hashtable of the pairs whose key text and converted value are both non-null,
// added in the dictionary's order.
scripting::Value DictionaryToScript(const PropertyListDictionary& dictionary);
// Dictionary: DictionaryToScript; array: an ArrayList of the non-null converted elements; string: a
// string; data: an ArrayList of one boxed byte per byte; date: a System.DateTime of the date's ticks
// since 1 January of year 1; boolean, 64-bit integer, double and numbers with the type codes "c",
// "d", "f", "i", "q": the boxed value; a number of any other code: null.
scripting::Value ValueToScript(const PropertyListValue& value);

// The ticks of 100 ns since 1 January of year 1 for a date counted from 1 January 2001.
int64_t PropertyListDateTicks(const PropertyListDate& date);
