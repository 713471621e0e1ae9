/*
 * Puts replies on the wire. FieldWriter lays out field bytes, encodeReply turns a Reply into its
 * packets, and packTextPackets builds a long text's 64-byte packets in one buffer.
 */
#include "Reply.h"

#include <algorithm>

namespace tagsim {

FieldWriter &FieldWriter::integer(std::uint64_t value, std::size_t width)
{
    // Least significant byte first: integer(0x0E80, 2) appends 80 0E, and bytes above `width` are
    // not written.
    for (std::size_t i = 0; i < width; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

FieldWriter &FieldWriter::text(std::string_view value, std::size_t width)
{
    // Longer text is cut to width, and shorter text is padded with zeros: text("ab", 4) appends
    // 'a', 'b', 0, 0.
    std::size_t used = std::min(value.size(), width);
    m_bytes.insert(m_bytes.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(used));
    m_bytes.insert(m_bytes.end(), width - used, 0);
    return *this;
}

std::vector<Bytes> encodeReply(const Reply &reply, std::uint8_t ackByte)
{
    switch (reply.kind) {
    case Reply::Kind::Refused:
        // A refusal ignores ackByte, so the ack fault never changes it.
        return {Bytes{0xCD, refusal, 0}};
    case Reply::Kind::Fields: {
        Bytes packet{0xCD, ackByte, static_cast<std::uint8_t>(reply.fields.size())};
        packet.insert(packet.end(), reply.fields.begin(), reply.fields.end());
        return {packet};
    }
    case Reply::Kind::Text:
        break;
    }
    if (reply.text->empty())
        return {Bytes{0xCD, ackByte, 0}};
    const Bytes packed = packTextPackets(*reply.text, ackByte);
    std::vector<Bytes> packets;
    packets.reserve(packed.size() / packetSize);
    // `packed` always holds whole packets, so at + packetSize stays in range; a 130-byte text
    // gives 3 packets.
    for (std::size_t at = 0; at < packed.size(); at += packetSize)
        packets.emplace_back(packed.begin() + static_cast<std::ptrdiff_t>(at), packed.begin() + static_cast<std::ptrdiff_t>(at + packetSize));
    return packets;
}

Bytes packTextPackets(std::string_view text, std::uint8_t ackByte)
{
    const std::size_t count = (text.size() + packetTextSize - 1) / packetTextSize;
    Bytes packed;
    // Filled by appending, not zeroed first: the buffer is written once.
    packed.reserve(count * packetSize);
    for (std::size_t at = 0; at < text.size(); at += packetTextSize) {
        const std::size_t length = std::min(packetTextSize, text.size() - at);
        // The length byte is always 61, even in the last packet, whose unused bytes are zeros: a
        // 130-byte text leaves 53 of them.
        packed.insert(packed.end(), {0xCD, ackByte, static_cast<std::uint8_t>(packetTextSize)});
        packed.insert(packed.end(), text.data() + at, text.data() + at + length);
        packed.insert(packed.end(), packetTextSize - length, 0);
    }
    return packed;
}

} // namespace tagsim
