// The page in one browser engine, opened from disk as a user opens the download: the typical
// session typed key by key and pasted, a Cyrillic letter erased, the input ended halfway, the
// run stopped and started again. Every engine must give the same screen.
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
  pasteTypicalSession,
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
    const echoes = await typeLines(page, inputLines(TYPICAL_IN));
    await waitForEnd(page);
    assert.strictEqual(await screenText(page), screenAtEnd(TYPICAL_OUT, echoes));
    await closeQuietly(page);
  },
);

test(`${engine}: the typical session pasted at once gives the same`, LIMIT, async () => {
  const page = await openPage();
  await pasteTypicalSession(page, transcripts);
  await closeQuietly(page);
});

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
