// When a tag's port could not be opened, the host looks for the cause; a missing
// permission is explained on the card with the steps that fix it.

export interface PortDiagnosis {
  cause: 'permission' | 'none' | 'not-found' | 'unsupported';
  port: string;
  user?: string;
  group?: string;
  groupAdvice?: 'none' | 'add-user' | 'log-in-again';
  installedRule?: string | null;
  shippedRule?: string | null;
}

const ruleName = '70-corvane.rules';

export function readDiagnosis(answer: unknown): PortDiagnosis {
  if (typeof answer !== 'object' || answer === null || typeof (answer as PortDiagnosis).cause !== 'string') {
    throw new Error('The host answered no port diagnosis');
  }
  return answer as PortDiagnosis;
}

// A word the shell reads as it stands, or the word in single quotes.
export function shellWord(text: string): string {
  return /^[A-Za-z0-9_./@%+=:,-]+$/.test(text) ? text : `'${text.replace(/'/g, `'\\''`)}'`;
}

// The lines the card shows, or null when the cause is not a permission (the card then stays as it is).
export function accessAdvice(diagnosis: PortDiagnosis): string[] | null {
  if (diagnosis.cause !== 'permission') return null;
  const lines = [`You do not have permission to open ${diagnosis.port}.`];
  if (diagnosis.installedRule) {
    lines.push(`The device rule is installed (${diagnosis.installedRule}): unplug the tag and plug it in again.`);
  } else {
    const source = diagnosis.shippedRule ? shellWord(diagnosis.shippedRule) : `packaging/linux/${ruleName}`;
    const from = diagnosis.shippedRule ? '' : ' (from the Corvane package)';
    lines.push(
      `Install the device rule that comes with Corvane${from}: sudo cp ${source} /etc/udev/rules.d/ && ` +
        'sudo udevadm control --reload-rules && sudo udevadm trigger, then unplug the tag and plug it in again.',
    );
  }
  const { group, user } = diagnosis;
  if (diagnosis.groupAdvice === 'add-user' && group && user) {
    lines.push(`Or add yourself to the group ${group}: sudo usermod -aG ${shellWord(group)} ${shellWord(user)}, then log out and back in.`);
  } else if (diagnosis.groupAdvice === 'log-in-again' && group) {
    lines.push(`You are in the group ${group}, but this session started before you were added: log out and back in.`);
  }
  return lines;
}
