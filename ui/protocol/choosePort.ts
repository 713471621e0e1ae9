// The port of the device the UI works on, handed in by whoever owns the selection
// (the workspace's stores), so that the protocol knows nothing of the layers above it.
export type PortSource = () => string | null | undefined;

let selectedPort: PortSource = () => null;

export function usePortSource(source: PortSource): void {
  selectedPort = source;
}

// While a device is selected every call goes to its port, whatever port the
// caller names; otherwise the caller's port, else "". Read once, synchronously,
// so a call started just before the selection is cleared keeps its device.
export function choosePort(requested: string | null | undefined): string {
  const selected = selectedPort();
  if (selected) return selected;
  return requested ?? '';
}
