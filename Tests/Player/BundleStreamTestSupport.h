#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An uncompressed web stream of the files (name, bytes), one level over all of them.
std::vector<uint8_t> BundleSourceStream(const std::vector<std::pair<std::string, std::string>>& files);
