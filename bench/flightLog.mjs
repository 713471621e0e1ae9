// The benches' log: a flight-like record the same for every run (a seeded noise).

// A flight-like record: eleven integer columns, about 48 characters a row.
export function flightRecord(rows) {
  const lines = new Array(rows);
  let seed = 1;
  const noise = (spread) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return (seed % (2 * spread + 1)) - spread;
  };
  for (let i = 0; i < rows; i++) {
    const u = i / rows;
    const altitude = Math.round(100000 * Math.sin(Math.PI * Math.min(1, u * 1.2)) ** 2);
    lines[i] = [
      i * 100,
      101325 - Math.round(altitude / 8.3) + noise(3),
      noise(40),
      noise(40),
      981 + noise(60),
      noise(300),
      noise(300),
      noise(300),
      3700 - Math.floor(i / 5000),
      981 + noise(30),
      altitude + noise(50),
    ].join(',');
  }
  return lines.join('\n') + '\n';
}
