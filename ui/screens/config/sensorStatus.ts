// The health of the tag's four sensors from its /config reply: the bits of
// `spiErrors` and the file system's `lfsError`. Bit 0 and bits 4 to 7 are not shown.

export interface SensorRow {
  readonly label: string;
  readonly healthy: boolean;
}

export type SensorHealth = readonly SensorRow[];

const labels = ['Barometer', 'Flash', 'File System', 'IMU'] as const;

// Before a load every sensor reads as unhealthy.
export const unknownSensorHealth: SensorHealth = labels.map((label) => ({ label, healthy: false }));

export function sensorHealth(spiErrors: number, lfsError: number): SensorHealth {
  return [
    { label: 'Barometer', healthy: (spiErrors & 4) === 0 },
    { label: 'Flash', healthy: (spiErrors & 8) === 0 },
    { label: 'File System', healthy: lfsError === 0 },
    { label: 'IMU', healthy: (spiErrors & 2) === 0 },
  ];
}
