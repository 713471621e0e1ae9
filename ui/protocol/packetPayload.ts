// How much of a long reply is field data: such a reply comes as packets of 64
// bytes, each a 3-byte header followed by 61 bytes of the field's text.
const packetBytes = 64;
const headerBytes = 3;
const dataBytes = packetBytes - headerBytes;

// Field bytes among the first `replyBytes` bytes of a multi-packet reply.
export function fieldBytesReceived(replyBytes: number): number {
  const whole = Math.floor(replyBytes / packetBytes);
  const rest = replyBytes - whole * packetBytes;
  return whole * dataBytes + Math.max(0, rest - headerBytes);
}
