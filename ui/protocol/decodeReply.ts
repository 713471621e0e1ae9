import type { FieldDescriptor, Operation } from './apiDocument';
import type { CallResult } from './callResult';
import { fieldWidth } from './fieldWidth';
import { replyFields } from './operationFields';
import { readInteger, readString } from './readField';
import { replyBytes } from './replyBytes';
import { marks, markStep } from '../host/instrumentation';

const ACKNOWLEDGEMENT = 0x1a;
const HEADER_BYTES = 3;
const PACKET_BYTES = 64;

function cutShort(field: string): CallResult {
  return { success: false, message: `The reply was cut short: ${field} did not arrive whole`, cutShort: true };
}

// Reads a reply text against an operation's reply fields. Never throws: a reply
// that is not hex, too short or not acknowledged is a failure with message null.
// A declared field that did not arrive whole fails the call (`cutShort`):
// a value made of some of its bytes would be plausible but wrong. The one
// exception is a text that is the reply's last field: it runs to the reply's
// end, so whatever arrived of it is the text (a log, the list of files).
export function decodeReply(reply: string, operation: Operation): CallResult {
  markStep(marks.replyReceived);
  const bytes = replyBytes(reply);
  markStep(marks.replyBytes);
  if (bytes === null || bytes.length < 2 || bytes[1] !== ACKNOWLEDGEMENT) {
    return { success: false, message: null };
  }
  const fields = replyFields(operation);
  if (fields === undefined) return { success: true, message: null };
  const entries = Object.entries(fields);
  if (bytes.length < HEADER_BYTES) return cutShort(entries[0][0]);
  if (bytes[2] === 0) return { success: true, message: null };

  // Replies over one packet come as 64-byte packets of a 3-byte header and
  // field data; bytes after the last whole packet are not read.
  const packets = bytes.length > PACKET_BYTES ? Math.floor(bytes.length / PACKET_BYTES) : 1;
  const data: Record<string, string> = {};
  let offset = HEADER_BYTES;
  for (const [index, [name, field]] of entries.entries()) {
    const width = fieldWidth(field);
    const stride = packets > 1 ? width + HEADER_BYTES : width;
    const lastPacketEnd = offset + (packets - 1) * stride + width;
    const runsToEnd = isTrailingText(field, index, entries.length);
    if (!runsToEnd && lastPacketEnd > bytes.length) return cutShort(name);
    data[name] =
      field.type === 'string'
        ? readString(bytes, offset, width, packets, stride)
        : readInteger(bytes, offset, field.format, packets, stride);
    offset += packets * stride;
  }
  markStep(marks.replyJoined);
  return { success: true, data };
}

function isTrailingText(field: FieldDescriptor, index: number, count: number): boolean {
  return field.type === 'string' && index === count - 1;
}
