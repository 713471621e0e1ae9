import { errorText } from '../host/errorText';
import type { Method } from '../protocol/apiDocument';
import type { CallParams, CallResult } from '../protocol/callResult';
import { deviceApi } from '../protocol/deviceApi';
import { refusedByReservation, reservedTagMessage, type TagReservation } from './tagReservation';

// A device call that never throws: arguments the command table refuses count as a failed call.
// While a flow has reserved the tag, only calls made with its reservation are sent.
export async function deviceCall(
  path: string,
  method: Method,
  params: CallParams = {},
  port = '',
  reservation?: TagReservation,
): Promise<CallResult> {
  if (refusedByReservation(reservation)) return { success: false, message: reservedTagMessage };
  try {
    return await deviceApi.call(path, method, params, port);
  } catch (error) {
    return { success: false, message: errorText(error) };
  }
}
