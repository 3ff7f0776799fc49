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
    echo: (text) => {
      echo += text;
    },
    interrupt: () => {
      interrupted = true;
    },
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
  [
    'Backspace takes back a whole Cyrillic letter',
    ['д', 'а', '\x7f', '\r'],
    ['д\n'],
    'да\b \b\r\n',
  ],
  ['and a character beyond 16 bits', ['5😀', '\x7f', '\r'], ['5\n'], '5😀\b \b\r\n'],
  ['Backspace on an empty line does nothing', ['\x7f', '\b', '7', '\r'], ['7\n'], '7\r\n'],
  ['Ctrl+U erases the line', ['12', '\x15', '3\r'], ['3\n'], '12\b \b\b \b3\r\n'],
  ['Ctrl+D on an empty line ends the input', ['\x04'], [''], ''],
  ['Ctrl+D on a typed line sends it without a newline', ['12', '\x04', '\x04'], ['12', ''], '12'],
  [
    'lines typed ahead wait in order',
    ['1\r', '2\r', 'да\r', '\x04'],
    ['1\n', '2\n', 'да\n', ''],
    '1\r\n2\r\nда\r\n',
  ],
  [
    'a paste of several lines',
    ['1.5\r1.2\r198\r'],
    ['1.5\n', '1.2\n', '198\n'],
    '1.5\r\n1.2\r\n198\r\n',
  ],
  [
    'keys with escape sequences are left out',
    ['\x1b[A', '4', '\x1b[1;5D', '\x1bOP', '\x1b', '2\r'],
    ['42\n'],
    '42\r\n',
  ],
  ['other control characters are not typed', ['\t1\x07\r'], ['1\n'], '1\r\n'],
  // U+009B is CSI to a terminal: echoed, "\x9b2J" would clear the screen.
  ['C1 control characters are not typed', ['\x9b2J', '\x80\x9f\x85', '\r'], ['2J\n'], '2J\r\n'],
  [
    'halves of a surrogate pair standing alone are not typed',
    ['\ud83d5\ude00', '\r'],
    ['5\n'],
    '5\r\n',
  ],
  ['the characters around the controls are', ['\x7e\xa0\u00ff\r'], ['~\xa0ÿ\n'], '~\xa0ÿ\r\n'],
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

test("a text field's line keeps its text and loses its control characters", () => {
  const cases = [
    ['12', '12'],
    ['1\r2\n3\t', '123'],
    ['\x1b[2J\x9b2J\x7f\x03\x04', '[2J2J'],
    ['да 😀', 'да 😀'],
    ['\ud800x\udfff', 'x'],
    ['', ''],
  ];
  for (const [text, kept] of cases) assert.strictEqual(LineDiscipline.printable(text), kept, text);
});

test('a line longer than a read is handed over in parts, none lost', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  discipline.receive('абв\r');
  const parts = [];
  for (let i = 0; i < 4; ++i) parts.push(Buffer.from(await discipline.read(2)));
  assert.deepStrictEqual(Buffer.concat(parts), Buffer.from('абв\n'));
  assert.deepStrictEqual(
    parts.map((part) => part.length),
    [2, 2, 2, 1],
  );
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

test('Ctrl+C interrupts, drops what was not read, and gives back what came after it', async () => {
  const result = await typed(['1\r12', '\x03']);
  assert.strictEqual(result.interrupted, true);
  assert.strictEqual(result.echo, '1\r\n12^C\r\n');
  assert.deepStrictEqual(result.reads, []);

  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  assert.strictEqual(discipline.receive('5\r'), '');
  assert.strictEqual(discipline.receive('7\x03\x1b[A\r8'), '\x1b[A\r8');
  assert.strictEqual(discipline.unread(), '');
});

test('what a program that has ended did not read is given back as the keys that typed it', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  discipline.receive('1\rда\r\x04');
  assert.deepStrictEqual(Buffer.from(await discipline.read(100)), Buffer.from('1\n'));
  discipline.receive('3');
  assert.strictEqual(discipline.unread(), 'да\r\x043');
  assert.strictEqual(discipline.unread(), '', 'and it is taken away');
  // A line the program had begun to read gives back its rest.
  discipline.receive('456\r');
  assert.deepStrictEqual(Buffer.from(await discipline.read(2)), Buffer.from('45'));
  assert.strictEqual(discipline.unread(), '6\r');
});
