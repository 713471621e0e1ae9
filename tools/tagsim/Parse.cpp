/*
 * Strict parsers for option and control values: the whole text must be consumed, so trailing
 * spaces, signs or other characters yield nothing.
 */
#include "Parse.h"

#include <charconv>

namespace tagsim {

std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t max)
{
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::uint8_t> parseHexByte(std::string_view text)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // At most two digits bound the value to 255, so the cast loses nothing; "100" fails.
    if (text.empty() || text.size() > 2 || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

} // namespace tagsim
