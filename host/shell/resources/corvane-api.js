// window.corvane: the page's one way into the host, defined before any page script runs.
// Runs inside a function together with qwebchannel.js, so neither QWebChannel nor our state is global.
'use strict';

const pending = new Map();
const listeners = new Map();
const waiting = [];
let nextRequest = 0;
let host = null;

function whenConnected(work) {
  if (host) work(host);
  else waiting.push(work);
}

// Calls `method` of a host object with a fresh request id and `value` as JSON text;
// the host answers through that object's `answered`, again with JSON text.
function request(objectName, method, first, value) {
  return new Promise((resolve, reject) => {
    const text = JSON.stringify(value);
    const id = String(++nextRequest);
    pending.set(id, { resolve, reject });
    const args = first === undefined ? [id, text] : [id, first, text];
    whenConnected((objects) => objects[objectName][method](...args));
  });
}

function settle(id, ok, resultText) {
  const call = pending.get(id);
  if (!call) return;
  pending.delete(id);
  const result = resultText ? JSON.parse(resultText) : null;
  if (ok) call.resolve(result);
  else call.reject(result);
}

function deliver(event, payloadText) {
  const handlers = listeners.get(event);
  if (!handlers) return;
  const payload = payloadText ? JSON.parse(payloadText) : null;
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`listener of ${event} failed:`, error);
    }
  }
}

new QWebChannel(qt.webChannelTransport, (channel) => {
  const objects = channel.objects;
  for (const name of ['commands', 'files', 'desktop']) objects[name].answered.connect(settle);
  objects.commands.eventEmitted.connect(deliver);
  host = objects;
  for (const work of waiting.splice(0)) work(objects);
});

function invoke(command, args = {}) {
  return request('commands', 'call', String(command), args ?? {});
}

function listen(event, handler) {
  if (typeof handler !== 'function') throw new TypeError('listen needs a handler function');
  const name = String(event);
  if (!listeners.has(name)) listeners.set(name, new Set());
  // A wrapper per call, so listening twice with one handler gives two independent subscriptions.
  const entry = (payload) => handler(payload);
  listeners.get(name).add(entry);
  return () => {
    listeners.get(name)?.delete(entry);
  };
}

function openFileDialog(options) {
  const given = options ?? {};
  const settings = { filters: given.filters ?? [] };
  if (typeof given.title === 'string') settings.title = given.title;
  return request('desktop', 'openFileDialog', undefined, settings);
}

function openLink(url) {
  return request('desktop', 'openLink', undefined, String(url));
}

function fileOperation(operation, args) {
  return request('files', 'call', operation, args);
}

const recursive = (options) => Boolean(options && options.recursive);

const fs = Object.freeze({
  readTextFile: (path) => fileOperation('read_text_file', { path }),
  writeTextFile: (path, contents) => fileOperation('write_text_file', { path, contents }),
  readDir: (path, options) => fileOperation('read_dir', { path, recursive: recursive(options) }),
  createDir: (path, options) => fileOperation('create_dir', { path, recursive: recursive(options) }),
  removeDir: (path, options) => fileOperation('remove_dir', { path, recursive: recursive(options) }),
  removeFile: (path) => fileOperation('remove_file', { path }),
  copyFile: (source, destination) => fileOperation('copy_file', { source, destination }),
  renameFile: (oldPath, newPath) => fileOperation('rename_file', { oldPath, newPath }),
  exists: (path) => fileOperation('exists', { path }),
});

Object.defineProperty(window, 'corvane', {
  value: Object.freeze({ invoke, listen, openFileDialog, openLink, fs }),
  enumerable: true,
});
