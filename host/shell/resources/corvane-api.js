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
      pending.set(id, { resolve, reject, answer: null });
      whenConnected((objects) => sendInPieces(objects[objectName], method, first, id, value));
      return;
    }
    const text = JSON.stringify(value) ?? 'null';
    if (text.length > PIECE) {
      reject(`arguments of ${method} are too large: ${text.length} characters, at most ${PIECE}`);
      return;
    }
    pending.set(id, { resolve, reject, answer: null });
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

// Where a JSON string's body may be cut: before an escape the body does not hold whole.
function wholeEscapesEnd(body) {
  const slash = body.lastIndexOf('\\');
  if (slash < 0 || slash < body.length - 6) return body.length; // any escape in it is complete
  let run = slash;
  while (run > 0 && body.charCodeAt(run - 1) === 0x5c) run -= 1;
  if ((slash - run) % 2 === 1) return body.length; // the last backslash is itself escaped
  const need = body[slash + 1] === 'u' ? 6 : 2;
  return slash + need <= body.length ? body.length : slash;
}

// A JSON string's body (escapes whole) as text; most bodies have nothing to unescape.
const unescaped = (body) => (body.includes('\\') ? JSON.parse(`"${body}"`) : body);

// A long answer, taken piece by piece as it arrives. One that is a JSON string (a reply's hex
// text, a file's text) is unescaped a piece at a time and appended to the text so far, which the
// engine keeps as a rope of the pieces: at the end nothing is left to join or parse. Making one
// flat copy of a 64 MiB text holds the page for over 100 ms (the engine's fresh memory), and the
// caller that reads the text pays that only if and when it reads it. Any other long answer is
// kept as it came and parsed once whole.
class LongAnswer {
  constructor(first) {
    this.isText = first.startsWith('"');
    this.text = '';
    this.held = '';
    this.parts = [];
    this.add(this.isText ? first.slice(1) : first);
  }

  add(piece) {
    if (!this.isText) {
      this.parts.push(piece);
      return;
    }
    const body = this.held + piece;
    const end = wholeEscapesEnd(body);
    this.text += unescaped(body.slice(0, end));
    this.held = body.slice(end);
  }

  finish(last) {
    if (!this.isText) return JSON.parse(this.parts.join('') + last);
    const body = this.held + last;
    if (!body.endsWith('"')) throw new SyntaxError('a long text answer did not end with its closing quote');
    return this.text + unescaped(body.slice(0, -1));
  }
}

// One piece of a long answer: take it and ask for the next. An answer that cannot be read is
// still taken to its end, so the host lets go of it, and then fails the call.
function answerPiece(objectName) {
  return (id, piece) => {
    const call = pending.get(id);
    if (!call) return;
    if (call.unreadable === undefined) {
      try {
        if (call.answer) call.answer.add(piece);
        else call.answer = new LongAnswer(piece);
      } catch (error) {
        call.unreadable = error;
        call.answer = null;
      }
    }
    host[objectName].takeAnswerPart(id);
  };
}

function settle(id, ok, lastText) {
  const call = pending.get(id);
  if (!call) return;
  pending.delete(id);
  tookPiece(id);
  let result;
  try {
    if (call.unreadable !== undefined) throw call.unreadable;
    if (call.answer) result = call.answer.finish(lastText);
    else result = lastText.length === 0 ? null : JSON.parse(lastText);
  } catch (error) {
    call.reject(`the answer could not be read: ${error}`);
    return;
  }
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
