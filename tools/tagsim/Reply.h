#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagsim {

inline constexpr std::uint8_t acknowledgement = 0x1A;
inline constexpr std::uint8_t refusal = 0x15; // ASCII NAK: anything but 0x1A fails the client's check
inline constexpr std::size_t packetSize = 64;
inline constexpr std::size_t packetHeaderSize = 3;
inline constexpr std::size_t packetTextSize = packetSize - packetHeaderSize;

// What the tag answers, before it is put on the wire.
struct Reply {
    enum class Kind { Refused, Fields, Text };

    Kind kind = Kind::Fields;
    Bytes fields; // Kind::Fields: the reply fields, already laid out
    // Kind::Text: a long text sent as 64-byte packets; shared with the store, so a log is not copied.
    SharedText text = std::make_shared<const std::string>();

    static Reply refused() { return {Kind::Refused, {}}; }
    static Reply acknowledged(Bytes fields = {}) { return {Kind::Fields, std::move(fields)}; }
    static Reply longText(SharedText text) { return {Kind::Text, {}, std::move(text)}; }
    static Reply longText(std::string text) { return longText(std::make_shared<const std::string>(std::move(text))); }
};

// Lays out reply fields: integers least significant byte first, texts zero-padded to their width.
class FieldWriter {
public:
    FieldWriter &integer(std::uint64_t value, std::size_t width);
    FieldWriter &text(std::string_view value, std::size_t width);
    Bytes take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// The packets of a reply. Fields go in one packet: 0xCD, ack, field length, fields.
// A long text goes as full 64-byte packets (0xCD, ack, 61, then 61 text bytes, the last
// one zero-padded), because the client reads only whole packets; an empty text is 0xCD, ack, 0.
// A long text's packets laid end to end, each `packetSize` bytes: one buffer however long the text.
Bytes packTextPackets(std::string_view text, std::uint8_t ackByte);

std::vector<Bytes> encodeReply(const Reply &reply, std::uint8_t ackByte = acknowledgement);

} // namespace tagsim
