// Records what window.corvane answers, for the shell tests to read back.
window.results = {};
window.record = (name, promise) =>
  promise.then(
    (value) => (window.results[name] = { ok: true, value }),
    (error) => (window.results[name] = { ok: false, error, type: typeof error }),
  );
// Runs while the page is still parsing, long before the web channel is connected.
window.record('early', window.corvane.invoke('echo', { text: 'sent before the channel was ready' }));
