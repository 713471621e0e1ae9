// The model table: which display name a tag's hardware ID stands for.

export interface DeviceModel {
  code: number;
  name: string;
}

export const deviceModels: readonly DeviceModel[] = [
  { code: 0, name: 'NULL' },
  { code: 1, name: 'Tessaly I (RZ10)' },
  { code: 2, name: 'Velmora (RZ20)' },
  { code: 3, name: 'Velmora V2 (RZ21)' },
];

// Takes the code as a number or as decimal text (the form in which hardwareId arrives).
export function modelName(code: number | string): string {
  const number = typeof code === 'number' ? code : /^\s*\d+\s*$/.test(code) ? Number(code) : NaN;
  const model = deviceModels.find((entry) => entry.code === number);
  if (model) return model.name;
  console.log(`Unknown model number: ${code}`);
  return '???';
}
