#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tagsim {

using Bytes = std::vector<std::uint8_t>;

// Lowercase hex pairs joined by single spaces, the form requests are written in ("cd 05 00").
std::string toHexLine(const Bytes &bytes);

} // namespace tagsim
