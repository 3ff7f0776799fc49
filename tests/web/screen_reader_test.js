// What a blind person hears of the typical session, from Debian's screen reader, Orca, reading
// the page in a browser's window (run by with_screen_reader.sh, which starts Orca and names its
// log in ACPOWER_ORCA_LOG; each utterance is a line "SPEECH OUTPUT: '…'" there). The answers
// are typed as such a person types them: each once the question has been heard, Orca quiet.
// Heard, in order and once each: every piece of the dialogue, each answer with the output that
// follows it, so every question and every result with its number, the total among them (the
// first question too, which the focused field could have said again); then the end message,
// once; then the card of the unit to buy, once, after it.
// In the terminal's view, which a computer's screen opens on; with `text`, in the text view,
// chosen by its button before the first answer, as a person who prefers it does.
//   node screen_reader_test.js ENGINE PAGE NODE_MODULES TRANSCRIPTS [text]
'use strict';

const { test, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const openBrowser = require('./browsers');
const {
  LIMIT,
  FINISHED,
  inputLines,
  recorded,
  screenAtEnd,
  typeLines,
  waitForEnd,
} = require('./page_session');

const [engine, pagePath, nodeModules, transcripts, view = 'terminal'] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const LOG = process.env.ACPOWER_ORCA_LOG;
if (!LOG) throw new Error("run under with_screen_reader.sh, which names Orca's log");

// How long Orca must have said nothing for it to be taken as quiet: its live regions are read
// a tenth of a second after they change, and a long paragraph takes it a few tenths to build.
const QUIET_MS = 1500 * openBrowser.TIME_SCALE;

// Orca's utterances in its log from byte `from` on, each with the text it would have spoken.
function utterancesFrom(from) {
  const log = fs.readFileSync(LOG).subarray(from).toString('utf8');
  return [...log.matchAll(/^[\d:.]+ - SPEECH OUTPUT: '([\s\S]*?)'(?: voice=\w+)?\{/gm)].map(
    (match) => match[1],
  );
}

// Until Orca has said nothing more for QUIET_MS, within the tests' usual limit on a wait.
function quiet() {
  let size = -1;
  return openBrowser.waitUntil(
    () => {
      const before = size;
      size = fs.statSync(LOG).size;
      return size === before;
    },
    'Orca to be quiet',
    QUIET_MS,
  );
}

// Text as it is heard: whatever blanks and line ends stand between its words, as one blank.
const words = (text) => text.replace(/\s+/g, ' ').trim();

const browsers = [];
after(async () => {
  for (const browser of browsers) await browser.close();
});

const title = `${engine}, ${view} view: the typical session heard in order, each piece once`;
test(title, LIMIT, async () => {
  const browser = await openBrowser(engine, nodeModules, { screenReader: true });
  browsers.push(browser);
  const from = fs.statSync(LOG).size;
  const page = await browser.newPage(pageUrl, 1280, 800);
  if (view === 'text') {
    await page.waitFor(() => window.acpowerPage.waitingForLine);
    await page.click('#text-view');
  }
  const answers = inputLines(recorded(transcripts, 'typical', 'in'));
  const echoes = await typeLines(page, answers, async (typing, line) => {
    await quiet();
    await typing.type(line.replace(/\n$/, ''));
    await typing.press('Enter');
  });
  await waitForEnd(page);
  await page.waitFor(() => document.querySelector('#unit .title') !== null);
  await quiet();
  const card = await page.evaluate(() =>
    [...document.querySelectorAll('#unit .line')].map((line) => line.textContent).join('\n'),
  );
  const dialogue = await page.evaluate(() =>
    [...document.querySelectorAll('#log [role=paragraph]')].map((piece) => piece.textContent),
  );

  // Firefox's Orca names the log before each of its additions.
  const heard = utterancesFrom(from).map((said) => words(said.replace(/^Ход расчёта /, '')));
  const at = (text) => heard.indexOf(words(text));
  // Each piece of the dialogue heard once, in order: the program's opening, then each answer
  // with the output after it, the results with their numbers among them.
  const pieces = dialogue.map(words).filter((piece) => piece !== '');
  assert.strictEqual(
    pieces.join(' '),
    words(screenAtEnd(recorded(transcripts, 'typical', 'out'), echoes)),
    'the pieces are the whole dialogue',
  );
  // The question the page opens on, once: said by the log, not again by the field.
  const opening = words(dialogue[0].trim().split('\n').pop());
  assert.strictEqual(
    heard.filter((said) => said.includes(opening)).length,
    1,
    `the first question heard once: «${opening}»\nheard: ${heard.join('\n')}`,
  );
  let last = -1;
  for (const piece of pieces) {
    const first = at(piece);
    assert.ok(first > last, `heard in order: «${piece}»\nheard: ${heard.join('\n')}`);
    assert.strictEqual(heard.lastIndexOf(piece), first, `heard once: «${piece}»`);
    last = first;
  }
  // The end message once; the card once, after it, each of its lines in order.
  const ending = heard.filter((said) => said.includes(FINISHED));
  assert.strictEqual(ending.length, 1, 'the end message heard once');
  const afterEnding = heard.slice(heard.indexOf(ending[0]) + 1).join(' ');
  let cardAt = 0;
  for (const line of card
    .split('\n')
    .map(words)
    .filter((line) => line !== '')) {
    const found = afterEnding.indexOf(line, cardAt);
    assert.ok(
      found >= cardAt,
      `the card's «${line}» heard after the end, in order\nheard: ${heard.join('\n')}`,
    );
    assert.strictEqual(heard.filter((said) => said.includes(line)).length, 1, `«${line}» once`);
    cardAt = found + line.length;
  }
});
