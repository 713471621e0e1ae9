import { readFile, readdir } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

// CPU seconds (user and system) spent so far by process `pid` and every process below it.
export async function processTreeCpuSeconds(pid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await readFile(`/proc/${entry}/stat`, 'utf8').catch(() => null);
    if (!stat) continue;
    // Fields after the command name, which may itself hold spaces and parentheses.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(entry, fields[1]);
    ticks.set(entry, Number(fields[11]) + Number(fields[12]));
  }
  const root = String(pid);
  const inTree = (process) => {
    for (let at = process, hops = 0; at && hops < 16; at = parents.get(at), hops++) if (at === root) return true;
    return false;
  };
  let total = 0;
  for (const [process, used] of ticks) if (inTree(process)) total += used;
  return total / ticksPerSecond;
}
