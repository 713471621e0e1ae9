/** Standard gravity, m/s²: what the accelerometer reads at rest, and the unit g. */
export const standardGravity = 9.80665;
