// window.corvane: the page's one way into the host, defined before any page script runs.
// Runs inside a function together with qwebchannel.js, so neither QWebChannel nor our state is global.
'use strict';

// Texts longer than this cross the channel in pieces, one message each, so that no single message
// holds the host's window thread for long. The host uses the same size.
const PIECE = 1024 * 1024;
// Objects that take and give long texts in pieces.
const PIECEWISE = ['commands', 'files'];

// Each page load has its own id, and every request id starts with it: an answer meant for an
// earlier page of this window can never settle a call of this one.
const pageId = (() => {
  const bytes = new Uint8Array(12);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
})();

const pending = new Map();
const pieceTaken = new Map();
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
    const id = `${pageId}:${++nextRequest}`;
    if (PIECEWISE.includes(objectName)) {
      pending.set(id, { resolve, reject, pieces: [] });
      whenConnected((objects) => sendInPieces(objects[objectName], method, first, id, value));
      return;
    }
    const text = JSON.stringify(value) ?? 'null';
    if (text.length > PIECE) {
      reject(`arguments of ${method} are too large: ${text.length} characters, at most ${PIECE}`);
      return;
    }
    pending.set(id, { resolve, reject, pieces: [] });
    whenConnected((objects) => objects[objectName][method](id, text));
  });
}

// A long string's JSON text, slice by slice, never cutting a surrogate pair.
function* jsonStringSlices(text) {
  yield '"';
  for (let offset = 0; offset < text.length; ) {
    let end = Math.min(offset + PIECE, text.length);
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
    yield JSON.stringify(text.slice(offset, end)).slice(1, -1);
    offset = end;
  }
  yield '"';
}

// The JSON text of `value` in fragments: the long strings of an argument object are escaped a
// slice at a time, so the page is never held by one serialisation of a huge text.
function* jsonFragments(value) {
  if (value === null || typeof value !== 'object' || Array.isArray(value) || typeof value.toJSON === 'function') {
    yield JSON.stringify(value) ?? 'null';
    return;
  }
  let separator = '{';
  for (const [key, member] of Object.entries(value)) {
    if (typeof member === 'string' && member.length > PIECE) {
      yield `${separator}${JSON.stringify(key)}:`;
      yield* jsonStringSlices(member);
    } else {
      const text = JSON.stringify(member);
      if (text === undefined) continue; // as JSON.stringify leaves out undefined and functions
      yield `${separator}${JSON.stringify(key)}:${text}`;
    }
    separator = ',';
  }
  yield separator === '{' ? '{}' : '}';
}

// Sends the argument text in pieces of at most about PIECE characters: each piece waits until
// the host took the last (the page's event loop runs meanwhile); the call itself carries the rest.
async function sendInPieces(object, method, first, id, value) {
  try {
    await sendFragments(object, method, first, id, value);
  } catch (error) {
    // Arguments JSON cannot hold (a BigInt, a cycle) fail the call, as JSON.stringify would.
    const call = pending.get(id);
    pending.delete(id);
    call?.reject(error);
  }
}

async function sendFragments(object, method, first, id, value) {
  let buffered = '';
  for (const fragment of jsonFragments(value)) {
    buffered += fragment;
    if (buffered.length < PIECE) continue;
    const taken = new Promise((done) => pieceTaken.set(id, done));
    object.callPart(id, buffered);
    buffered = '';
    await taken;
    if (!pending.has(id)) return; // the host refused the call meanwhile
  }
  if (first === undefined) object[method](id, buffered);
  else object[method](id, first, buffered);
}

function tookPiece(id) {
  const done = pieceTaken.get(id);
  pieceTaken.delete(id);
  done?.();
}

// One piece of a long answer: keep it and ask for the next.
function answerPiece(objectName) {
  return (id, piece) => {
    const call = pending.get(id);
    if (!call) return;
    call.pieces.push(piece);
    call.escaped ||= piece.includes('\\');
    host[objectName].takeAnswerPart(id);
  };
}

// A long reply is a JSON string without escapes (hex text): its quotes come off the first and the
// last part before the parts are joined, so the page copies the text once and parses none of it.
// Each piece is looked at for escapes as it arrives.
function parseAnswer(parts, escaped) {
  const length = parts.reduce((sum, part) => sum + part.length, 0);
  if (length === 0) return null;
  const last = parts.length - 1;
  if (length > PIECE && !escaped && parts[0][0] === '"' && parts[last].endsWith('"')) {
    parts[0] = parts[0].slice(1);
    parts[last] = parts[last].slice(0, -1);
    return parts.join('');
  }
  return JSON.parse(parts.join(''));
}

function settle(id, ok, lastText) {
  const call = pending.get(id);
  if (!call) return;
  pending.delete(id);
  tookPiece(id);
  const result = parseAnswer([...call.pieces, lastText], call.escaped || lastText.includes('\\'));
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
  for (const name of PIECEWISE) {
    objects[name].attach(pageId);
    objects[name].answerPart.connect(answerPiece(name));
    objects[name].partTaken.connect(tookPiece);
  }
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

// Bytes a command left for the page (named in one of its events), read as they are: binary,
// without the channel's JSON. Each can be read once.
function handedOver(name) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('GET', `/handoff/${encodeURIComponent(String(name))}`);
    request.responseType = 'arraybuffer';
    request.onload = () =>
      request.status === 200 && request.response instanceof ArrayBuffer
        ? resolve(new Uint8Array(request.response))
        : reject(new Error(`The host had no bytes under ${name}`));
    request.onerror = () => reject(new Error(`The host had no bytes under ${name}`));
    request.send();
  });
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
  value: Object.freeze({ invoke, listen, handedOver, openFileDialog, openLink, fs }),
  enumerable: true,
});
