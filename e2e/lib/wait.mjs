// Waits for a condition instead of sleeping a fixed time.
export async function waitFor(probe, { timeout = 15000, interval = 50, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`Timed out after ${timeout} ms waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
    }
    await new Promise((done) => setTimeout(done, interval));
  }
}

// Resolves with the first line a stream prints that matches, or rejects when the stream ends first.
export function firstLineMatching(stream, pattern, { timeout = 10000, what = 'output' } = {}) {
  return new Promise((resolve, reject) => {
    let buffered = '';
    const timer = setTimeout(() => finish(new Error(`Timed out waiting for ${what}`)), timeout);
    function finish(error, value) {
      clearTimeout(timer);
      stream.off('data', onData);
      stream.off('end', onEnd);
      error ? reject(error) : resolve(value);
    }
    function onData(chunk) {
      buffered += chunk.toString();
      const lines = buffered.split('\n');
      buffered = lines.pop();
      for (const line of lines) {
        const match = line.match(pattern);
        if (match) return finish(null, match);
      }
    }
    function onEnd() {
      finish(new Error(`Stream ended before ${what}`));
    }
    stream.on('data', onData);
    stream.on('end', onEnd);
  });
}
