import type { Method } from '../protocol/apiDocument';
import type { CallParams, CallResult } from '../protocol/callResult';
import { deviceApi } from '../protocol/deviceApi';

// A workspace device call that never throws: a refused call counts as a failed one.
export async function deviceCall(path: string, method: Method, params: CallParams = {}): Promise<CallResult> {
  try {
    return await deviceApi.call(path, method, params);
  } catch (error) {
    return { success: false, message: error instanceof Error ? error.message : String(error) };
  }
}
