// The page in one browser engine, opened from disk as a user opens the download: the typical
// session typed key by key, pasted and typed by input methods, a Cyrillic letter erased, the
// input ended halfway, the run stopped and started again. Every engine must give the same
// screen.
//   node engine_test.js ENGINE PAGE NODE_MODULES TRANSCRIPTS   (ENGINE: chromium, firefox, webkit)
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const {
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
const LIMIT = { timeout: 240000 };

async function openPage() {
  const page = await tests.browser.newPage(tests.pageUrl, 1280, 800);
  await waitForLine(page);
  return page;
}

async function closeQuietly(page) {
  assert.deepStrictEqual(await page.errors(), [], 'script errors');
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

// What an input method does in the terminal's input field, made by the page's script alike in
// every engine: text inserted into the field (its input events, and no key press), and the key
// of an on-screen keyboard or input method around it (key code 229, "Unidentified").
function inputMethod(page, steps) {
  return page.evaluate(
    (field, todo) => {
      const target = document.querySelector(field);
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
      for (const { text, withKey } of todo) {
        if (withKey) key('keydown');
        document.execCommand('insertText', false, text);
        if (withKey) key('keyup');
      }
    },
    TERMINAL_INPUT,
    steps,
  );
}

// Each way types one answer (without its newline) and sends it with the Enter key.
const INPUT_METHODS = [
  ['voice or handwriting: the whole answer inserted, no key', (answer) => [{ text: answer }]],
  [
    "an input method's keys: a character at a time, each with key code 229",
    (answer) => [...answer].map((text) => ({ text, withKey: true })),
  ],
  [
    'both, one after the other',
    (answer) => [{ text: answer.slice(0, 1), withKey: true }, { text: answer.slice(1) }],
  ],
];

for (const [way, steps] of INPUT_METHODS) {
  test(`${engine}: the typical session typed by input methods (${way})`, LIMIT, async () => {
    const page = await openPage();
    await typeTypicalSession(page, transcripts, async (typing, line) => {
      await inputMethod(typing, steps(line.replace(/\n$/, '')));
      await typing.press('Enter');
    });
    await closeQuietly(page);
  });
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
