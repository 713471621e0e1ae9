// The one path from the workspace to the tag. Every device call of the screens and frames
// goes through here, so that a flow that reserved the tag (a firmware flash, see
// tagReservation.ts) has it to itself: any other call is refused at once, unsent.
// layers.test.ts fails on a module that calls the protocol client past it.
import type { Method } from '../protocol/apiDocument';
import type { CallParams, CallResult } from '../protocol/callResult';
import { deviceApi } from '../protocol/deviceApi';
import type { CallOptions } from '../protocol/writeProgress';
import { refusedByReservation, reservedTagMessage, type TagReservation } from './tagReservation';

export interface TagCallOptions extends CallOptions {
  // The reservation of the flow that makes the call, if it holds one.
  reservation?: TagReservation;
}

export const tagApi = {
  // As deviceApi.call: device and host trouble come back as a failed result, arguments that break
  // the command table reject. A call refused for a reservation is a failed result too.
  call(
    path: string,
    method: Method,
    params?: CallParams | null,
    port = '',
    timeout?: number,
    { reservation, ...options }: TagCallOptions = {},
  ): Promise<CallResult> {
    if (refusedByReservation(reservation)) return Promise.resolve({ success: false, message: reservedTagMessage });
    return deviceApi.call(path, method, params, port, timeout, options);
  },
};
