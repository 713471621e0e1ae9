// The health of the tag's four sensors from its /config reply: the bits of
// `spiErrors` and the file system's `lfsError`. Bit 0 and bits 4 to 7 are not shown.

// "unknown" until the first reading: neither healthy nor failed.
export type SensorState = 'ok' | 'error' | 'unknown';

export interface SensorRow {
  readonly label: string;
  readonly state: SensorState;
}

export type SensorHealth = readonly SensorRow[];

const labels = ['Barometer', 'Flash', 'File System', 'IMU'] as const;

export const unknownSensorHealth: SensorHealth = labels.map((label) => ({ label, state: 'unknown' }));

const stateOf = (healthy: boolean): SensorState => (healthy ? 'ok' : 'error');

export function sensorHealth(spiErrors: number, lfsError: number): SensorHealth {
  return [
    { label: 'Barometer', state: stateOf((spiErrors & 4) === 0) },
    { label: 'Flash', state: stateOf((spiErrors & 8) === 0) },
    { label: 'File System', state: stateOf(lfsError === 0) },
    { label: 'IMU', state: stateOf((spiErrors & 2) === 0) },
  ];
}

// The word beside each dot, so that the state does not rest on colour alone, and the dot's tone.
export const sensorStateLook: Record<SensorState, { word: string; tone: 'success' | 'error' | 'neutral' }> = {
  ok: { word: 'OK', tone: 'success' },
  error: { word: 'Error', tone: 'error' },
  unknown: { word: 'Unknown', tone: 'neutral' },
};
