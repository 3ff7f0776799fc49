// The web page in headless Chromium, where the browser tells most (every request, every breach
// of the page's policy): answers pasted on a wide and on a phone's screen, a long answer
// erased, the page served by a web server, pasted control characters, a module that cannot
// start, and keys that come as a run ends. The core of the dialogue, in every engine, is in
// engine_test.js; the phone's keyboards are in phone_test.js.
//   node page_test.js PAGE NODE_MODULES TRANSCRIPTS SCREENSHOTS
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const {
  LIMIT,
  assertQuiet,
  FINISHED,
  RESTART,
  TERMINAL_INPUT,
  pageTests,
  inputLines,
  recordPolicyBreaches,
  policyBreaches,
  screenText,
  screenAtEnd,
  outputSoFar,
  waitForLine,
  waitForEnd,
  pasteTypicalSession,
} = require('./page_session');

const tests = pageTests('chromium', process.argv.slice(2, 5));
const { pagePath, pageUrl, transcripts, TYPICAL_IN, TYPICAL_OUT } = tests;
const screenshots = process.argv[5];

before(() => fs.mkdirSync(screenshots, { recursive: true }));

// The page opened at a size; every request it makes and every breach of its security policy
// is recorded, to be found empty, with its script errors, by checkQuiet.
async function openPage(width = 1280, height = 800, url = pageUrl) {
  const requests = [];
  const page = await tests.browser.newPage(url, width, height, async (opening) => {
    opening.on('request', (request) => {
      if (request.url() !== url) requests.push(request.url());
    });
    await recordPolicyBreaches(opening);
  });
  page.checkQuiet = async () =>
    assertQuiet(page, { 'network requests': requests, policy: await policyBreaches(page) });
  return page;
}

async function openWaitingPage(...how) {
  const page = await openPage(...how);
  await waitForLine(page);
  return page;
}

test("an answer longer than a phone's screen is wide is erased whole", LIMIT, async () => {
  const page = await openWaitingPage(360, 740);
  const columns = await page.evaluate(() => window.acpowerPage.terminal.cols);
  const before = await screenText(page);
  const answer = '7'.repeat(columns + 5); // past the end of the prompt's line and the next
  await page.type(answer);
  // The prompt ends in a blank, which `before` has lost with the line's trailing blanks.
  assert.strictEqual(await screenText(page), `${before} ${answer}`);
  for (let i = 0; i < answer.length; ++i) await page.press('Backspace');
  assert.strictEqual(await screenText(page), before);
  await page.checkQuiet();
  await page.close();
});

test(
  "answers pasted at once are all taken, in order, on a wide and on a phone's screen",
  LIMIT,
  async () => {
    for (const [width, height] of [
      [1280, 800],
      [360, 740],
    ]) {
      const page = await openWaitingPage(width, height);
      await pasteTypicalSession(page, transcripts, `${width} px`);
      // Nothing is cut off: the page is no wider than the screen, and the terminal's rows fit it.
      const widths = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        rows: document.querySelector('.xterm-screen').getBoundingClientRect().right,
        window: window.innerWidth,
      }));
      assert.ok(
        widths.page <= widths.window && widths.rows <= widths.window,
        JSON.stringify(widths),
      );
      if (width === 360) await page.evaluate(() => window.acpowerPage.terminal.scrollToTop());
      await page.puppeteer.screenshot({
        path: path.join(screenshots, `page-${width}x${height}.png`),
      });
      await page.checkQuiet();
      await page.close();
    }
  },
);

test(
  'put on a static web host, the page works the same and asks it for nothing else',
  LIMIT,
  async () => {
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
      const page = await openWaitingPage(
        1280,
        800,
        `http://127.0.0.1:${server.address().port}/acpower.html`,
      );
      await pasteTypicalSession(page, transcripts);
      await page.checkQuiet();
      await page.close();
      assert.deepStrictEqual(asked, ['/acpower.html']);
    } finally {
      server.close();
    }
  },
);

test(
  'pasted control characters do not reach the terminal: CSI 2 J leaves the screen as it was',
  LIMIT,
  async () => {
    const page = await openWaitingPage();
    const before = await screenText(page);
    // U+009B is the one-character CSI; ESC [ the two-character one, which a paste brings too.
    await page.paste('\x9b2J\x9b31m\x1b[2J\x90q\x9c', TERMINAL_INPUT);
    assert.strictEqual(await screenText(page), `${before} 2J31mq`);
    const plain = await page.evaluate(() => {
      const buffer = window.acpowerPage.terminal.buffer.active;
      return buffer
        .getLine(buffer.cursorY + buffer.baseY)
        .getCell(buffer.cursorX - 1)
        .isFgDefault();
    });
    assert.ok(plain, 'the echo takes no colour');
    await page.checkQuiet();
    await page.close();
  },
);

// The hash of a page's own script (the first, the one without a type), as its policy names it.
function scriptHash(page) {
  const start = page.indexOf('<script>') + '<script>'.length;
  const script = page.slice(start, page.indexOf('</script>', start));
  return `'sha256-${crypto.createHash('sha256').update(script, 'utf8').digest('base64')}'`;
}

// A copy of the page with `change` made to its text and its policy's script hash made anew,
// served from disk; the browser runs it as it would the real page.
function alteredPage(change) {
  const original = fs.readFileSync(pagePath, 'utf8');
  let altered = change(original);
  altered = altered.replace(scriptHash(original), scriptHash(altered));
  const file = path.join(screenshots, 'altered.html');
  fs.writeFileSync(file, altered);
  return pathToFileURL(file).href;
}

test(
  'a program that cannot start, or stops on an error, is reported in words, with the offer ' +
    'to start again',
  LIMIT,
  async () => {
    const NOT_STARTED = [
      'Калькулятор не запустился: браузер не выполнил его программу',
      'Калькулятор не запустился.',
    ];
    const FAILED = [
      'Калькулятор остановился из-за внутренней ошибки',
      'Калькулятор остановился из-за ошибки.',
    ];
    const cases = [
      // [what, the page changed, the terminal's message, the panel's]
      [
        'a corrupted module',
        (page) => page.replace(/var ACPOWER_WASM = "..../, 'var ACPOWER_WASM = "AAAA'),
        ...NOT_STARTED,
      ],
      [
        'a policy that forbids WebAssembly',
        (page) => page.replace(" 'wasm-unsafe-eval'", ''),
        ...NOT_STARTED,
      ],
      [
        'an error once the program has started',
        // The call of the program's main, as the bundler writes it, calls a function there is not.
        (page) => page.replace(/ccall\((['"])main\1/, "ccall('lost'"),
        ...FAILED,
      ],
    ];
    for (const [what, change, message, panel] of cases) {
      const page = await openPage(1280, 800, alteredPage(change));
      await waitForEnd(page);
      const screen = await screenText(page);
      assert.ok(screen.includes(message), `${what}: ${screen.slice(-300)}`);
      assert.ok(screen.endsWith(RESTART), what);
      assert.deepStrictEqual(
        await page.evaluate(() => [
          document.getElementById('finished').hidden,
          document.getElementById('finished-text').textContent,
        ]),
        [false, panel],
        what,
      );
      await page.close();
    }
  },
);

// Waits for the end of the `runs`-th run since the page opened, and checks its screen: the
// typical session, all of it typed ahead of the introduction.
async function typicalRunTypedAhead(page, runs) {
  await page.waitFor(
    (count) => window.acpowerPage.finished && window.acpowerPage.runsStarted === count,
    runs,
  );
  assert.strictEqual(
    await screenText(page),
    screenAtEnd(TYPICAL_OUT, [{ offset: 0, echo: TYPICAL_IN }]),
  );
  assert.strictEqual(await outputSoFar(page), Buffer.byteLength(TYPICAL_OUT));
}

test(
  'keys waiting when a run ends start nothing; after Ctrl+C, what came after it goes on',
  LIMIT,
  async () => {
    const page = await openWaitingPage();
    const answers = inputLines(TYPICAL_IN);
    // Typed ahead of the program's last read: the last answer, then Enter and a whole session.
    // The run ends on the last answer; what follows was typed before its end was shown.
    const first = await outputSoFar(page);
    await page.paste(answers.slice(0, -1).join(''), TERMINAL_INPUT);
    await waitForLine(page);
    const offset = await outputSoFar(page);
    const typedAhead = `${answers.at(-1)}\n${TYPICAL_IN}`;
    await page.paste(typedAhead, TERMINAL_INPUT);
    await waitForEnd(page);
    const screen = screenAtEnd(TYPICAL_OUT, [
      { offset: first, echo: answers.slice(0, -1).join('') },
      { offset, echo: typedAhead },
    ]);
    assert.strictEqual(await screenText(page), screen);
    assert.strictEqual(await page.evaluate(() => window.acpowerPage.runsStarted), 1);
    // Only an Enter typed after the end message starts a new run.
    await page.press('Enter');
    await waitForLine(page);
    assert.strictEqual(await page.evaluate(() => window.acpowerPage.runsStarted), 2);
    // Behind Ctrl+C, in the same paste: the run has ended, its end not yet shown. What was
    // typed ahead of Ctrl+C is dropped, as a terminal drops it; what came after it is kept.
    await page.paste(`5\n4\n\x03\n${TYPICAL_IN}`, TERMINAL_INPUT);
    await typicalRunTypedAhead(page, 3);
    await page.checkQuiet();
    await page.close();
  },
);

test('a paste of 4 MiB is cut to a line of 4095 bytes, as a terminal cuts it', LIMIT, async () => {
  const page = await openWaitingPage();
  const before = await screenText(page);
  await page.paste(`${'7'.repeat(4 * 1024 * 1024)}\n`, TERMINAL_INPUT);
  await waitForEnd(page);
  // A number of 4095 digits is out of the range of the windows' count: the input has failed,
  // and the rest of the dialogue comes at once.
  const screen = await screenText(page);
  assert.ok(screen.startsWith(`${before} ${'7'.repeat(4095)}\n\nВведите высоту`));
  await page.checkQuiet();
  await page.close();
});

test('the end message names how to start again', LIMIT, async () => {
  const page = await openWaitingPage();
  await page.pressControl('d');
  await waitForEnd(page);
  assert.ok((await screenText(page)).endsWith(`\n\n${FINISHED}`));
  await page.close();
});
