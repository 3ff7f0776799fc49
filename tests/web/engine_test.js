// The page in one browser engine, opened from disk as a user opens the download: the typical
// session typed key by key, pasted and typed by input methods, a Cyrillic letter erased, the
// input ended halfway, the run stopped and started again. Every engine must give the same
// screen.
//   node engine_test.js ENGINE PAGE NODE_MODULES TRANSCRIPTS   (ENGINE: chromium, firefox, webkit)
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const {
  LIMIT,
  assertQuiet,
  FINISHED,
  pageTests,
  recorded,
  inputLines,
  screenText,
  screenAtEnd,
  outputSoFar,
  waitForLine,
  waitForEnd,
  typeLines,
  typeTypicalSession,
  pasteTypicalSession,
  TERMINAL_INPUT,
} = require('./page_session');

const [engine, ...files] = process.argv.slice(2);
const tests = pageTests(engine, files);
const { transcripts, TYPICAL_IN, TYPICAL_OUT } = tests;

async function openPage() {
  const page = await tests.browser.newPage(tests.pageUrl, 1280, 800);
  await waitForLine(page);
  return page;
}

async function closeQuietly(page) {
  await assertQuiet(page);
  await page.close();
}

test(
  `${engine}: the typical session typed key by key shows every answer echoed`,
  LIMIT,
  async () => {
    const page = await openPage();
    await typeTypicalSession(page, transcripts);
    await closeQuietly(page);
  },
);

test(`${engine}: the typical session pasted at once gives the same`, LIMIT, async () => {
  const page = await openPage();
  await pasteTypicalSession(page, transcripts);
  await closeQuietly(page);
});

// What an input method does in a text field, made by the page's script alike in every engine:
// text inserted into the field or deleted from it (the field's input events, and no key press),
// the word typed so far replaced (autocorrect), and the key of an on-screen keyboard or input
// method around a step (key code 229, "Unidentified"). Steps: { insert: TEXT }, { erase: true }
// or { replace: TEXT }, each with `withKey` if a key comes with it.
function inputMethod(page, field, steps) {
  return page.evaluate(
    (selector, todo) => {
      const target = document.querySelector(selector);
      target.focus();
      const key = (type) =>
        target.dispatchEvent(
          new KeyboardEvent(type, {
            key: 'Unidentified',
            keyCode: 229,
            bubbles: true,
            cancelable: true,
          }),
        );
      for (const { insert, erase, replace, withKey } of todo) {
        if (withKey) key('keydown');
        if (replace !== undefined) target.select();
        if (erase) document.execCommand('delete');
        else document.execCommand('insertText', false, insert ?? replace);
        if (withKey) key('keyup');
      }
    },
    field,
    steps,
  );
}

// Each way types one answer (without its newline); the Enter key sends it.
const VOICE = [
  'voice or handwriting: the whole answer inserted, no key',
  (answer) => [{ insert: answer }],
];
const KEYS = [
  "an input method's keys: a character at a time, each with key code 229",
  (answer) => [...answer].map((insert) => ({ insert, withKey: true })),
];
const WHERE = [
  // The mouse-and-keyboard page: the terminal takes the text itself.
  [
    'the terminal',
    TERMINAL_INPUT,
    async () => {},
    [
      VOICE,
      KEYS,
      [
        'both, one after the other',
        (answer) => [{ insert: answer.slice(0, 1), withKey: true }, { insert: answer.slice(1) }],
      ],
    ],
  ],
  // On a touch screen the answers go through a field below the dialogue, shown as text. No
  // engine but Chromium can be made a touch screen here (the phone's tests), so the text view is
  // chosen as a person does, with its toggle.
  [
    'the answer field',
    '#answer',
    (page) => page.click('#text-view'),
    [
      VOICE,
      KEYS,
      [
        'autocorrect replacing the word typed',
        (answer) => [
          ...[...`${answer}ь`].map((insert) => ({ insert, withKey: true })),
          { replace: answer },
        ],
      ],
      [
        'a word picked from the suggestions after erasing',
        (answer) => [
          ...[...`ы${answer}`].map((insert) => ({ insert, withKey: true })),
          ...[...`ы${answer}`].map(() => ({ erase: true, withKey: true })),
          { insert: answer },
        ],
      ],
    ],
  ],
];

for (const [where, field, prepare, ways] of WHERE) {
  for (const [way, steps] of ways) {
    test(`${engine}: the typical session typed into ${where} by ${way}`, LIMIT, async () => {
      const page = await openPage();
      await prepare(page);
      await typeTypicalSession(page, transcripts, async (typing, line) => {
        await inputMethod(typing, field, steps(line.replace(/\n$/, '')));
        await typing.press('Enter');
      });
      await closeQuietly(page);
    });
  }
}

test(`${engine}: Backspace erases a typed Cyrillic letter whole`, LIMIT, async () => {
  const page = await openPage();
  const [first, ...rest] = inputLines(TYPICAL_IN);
  const offset = await outputSoFar(page);
  await page.type('дв');
  assert.ok((await screenText(page)).endsWith(': дв'));
  await page.press('Backspace');
  const screen = await screenText(page);
  assert.ok(screen.endsWith(': д'), screen.slice(-80));
  await page.press('Backspace');
  await page.type(first.trim());
  await page.press('Enter');
  const echoes = [{ offset, echo: first }, ...(await typeLines(page, rest))];
  await waitForEnd(page);
  assert.strictEqual(await screenText(page), screenAtEnd(TYPICAL_OUT, echoes));
  await closeQuietly(page);
});

test(`${engine}: text inserted while Enter is still held down is taken`, LIMIT, async () => {
  const page = await openPage();
  const [first, ...rest] = inputLines(TYPICAL_IN);
  const offset = await outputSoFar(page);
  // Enter goes down (an empty line, which the program passes over), voice or an input method
  // commits the answer before it comes up, and a second Enter sends the answer.
  await page.evaluate(
    (selector, answer) => {
      const target = document.querySelector(selector);
      target.focus();
      const enter = (type) =>
        target.dispatchEvent(
          new KeyboardEvent(type, {
            key: 'Enter',
            code: 'Enter',
            keyCode: 13,
            bubbles: true,
            cancelable: true,
          }),
        );
      enter('keydown');
      document.execCommand('insertText', false, answer);
      enter('keyup');
    },
    TERMINAL_INPUT,
    first.trim(),
  );
  await page.press('Enter');
  const echoes = [{ offset, echo: `\n${first}` }, ...(await typeLines(page, rest))];
  await waitForEnd(page);
  assert.strictEqual(await screenText(page), screenAtEnd(TYPICAL_OUT, echoes));
  await closeQuietly(page);
});

test(
  `${engine}: Ctrl+D halfway ends the input and the rest of the dialogue appears at once`,
  LIMIT,
  async () => {
    const page = await openPage();
    const echoes = await typeLines(
      page,
      inputLines(recorded(transcripts, 'input_ends_halfway', 'in')),
    );
    await waitForLine(page);
    await page.pressControl('d');
    await waitForEnd(page);
    assert.strictEqual(
      await screenText(page),
      screenAtEnd(recorded(transcripts, 'input_ends_halfway', 'out'), echoes),
    );
    await closeQuietly(page);
  },
);

test(
  `${engine}: Ctrl+C ends the run; Enter, or the button, starts a new one with fresh state`,
  LIMIT,
  async () => {
    const page = await openPage();
    await typeLines(page, inputLines(TYPICAL_IN).slice(0, 3));
    await waitForLine(page);
    await page.pressControl('c');
    await waitForEnd(page);
    assert.ok((await screenText(page)).endsWith(`^C\n\n${FINISHED}`));
    assert.strictEqual(
      await page.evaluate(() => document.getElementById('finished').hidden),
      false,
    );

    for (const restart of [() => page.press('Enter'), () => page.click('#restart')]) {
      await restart();
      await waitForLine(page);
      assert.strictEqual(
        await page.evaluate(() => document.getElementById('finished').hidden),
        true,
      );
      const introduction = TYPICAL_OUT.slice(0, TYPICAL_OUT.indexOf('окон: ') + 6);
      assert.strictEqual(await outputSoFar(page), Buffer.byteLength(introduction));
      await pasteTypicalSession(page, transcripts);
    }
    await closeQuietly(page);
  },
);

// The two ways to type: on the terminal, and, in the text view, into the answer field.
const INPUTS = [
  ['the terminal', async () => {}, TERMINAL_INPUT],
  ['the answer field', (page) => page.click('#text-view'), '#answer'],
];

for (const [where, prepare, input] of INPUTS) {
  test(
    `${engine}: pasted into ${where}, characters no one sees do not reach the program`,
    LIMIT,
    async () => {
      const page = await openPage();
      await prepare(page);
      // A number copied from a web page can hold a zero-width space, a soft hyphen, a word
      // joiner, a byte order mark or a direction mark; or a combining grapheme joiner, a
      // variation selector (U+FE0F comes with a keycap digit) or a Hangul filler.
      const hidden = [
        '\u200b',
        '\u00ad',
        '\u2060',
        '\ufeff',
        '\u202e',
        '\u034f',
        '\ufe0f',
        '\u3164',
      ];
      let at = 0;
      const pasted = TYPICAL_IN.replace(
        /\d(?=\d|\.)/g,
        (digit) => digit + hidden[at++ % hidden.length],
      );
      assert.ok(at > hidden.length);
      const offset = await outputSoFar(page);
      await page.paste(pasted, input);
      await waitForEnd(page);
      assert.strictEqual(
        await screenText(page),
        screenAtEnd(TYPICAL_OUT, [{ offset, echo: TYPICAL_IN }]),
      );
      await closeQuietly(page);
    },
  );

  test(
    `${engine}: pasted into ${where}, line and paragraph separators part answers as blanks`,
    LIMIT,
    async () => {
      const page = await openPage();
      await prepare(page);
      // All the answers on one line, parted by the separators, which show as blanks.
      let at = 0;
      const answers = TYPICAL_IN.trimEnd();
      const line = answers.replace(/\n/g, () => (at++ % 2 ? '\u2029' : '\u2028'));
      const offset = await outputSoFar(page);
      await page.paste(`${line}\n`, input);
      await waitForEnd(page);
      assert.strictEqual(
        await screenText(page),
        screenAtEnd(TYPICAL_OUT, [{ offset, echo: `${answers.replace(/\n/g, ' ')}\n` }]),
      );
      await closeQuietly(page);
    },
  );

  test(
    `${engine}: a second Enter already sent into ${where} when the run ends starts nothing`,
    LIMIT,
    async () => {
      const page = await openPage();
      await prepare(page);
      const answers = inputLines(TYPICAL_IN);
      await typeLines(page, answers.slice(0, -1));
      await waitForLine(page);
      // The last answer, and Enter twice: a double tap on the button, or a key pressed twice.
      await page.paste(`${answers.at(-1)}\n`, input);
      await waitForEnd(page);
      const screen = await screenText(page);
      assert.ok(screen.includes('= 5731.16\n') && screen.endsWith(FINISHED), screen.slice(-300));
      assert.strictEqual(await page.evaluate(() => window.acpowerPage.runsStarted), 1);
      // An Enter after the end message starts a new run, below the result, which stays.
      await page.press('Enter');
      await waitForLine(page);
      assert.strictEqual(await page.evaluate(() => window.acpowerPage.runsStarted), 2);
      const everything = await page.evaluate(() => {
        if (document.body.classList.contains('text-view')) {
          return document.getElementById('log').textContent;
        }
        const buffer = window.acpowerPage.terminal.buffer.active;
        const lines = [];
        for (let row = 0; row < buffer.length; ++row) {
          lines.push(buffer.getLine(row).translateToString(true));
        }
        return lines.join('\n');
      });
      assert.match(everything, /= 5731\.16\n[^]*Новый расчёт\.\n?Точный расчет/);
      await closeQuietly(page);
    },
  );
}
