// The page's terminal line discipline: what the program reads and what the screen shows for
// what is typed.   node line_discipline_test.js
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');

// The page's module, loaded as the page's bundle imports it.
let LineDiscipline;
before(async () => {
  ({ LineDiscipline } = await import('../../web/line_discipline.js'));
});

// A discipline fed `keys` (pieces as the terminal gives them); the program then reads, `capacity`
// bytes at a time, until the input ends or nothing more is there. Each piece must be echoed in
// one piece, if at all.
async function typed(keys, capacity = 4096) {
  const echoes = [];
  let lines = '';
  let interrupted = false;
  const discipline = new LineDiscipline({
    echo: (text) => echoes.push(text),
    lineDone: (text) => {
      lines += text;
    },
    interrupt: () => {
      interrupted = true;
    },
  });
  for (const piece of keys) {
    const before = echoes.length;
    discipline.received(piece);
    assert.ok(echoes.length - before <= 1, `${JSON.stringify(piece)} echoed in pieces`);
  }
  const reads = [];
  for (;;) {
    const pending = discipline.read(capacity);
    if (discipline.programWaiting) break; // nothing typed is left to read
    const bytes = await pending;
    reads.push(Buffer.from(bytes).toString('utf8'));
    if (bytes.length === 0) break;
  }
  return { reads, echo: echoes.join(''), lines, interrupted };
}

const CASES = [
  // [what, keys, reads, echo]
  ['a line sent with Enter', ['2', '\r'], ['2\n'], '2\r\n'],
  ['a line ended by a line feed, as Enter', ['7\n'], ['7\n'], '7\r\n'],
  [
    'Backspace takes back a whole Cyrillic letter',
    ['д', 'а', '\x7f', '\r'],
    ['д\n'],
    'да\b \b\r\n',
  ],
  ['and a character beyond 16 bits', ['5😀', '\x7f', '\r'], ['5\n'], '5😀\b \b\r\n'],
  ['Backspace on an empty line does nothing', ['\x7f', '\b', '7', '\r'], ['7\n'], '7\r\n'],
  ['Ctrl+H is Backspace too', ['12', '\b', '\r'], ['1\n'], '12\b \b\r\n'],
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
    ['\x1b[A', '4', '\x1b[1;5D', '\x1bOP', '\x1b', '2\r', '\x1bx', '\x1b[ q'],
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
  // Pasted from a web page, "25" can hold a zero-width space that no one sees.
  [
    'format characters are not typed',
    ['2\u200b5\ufeff\u00ad\u2060\u202e\u061c', '\r'],
    ['25\n'],
    '25\r\n',
  ],
  // Nor the other characters no one sees: a combining grapheme joiner, the variation selectors
  // (U+FE0F comes with a keycap digit), the Hangul fillers, a Mongolian one.
  [
    'default-ignorable characters are not typed',
    ['1\u034f.5\ufe0f\ufe00\u115f\u1160\u3164\uffa0\u180b\udb40\udd00', '\r'],
    ['1.5\n'],
    '1.5\r\n',
  ],
  // The line and paragraph separators show as a blank, and are one to the program.
  ['line and paragraph separators are blanks', ['1\u20282\u20293\r'], ['1 2 3\n'], '1 2 3\r\n'],
  ['a paste is echoed in one piece', ['1.5\r1\x7f2\r\x15'], ['1.5\n', '2\n'], '1.5\r\n1\b \b2\r\n'],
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
    ['2\u200b5\u00ad', '25'],
    ['1\u034f.5\ufe0f\u3164', '1.5'],
    ['1\u20282\u2029', '1 2 '],
    ['', ''],
  ];
  for (const [text, kept] of cases) assert.strictEqual(LineDiscipline.printable(text), kept, text);
});

test('a line longer than a read is handed over in parts, none lost', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  discipline.received('абв\r');
  const parts = [];
  for (let i = 0; i < 4; ++i) parts.push(Buffer.from(await discipline.read(2)));
  assert.deepStrictEqual(Buffer.concat(parts), Buffer.from('абв\n'));
  assert.deepStrictEqual(
    parts.map((part) => part.length),
    [2, 2, 2, 1],
  );
});

test('a line exactly as long as a read is handed over whole, and the next read waits', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  discipline.received('абв\r');
  assert.deepStrictEqual(Buffer.from(await discipline.read(7)), Buffer.from('абв\n'));
  const next = discipline.read(7);
  assert.strictEqual(discipline.programWaiting, true, 'an empty read would end the input');
  discipline.received('1\r');
  assert.deepStrictEqual(Buffer.from(await next), Buffer.from('1\n'));
});

test('a line holds at most 4096 bytes with its newline; what is typed beyond is dropped', async () => {
  const MAX = LineDiscipline.MAX_LINE;
  assert.strictEqual(MAX, 4096);
  const cases = [
    // [what, keys, the line read]
    ['a line that just fits', ['x'.repeat(MAX - 1), '\r'], `${'x'.repeat(MAX - 1)}\n`],
    ['one byte more', ['x'.repeat(MAX), '\r'], `${'x'.repeat(MAX - 1)}\n`],
    ['typed in pieces', ['x'.repeat(MAX - 2), 'yz', 'w\r'], `${'x'.repeat(MAX - 2)}y\n`],
    // A letter of two bytes that would end one byte past the end is dropped whole.
    ['Cyrillic letters', ['д'.repeat(MAX / 2 + 1), '\r'], `${'д'.repeat(MAX / 2 - 1)}\n`],
    ['letters of three bytes', ['€'.repeat(2000), '\r'], `${'€'.repeat((MAX - 1) / 3)}\n`],
    ['a character of four bytes', ['x'.repeat(MAX - 4), '😀😀\r'], `${'x'.repeat(MAX - 4)}\n`],
    [
      'a character of four bytes that just fits',
      ['x'.repeat(MAX - 5), '😀😀\r'],
      `${'x'.repeat(MAX - 5)}😀\n`,
    ],
    ['Backspace makes room again', ['x'.repeat(MAX), '\x7f', 'ab\r'], `${'x'.repeat(MAX - 2)}a\n`],
    ['Ctrl+D sends a full line too', ['x'.repeat(MAX), '\x04'], 'x'.repeat(MAX - 1)],
  ];
  // What the echo leaves on the screen: each "\b \b" erases the character before it.
  const shown = (echo) =>
    echo
      .split('\b \b')
      .reduce(
        (screen, piece, at) => [...(at > 0 ? [...screen].slice(0, -1) : screen), ...piece],
        [],
      )
      .join('');
  for (const [what, keys, line] of cases) {
    const { reads, echo } = await typed(keys, MAX * 2);
    assert.ok(reads.length === 1 && reads[0] === line, what);
    assert.ok(shown(echo) === line.replace(/\n$/, '\r\n'), `${what}: the echo`);
  }
});

test('a paste of 4 MiB is taken as a terminal takes it, and echoed once', async () => {
  const huge = `${'7'.repeat(4 * 1024 * 1024)}\r5\r`;
  const { reads, echo } = await typed([huge], 8192);
  assert.deepStrictEqual(reads, [`${'7'.repeat(4095)}\n`, '5\n']);
  assert.strictEqual(echo, `${'7'.repeat(4095)}\r\n5\r\n`);
});

test('a finished line is told as it stays on the screen', async () => {
  const cases = [
    ['1\r', '1\n'],
    ['12\x04', '12'],
    ['1\x7f2\r', '2\n'],
    ['45\x03', '45^C\n'],
    ['\r\x04', '\n'],
  ];
  for (const [keys, lines] of cases) assert.strictEqual((await typed([keys])).lines, lines, keys);
});

test('a read waits for the line, and Enter hands it over', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  const pending = discipline.read(100);
  discipline.received('1');
  assert.strictEqual(discipline.programWaiting, true);
  discipline.received('9\r');
  assert.strictEqual(discipline.programWaiting, false);
  assert.strictEqual(Buffer.from(await pending).toString(), '19\n');
});

test('Ctrl+C interrupts, drops what was not read, and gives back what came after it', async () => {
  const result = await typed(['1\r12', '\x03']);
  assert.strictEqual(result.interrupted, true);
  assert.strictEqual(result.echo, '1\r\n12^C\r\n');
  assert.deepStrictEqual(result.reads, []);

  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  assert.strictEqual(discipline.received('5\r'), '');
  assert.strictEqual(discipline.received('7\x03\x1b[A\r8'), '\x1b[A\r8');
  assert.strictEqual(discipline.unread(), '');
});

test('what a program that has ended did not read is given back as the keys that typed it', async () => {
  const discipline = new LineDiscipline({ echo() {}, interrupt() {} });
  discipline.received('1\rда\r\x04');
  assert.deepStrictEqual(Buffer.from(await discipline.read(100)), Buffer.from('1\n'));
  discipline.received('3');
  assert.strictEqual(discipline.unread(), 'да\r\x043');
  assert.strictEqual(discipline.unread(), '', 'and it is taken away');
  // A line the program had begun to read gives back its rest.
  discipline.received('456\r');
  assert.deepStrictEqual(Buffer.from(await discipline.read(2)), Buffer.from('45'));
  assert.strictEqual(discipline.unread(), '6\r');
  // A line sent with Ctrl+D comes back with its Ctrl+D, not joined to the next one.
  discipline.received('12\x045\r\x04');
  assert.strictEqual(discipline.unread(), '12\x045\r\x04');
  discipline.received('789\x04');
  assert.deepStrictEqual(Buffer.from(await discipline.read(2)), Buffer.from('78'));
  assert.strictEqual(discipline.unread(), '9\x04');
});
