import { errorText } from '../host/errorText';
import type { Method } from '../protocol/apiDocument';
import type { CallParams, CallResult } from '../protocol/callResult';
import { deviceApi } from '../protocol/deviceApi';

// A device call that never throws: arguments the command table refuses count as a failed call.
export async function deviceCall(path: string, method: Method, params: CallParams = {}, port = ''): Promise<CallResult> {
  try {
    return await deviceApi.call(path, method, params, port);
  } catch (error) {
    return { success: false, message: errorText(error) };
  }
}
