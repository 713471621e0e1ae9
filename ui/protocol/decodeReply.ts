import type { Operation } from './apiDocument';
import type { CallResult } from './callResult';
import { fieldWidth } from './fieldWidth';
import { replyFields } from './operationFields';
import { readInteger, readString } from './readField';
import { replyBytes } from './replyBytes';
import { marks, markStep } from '../host/instrumentation';

const ACKNOWLEDGEMENT = 0x1a;
const HEADER_BYTES = 3;
const PACKET_BYTES = 64;

// Reads a reply text against an operation's reply fields. Never throws: a reply
// that is not hex, too short or not acknowledged is a failure with message null.
export function decodeReply(reply: string, operation: Operation): CallResult {
  markStep(marks.replyReceived);
  const bytes = replyBytes(reply);
  markStep(marks.replyBytes);
  if (bytes === null || bytes.length < 2 || bytes[1] !== ACKNOWLEDGEMENT) {
    return { success: false, message: null };
  }
  const fields = replyFields(operation);
  if (fields === undefined || bytes[2] === 0) return { success: true, message: null };

  // Replies over one packet come as 64-byte packets of a 3-byte header and
  // field data; bytes after the last whole packet are not read.
  const packets = bytes.length > PACKET_BYTES ? Math.floor(bytes.length / PACKET_BYTES) : 1;
  const data: Record<string, string> = {};
  let offset = HEADER_BYTES;
  for (const [name, field] of Object.entries(fields)) {
    const width = fieldWidth(field);
    const stride = packets > 1 ? width + HEADER_BYTES : width;
    data[name] =
      field.type === 'string'
        ? readString(bytes, offset, width, packets, stride)
        : readInteger(bytes, offset, field.format, packets, stride);
    offset += packets * stride;
  }
  markStep(marks.replyJoined);
  return { success: true, data };
}
