// The web page in headless Chromium, opened from disk as a user opens the download (and once
// from a web server): the dialogue typed key by key, answers erased and pasted, the input ended
// halfway, the run interrupted and started again, on a wide and on a phone's screen; never a
// network request.
//   node page_test.js PAGE NODE_MODULES TRANSCRIPTS SCREENSHOTS
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const [pagePath, nodeModules, transcripts, screenshots] = process.argv.slice(2);
const launchChromium = require('./chromium');
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const session = (name, extension) =>
  fs.readFileSync(path.join(transcripts, `${name}.${extension}`), 'utf8');
const TYPICAL_IN = session('typical', 'in');
const TYPICAL_OUT = session('typical', 'out');
const inputLines = (text) => text.split(/(?<=\n)/); // each with its newline

let browser;
before(async () => {
  fs.mkdirSync(screenshots, { recursive: true });
  browser = await launchChromium(nodeModules);
});
after(async () => browser && browser.close());

// The page opened at a size; every request it makes and every breach of its security policy
// is recorded, to be found empty at the end.
async function openPage(width = 1280, height = 800, url = pageUrl) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const requests = [];
  page.on('request', (request) => {
    if (request.url() !== url) requests.push(request.url());
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.evaluateOnNewDocument(() => {
    window.policyBreaches = [];
    document.addEventListener('securitypolicyviolation',
      (event) => window.policyBreaches.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  await page.goto(url);
  await page.waitForFunction(() => window.acpowerPage && window.acpowerPage.waitingForLine);
  page.checkQuiet = async () => {
    assert.deepStrictEqual(requests, [], 'network requests');
    assert.deepStrictEqual(await page.evaluate(() => window.policyBreaches), [], 'policy');
    assert.deepStrictEqual(errors, [], 'script errors');
  };
  return page;
}

// Waits until the terminal has drawn everything written to it, then gives its text: each line
// as the program wrote it (a line wrapped on screen joined again), trailing blanks dropped.
async function screenText(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const { terminal } = window.acpowerPage;
    terminal.write('', () => {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < buffer.length; ++row) {
        const line = buffer.getLine(row);
        const text = line.translateToString(true);
        if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
        else lines.push(text);
      }
      resolve(lines.map((line) => line.trimEnd()).join('\n').replace(/\n+$/, ''));
    });
  }));
}

const FINISHED = 'Расчёт окончен. Чтобы начать заново, нажмите Enter или кнопку «Начать заново».';

// What the terminal shows at the end of a run: `output` with `echoes` typed at byte offsets of
// it, then the page's end message after a blank line.
function screenAtEnd(output, echoes) {
  const bytes = Buffer.from(output);
  let text = '';
  let at = 0;
  for (const { offset, echo } of echoes) {
    text += bytes.subarray(at, offset).toString() + echo;
    at = offset;
  }
  text += bytes.subarray(at).toString();
  const lines = text.split('\n').map((line) => line.trimEnd()).join('\n').replace(/\n+$/, '');
  return `${lines}\n\n${FINISHED}`;
}

const outputSoFar = (page) => page.evaluate(() => window.acpowerPage.outputBytes);
const waitForLine = (page) => page.waitForFunction(() => window.acpowerPage.waitingForLine);
const waitForEnd = (page) => page.waitForFunction(() => window.acpowerPage.finished);

// Types each line key by key when the program asks for it; gives where each was typed.
async function typeLines(page, lines) {
  const echoes = [];
  for (const line of lines) {
    await waitForLine(page);
    echoes.push({ offset: await outputSoFar(page), echo: line });
    for (const key of line.replace(/\n$/, '')) await page.keyboard.type(key);
    if (line.endsWith('\n')) await page.keyboard.press('Enter');
  }
  return echoes;
}

// Pastes text as a user does (the browser's paste event on the terminal).
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    window.acpowerPage.terminal.textarea.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

// Pastes the whole typical session at the prompt the program waits at, and checks the screen
// once the run has ended.
async function pasteTypicalSession(page, what = '') {
  const offset = await outputSoFar(page);
  await paste(page, TYPICAL_IN);
  await waitForEnd(page);
  assert.strictEqual(await screenText(page),
    screenAtEnd(TYPICAL_OUT, [{ offset, echo: TYPICAL_IN }]), what);
}

// Presses Ctrl and a letter.
async function pressControl(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press(letter);
  await page.keyboard.up('Control');
}

test('the typical session typed key by key shows the dialogue with every answer echoed',
  { timeout: 240000 }, async () => {
    const page = await openPage();
    const echoes = await typeLines(page, inputLines(TYPICAL_IN));
    await waitForEnd(page);
    assert.strictEqual(await screenText(page), screenAtEnd(TYPICAL_OUT, echoes));
    assert.strictEqual(
      await page.evaluate(() => window.acpowerPage.terminal.options.screenReaderMode), true);
    // What a screen reader reads: the rows of the dialogue, as text.
    assert.match(await page.$eval('.xterm-accessibility', (tree) => tree.textContent),
      /Введите/);
    await page.screenshot({ path: path.join(screenshots, 'page-1280x800.png') });
    await page.checkQuiet();
    await page.close();
  });

test('Backspace erases a typed Cyrillic letter whole, and the dialogue goes on',
  { timeout: 120000 }, async () => {
    const page = await openPage();
    const [first, ...rest] = inputLines(TYPICAL_IN);
    await waitForLine(page);
    const offset = await outputSoFar(page);
    // д from a key of a Russian keyboard, в as a phone's on-screen keyboard types it.
    const keyboard = await page.createCDPSession();
    for (const type of ['keyDown', 'keyUp']) {
      await keyboard.send('Input.dispatchKeyEvent',
        { type, key: 'д', code: 'KeyL', windowsVirtualKeyCode: 76, text: type === 'keyDown' ? 'д' : '' });
    }
    await page.keyboard.sendCharacter('в');
    assert.ok((await screenText(page)).endsWith(': дв'));
    await page.keyboard.press('Backspace');
    const screen = await screenText(page);
    assert.ok(screen.endsWith(': д'), screen.slice(-80));
    await page.keyboard.press('Backspace');
    await page.keyboard.type(first.trim());
    await page.keyboard.press('Enter');
    const echoes = [{ offset, echo: first }, ...await typeLines(page, rest)];
    await waitForEnd(page);
    assert.strictEqual(await screenText(page), screenAtEnd(TYPICAL_OUT, echoes));
    await page.checkQuiet();
    await page.close();
  });

test('an answer longer than a phone\'s screen is wide is erased whole', { timeout: 120000 },
  async () => {
    const page = await openPage(360, 740);
    const columns = await page.evaluate(() => window.acpowerPage.terminal.cols);
    const before = await screenText(page);
    const answer = '7'.repeat(columns + 5); // past the end of the prompt's line and the next
    await page.keyboard.type(answer);
    // The prompt ends in a blank, which `before` has lost with the line's trailing blanks.
    assert.strictEqual(await screenText(page), `${before} ${answer}`);
    for (let i = 0; i < answer.length; ++i) await page.keyboard.press('Backspace');
    assert.strictEqual(await screenText(page), before);
    await page.checkQuiet();
    await page.close();
  });

test('answers pasted at once are all taken, in order, on a phone\'s screen too',
  { timeout: 120000 }, async () => {
    for (const [width, height] of [[1280, 800], [360, 740]]) {
      const page = await openPage(width, height);
      await pasteTypicalSession(page, `${width} px`);
      // Nothing is cut off: the page is no wider than the screen, and the terminal's rows fit it.
      const widths = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        rows: document.querySelector('.xterm-screen').getBoundingClientRect().right,
        window: window.innerWidth,
      }));
      assert.ok(widths.page <= widths.window && widths.rows <= widths.window, JSON.stringify(widths));
      if (width === 360) {
        await page.evaluate(() => window.acpowerPage.terminal.scrollToTop());
        await page.screenshot({ path: path.join(screenshots, 'page-360x740.png') });
      }
      await page.checkQuiet();
      await page.close();
    }
  });

test('put on a static web host, the page works the same and asks it for nothing else',
  { timeout: 120000 }, async () => {
    const asked = [];
    const server = http.createServer((request, response) => {
      asked.push(request.url);
      if (request.url !== '/acpower.html') {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(fs.readFileSync(pagePath));
    });
    await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
    try {
      const page = await openPage(1280, 800,
        `http://127.0.0.1:${server.address().port}/acpower.html`);
      await pasteTypicalSession(page);
      await page.checkQuiet();
      await page.close();
      assert.deepStrictEqual(asked, ['/acpower.html']);
    } finally {
      server.close();
    }
  });

test('Ctrl+D halfway ends the input: the rest of the dialogue appears at once',
  { timeout: 120000 }, async () => {
    const page = await openPage();
    const echoes = await typeLines(page, inputLines(session('input_ends_halfway', 'in')));
    await waitForLine(page);
    await pressControl(page, 'd');
    await waitForEnd(page);
    assert.strictEqual(await screenText(page),
      screenAtEnd(session('input_ends_halfway', 'out'), echoes));
    await page.checkQuiet();
    await page.close();
  });

test('Ctrl+C ends the run; Enter, or the button, starts a new one with fresh state',
  { timeout: 120000 }, async () => {
    const page = await openPage();
    await typeLines(page, inputLines(TYPICAL_IN).slice(0, 3));
    await waitForLine(page);
    await pressControl(page, 'c');
    await waitForEnd(page);
    assert.ok((await screenText(page)).endsWith(`^C\n\n${FINISHED}`));
    assert.strictEqual(await page.$eval('#finished', (panel) => panel.hidden), false);

    for (const restart of [() => page.keyboard.press('Enter'), () => page.click('#restart')]) {
      await restart();
      await waitForLine(page);
      assert.strictEqual(await page.$eval('#finished', (panel) => panel.hidden), true);
      const introduction = TYPICAL_OUT.slice(0, TYPICAL_OUT.indexOf('окон: ') + 6);
      assert.strictEqual(await outputSoFar(page), Buffer.byteLength(introduction));
      await pasteTypicalSession(page);
    }
    await page.checkQuiet();
    await page.close();
  });
