import { useBackend } from '../workspace/backend';

// A scripted host for tests and benchmarks: answers write_data with `answer`
// and records every call it receives.

export interface WriteDataArgs {
  port: string;
  timeout: number;
  data: string;
}

export function scriptHost(answer: (args: WriteDataArgs) => unknown): WriteDataArgs[] {
  const calls: WriteDataArgs[] = [];
  useBackend({
    invoke: async <T>(command: string, args: Record<string, unknown> = {}): Promise<T> => {
      if (command !== 'write_data') throw `command ${command} not found`;
      const writeArgs = args as unknown as WriteDataArgs;
      calls.push(writeArgs);
      return (await answer(writeArgs)) as T;
    },
    listen: () => () => {},
    openFileDialog: async () => null,
  });
  return calls;
}

const upperPairs = Array.from({ length: 256 }, (_, byte) => byte.toString(16).toUpperCase().padStart(2, '0'));

// Reply text for the given bytes, uppercase as the host writes it.
export function replyText(bytes: ArrayLike<number>): string {
  const pairs = new Array<string>(bytes.length);
  for (let i = 0; i < bytes.length; i++) pairs[i] = upperPairs[bytes[i]];
  return pairs.join('');
}

