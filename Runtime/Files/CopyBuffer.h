#pragma once
#include <string>

// The process-wide copy buffer behind the GUI's system copy buffer; not shared with other
// applications. Any thread may use it.
std::string GetCopyBufferText();
void SetCopyBufferText(const std::string& text);
