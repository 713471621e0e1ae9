import { describe, expect, it } from 'vitest';
import { accessAdvice, readDiagnosis, shellWord, type PortDiagnosis } from './portAccess';

const refused: PortDiagnosis = {
  cause: 'permission',
  port: '/dev/ttyACM0',
  user: 'alice',
  group: 'dialout',
  groupAdvice: 'add-user',
  installedRule: null,
  shippedRule: '/usr/share/corvane/70-corvane.rules',
};

describe('permission advice on the card', () => {
  it('puts the shipped rule first, then the exact usermod line', () => {
    expect(accessAdvice(refused)).toEqual([
      'You do not have permission to open /dev/ttyACM0.',
      'Install the device rule that comes with Corvane: sudo cp /usr/share/corvane/70-corvane.rules /etc/udev/rules.d/ && ' +
        'sudo udevadm control --reload-rules && sudo udevadm trigger, then unplug the tag and plug it in again.',
      'Or add yourself to the group dialout: sudo usermod -aG dialout alice, then log out and back in.',
    ]);
  });

  it.each([
    [{ installedRule: '/etc/udev/rules.d/70-corvane.rules' }, 1, 'The device rule is installed (/etc/udev/rules.d/70-corvane.rules): unplug the tag and plug it in again.'],
    [{ shippedRule: null }, 1, 'packaging/linux/70-corvane.rules'],
    [{ shippedRule: "/opt/my app/70-corvane.rules" }, 1, "sudo cp '/opt/my app/70-corvane.rules' /etc"],
    [{ groupAdvice: 'log-in-again' }, 2, 'You are in the group dialout, but this session started before you were added: log out and back in.'],
    [{ group: 'uucp', user: 'bob' }, 2, 'sudo usermod -aG uucp bob'],
  ] as const)('%j: line %i says %j', (change, line, text) => {
    expect(accessAdvice({ ...refused, ...change })?.[line]).toContain(text);
  });

  it('says nothing of a group that would not help', () => {
    expect(accessAdvice({ ...refused, groupAdvice: 'none' })).toHaveLength(2);
  });

  it.each(['none', 'not-found', 'unsupported'] as const)('leaves the card alone when the cause is %s', (cause) => {
    expect(accessAdvice({ ...refused, cause })).toBeNull();
  });

  it('refuses an answer that is no diagnosis, and quotes shell words only when needed', () => {
    expect(() => readDiagnosis('permission')).toThrow('The host answered no port diagnosis');
    expect(shellWord('dialout')).toBe('dialout');
    expect(shellWord("o'brien x")).toBe("'o'\\''brien x'");
  });
});
