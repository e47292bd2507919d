#pragma once
#include <string>

// Hands the address to the desktop's browser through SDL. Only a well-formed absolute URL (a scheme,
// then no spaces or control characters) is handed on; false with the reason otherwise.
bool SdlOpenURL(const char* url, std::string& error);
