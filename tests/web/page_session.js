// What the page's tests do with a page in any engine (a page of browsers.js): type and paste a
// recorded session, and read the screen back as the program wrote it.
'use strict';

const { before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const openBrowser = require('./browsers');

// The time limit of each test of the page: four minutes, times ACPOWER_TEST_TIME_SCALE.
const LIMIT = { timeout: 240000 * openBrowser.TIME_SCALE };

// The page stayed quiet: it raised no script error, and each list a test keeps beside it
// (`others`, a name for each: the requests it made, its policy's breaches) is empty.
async function assertQuiet(page, others = {}) {
  assert.deepStrictEqual(await page.errors(), [], 'script errors');
  for (const [name, found] of Object.entries(others)) assert.deepStrictEqual(found, [], name);
}

// The page's own words.
const WORDS = require('../../web/words.json');
// How every end message of the page ends, and the whole message at the end of a run.
const RESTART = WORDS.restart;
const FINISHED = `${WORDS.endings.finished.said} ${RESTART}`;
// What begins every run after the first.
const NEW_RUN = WORDS.newRun;
// The terminal's own input field, which takes its keys and pastes.
const TERMINAL_INPUT = '.xterm-helper-textarea';

// A recorded session's input or output: recorded(TRANSCRIPTS, 'typical', 'in').
const recorded = (transcripts, name, extension) =>
  fs.readFileSync(path.join(transcripts, `${name}.${extension}`), 'utf8');
const inputLines = (text) => text.split(/(?<=\n)/); // each with its newline
// `text` with each line's trailing blanks dropped, and its trailing empty lines.
const withoutTrailingBlanks = (text) =>
  text
    .split('\n')
    .map((line) => line.trimEnd())
    .join('\n')
    .replace(/\n+$/, '');

// What the page shows of the last run, as the program wrote it (trailing blanks dropped): in
// the terminal view, once the terminal has drawn everything written to it, the lines after the
// last "Новый расчёт." that begins a run, each with a line wrapped on screen joined again; in
// the text view, the run's text in the dialogue's log.
function screenText(page) {
  return page.evaluate(
    (newRun) =>
      new Promise((resolve) => {
        const tidy = (lines) =>
          lines
            .map((line) => line.trimEnd())
            .join('\n')
            .replace(/\n+$/, '');
        const { terminal } = window.acpowerPage;
        if (document.body.classList.contains('text-view')) {
          const runs = document.querySelectorAll('#log .run');
          resolve(tidy(runs[runs.length - 1].textContent.split('\n')));
          return;
        }
        terminal.write('', () => {
          const buffer = terminal.buffer.active;
          const lines = [];
          for (let row = 0; row < buffer.length; ++row) {
            const line = buffer.getLine(row);
            const text = line.translateToString(true);
            if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
            else lines.push(text);
          }
          resolve(tidy(lines.slice(lines.lastIndexOf(newRun) + 1)));
        });
      }),
    NEW_RUN,
  );
}

// What the page shows at the end of a run: `output` with `echoes` typed at byte offsets of
// it, then the page's end message after a blank line.
function screenAtEnd(output, echoes, ending = FINISHED) {
  const bytes = Buffer.from(output);
  let text = '';
  let at = 0;
  for (const { offset, echo } of echoes) {
    text += bytes.subarray(at, offset).toString() + echo;
    at = offset;
  }
  text += bytes.subarray(at).toString();
  return `${withoutTrailingBlanks(text)}\n\n${ending}`;
}

// Has puppeteer's page, before it opens, record every breach of the page's security policy,
// which policyBreaches(page) then gives.
const recordPolicyBreaches = (opening) =>
  opening.evaluateOnNewDocument(() => {
    window.policyBreaches = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      window.policyBreaches.push(`${event.violatedDirective} ${event.blockedURI}`),
    );
  });
const policyBreaches = (page) => page.evaluate(() => window.policyBreaches);

// What a finger cannot tap surely on a phone's screen: each control shown (a button, a field,
// a disclosure's summary) less than 44 px either way, or less than 8 px from another in the
// same scrolled area, and the page's title cut; as lines of text, none when all is well.
const fingerFaults = (page) =>
  page.evaluate(() => {
    const MIN_SIZE = 44;
    const MIN_GAP = 8;
    const scrolled = (element) => {
      for (let at = element.parentElement; at; at = at.parentElement) {
        if (/auto|scroll/.test(getComputedStyle(at).overflowY)) return at;
      }
      return null;
    };
    const controls = [...document.querySelectorAll('button, input, summary, select, a[href]')]
      .map((element) => ({
        name: element.getAttribute('aria-label') || element.id || element.textContent.trim(),
        box: element.getBoundingClientRect(),
        area: scrolled(element),
      }))
      .filter(({ box }) => box.width > 0 && box.height > 0);
    const faults = [];
    for (const { name, box } of controls) {
      if (box.width < MIN_SIZE || box.height < MIN_SIZE) {
        faults.push(`${name}: ${Math.round(box.width)}×${Math.round(box.height)} px`);
      }
    }
    controls.forEach((one, at) => {
      for (const other of controls.slice(at + 1)) {
        if (one.area !== other.area) continue;
        const apart = Math.max(
          other.box.left - one.box.right,
          one.box.left - other.box.right,
          other.box.top - one.box.bottom,
          one.box.top - other.box.bottom,
        );
        if (apart < MIN_GAP) faults.push(`${one.name} and ${other.name}: ${apart} px apart`);
      }
    });
    const title = document.querySelector('h1');
    if (title.scrollWidth > title.clientWidth || title.getBoundingClientRect().right > innerWidth)
      faults.push('the title is cut');
    return faults;
  });

const outputSoFar = (page) => page.evaluate(() => window.acpowerPage.outputBytes);
const waitForLine = (page) => page.waitFor(() => window.acpowerPage.waitingForLine);
const waitForEnd = (page) => page.waitFor(() => window.acpowerPage.finished);
// Until the `runs`th run has ended and the list of its answers is shown under it.
const waitForList = (page, runs) =>
  page.waitFor(
    (count) =>
      window.acpowerPage.runsStarted === count &&
      window.acpowerPage.finished &&
      document.querySelectorAll('#answers li').length > 0,
    runs,
  );

// Types each line when the program asks for it, with `typeLine(page, line)` (by default key by
// key on the terminal, then Enter); gives where each was typed.
async function typeLines(page, lines, typeLine = typeOnTerminal) {
  const echoes = [];
  for (const line of lines) {
    await waitForLine(page);
    echoes.push({ offset: await outputSoFar(page), echo: line });
    await typeLine(page, line);
  }
  return echoes;
}

async function typeOnTerminal(page, line) {
  await page.type(line.replace(/\n$/, ''));
  if (line.endsWith('\n')) await page.press('Enter');
}

// Types the typical session, each line when the program asks for it (see typeLines), and checks
// the screen once the run has ended.
async function typeTypicalSession(page, transcripts, typeLine = typeOnTerminal) {
  const echoes = await typeLines(
    page,
    inputLines(recorded(transcripts, 'typical', 'in')),
    typeLine,
  );
  await waitForEnd(page);
  assert.strictEqual(
    await screenText(page),
    screenAtEnd(recorded(transcripts, 'typical', 'out'), echoes),
  );
}

// Pastes the whole typical session at the prompt the program waits at, and checks the screen
// once the run has ended.
async function pasteTypicalSession(page, transcripts, what = '') {
  const offset = await outputSoFar(page);
  const input = recorded(transcripts, 'typical', 'in');
  await page.paste(input, TERMINAL_INPUT);
  await waitForEnd(page);
  assert.strictEqual(
    await screenText(page),
    screenAtEnd(recorded(transcripts, 'typical', 'out'), [{ offset, echo: input }]),
    what,
  );
}

// The start every page test file makes: the page, the npm packages and the recorded sessions
// named on its command line (PAGE NODE_MODULES TRANSCRIPTS), and a browser of `engine`,
// opened before the file's tests and closed after them.
function pageTests(engine, [pagePath, nodeModules, transcripts]) {
  const tests = {
    pagePath,
    pageUrl: pathToFileURL(path.resolve(pagePath)).href,
    transcripts,
    TYPICAL_IN: recorded(transcripts, 'typical', 'in'),
    TYPICAL_OUT: recorded(transcripts, 'typical', 'out'),
    browser: null,
  };
  before(async () => {
    tests.browser = await openBrowser(engine, nodeModules);
  });
  after(async () => tests.browser && tests.browser.close());
  return tests;
}

module.exports = {
  WORDS,
  LIMIT,
  assertQuiet,
  RESTART,
  NEW_RUN,
  TERMINAL_INPUT,
  pageTests,
  FINISHED,
  recorded,
  inputLines,
  withoutTrailingBlanks,
  recordPolicyBreaches,
  policyBreaches,
  screenText,
  screenAtEnd,
  fingerFaults,
  outputSoFar,
  waitForLine,
  waitForEnd,
  waitForList,
  typeLines,
  typeTypicalSession,
  pasteTypicalSession,
};
