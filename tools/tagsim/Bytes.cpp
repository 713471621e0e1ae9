/*
 * Formats bytes as lowercase hex pairs, high nibble first; an empty vector gives an empty string.
 */
#include "Bytes.h"

namespace tagsim {

std::string toHexLine(const Bytes &bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string line;
    line.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        if (!line.empty())
            line += ' ';
        line += digits[byte >> 4];
        line += digits[byte & 0x0f];
    }
    return line;
}

} // namespace tagsim
