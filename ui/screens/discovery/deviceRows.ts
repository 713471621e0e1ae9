// The discovery screen's rows: one per listed port, keeping what it has learnt
// for as long as its port stays listed.

export interface Device {
  vid: number;
  pid: number;
  port: string;
}

export interface ListedDevice extends Device {
  serialNumber?: string;
  modelNumber?: string;
  firmwareNumber?: string;
}

export interface DeviceRow {
  // A port that goes and comes back gets a new row, so late answers meant for the old one are dropped.
  key: number;
  device: ListedDevice;
  busy: boolean;
  // What a diagnosis found when the port could not be opened; shown on the card.
  access?: string[];
}

let lastKey = 0;

function newRow(device: Device): DeviceRow {
  return { key: ++lastKey, device: { vid: device.vid, pid: device.pid, port: device.port }, busy: false };
}

// Rows in the order of the listing; ports listed twice get one row. `created` are
// the rows that are new in this listing.
export function reconcileRows(rows: readonly DeviceRow[], devices: readonly Device[]): { rows: DeviceRow[]; created: DeviceRow[] } {
  const byPort = new Map(rows.map((row) => [row.device.port, row]));
  const next: DeviceRow[] = [];
  const created: DeviceRow[] = [];
  const seen = new Set<string>();
  for (const device of devices) {
    if (seen.has(device.port)) continue;
    seen.add(device.port);
    let row = byPort.get(device.port);
    if (!row) {
      row = newRow(device);
      created.push(row);
    }
    next.push(row);
  }
  return { rows: next, created };
}

// A host answer that is not a list of devices is a failure like any other.
export function readDeviceList(answer: unknown): Device[] {
  if (!Array.isArray(answer)) throw new Error('The host answered no device list');
  return answer.map((entry) => {
    if (typeof entry !== 'object' || entry === null || typeof entry.port !== 'string') {
      throw new Error('The host answered a device without a port');
    }
    return { vid: Number(entry.vid), pid: Number(entry.pid), port: entry.port };
  });
}

export function cardText(device: ListedDevice, name: (code: string) => string): string | null {
  if (device.modelNumber === undefined) return null;
  return `${name(device.modelNumber)} - S/N: ${device.serialNumber ?? ''}`;
}
