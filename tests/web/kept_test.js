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
  fingerFaults,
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
  waitForList,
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
    [...document.querySelectorAll('#unit .line')].map((line) => line.textContent),
  );
const kept = (page) => page.evaluate(() => window.acpowerPage.kept());

// A file of answers holding `text`, dropped on the page's dialogue as a person drops one.
const dropFile = (page, text) =>
  page.evaluate((dropped) => {
    const files = new DataTransfer();
    files.items.add(new File([dropped], 'answers.txt', { type: 'text/plain' }));
    for (const type of ['dragover', 'drop']) {
      document
        .querySelector('#log')
        .dispatchEvent(
          new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }),
        );
    }
  }, text);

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
      if (phone) assert.deepStrictEqual(await fingerFaults(page), [], 'at the first question');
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
      if (phone) {
        await waitForList(page, 1); // every control of a finished run shown
        assert.deepStrictEqual(await fingerFaults(page), [], 'at the end');
      }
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

// The answers of the typical session where a value shown earlier is typed back, by line, with
// the line of the Linux program's output it is read from, as a person reads it off the screen.
const TYPED_BACK = new Map([
  [12, /ТЕПЛОПОСТУПЛЕНИЕ ОТ СОЛНЕЧНОЙ РАДИАЦИИ ЧЕРЕЗ ОСТЕКЛЕНИЕ: (\S+)/],
  [13, /ТЕПЛОПОСТУПЛЕНИЕ ОТ СТЕН: (\S+)/],
  [14, /ТЕПЛОЕМКОСТЬ ВОЗДУХА В ПОМЕЩЕНИИ \(Вт\): (\S+)/],
  [15, /ТЕПЛОПОСТУПЛЕНИЕ ОТ ИСКУСТВЕННОГО ОСВЕЩЕНИЯ = (\S+)/],
  [26, /Q1 = (\S+)/],
  [27, /Q2 = (\S+)/],
  [28, /Q3 = (\S+)/],
  [29, /Q4 = (\S+)/],
  [30, /Q5 \(теплопоступление от отопления \(Вт\)\)= (\S+)/],
]);
// The typical session typed afresh with `lines` (those from line `shiftFrom` on are `shift`
// lines further down than in the typical session): each value typed back is the one the Linux
// program shows for the answers before it. Gives what was typed.
function typedAfresh(lines, { shiftFrom = 0, shift = 0 } = {}) {
  let typed = [...lines];
  // A value typed back changes only what comes after it: a pass for each that does.
  for (let pass = 0; pass < 3; ++pass) {
    const output = linuxOutput(typed.join(''));
    typed = typed.map((line, at) => {
      const original = at >= shiftFrom ? at - shift : at;
      return TYPED_BACK.has(original) ? `${TYPED_BACK.get(original).exec(output)[1]}\n` : line;
    });
  }
  return typed.join('');
}
const TOTAL = /\(Вт\) = (\S+)/;
// The list as shown: [the question's words, the answer in its field].
const answersListed = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#answers li')].map((item) => [
      item.querySelector('label').textContent,
      item.querySelector('input').value,
    ]),
  );
// The answer at `at` in the list, changed as a person changes it: a tap on its field, all of
// it selected and typed over, Enter.
async function changeAnswer(page, at, answer) {
  await page.click(`#answers li:nth-child(${at + 1}) input`);
  await page.pressControl('a');
  await page.type(answer);
  await page.press('Enter');
}
const compared = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#compared p')].map((line) => line.textContent),
  );

for (const phone of [false, true]) {
  test(
    `${engine}${phone ? ', a phone' : ''}: one window's width changed in the list of answers ` +
      'gives the run typed afresh with it, the old total beside the new; its link reopens it',
    LIMIT,
    async () => {
      const page = await openPage(`${tests.pageUrl}#answers=${encodeURIComponent(TYPICAL_IN)}`, {
        phone,
      });
      await waitForList(page, 1);
      const listed = await answersListed(page);
      // Every answer but the closing one, which decides nothing, beside its question.
      assert.deepStrictEqual(
        listed.map(([, answer]) => answer),
        TYPICAL_LINES.slice(0, -1).map((line) => line.trim()),
      );
      assert.deepStrictEqual(listed[2], ['Введите ширину окна (в метрах):', '1.2']);
      assert.deepStrictEqual(listed[27], ['Q2:', '420']);
      // Each with what it means a tap away; a value typed back, with the value shown.
      const hints = await page.evaluate(() =>
        [...document.querySelectorAll('#answers li')].map(
          (item) => item.querySelector('details:not([open]) p')?.textContent ?? null,
        ),
      );
      assert.match(hints[2], /^Размер остеклённого проёма одного окна/);
      assert.match(hints[27], /показал выше под тем же названием \(420\)/);
      assert.ok(!hints.includes(null), JSON.stringify(hints));
      // The dialogue's hint is one tap away on a touch screen (Chromium's phone), open on others.
      const touch = phone && engine === 'chromium';
      assert.strictEqual(await page.evaluate(() => document.getElementById('hint').open), !touch);

      await changeAnswer(page, 2, '1.4');
      await waitForList(page, 2);
      const lines = [...TYPICAL_LINES];
      lines[2] = '1.4\n';
      const afresh = typedAfresh(lines);
      const { answers, link } = await kept(page);
      assert.strictEqual(answers.text, afresh);
      const dialogue = await lastRun(page);
      const total = TOTAL.exec(linuxOutput(afresh))[1];
      assert.strictEqual(total, '5836.28');
      assert.strictEqual(TOTAL.exec(dialogue)[1], total);
      assert.deepStrictEqual(await compared(page), [
        `Было 5731,16${NBSP}Вт → стало 5836,28${NBSP}Вт, +1,8${NBSP}%.`,
        'Изменились: Q1: 1841,16 → 1946,28.',
      ]);
      assert.strictEqual((await answersListed(page))[2][1], '1.4');
      await assertQuiet(page);
      await page.close();

      const reopened = await openPage(link, { phone });
      await waitForRun(reopened);
      assert.strictEqual(TOTAL.exec(await lastRun(reopened))[1], total);
      await reopened.close();
    },
  );
}

for (const phone of [false, true]) {
  test(
    `${engine}${phone ? ', a phone' : ''}: a change that brings questions the run had no answers ` +
      'for stops at the first, says so, and goes on with the answers kept once the person has ' +
      'answered them',
    LIMIT,
    async () => {
      const page = await openPage(`${tests.pageUrl}#answers=${encodeURIComponent(TYPICAL_IN)}`, {
        phone,
      });
      await waitForList(page, 1);
      // Two more items of office equipment, where there was one: both asked anew.
      await changeAnswer(page, 19, '2');
      for (const item of ['400', '50']) {
        await page.waitFor(
          (said) =>
            window.acpowerPage.waitingForLine &&
            document.getElementById('replay-note').textContent === said,
          WORDS.answers.newQuestion,
        );
        // Beside the question, what it means: open, but on a touch screen (Chromium's phone).
        assert.deepStrictEqual(
          await page.evaluate(() => {
            const hint = document.getElementById('hint');
            return [
              hint.hidden,
              hint.open,
              hint.textContent.includes('Мощность следующего прибора'),
            ];
          }),
          [false, !(phone && engine === 'chromium'), true],
        );
        await page.type(item);
        await page.press('Enter');
      }
      await waitForList(page, 2);
      const afresh = typedAfresh(
        [...TYPICAL_LINES.slice(0, 19), '2\n', '400\n', '50\n', ...TYPICAL_LINES.slice(21)],
        { shiftFrom: 22, shift: 1 },
      );
      const { answers } = await kept(page);
      assert.strictEqual(answers.text, afresh);
      assert.strictEqual(TOTAL.exec(await lastRun(page))[1], TOTAL.exec(linuxOutput(afresh))[1]);
      const said = await compared(page);
      assert.ok(said.includes(WORDS.answers.dropped.replace('{count}', '1')), said.join('\n'));
      assert.ok(said.includes(WORDS.answers.answeredAnew.replace('{count}', '2')), said.join('\n'));
      assert.strictEqual(
        await page.evaluate(() => document.getElementById('replay-note').textContent),
        '',
      );
      await assertQuiet(page);
      await page.close();
    },
  );
}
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
        await dropFile(reopened, answers.text);
        await waitForRun(reopened, 2);
        assert.strictEqual(await lastRun(reopened), dialogue, 'from the file');
      }
      await assertQuiet(reopened);
      await reopened.close();
    },
  );
}

test(
  `${engine}: the calculation's file is the dialogue under a header, then the card, without ` +
    "the page's own instruction",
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
    const shown = await lastRun(page);
    const instruction = ` ${WORDS.restart}`;
    assert.ok(shown.includes(instruction), 'the page says how to start again');
    assert.strictEqual(
      rest.join('\n\n'),
      `${shown.replace(instruction, '').trimEnd()}\n\n${(await cardText(page)).join('\n')}\n`,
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

test(
  `${engine}: a file and a link of blank lines before the answers replay as the Linux program ` +
    'reads them, their blank lines shown a screen at most',
  LIMIT,
  async () => {
    const first = await openPage(`${tests.pageUrl}#answers=${encodeURIComponent(TYPICAL_IN)}`);
    await waitForRun(first);
    // The typical dialogue, with the blank lines shown before the first answer.
    const dialogue = (await lastRun(first)).replace(
      'Введите количетсво окон: ',
      (question) => `${question}${'\n'.repeat(24)}`,
    );
    await first.close();
    // A link of 300,000 blank lines (900 KB in the address), then a file of blank lines as
    // large as the page opens (1 MiB).
    const linked = `${'\n'.repeat(300000)}${TYPICAL_IN}`;
    const page = await openPage(`${tests.pageUrl}#answers=${encodeURIComponent(linked)}`);
    await waitForRun(page);
    assert.strictEqual(await lastRun(page), dialogue, 'from the link');
    assert.deepStrictEqual((await kept(page)).answers, { text: linked, interrupted: false });
    const filed = `${'\n'.repeat(1024 * 1024 - Buffer.byteLength(TYPICAL_IN))}${TYPICAL_IN}`;
    await dropFile(page, filed);
    await waitForRun(page, 2);
    assert.strictEqual(await lastRun(page), dialogue, 'from the file');
    assert.strictEqual(linuxOutput((await kept(page)).answers.text), TYPICAL_OUT);
    await assertQuiet(page);
    await page.close();
  },
);

// The rooms' list as shown: each room's name, power and class, the lines under them, and what
// the list last said of a change (with the label of the button beside it).
const roomsShown = (page) =>
  page.evaluate(() => ({
    rooms: [...document.querySelectorAll('#rooms li')].map((room) => [
      room.querySelector('input').value,
      room.querySelector('.power').textContent,
      room.querySelector('.class').textContent,
    ]),
    lines: [...document.querySelectorAll('#rooms section p')].map((line) => line.textContent),
    said: document.querySelector('#rooms [role="status"]')?.textContent ?? '',
    hidden: document.querySelector('#rooms').hidden,
  }));
// The page's rooms kept in the browser's storage: their keys.
const roomKeys = (page) =>
  page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('acpower-room')));
// Clicks the button of the rooms' list with the label `text` (the `at`th such), as a person
// does.
const clickRooms = (page, text, at = 0) =>
  page.evaluate(
    (wanted, index) => {
      const buttons = [...document.querySelectorAll('#rooms button')];
      buttons.filter((button) => button.textContent === wanted)[index].click();
    },
    text,
    at,
  );
// Names the `at`th room of the list (by default the last, the page's last run), as a person
// types it.
const nameRoom = (page, name, at = -1) =>
  page.evaluate(
    (typed, index) => {
      const field = [...document.querySelectorAll('#rooms li input')].at(index);
      field.value = typed;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    },
    name,
    at,
  );
// A page whose storage holds no rooms, at its first question.
async function openEmptied() {
  const page = await openPage(tests.pageUrl);
  await page.evaluate(() => localStorage.clear());
  await page.goto(tests.pageUrl); // the list the other tests left, cleared before it is read
  await waitForLine(page);
  return page;
}
const TYPICAL_ROOM = ['', `5,73${NBSP}кВт (5731,16${NBSP}Вт),`, 'класс «24»'];

test(
  `${engine}: a room recalculated is listed beside it, or put in its place, its name kept; ` +
    'a word typed where a number is due is said not read',
  LIMIT,
  async () => {
    const page = await openEmptied();
    await dropFile(page, TYPICAL_IN); // the run at the first question stopped for it
    await waitForList(page, 2);
    await nameRoom(page, 'Кабинет', 0);
    await changeAnswer(page, 2, '1.4');
    await waitForList(page, 3);
    const room = [`5,84${NBSP}кВт (5836,28${NBSP}Вт),`, 'класс «24»'];
    let shown = await roomsShown(page);
    assert.deepStrictEqual(shown.rooms, [
      ['Кабинет', ...TYPICAL_ROOM.slice(1)],
      ['', ...room],
    ]);
    assert.strictEqual(
      shown.said,
      'Расчёт добавлен в список комнат: комната 2. Поставить вместо: «Кабинет»',
    );
    await clickRooms(page, 'Поставить вместо: «Кабинет»');
    shown = await roomsShown(page);
    assert.deepStrictEqual(shown.rooms, [['Кабинет', ...room]]);
    assert.strictEqual(shown.said, 'Новый расчёт поставлен вместо: «Кабинет».');
    assert.strictEqual((await roomKeys(page)).length, 1);
    // Recalculated again, it is that room still.
    await changeAnswer(page, 2, '1.2');
    await waitForList(page, 4);
    await clickRooms(page, 'Поставить вместо: «Кабинет»');
    assert.deepStrictEqual((await roomsShown(page)).rooms, [['Кабинет', ...TYPICAL_ROOM.slice(1)]]);

    // The number of people typed as a word: the dialogue reads nothing after it, and the
    // list says so beside it; the total, 0, is no room.
    await changeAnswer(page, 17, 'три');
    await waitForList(page, 5);
    assert.strictEqual(TOTAL.exec(await lastRun(page))[1], '0');
    const notes = await page.evaluate(() =>
      [...document.querySelectorAll('#answers li')].map(
        (item) => item.querySelector('.note')?.textContent ?? '',
      ),
    );
    assert.strictEqual(notes.length, 18);
    assert.strictEqual(notes[17], WORDS.answers.notRead);
    assert.deepStrictEqual((await roomsShown(page)).rooms, [['Кабинет', ...TYPICAL_ROOM.slice(1)]]);
    await assertQuiet(page);
    await page.close();
  },
);

test(
  `${engine}: rooms named, added up and kept across a reload; a total no room needs kept out of ` +
    'the sum until counted; one removed and taken back, all cleared and taken back',
  LIMIT,
  async () => {
    const page = await openEmptied();
    assert.deepStrictEqual(await roomsShown(page), {
      rooms: [],
      lines: [],
      said: '',
      hidden: true,
    });
    await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
    await waitForEnd(page);
    assert.strictEqual(
      (await roomsShown(page)).said,
      'Расчёт добавлен в список комнат: комната 1.',
    );
    await nameRoom(page, 'Гостиная', 0);
    await page.click('#restart');
    await typeLines(
      page,
      inputLines(recorded(transcripts, 'other_branches', 'in')),
      pasteLine(TERMINAL_INPUT),
    );
    await waitForEnd(page);
    // The menus' numbers typed back where their values were asked: 15 W, no room's need.
    const two = {
      rooms: [
        ['Гостиная', ...TYPICAL_ROOM.slice(1)],
        ['', `0,02${NBSP}кВт (15${NBSP}Вт),`, 'проверьте ответы, прежде чем покупать'],
      ],
      lines: [
        `Всего: 5,73${NBSP}кВт (5731,16${NBSP}Вт).`,
        'Не вошли в сумму, пока не проверены их ответы: комната 2.',
      ],
      said: 'Расчёт добавлен в список комнат: комната 2. В сумму он не вошёл: проверьте ответы.',
      hidden: false,
    };
    assert.deepStrictEqual(await roomsShown(page), two);
    // A room opened again is fed its answers, is not listed twice, and the list says so.
    await clickRooms(page, 'Открыть');
    await waitForRun(page, 3);
    assert.deepStrictEqual(await roomsShown(page), {
      ...two,
      said: 'Этот расчёт уже в списке: «Гостиная».',
    });
    // Counted as the person says: each room's own class, and what the sum means for an outdoor
    // unit; the focus on the room, its button gone.
    await clickRooms(page, 'Учесть в сумме');
    const counted = {
      rooms: [two.rooms[0], ['', two.rooms[1][1], 'класс «07»']],
      lines: [
        `Всего: 5,75${NBSP}кВт (5746,16${NBSP}Вт).`,
        'Для мульти-сплит-системы в каждую комнату ставят свой внутренний блок её класса. ' +
          `Вместе они дают 9,09${NBSP}кВт («24» + «07»).`,
        'Наружный блок подбирают по таблицам его производителя: сумма номинальных мощностей ' +
          'внутренних блоков должна входить в допустимый для него диапазон. Сумма нужной ' +
          'мощности выше — ориентир для мощности наружного блока, а не класс для покупки.',
      ],
      said: 'Учтено в сумме: комната 2.',
      hidden: false,
    };
    assert.deepStrictEqual(await roomsShown(page), counted);
    const focusedRoom = () => page.evaluate(() => document.activeElement.placeholder);
    assert.strictEqual(await focusedRoom(), 'Комната 2');
    // Removed, with the focus on the button that takes it back; taken back, the focus on it.
    await clickRooms(page, 'Удалить', 1);
    assert.deepStrictEqual(await roomsShown(page), {
      rooms: [two.rooms[0]],
      lines: [`Всего: 5,73${NBSP}кВт (5731,16${NBSP}Вт).`],
      said: 'Удалено: комната 2. Вернуть',
      hidden: false,
    });
    assert.strictEqual(await page.evaluate(() => document.activeElement.textContent), 'Вернуть');
    await clickRooms(page, 'Вернуть');
    assert.deepStrictEqual(await roomsShown(page), { ...counted, said: 'Возвращено: комната 2.' });
    assert.strictEqual(await focusedRoom(), 'Комната 2');
    // Cleared: nothing kept, and the list offers it back.
    await clickRooms(page, 'Очистить список');
    const cleared = {
      rooms: [],
      lines: [],
      said: 'Удалено: весь список комнат. Вернуть',
      hidden: false,
    };
    assert.deepStrictEqual(await roomsShown(page), cleared);
    assert.strictEqual(await page.evaluate(() => localStorage.length), 0);
    await clickRooms(page, 'Вернуть');
    assert.deepStrictEqual((await roomsShown(page)).rooms, counted.rooms);
    await page.close();

    const again = await openPage(tests.pageUrl);
    await waitForLine(again);
    await again.waitFor(() => document.querySelectorAll('#rooms li').length === 2);
    assert.deepStrictEqual(await roomsShown(again), { ...counted, said: '' }, 'after a reload');
    // Seen at the first question, out of the dialogue's way once it is answered.
    const roomsSeen = () =>
      again.evaluate(() => document.getElementById('rooms').getBoundingClientRect().height > 0);
    assert.strictEqual(await roomsSeen(), true, 'at the first question');
    await typeLines(again, TYPICAL_LINES.slice(0, 1), pasteLine(TERMINAL_INPUT));
    await waitForLine(again);
    assert.strictEqual(await roomsSeen(), false, 'once the dialogue is answered');
    await clickRooms(again, 'Очистить список');
    assert.deepStrictEqual(await roomsShown(again), cleared);
    assert.strictEqual(await again.evaluate(() => localStorage.length), 0);
    await assertQuiet(again);
    await again.close();
  },
);

test(
  `${engine}: every run typed is a room, two alike too; a link's run is offered, its address ` +
    'forgotten',
  LIMIT,
  async () => {
    const page = await openEmptied();
    // Two bedrooms of one size: two rooms, and the sum of both.
    for (const run of [1, 2]) {
      if (run > 1) await page.click('#restart');
      await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
      await waitForEnd(page);
    }
    const shown = await roomsShown(page);
    assert.deepStrictEqual(shown.rooms, [TYPICAL_ROOM, TYPICAL_ROOM]);
    assert.strictEqual(shown.lines[0], `Всего: 11,46${NBSP}кВт (11${NBSP}462,32${NBSP}Вт).`);
    const { link } = await kept(page);
    await page.close();

    // A link, which anyone may have made, feeds a run that is not listed until asked; the
    // answers leave the address once read, so that a reload does not feed them again.
    const opened = await openPage(link);
    await waitForRun(opened);
    assert.strictEqual(await opened.evaluate(() => window.location.hash), '');
    const offered = await roomsShown(opened);
    assert.deepStrictEqual(offered.rooms, [TYPICAL_ROOM, TYPICAL_ROOM]);
    assert.strictEqual(
      offered.said,
      'Расчёт открыт по ссылке и в список комнат не добавлен. Добавить в список',
    );
    await clickRooms(opened, 'Добавить в список');
    assert.deepStrictEqual((await roomsShown(opened)).rooms, [
      TYPICAL_ROOM,
      TYPICAL_ROOM,
      TYPICAL_ROOM,
    ]);
    assert.strictEqual(
      await opened.evaluate(() => document.activeElement.placeholder),
      'Комната 3',
    );
    await opened.goto(tests.pageUrl);
    await waitForLine(opened);
    assert.strictEqual(await opened.evaluate(() => window.acpowerPage.runsStarted), 1);
    assert.deepStrictEqual(await opened.evaluate(() => window.acpowerPage.kept().answers), {
      text: '',
      interrupted: false,
    });
    await opened.evaluate(() => localStorage.clear());
    await assertQuiet(opened);
    await opened.close();
  },
);

test(
  `${engine}: what another page of the origin or an earlier version left is read only as it ` +
    'should be',
  LIMIT,
  async () => {
    const page = await openEmptied();
    const answers = { text: '2\n', interrupted: false };
    await page.evaluate(
      (address, room) => {
        // An earlier version's list, for every page of the origin; another address's room; a
        // room whose total no program writes.
        localStorage.setItem('acpower-rooms', JSON.stringify([{ name: 'Кухня', ...room }]));
        const other = `acpower-room ${address.replace(/[^/]*$/, 'other.html')} x`;
        localStorage.setItem(other, JSON.stringify({ name: 'Чужая', ...room, added: 1 }));
        const huge = `acpower-room ${address} huge`;
        localStorage.setItem(
          huge,
          JSON.stringify({ name: 'Огромная', ...room, total: '1e1000000', added: 2 }),
        );
      },
      tests.pageUrl,
      { total: '5731.16', answers },
    );
    await page.goto(tests.pageUrl);
    await waitForLine(page);
    await page.waitFor(() => document.querySelectorAll('#rooms li').length > 0);
    assert.deepStrictEqual((await roomsShown(page)).rooms, [['Кухня', ...TYPICAL_ROOM.slice(1)]]);
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('acpower-rooms')), null);
    assert.strictEqual((await roomKeys(page)).length, 3, 'the others left as they were');
    await page.evaluate(() => localStorage.clear());
    await assertQuiet(page);
    await page.close();
  },
);

test(
  `${engine}: a link opened during a run with answers replaces it only when the person says so`,
  LIMIT,
  async () => {
    const page = await openEmptied();
    const typed = TYPICAL_LINES.slice(0, 3);
    await typeLines(page, typed, pasteLine(TERMINAL_INPUT));
    await waitForLine(page);
    const openLink = () =>
      page.evaluate((text) => {
        window.location.hash = `answers=${encodeURIComponent(text)}`;
      }, '2\n');
    // Asked, with the dialogue shrunk to give the question its room: each button is what a
    // click at its middle reaches.
    const asked = () =>
      page.waitFor(() => {
        const buttons = [...document.querySelectorAll('#kept button')];
        return (
          buttons.length === 2 &&
          buttons.every((button) => {
            const { left, top, width, height } = button.getBoundingClientRect();
            return document.elementFromPoint(left + width / 2, top + height / 2) === button;
          })
        );
      });
    const { linkOverRun } = WORDS;
    await openLink();
    await asked();
    assert.strictEqual(
      await page.evaluate(() => document.getElementById('kept').textContent),
      `${linkOverRun.asked} ${linkOverRun.open} ${linkOverRun.stay}`,
    );
    assert.strictEqual(await page.evaluate(() => window.location.hash), '');
    await page.click('#kept button:last-child');
    assert.strictEqual(
      await page.evaluate(() => document.getElementById('kept').textContent),
      linkOverRun.stayed,
    );
    assert.strictEqual(await page.evaluate(() => window.acpowerPage.runsStarted), 1);
    assert.deepStrictEqual((await kept(page)).answers, {
      text: typed.join(''),
      interrupted: false,
    });
    await openLink();
    await asked();
    await page.click('#kept button');
    await waitForRun(page, 2);
    assert.deepStrictEqual((await kept(page)).answers, { text: '2\n', interrupted: false });
    await assertQuiet(page);
    await page.close();
  },
);

// Two pages of the address finishing at once each keep their own room: neither writes over
// the other's. WebKit's driver has one window, so one page at a time.
test(
  `${engine}: two pages finishing at once keep both rooms`,
  { ...LIMIT, skip: engine === 'webkit' && "WebKit's driver opens one page at a time" },
  async () => {
    const first = await openEmptied();
    const second = await openPage(tests.pageUrl);
    await waitForLine(second);
    const last = TYPICAL_LINES.at(-1);
    // One of the pages is in the background: there Firefox refuses a paste, and Chromium's
    // keys reach no field. So Firefox types with keys, and Chromium pastes.
    const typeLine = engine === 'firefox' ? undefined : pasteLine(TERMINAL_INPUT);
    for (const page of [first, second]) {
      await typeLines(page, TYPICAL_LINES.slice(0, -1), typeLine);
    }
    // The last line sent in both at once.
    await Promise.all([first, second].map((page) => typeLines(page, [last], typeLine)));
    await Promise.all([first, second].map((page) => waitForEnd(page)));
    for (const page of [first, second]) {
      await page.puppeteer.bringToFront(); // looked at, as a person switches to it
      await page.waitFor(() => document.querySelectorAll('#rooms li').length === 2);
      assert.deepStrictEqual((await roomsShown(page)).rooms, [TYPICAL_ROOM, TYPICAL_ROOM]);
    }
    assert.strictEqual((await roomKeys(first)).length, 2);
    // A name being typed in one page keeps its focus and cursor while the other page removes
    // a room.
    await first.evaluate(() => {
      const name = document.querySelector('#rooms input');
      name.focus();
      name.value = 'Спальня';
      name.dispatchEvent(new Event('input', { bubbles: true }));
      name.setSelectionRange(3, 3);
    });
    await clickRooms(second, 'Удалить', 1);
    await first.puppeteer.bringToFront();
    await first.waitFor(() => document.querySelectorAll('#rooms li').length === 1);
    assert.deepStrictEqual(
      await first.evaluate(() => {
        const { value, selectionStart, placeholder } = document.activeElement;
        return [value, selectionStart, placeholder];
      }),
      ['Спальня', 3, 'Комната 1'],
    );
    assert.deepStrictEqual((await roomsShown(second)).rooms, [
      ['Спальня', ...TYPICAL_ROOM.slice(1)],
    ]);
    await first.evaluate(() => localStorage.clear());
    await first.close();
    await second.close();
  },
);

test(
  `${engine}: a room's name goes with its records: the file, the link, the card of the link's ` +
    'run and of the room opened again',
  LIMIT,
  async () => {
    const page = await openEmptied();
    await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
    await waitForEnd(page);
    await nameRoom(page, 'Детская & кабинет');
    const { calculation, link } = await kept(page);
    assert.match(
      calculation,
      /^Расчёт мощности кондиционера \(acpower [^)]*\), [^\n]*\nКомната: Детская & кабинет\n\n/,
    );
    assert.ok(link.endsWith(`&room=${encodeURIComponent('Детская & кабинет')}`), link);
    const titled = 'Какой кондиционер выбрать для комнаты «Детская & кабинет»';

    const opened = await openPage(link);
    await waitForRun(opened);
    assert.strictEqual((await cardText(opened))[0], titled, "the link's run");
    await clickRooms(opened, 'Добавить в список');
    assert.deepStrictEqual(
      (await roomsShown(opened)).rooms.map(([name]) => name),
      ['Детская & кабинет', 'Детская & кабинет'],
    );
    await opened.close();

    await clickRooms(page, 'Открыть');
    await waitForRun(page, 2);
    assert.strictEqual((await cardText(page))[0], titled, 'the room opened again');
    assert.ok((await kept(page)).calculation.includes('\nКомната: Детская & кабинет\n'));
    await page.evaluate(() => localStorage.clear());
    await assertQuiet(page);
    await page.close();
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
    'chromium: the page printed opens with its date, room, card and rooms, the dialogue after, ' +
      'and none of its buttons or instructions',
    LIMIT,
    async () => {
      const page = await openPage(tests.pageUrl);
      await typeLines(page, TYPICAL_LINES, pasteLine(TERMINAL_INPUT));
      await waitForEnd(page);
      await nameRoom(page, 'Спальня');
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
      const at = (shown) => {
        assert.ok(text.includes(shown), shown);
        return text.indexOf(shown);
      };
      assert.match(
        text,
        /Расчёт мощности кондиционера \(acpower [^)]*\), \d\d\.\d\d\.\d{4} \d\d:\d\d/,
      );
      const order = [
        'Расчёт мощности кондиционера (acpower',
        'Комната: Спальня',
        'Какой кондиционер выбрать',
        'Комнаты',
        'Введите количетсво окон: 2',
        '= 5731.16',
      ].map(at);
      assert.deepStrictEqual(
        order,
        [...order].sort((one, other) => one - other),
        'the heading, the card and the rooms before the dialogue',
      );
      // Neither the instruction to start again nor its button is printed.
      assert.ok(!text.includes('Начать заново') && !text.includes('Чтобы начать'));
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
