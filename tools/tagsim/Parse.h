#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tagsim {

// Decimal digits only, no sign, at most `max`.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t max = UINT64_MAX);
// One byte as one or two hex digits ("1b", "1A").
std::optional<std::uint8_t> parseHexByte(std::string_view text);

} // namespace tagsim
