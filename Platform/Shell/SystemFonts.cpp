/*
 * Asks fontconfig for the best match to a family and style, and gives its file path only if the
 * match carries that family name. One lock is held for the whole lookup, so the shared
 * configuration serves one caller at a time.
 */
#include "Platform/Shell/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <strings.h>

namespace
{
std::mutex g_Lock;

FcConfig* FontConfiguration()
{
    // Loaded once, on the first lookup; a null from a failed load is kept as well.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

bool HasFamily(FcPattern* font, const std::string& familyName)
{
    FcChar8* family = nullptr;
    // A font may list several family names, so the index walks them until fontconfig reports no
    // more.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(family), familyName.c_str()) == 0)
            return true;
    return false;
}
}

std::string FindSystemFontPath(const std::string& familyName, bool bold, bool italic)
{
    if (familyName.empty())
        return std::string();
    std::lock_guard<std::mutex> lock(g_Lock);
    FcConfig* config = FontConfiguration();
    if (config == nullptr)
        return std::string();

    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return std::string();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects a pattern already completed by the configuration's rules and the
    // defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::string path;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    // The match always falls back to some font; only one of the asked family counts.
    if (match != nullptr && result == FcResultMatch && HasFamily(match, familyName))
    {
        FcChar8* file = nullptr;
        // The file text belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
            path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}
