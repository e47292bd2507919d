#include "Platform/Shell/WholeFile.h"

#include <cstdio>

bool ReadWholeFile(const std::string& path, std::string& out)
{
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return false;
    // Files under /proc and /sys report no size: read until the end.
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.append(buffer, count);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
