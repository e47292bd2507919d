#pragma once
#include <string>

class BlockCursorReader;
class BlockCursorWriter;

// The stream form of a string: int32 length, then the characters one byte each.
void StringTransferWrite(const std::string& text, BlockCursorWriter& cursor, bool swapByteOrder = false);
void StringTransferRead(std::string& text, BlockCursorReader& cursor);
void StringTransferReadSwapped(std::string& text, BlockCursorReader& cursor);
