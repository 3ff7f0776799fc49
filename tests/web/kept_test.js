// What the page gives after the total, in one browser engine: the air conditioner to buy, on a
// desktop's screen and a phone's; the answers kept, which the Linux program replays to the
// same bytes and the page reopens from a link and from a dropped file to the same dialogue;
// the calculation's file; the rooms of a home, kept across a reload. In Chromium also the
// files as the browser downloads them, under the page's policy, and the page as printed.
//   node kept_test.js ENGINE PAGE NODE_MODULES TRANSCRIPTS LINUX_PROGRAM PDFTOTEXT
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const openBrowser = require('./browsers');
const { waitUntil } = openBrowser;
const {
  LIMIT,
  assertQuiet,
  TERMINAL_INPUT,
  inputLines,
  recorded,
  recordPolicyBreaches,
  policyBreaches,
  pageTests,
  typeLines,
  typeTypicalSession,
  waitForEnd,
  waitForLine,
  WORDS,
} = require('./page_session');

const [engine, pagePath, nodeModules, transcripts, linuxProgram, pdftotext] = process.argv.slice(2);
const tests = pageTests(engine, [pagePath, nodeModules, transcripts]);
const { TYPICAL_IN, TYPICAL_OUT } = tests;
const NBSP = '\u00a0';

// The phone's screen, at its narrowest: Chromium as a phone, which shows the text view by
// itself; the others with the text view chosen.
const PHONE = { width: 320, height: 640 };
// A link is opened from a blank page: WebKit's one window, still showing the page, would only
// scroll to the link's fragment.
async function openPage(url, { phone = false } = {}) {
  const opened = new URL(url).hash ? 'about:blank' : url;
  const page = phone
    ? await tests.browser.newPage(opened, PHONE.width, PHONE.height, phoneOf(engine))
    : await tests.browser.newPage(opened, 1280, 800);
  if (opened !== url) await page.goto(url);
  if (phone && engine !== 'chromium') await page.click('#text-view');
  return page;
}
// Until the page's first run, or the `runs`th, has ended.
const waitForRun = (page, runs = 1) =>
  page.waitFor(
    (count) => window.acpowerPage.runsStarted === count && window.acpowerPage.finished,
    runs,
  );
const phoneOf = (name) => (name === 'chromium' ? openBrowser.emulatePhone : undefined);

// The text of the last run in the dialogue's log, and the card under it, a line a paragraph.
const lastRun = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#log .run')].pop().textContent);
const cardText = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#unit h2, #unit p')].map((line) => line.textContent),
  );
const kept = (page) => page.evaluate(() => window.acpowerPage.kept());

// What the Linux program writes for `input`.
function linuxOutput(input) {
  const run = spawnSync(linuxProgram, { input, encoding: 'utf8', env: { LANG: 'C.UTF-8' } });
  assert.strictEqual(run.status, 0, run.stderr);
  return run.stdout;
}

// Each line pasted at the question that asks for it, as a person pastes an answer; "\x03"
// is Ctrl+C, pressed.
const pasteLine = (selector) => (page, line) =>
  line === '\x03' ? page.pressControl('c') : page.paste(line, selector);

for (const phone of [false, true]) {
  test(
    `${engine}, ${phone ? "a phone's" : "a desktop's"} screen: the typical session ends with ` +
      'the unit to buy, the dialogue as it was',
    LIMIT,
    async () => {
      const page = await openPage(tests.pageUrl, { phone });
      await waitForLine(page);
      assert.deepStrictEqual(await cardText(page), [], 'no card while a run goes on');
      await typeTypicalSession(page, transcripts); // the dialogue's text, checked
      const card = await cardText(page);
      assert.strictEqual(card[0], 'Какой кондиционер выбрать');
      assert.strictEqual(
        card[1],
        `Нужная мощность охлаждения: 5,73${NBSP}кВт (19${NBSP}556${NBSP}BTU/ч, 5731,16${NBSP}Вт).`,
      );
      assert.strictEqual(card[2], `Класс ниже: «18»: 5,28${NBSP}кВт, 92${NBSP}% нужной мощности.`);
      assert.strictEqual(card[3], `Класс выше: «24»: 7,03${NBSP}кВт, 123${NBSP}% нужной мощности.`);
      assert.match(card[4], /а не мощность, которую он потребляет из сети/);
      // Nothing is wider than the screen: each button and the card can be reached by a thumb.
      const overflow = await page.evaluate(() =>
        [...document.querySelectorAll('#finished button:not([hidden]), #results section')]
          .filter((shown) => shown.getBoundingClientRect().right > window.innerWidth)
          .map((shown) => shown.id || shown.textContent),
      );
      assert.deepStrictEqual(overflow, []);
      // A new run takes the card away until its own end.
      await page.press('Enter');
      await waitForLine(page);
      assert.deepStrictEqual(await cardText(page), []);
      await assertQuiet(page);
      await page.close();
    },
  );
}

// Sessions whose answers are kept and given back: [what, the lines typed at each question
// (a line without its newline and "\x03" is Ctrl+C), the Linux program's output for the
// answers kept, or null for a run stopped by Ctrl+C, which no file can replay].
const TYPICAL_LINES = inputLines(TYPICAL_IN);
const SESSIONS = [
  ['the typical session', TYPICAL_LINES, TYPICAL_OUT],
  // After the word the program asks for nothing more: one line of its recorded two is typed.
  [
    'a word where a number is asked',
    inputLines(recorded(transcripts, 'answer_typed_as_word', 'in')).slice(0, 1),
    recorded(transcripts, 'answer_typed_as_word', 'out'),
  ],
  [
    'characters no one sees inside a number',
    ['\u200b2\u2060\n', '1\u00ad.5\n', ...TYPICAL_LINES.slice(2)],
    TYPICAL_OUT,
  ],
  ['Ctrl+C halfway', [...TYPICAL_LINES.slice(0, 5), '\x03'], null],
];

for (const [what, lines, linuxOut] of SESSIONS) {
  test(
    `${engine}: ${what}: the answers kept replay on the Linux program, and the page reopens ` +
      'them from the link and from a dropped file to the same dialogue',
    LIMIT,
    async () => {
      const first = await openPage(tests.pageUrl);
      await typeLines(first, lines, pasteLine(TERMINAL_INPUT));
      await waitForEnd(first);
      const dialogue = await lastRun(first);
      const { answers, link } = await kept(first);
      assert.strictEqual(answers.interrupted, linuxOut === null);
      if (linuxOut !== null) assert.strictEqual(linuxOutput(answers.text), linuxOut);
      await first.close();

      // The link opens a page whose first run is fed the answers.
      const reopened = await openPage(link);
      await waitForRun(reopened);
      assert.strictEqual(await lastRun(reopened), dialogue, 'from the link');
      // The file of the answers, dropped on the page: a new run, fed them.
      if (!answers.interrupted) {
        await reopened.evaluate((text) => {
          const files = new DataTransfer();
          files.items.add(new File([text], 'answers.txt', { type: 'text/plain' }));
          for (const type of ['dragover', 'drop']) {
            document
              .querySelector('#log')
              .dispatchEvent(
                new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }),
              );
          }
        }, answers.text);
        await waitForRun(reopened, 2);
        assert.strictEqual(await lastRun(reopened), dialogue, 'from the file');
      }
      await assertQuiet(reopened);
      await reopened.close();
    },
  );
}

test(
  `${engine}: the calculation's file is the dialogue under a header, then the card`,
  LIMIT,
  async () => {
    const page = await openPage(tests.pageUrl);
    await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
    await waitForEnd(page);
    const { calculation } = await kept(page);
    const version = await page.evaluate(
      () => document.querySelector('meta[name="generator"]').content,
    );
    const [header, ...rest] = calculation.split('\n\n');
    assert.match(
      header,
      /^Расчёт мощности кондиционера \(acpower \d+\.\d+\.\d+\), \d\d\.\d\d\.\d{4} \d\d:\d\d$/,
    );
    assert.ok(header.includes(`(${version})`), header);
    assert.strictEqual(
      rest.join('\n\n'),
      `${(await lastRun(page)).trimEnd()}\n\n${(await cardText(page)).join('\n')}\n`,
    );
    await page.close();
  },
);

test(`${engine}: the link of the longest recorded session opens on a phone`, LIMIT, async () => {
  const input = recorded(transcripts, 'long_typed_back_value', 'in');
  const link = `${tests.pageUrl}#answers=${encodeURIComponent(input)}`;
  const page = await openPage(link, { phone: true });
  await waitForRun(page);
  const { answers } = await kept(page);
  assert.ok(input.startsWith(answers.text) && answers.text.length > 1000);
  assert.strictEqual(
    linuxOutput(answers.text),
    recorded(transcripts, 'long_typed_back_value', 'out'),
  );
  assert.ok((await lastRun(page)).includes('(Вт) = 1.23456e+07'));
  await assertQuiet(page);
  await page.close();
});

// The rooms' list as shown: each room's name and power, and the lines under them.
const roomsShown = (page) =>
  page.evaluate(() => ({
    rooms: [...document.querySelectorAll('#rooms li')].map((room) => [
      room.querySelector('input').value,
      room.querySelector('span').textContent,
    ]),
    lines: [...document.querySelectorAll('#rooms p')].map((line) => line.textContent),
    hidden: document.querySelector('#rooms').hidden,
  }));

test(
  `${engine}: rooms named, added up and kept across a reload; one removed, all cleared`,
  LIMIT,
  async () => {
    const page = await openPage(tests.pageUrl);
    await page.evaluate(() => localStorage.clear());
    await page.goto(tests.pageUrl); // the list the other tests left, cleared before it is read
    await waitForLine(page);
    assert.deepStrictEqual(await roomsShown(page), { rooms: [], lines: [], hidden: true });
    await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
    await waitForEnd(page);
    await page.evaluate(() => {
      const name = document.querySelector('#rooms input');
      name.value = 'Гостиная';
      name.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.click('#restart');
    await typeLines(
      page,
      inputLines(recorded(transcripts, 'other_branches', 'in')),
      pasteLine(TERMINAL_INPUT),
    );
    await waitForEnd(page);
    const two = {
      rooms: [
        ['Гостиная', `5,73${NBSP}кВт (5731,16${NBSP}Вт)`],
        ['', `0,02${NBSP}кВт (15${NBSP}Вт)`],
      ],
      lines: [
        `Всего: 5,75${NBSP}кВт (5746,16${NBSP}Вт).`,
        'Для мульти-сплит-системы на все комнаты наружный блок подбирают по сумме:',
        `Класс ниже: «18»: 5,28${NBSP}кВт, 92${NBSP}% нужной мощности.`,
        `Класс выше: «24»: 7,03${NBSP}кВт, 122${NBSP}% нужной мощности.`,
      ],
      hidden: false,
    };
    assert.deepStrictEqual(await roomsShown(page), two);
    // A room opened again is fed its answers, and is not listed twice.
    await page.evaluate(() => document.querySelectorAll('#rooms li button')[0].click());
    await waitForRun(page, 3);
    assert.deepStrictEqual(await roomsShown(page), two);
    await page.close();

    const again = await openPage(tests.pageUrl);
    await waitForLine(again);
    assert.deepStrictEqual(await roomsShown(again), two, 'after a reload');
    await again.evaluate(() =>
      document.querySelector('#rooms li:last-child button:last-child').click(),
    );
    assert.deepStrictEqual((await roomsShown(again)).rooms, [two.rooms[0]]);
    await again.evaluate(() => [...document.querySelectorAll('#rooms button')].pop().click());
    assert.deepStrictEqual(await roomsShown(again), { rooms: [], lines: [], hidden: true });
    assert.strictEqual(await again.evaluate(() => localStorage.length), 0);
    await assertQuiet(again);
    await again.close();
  },
);

if (engine === 'chromium') {
  test(
    'chromium: the files as the browser downloads them, under the page policy, and the ' +
      'answers opened with the file picker',
    LIMIT,
    async () => {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'acpower-downloads-'));
      try {
        const page = await tests.browser.newPage(tests.pageUrl, 1280, 800, recordPolicyBreaches);
        const cdp = await page.puppeteer.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
        await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
        await waitForEnd(page);
        const { answers, calculation } = await kept(page);
        const dialogue = await lastRun(page);
        // The path of the file a button downloads.
        const downloaded = async (button) => {
          const before = new Set(fs.readdirSync(folder));
          await page.click(button);
          let name;
          await waitUntil(() => {
            name = fs.readdirSync(folder).find((file) => !before.has(file));
            return name && name.endsWith('.txt');
          }, `the file ${button} downloads`);
          return path.join(folder, name);
        };
        const answersFile = await downloaded('#save-answers');
        assert.strictEqual(fs.readFileSync(answersFile, 'utf8'), answers.text);
        assert.strictEqual(answers.text, TYPICAL_IN);
        // The header's minute may have turned between the two.
        const strip = (text) => text.slice(text.indexOf('\n'));
        assert.strictEqual(
          strip(fs.readFileSync(await downloaded('#save-calculation'), 'utf8')),
          strip(calculation),
        );
        // The answers' file, opened with the file picker: a new run, fed them.
        await (await page.puppeteer.$('#answers-file')).uploadFile(answersFile);
        await waitForRun(page, 2);
        assert.strictEqual(await lastRun(page), dialogue, 'from the file picker');
        // The link copied, or, where the browser lets the page write no clipboard, shown to copy.
        await page.click('#copy-link');
        await page.waitFor(() => document.getElementById('kept').textContent !== '');
        const { link } = await kept(page);
        assert.ok(
          [WORDS.linkCopied, WORDS.copyLink.replace('{address}', () => link)].includes(
            await page.evaluate(() => document.getElementById('kept').textContent),
          ),
        );
        await cdp.detach();
        await assertQuiet(page, { 'policy breaches': await policyBreaches(page) });
        await page.close();
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
    },
  );

  test(
    'chromium: the page printed holds the dialogue and the card, and none of its buttons',
    LIMIT,
    async () => {
      const page = await openPage(tests.pageUrl);
      await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
      await waitForEnd(page);
      const pdf = await page.puppeteer.pdf({ format: 'A4' });
      const read = spawnSync(pdftotext, ['-layout', '-', '-'], { input: pdf, encoding: 'utf8' });
      assert.strictEqual(read.status, 0, read.stderr);
      const text = read.stdout;
      for (const shown of [
        '= 5731.16',
        'Какой кондиционер выбрать',
        '«18»',
        'Введите количетсво окон: 2',
      ]) {
        assert.ok(text.includes(shown), shown);
      }
      // The end message names the button; the button itself is not printed.
      assert.ok(!text.replace('«Начать заново»', '').includes('Начать заново'));
      for (const hidden of [
        'Сохранить',
        'Скопировать',
        'Напечатать',
        'Текстовый вид',
        'Открыть',
        'Ввод',
      ]) {
        assert.ok(!text.includes(hidden), hidden);
      }
      await page.close();
    },
  );
}
