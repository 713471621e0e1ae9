// The "Device Details" rows from the selected device's record.
import type { SelectedDevice } from '../../workspace/stores';
import { modelName } from '../../workspace/deviceModels';

export interface DetailRow {
  readonly label: string;
  readonly value: string;
}

// "Unknown" only when there is no model number at all; code 0 and unknown codes go through the model table.
export function deviceDetails(device: SelectedDevice | null): DetailRow[] {
  return [
    { label: 'Hardware', value: device?.modelNumber === undefined ? 'Unknown' : modelName(device.modelNumber) },
    { label: 'Firmware', value: device?.firmwareNumber ?? '' },
    { label: 'COM Port', value: device?.port ?? '' },
    { label: 'S/N', value: device?.serialNumber ?? '' },
  ];
}
