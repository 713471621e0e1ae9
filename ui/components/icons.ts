// The one role-to-icon table: the pages name icons by role, lucide draws them.
import type { Component } from 'svelte';
import ArrowRight from '@lucide/svelte/icons/arrow-right';
import Ban from '@lucide/svelte/icons/ban';
import Check from '@lucide/svelte/icons/check';
import BatteryFull from '@lucide/svelte/icons/battery-full';
import ChevronLeft from '@lucide/svelte/icons/chevron-left';
import ChevronRight from '@lucide/svelte/icons/chevron-right';
import Circle from '@lucide/svelte/icons/circle';
import CircleHelp from '@lucide/svelte/icons/circle-help';
import Copy from '@lucide/svelte/icons/copy';
import Cpu from '@lucide/svelte/icons/cpu';
import Download from '@lucide/svelte/icons/download';
import FileText from '@lucide/svelte/icons/file-text';
import Image from '@lucide/svelte/icons/image';
import FolderOpen from '@lucide/svelte/icons/folder-open';
import Layers from '@lucide/svelte/icons/layers';
import LoaderCircle from '@lucide/svelte/icons/loader-circle';
import Lock from '@lucide/svelte/icons/lock';
import LogIn from '@lucide/svelte/icons/log-in';
import LogOut from '@lucide/svelte/icons/log-out';
import RefreshCw from '@lucide/svelte/icons/refresh-cw';
import RotateCw from '@lucide/svelte/icons/rotate-cw';
import Search from '@lucide/svelte/icons/search';
import Trash2 from '@lucide/svelte/icons/trash-2';
import Upload from '@lucide/svelte/icons/upload';
import X from '@lucide/svelte/icons/x';

interface IconEntry {
  // Lucide draws outlines only; "solid" roles whose shape must read as filled get a fill.
  component: Component<Record<string, unknown>>;
  filled?: boolean;
}

const table = {
  'arrow-right': { component: ArrowRight },
  ban: { component: Ban },
  copy: { component: Copy },
  'battery-full': { component: BatteryFull },
  check: { component: Check },
  'chevron-left': { component: ChevronLeft },
  'chevron-right': { component: ChevronRight },
  circle: { component: Circle, filled: true },
  'circle-question': { component: CircleHelp },
  microchip: { component: Cpu },
  download: { component: Download },
  'file-lines': { component: FileText },
  image: { component: Image },
  'folder-open': { component: FolderOpen },
  layers: { component: Layers },
  lock: { component: Lock },
  'spinner-third': { component: LoaderCircle },
  // An arrow into a door picks a device; an arrow out of one leaves it.
  'right-from-bracket': { component: LogIn },
  'left-from-bracket': { component: LogOut },
  'arrows-rotate': { component: RefreshCw },
  'rotate-right': { component: RotateCw },
  'magnifying-glass': { component: Search },
  trash: { component: Trash2 },
  upload: { component: Upload },
  xmark: { component: X },
} satisfies Record<string, IconEntry>;

export type IconRole = keyof typeof table;

export const iconRoles = Object.keys(table) as IconRole[];

export function iconFor(role: IconRole): IconEntry {
  const entry: IconEntry | undefined = table[role];
  if (!entry) throw new Error(`Unknown icon: ${role}`);
  return entry;
}

// Icons are drawn square: the larger side is 16 px times the scale.
export function iconSize(scale: number): number {
  return 16 * scale;
}
