import { describe, expect, it } from 'vitest';
import { scriptHost } from '../testing/scriptedHost';
import { deviceApi } from './deviceApi';

describe('asking write_data for progress', () => {
  it('tags the call with a progress id only when a handler is given, and answers as without one', async () => {
    const calls = scriptHost(async () => '001A0103');
    const plain = await deviceApi.call('/state', 'get', {});
    const followed = await deviceApi.call('/state', 'get', {}, '', 100, { onProgress: () => {} });
    expect(followed).toEqual(plain);
    expect(calls[0].args).not.toHaveProperty('progressId');
    const id = calls[1].args.progressId;
    expect(typeof id === 'string' && id.length > 0 && id.length <= 64).toBe(true);
    const again = await deviceApi.call('/state', 'get', {}, '', 100, { onProgress: () => {} });
    expect(again).toEqual(plain);
    expect(calls[2].args.progressId).not.toBe(id);
  });
});
