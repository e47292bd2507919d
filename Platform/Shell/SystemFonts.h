#pragma once
#include <string>

// The file of the installed font of that family closest to the asked style; the empty text when no
// installed font has that family name (families compare without regard to case).
std::string FindSystemFontPath(const std::string& familyName, bool bold, bool italic);
