// The two helpers every screen shares.
export { invoke } from '../host/backend';

// Completes after `ms` milliseconds; cannot be cancelled.
export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
