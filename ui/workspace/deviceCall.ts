import { errorText } from '../host/errorText';
import type { Method } from '../protocol/apiDocument';
import type { CallParams, CallResult } from '../protocol/callResult';
import { tagApi } from './tagApi';
import type { TagReservation } from './tagReservation';

// A device call that never throws: arguments the command table refuses count as a failed call.
// While a flow has reserved the tag, only calls made with its reservation are sent.
export async function deviceCall(
  path: string,
  method: Method,
  params: CallParams = {},
  port = '',
  reservation?: TagReservation,
): Promise<CallResult> {
  try {
    return await tagApi.call(path, method, params, port, undefined, { reservation });
  } catch (error) {
    return { success: false, message: errorText(error) };
  }
}
