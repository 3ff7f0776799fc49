#!/usr/bin/env node
// Runs the web build of acpower under node with this process's standard input and output as
// its console, so that the very module the page holds can be typed to and read like the
// native program:   run_node.js acpower.js [ARGUMENTS...]   (acpower.wasm beside acpower.js).
// Arguments after the module are ignored, as the program ignores its own. (The console's
// contract is at the top of the program's src/console/platform_web.cpp.)
'use strict';

const fs = require('fs');
const path = require('path');

const modulePath = path.resolve(process.argv[2] || '');
if (!process.argv[2] || !fs.existsSync(modulePath)) {
  process.stderr.write('usage: run_node.js ACPOWER.js (the web build of the program)\n');
  process.exit(2);
}

// A descriptor opened without O_NONBLOCK by whoever started us can still be non-blocking
// (shared with another process): then a read or write is tried again a moment later.
const pause = (milliseconds) =>
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds);

// The next bytes of standard input, at most `capacity` of them; none once it has ended. An
// input that cannot be read (a directory, a closed descriptor) has ended, as for the native
// program. The bytes are lent: the program copies them before it reads again, so one buffer
// serves the whole run, and a flood of input costs no memory.
const inputBuffer = Buffer.alloc(65536);
function read(capacity) {
  return new Promise((resolve) => {
    const attempt = () =>
      fs.read(0, inputBuffer, 0, Math.min(capacity, inputBuffer.length), null, (error, count) => {
        if (error && error.code === 'EAGAIN') return setTimeout(attempt, 1);
        if (error && error.code === 'EINTR') return attempt();
        resolve(error ? new Uint8Array(0) : inputBuffer.subarray(0, count));
      });
    attempt();
  });
}

// Writes all of the bytes before returning: the program's output is never left behind in a
// buffer when it ends. False when the reader of standard output has gone (a closed pipe);
// throws when they cannot be written for another reason (a full disk), which the program
// reports as a failure.
function write(bytes) {
  let written = 0;
  while (written < bytes.length) {
    try {
      written += fs.writeSync(1, bytes, written, bytes.length - written);
    } catch (error) {
      if (error.code === 'EAGAIN') {
        pause(1);
        continue;
      }
      if (error.code === 'EINTR') continue;
      if (error.code === 'EPIPE' || error.code === 'ECONNRESET') return false;
      throw error;
    }
  }
  return true;
}

const createAcpower = require(modulePath);
createAcpower({
  wasmBinary: fs.readFileSync(modulePath.replace(/\.js$/, '.wasm')),
  console: { read, write, error: (bytes) => process.stderr.write(bytes) },
})
  .then((program) => program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }))
  .then((status) => process.exit(status));
