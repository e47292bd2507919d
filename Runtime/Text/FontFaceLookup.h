#pragma once
#include <string>

namespace TextRendering
{
// Where dynamic fonts find the file of an installed font: family name and bold and italic flags to a
// path, empty when the family is not installed. The platform's lookup (FindSystemFontPath) unless
// another is set; null sets it back.
using FontFileLookup = std::string (*)(const std::string& familyName, bool bold, bool italic);
void SetFontFileLookup(FontFileLookup lookup);
FontFileLookup GetFontFileLookup();

// Empties the index of installed faces and the list of scanned files, so the next lookups ask again.
void ForgetSystemFontIndex();
} // namespace TextRendering
