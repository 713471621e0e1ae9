import { invoke } from '../host/backend';
import { errorText } from '../host/errorText';
import { cancelledText, followCancel } from './cancelCall';
import { followWriteProgress, type CallOptions } from './writeProgress';
import type { ApiDocument, FieldSet, Method, Operation } from './apiDocument';
import { apiSchemas, type ApiSchemaKey } from './apiSchemas';
import type { CallParams, CallResult } from './callResult';
import { choosePort } from './choosePort';
import { decodeReply } from './decodeReply';
import { followReplyStream } from './replyStream';
import { StreamedText, streamedField } from './streamedText';
import { marks, markStep } from '../host/instrumentation';
import { encodeRequest } from './encodeRequest';
import { getPayloadLength } from './fieldWidth';
import { deviceExchanges } from './portQueue';
import { convertHexArrayToHexString, numberToHexArray, splitToHexArray, stringToHexArray } from './hexPairs';
import { requestFields } from './operationFields';
import { validateParams } from './validateParams';

const DEFAULT_TIMEOUT_MS = 100;

// The one way to talk to a device: validates a call against the command table,
// sends its frame through the host's write_data and reads the reply. Holds no
// state besides its table. Calls may overlap; their exchanges with one port
// take turns in call order (see portQueue.ts).
export class ApiClient {
  readonly apiSchema: ApiDocument;

  constructor(key: ApiSchemaKey) {
    if (!Object.prototype.hasOwnProperty.call(apiSchemas, key)) throw new Error(`Unknown command table: ${key}`);
    this.apiSchema = apiSchemas[key];
  }

  // Device and host trouble come back as a failed CallResult; arguments that
  // break the table, and an unknown path or method, reject with an Error.
  call(
    path: string,
    method: Method,
    params?: CallParams | null,
    port: string = '',
    timeout: number = DEFAULT_TIMEOUT_MS,
    options: CallOptions = {},
  ): Promise<CallResult> {
    return this.callApi(path, method, params, port, timeout, options);
  }

  async callApi(
    path: string,
    method: Method,
    params: CallParams | null | undefined,
    port: string,
    timeout: number,
    options: CallOptions = {},
  ): Promise<CallResult> {
    const operation = this.findOperation(path, method);
    const fields = requestFields(operation);
    if (fields !== undefined) validateParams(fields, params);
    // No await before here: sendAndParse picks the port in this same turn.
    return this.sendAndParse(encodeRequest(operation, params), operation, port, timeout, options);
  }

  async sendAndParse(
    frame: readonly string[],
    operation: Operation,
    port: string = '',
    timeout: number = DEFAULT_TIMEOUT_MS,
    options: CallOptions = {},
  ): Promise<CallResult> {
    // The port is chosen now, as the call starts, even when the exchange has to wait its turn.
    const target = choosePort(port);
    const { signal } = options;
    if (signal?.aborted) return { success: false, message: cancelledText };
    const args: Record<string, unknown> = { port: target, timeout, data: convertHexArrayToHexString(frame) };
    const progress = followWriteProgress(options.onProgress);
    if (progress) args.progressId = progress.progressId;
    const cancel = followCancel(signal);
    if (cancel) args.cancelId = cancel.cancelId;
    const streamed = options.onText ? this.streamText(operation, options.onText) : null;
    if (streamed) args.streamId = streamed.follow.streamId;
    let reply: unknown;
    try {
      reply = await deviceExchanges.run(target, () => invoke('write_data', args), signal);
    } catch (error) {
      return { success: false, message: streamed?.follow.failure ?? errorText(error) };
    } finally {
      progress?.stop();
      cancel?.stop();
      streamed?.follow.stop();
    }
    if (streamed) {
      await streamed.follow.drained();
      markStep(marks.replyReceived);
      const failure = streamed.follow.check(reply);
      if (failure !== null) return { success: false, message: failure };
      const result = streamed.text.finish();
      markStep(marks.replyJoined);
      return result;
    }
    if (typeof reply !== 'string') return { success: false, message: null };
    return decodeReply(reply, operation);
  }

  // The reply's text read while it arrives, each new piece handed to `onText`.
  private streamText(operation: Operation, onText: (text: string, bytes: Uint8Array) => void) {
    const field = streamedField(operation);
    if (field === null) throw new Error('Only a reply of one text can be streamed');
    const text = new StreamedText(field);
    const follow = followReplyStream((bytes) => {
      const piece = text.push(bytes);
      if (piece !== '') onText(piece, text.lastBytes);
    });
    return { text, follow };
  }

  getPayloadLength(properties: FieldSet): number {
    return getPayloadLength(properties);
  }

  numberToHexArray(value: number | bigint, width: number): string[] {
    return numberToHexArray(value, width);
  }

  stringToHexArray(text: string): string[] {
    return stringToHexArray(text);
  }

  splitToHexArray(text: string): string[] {
    return splitToHexArray(text);
  }

  convertHexArrayToHexString(pairs: readonly string[]): string {
    return convertHexArrayToHexString(pairs);
  }

  private findOperation(path: string, method: Method): Operation {
    const paths = this.apiSchema.paths;
    if (!Object.prototype.hasOwnProperty.call(paths, path)) {
      throw new Error(`Unknown device command: no path ${path} in ${this.apiSchema.info.version}`);
    }
    const operation = Object.prototype.hasOwnProperty.call(paths[path], method) ? paths[path][method] : undefined;
    if (operation === undefined) throw new Error(`Unknown device command: ${path} has no ${method} operation`);
    return operation;
  }
}
