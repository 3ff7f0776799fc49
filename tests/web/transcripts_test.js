// Every recorded session in tests/transcripts, typed to the web program under node's runner:
// its output must be the same bytes as the native program's, whether the input arrives at
// once, in pieces of a few bytes or a byte at a time (as keys reach the page).
//   node transcripts_test.js RUNNER MODULE TRANSCRIPTS
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { LIMIT } = require('./page_session');

const [runner, modulePath, transcripts] = process.argv.slice(2);

// Runs the program with `input` written in pieces of `pieceSize` bytes, each after a pause;
// gives its exit status and its output.
function run(input, pieceSize) {
  return new Promise((resolve, reject) => {
    const child = spawn(runner, [modulePath], { stdio: ['pipe', 'pipe', 'inherit'] });
    const output = [];
    child.stdout.on('data', (bytes) => output.push(bytes));
    child.on('error', reject);
    child.on('close', (status) => resolve({ status, output: Buffer.concat(output) }));
    child.stdin.on('error', () => {}); // the program may end before it has read everything
    (async () => {
      for (let at = 0; at < input.length; at += pieceSize) {
        child.stdin.write(input.subarray(at, at + pieceSize));
        await new Promise((pause) => setTimeout(pause, 1));
      }
      child.stdin.end();
    })();
  });
}

const sessions = [
  ...new Set(
    fs
      .readdirSync(transcripts)
      .filter((name) => /\.(in|out)$/.test(name))
      .map((name) => name.replace(/\.(in|out)$/, '')),
  ),
].sort();

// A folder with no session would make a run that checks nothing pass.
test('there are recorded sessions to type', () => {
  assert.ok(sessions.length > 0, `no session (NAME.in and NAME.out) in ${transcripts}`);
});

for (const session of sessions) {
  test(session, LIMIT, async () => {
    const input = fs.readFileSync(path.join(transcripts, `${session}.in`));
    const expected = fs.readFileSync(path.join(transcripts, `${session}.out`));
    for (const pieceSize of [input.length || 1, 7, 1]) {
      const { status, output } = await run(input, pieceSize);
      assert.strictEqual(status, 0, `exit status, input in pieces of ${pieceSize} bytes`);
      assert.ok(
        output.equals(expected),
        `input in pieces of ${pieceSize} bytes: the output differs from ${session}.out:\n` +
          output.toString(),
      );
    }
  });
}
