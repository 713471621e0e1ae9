#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tagsim {

using Bytes = std::vector<std::uint8_t>;
// A long text shared, never copied: a log goes from the store into its reply and out as it is.
using SharedText = std::shared_ptr<const std::string>;

// Lowercase hex pairs joined by single spaces, the form requests are written in ("cd 05 00").
std::string toHexLine(const Bytes &bytes);

} // namespace tagsim
