#include "Reply.h"

#include <algorithm>

namespace tagsim {

FieldWriter &FieldWriter::integer(std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

FieldWriter &FieldWriter::text(std::string_view value, std::size_t width)
{
    std::size_t used = std::min(value.size(), width);
    m_bytes.insert(m_bytes.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(used));
    m_bytes.insert(m_bytes.end(), width - used, 0);
    return *this;
}

std::vector<Bytes> encodeReply(const Reply &reply, std::uint8_t ackByte)
{
    switch (reply.kind) {
    case Reply::Kind::Refused:
        return {Bytes{0xCD, refusal, 0}};
    case Reply::Kind::Fields: {
        Bytes packet{0xCD, ackByte, static_cast<std::uint8_t>(reply.fields.size())};
        packet.insert(packet.end(), reply.fields.begin(), reply.fields.end());
        return {packet};
    }
    case Reply::Kind::Text:
        break;
    }
    if (reply.text.empty())
        return {Bytes{0xCD, ackByte, 0}};
    std::vector<Bytes> packets;
    packets.reserve((reply.text.size() + packetTextSize - 1) / packetTextSize);
    for (std::size_t at = 0; at < reply.text.size(); at += packetTextSize) {
        Bytes packet{0xCD, ackByte, static_cast<std::uint8_t>(packetTextSize)};
        std::size_t count = std::min(packetTextSize, reply.text.size() - at);
        packet.insert(packet.end(), reply.text.begin() + static_cast<std::ptrdiff_t>(at),
                      reply.text.begin() + static_cast<std::ptrdiff_t>(at + count));
        packet.resize(packetSize, 0);
        packets.push_back(std::move(packet));
    }
    return packets;
}

} // namespace tagsim
