// The page's terminal line discipline: what the program reads and what the screen shows for
// what is typed.   node line_discipline_test.js LINE_DISCIPLINE.js
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const LineDiscipline = require(require('node:path').resolve(process.argv[2]));

// A discipline fed `keys` (pieces as the terminal gives them); the program then reads until
// the input ends or nothing more is there.
async function typed(keys) {
  let echo = '';
  let interrupted = false;
  const discipline = new LineDiscipline({
    echo: (text) => { echo += text; },
    interrupt: () => { interrupted = true; },
  });
  for (const piece of keys) discipline.receive(piece);
  const reads = [];
  for (;;) {
    const pending = discipline.read(4096);
    if (discipline.programWaiting) break; // nothing typed is left to read
    const bytes = await pending;
    reads.push(Buffer.from(bytes).toString('utf8'));
    if (bytes.length === 0) break;
  }
  return { reads, echo, interrupted };
}

const CASES = [
  // [what, keys, reads, echo]
  ['a line sent with Enter', ['2', '\r'], ['2\n'], '2\r\n'],
  ['Backspace takes back a whole Cyrillic letter', ['д', 'а', '\x7f', '\r'], ['д\n'], 'да\b \b\r\n'],
  ['and a character beyond 16 bits', ['5😀', '\x7f', '\r'], ['5\n'], '5😀\b \b\r\n'],
  ['Backspace on an empty line does nothing', ['\x7f', '\b', '7', '\r'], ['7\n'], '7\r\n'],
  ['Ctrl+U erases the line', ['12', '\x15', '3\r'], ['3\n'], '12\b \b\b \b3\r\n'],
  ['Ctrl+D on an empty line ends the input', ['\x04'], [''], ''],
  ['Ctrl+D on a typed line sends it without a newline', ['12', '\x04', '\x04'], ['12', ''], '12'],
  ['lines typed ahead wait in order', ['1\r', '2\r', 'да\r', '\x04'], ['1\n', '2\n', 'да\n', ''],
    '1\r\n2\r\nда\r\n'],
  ['a paste of several lines', ['1.5\r1.2\r198\r'], ['1.5\n', '1.2\n', '198\n'],
    '1.5\r\n1.2\r\n198\r\n'],
  ['keys with escape sequences are left out', ['\x1b[A', '4', '\x1b[1;5D', '\x1bOP', '\x1b', '2\r'],
    ['42\n'], '42\r\n'],
  ['other control characters are not typed', ['\t1\x07\r'], ['1\n'], '1\r\n'],
];

test('what is read and echoed for what is typed', async (t) => {
  for (const [what, keys, reads, echo] of CASES) {
    await t.test(what, async () => {
      const result = await typed(keys);
      assert.deepStrictEqual(result.reads, reads);
      assert.strictEqual(result.echo, echo);
      assert.strictEqual(result.interrupted, false);
    });
  }
});

test('a line longer than a read is handed over in parts, none lost', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  discipline.receive('абв\r');
  const parts = [];
  for (let i = 0; i < 4; ++i) parts.push(Buffer.from(await discipline.read(2)));
  assert.deepStrictEqual(Buffer.concat(parts), Buffer.from('абв\n'));
  assert.deepStrictEqual(parts.map((part) => part.length), [2, 2, 2, 1]);
});

test('a read waits for the line, and Enter hands it over', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  const pending = discipline.read(100);
  discipline.receive('1');
  assert.strictEqual(discipline.programWaiting, true);
  discipline.receive('9\r');
  assert.strictEqual(discipline.programWaiting, false);
  assert.strictEqual(Buffer.from(await pending).toString(), '19\n');
});

test('Ctrl+C interrupts and drops the line', async () => {
  const result = await typed(['12', '\x03']);
  assert.strictEqual(result.interrupted, true);
  assert.strictEqual(result.echo, '12^C\r\n');
  assert.deepStrictEqual(result.reads, []);
});
