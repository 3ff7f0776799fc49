// The page on a phone: headless Chromium as an Android phone (360x740, touch, Android's user
// agent), where the dialogue is text and the answers go into a field. The typical session
// typed in every way a phone's keyboards type, each of which must end in the typical session's
// screen exactly, and with the values to type back picked from the dialogue; the keyboard kept
// open; a swipe bringing back an earlier result; no word or number cut at the end of a line;
// and the page fitting what the keyboard leaves of the screen. The keys come as Android's
// Chrome delivers them, through CDP's Input domain: a key press of an on-screen keyboard is a
// keydown with key code 229 ("Unidentified") and then text inserted, composed or deleted by the
// input method; taps and swipes are touches.
//   node phone_test.js PAGE NODE_MODULES TRANSCRIPTS
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const { PHONE, emulatePhone } = require('./browsers');
const {
  LIMIT,
  assertQuiet,
  pageTests,
  inputLines,
  screenText,
  screenAtEnd,
  outputSoFar,
  waitForLine,
  waitForEnd,
  typeLines,
  typeTypicalSession,
} = require('./page_session');

const tests = pageTests('chromium', process.argv.slice(2));
const { TYPICAL_IN, TYPICAL_OUT } = tests;
const FIELD = '#answer';
const SEND = '#send';

async function openPhonePage() {
  const page = await tests.browser.newPage(tests.pageUrl, PHONE.width, PHONE.height, emulatePhone);
  page.cdp = await page.puppeteer.createCDPSession();
  await waitForLine(page);
  return page;
}

// What an on-screen keyboard does to the focused field, through CDP.
const input = {
  // A key of the on-screen keyboard: key code 229, then what the input method does with it.
  async key(page, effect) {
    const key = { windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: 'Unidentified' };
    await page.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
    await effect();
    await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  },
  insert: (page, text) => page.cdp.send('Input.insertText', { text }),
  compose: (page, text) =>
    page.cdp.send('Input.imeSetComposition', {
      text,
      selectionStart: text.length,
      selectionEnd: text.length,
    }),
  // Backspace as Android's keyboards send it: no key code 8, but the field's content deleted
  // backwards by the input method (the events a page sees: keydown 229, then beforeinput and
  // input of type deleteContentBackward).
  deleteBackward: (page) => page.evaluate(() => document.execCommand('delete')),
  enter: (page) => page.puppeteer.keyboard.press('Enter'),
  // Text committed a character at a time, a key for each.
  async commitEach(page, text) {
    for (const character of text) await input.key(page, () => input.insert(page, character));
  },
  // A composition growing a character at a time to `text`, a key for each; left open.
  async composeGrowing(page, text) {
    for (let length = 1; length <= text.length; ++length) {
      await input.key(page, () => input.compose(page, text.slice(0, length)));
    }
  },
};

// Types one answer (without its newline) with a desktop keyboard's keys, and sends it.
async function typeWithKeys(page, answer) {
  await page.puppeteer.keyboard.type(answer);
  await input.enter(page);
}

// Each case types one answer (without its newline) and sends it, as one kind of keyboard
// does; the answer is typed at a prompt of the typical session.
const KEYBOARDS = [
  ["a desktop keyboard's keys", typeWithKeys],
  [
    'committed text, a character at a time',
    async (page, answer) => {
      await input.commitEach(page, answer);
      await input.enter(page);
    },
  ],
  [
    'a composition growing a character at a time, committed, then Enter',
    async (page, answer) => {
      await input.composeGrowing(page, answer);
      await input.insert(page, answer);
      await input.enter(page);
    },
  ],
  [
    'Enter while the composition is open',
    async (page, answer) => {
      await input.composeGrowing(page, answer);
      await input.enter(page);
    },
  ],
  [
    'autocorrect replacing the word being typed',
    async (page, answer) => {
      const typo = `${answer.slice(0, -1)}ь${answer.slice(-1)}`;
      await input.composeGrowing(page, typo);
      await input.insert(page, answer); // the corrected word commits the composition
      await input.enter(page);
    },
  ],
  [
    'a word picked from the suggestion strip',
    async (page, answer) => {
      const typo = `${answer}ы`;
      await input.commitEach(page, typo);
      for (let i = 0; i < typo.length; ++i) await input.deleteBackward(page);
      await input.insert(page, answer);
      await input.enter(page);
    },
  ],
  [
    'voice input: the whole answer inserted at once',
    async (page, answer) => {
      await input.insert(page, answer);
      await input.enter(page);
    },
  ],
  [
    'Backspace as Android sends it',
    async (page, answer) => {
      await input.key(page, () => input.insert(page, 'ж'));
      await input.key(page, () => input.deleteBackward(page));
      await input.commitEach(page, answer);
      await input.key(page, () => input.insert(page, '9'));
      await input.key(page, () => input.deleteBackward(page));
      await input.enter(page);
    },
  ],
];

test(
  'on a phone, the dialogue is text and the answers go into a field made for them',
  LIMIT,
  async () => {
    const page = await openPhonePage();
    const field = await page.evaluate((selector) => {
      const element = document.querySelector(selector);
      return {
        textView: document.body.classList.contains('text-view'),
        visible: element.getBoundingClientRect().height > 0,
        focused: document.activeElement === element,
        label: element.labels[0].textContent,
        attributes: [
          'autocapitalize',
          'autocorrect',
          'autocomplete',
          'spellcheck',
          'enterkeyhint',
        ].map((name) => `${name}=${element.getAttribute(name)}`),
      };
    }, FIELD);
    assert.deepStrictEqual(field, {
      textView: true,
      visible: true,
      focused: true,
      label: 'Ответ:',
      attributes: [
        'autocapitalize=off',
        'autocorrect=off',
        'autocomplete=off',
        'spellcheck=false',
        'enterkeyhint=send',
      ],
    });
    // With the terminal chosen instead, a tap on it keeps the keyboard on the field.
    await page.puppeteer.tap('#text-view');
    await page.puppeteer.tap('#terminal');
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'answer');
    await page.close();
  },
);

const focused = (page) => page.evaluate(() => document.activeElement.id);

test(
  'the keyboard stays open: after «Ввод» and after Enter the focus is in the field',
  LIMIT,
  async () => {
    const page = await openPhonePage();
    await page.puppeteer.type(FIELD, '2');
    await page.puppeteer.tap(SEND);
    assert.strictEqual(await focused(page), 'answer', 'after «Ввод»');
    await waitForLine(page);
    await page.puppeteer.type(FIELD, '1.5');
    await input.enter(page);
    assert.strictEqual(await focused(page), 'answer', 'after Enter');
    await waitForLine(page);
    assert.ok(
      (await screenText(page)).endsWith(
        'окон: 2\n\nВведите высоту окна (в метрах): 1.5\n\nВведите ширину окна (в метрах):',
      ),
    );
    await page.close();
  },
);

// In the dialogue, the value a result line shows (" Q1 = 1841.16 ", "ОСТЕКЛЕНИЕ: 712.8"): the
// index of its button among the dialogue's values, the last such line's.
const valueShownAfter = (page, label) =>
  page.evaluate((wanted) => {
    const values = [...document.querySelectorAll('#log .value')];
    for (let at = values.length - 1; at >= 0; --at) {
      const before = values[at].previousSibling;
      if (before && before.textContent.split('\n').pop().includes(wanted)) return at;
    }
    return -1;
  }, label);

async function pickValue(page, label) {
  const at = await valueShownAfter(page, label);
  assert.ok(at >= 0, `no value shown after ${label}`);
  const buttons = await page.puppeteer.$$('#log .value');
  await buttons[at].tap();
}

test('the typical session on a phone, the five Q values picked, not typed', LIMIT, async () => {
  const page = await openPhonePage();
  await typeTypicalSession(page, tests.transcripts, async (typing, line) => {
    const answer = line.replace(/\n$/, '');
    const asked = /\n(Q[1-5]):$/.exec(await screenText(typing));
    if (!asked) {
      await typeWithKeys(typing, answer);
      return;
    }
    // The final stage asks for Q1 to Q5: each is picked from the line that showed it.
    await pickValue(typing, `${asked[1]} `);
    assert.deepStrictEqual(
      await typing.evaluate(
        (selector) => [document.querySelector(selector).value, document.activeElement.id],
        FIELD,
      ),
      [answer, 'answer'],
    );
    await typing.puppeteer.tap(SEND);
  });
  await assertQuiet(page);
  await page.close();
});

test(
  'a value picked goes into the answer at the caret, apart from what is there',
  LIMIT,
  async () => {
    const page = await openPhonePage();
    // The glazing's menu: its first value, "(81 Вт/кв.м)", is a value to pick.
    await typeLines(page, inputLines(TYPICAL_IN).slice(0, 3), (typing, line) =>
      typeWithKeys(typing, line.replace(/\n$/, '')),
    );
    await waitForLine(page);
    const cases = [
      // [the field, its selection, what it holds once "81" is picked]
      ['', 0, 0, '81'],
      ['12', 2, 2, '12 81'],
      ['12 ', 3, 3, '12 81'],
      ['12', 0, 0, '81 12'],
      ['1234', 1, 3, '1 81 4'],
      ['12', 0, 2, '81'],
    ];
    for (const [text, from, to, after] of cases) {
      await page.evaluate(
        (selector, value, start, end) => {
          const field = document.querySelector(selector);
          field.value = value;
          field.setSelectionRange(start, end);
        },
        FIELD,
        text,
        from,
        to,
      );
      await pickValue(page, '1) Северная ориентация (');
      assert.deepStrictEqual(
        await page.evaluate(
          (selector) => [document.querySelector(selector).value, document.activeElement.id],
          FIELD,
        ),
        [after, 'answer'],
        `${text} ${from}-${to}`,
      );
    }
    await page.close();
  },
);

for (const [keyboard, typeAnswer] of KEYBOARDS) {
  test(`the typical session typed on a phone: ${keyboard}`, LIMIT, async () => {
    const page = await openPhonePage();
    await typeTypicalSession(page, tests.transcripts, (typing, line) =>
      typeAnswer(typing, line.replace(/\n$/, '')),
    );
    await assertQuiet(page);
    await page.close();
  });
}

test("the typical session pasted into the phone's field at once", LIMIT, async () => {
  const page = await openPhonePage();
  const offset = await outputSoFar(page);
  // The field holds one line: the pasted lines go to the program, the unfinished end stays.
  await page.evaluate((selector) => {
    document.querySelector(selector).value = '2';
  }, FIELD);
  const [first, ...rest] = inputLines(TYPICAL_IN);
  await page.paste(`${first.slice(1)}${rest.join('')}no newline`, FIELD);
  await waitForEnd(page);
  assert.strictEqual(
    await screenText(page),
    screenAtEnd(TYPICAL_OUT, [{ offset, echo: TYPICAL_IN }]),
  );
  assert.strictEqual(
    await page.evaluate((selector) => document.querySelector(selector).value, FIELD),
    'no newline',
  );
  await page.close();
});

// Thousands of lines pasted at once are handed over in one piece and laid out once a frame:
// laid out once a line, 5,000 of them took minutes.
test(
  "5,000 lines pasted into the phone's field are all taken, the log laid out once a frame",
  LIMIT,
  async () => {
    const page = await openPhonePage();
    // Each time the log's height is asked, the log is laid out; and each frame drawn.
    await page.evaluate(() => {
      const log = document.getElementById('log');
      const { get } = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollHeight');
      window.counted = { layouts: 0, frames: 0 };
      Object.defineProperty(log, 'scrollHeight', {
        get() {
          window.counted.layouts += 1;
          return get.call(this);
        },
      });
      const frame = () => {
        window.counted.frames += 1;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    const offset = await outputSoFar(page);
    const pasted = `${'\n'.repeat(5000)}${TYPICAL_IN}`;
    await page.paste(pasted, FIELD);
    await waitForEnd(page);
    assert.strictEqual(
      await screenText(page),
      screenAtEnd(TYPICAL_OUT, [{ offset, echo: pasted }]),
    );
    const { layouts, frames } = await page.evaluate(() => window.counted);
    assert.ok(layouts <= frames + 1, `${layouts} layouts of the log in ${frames} frames`);
    await page.close();
  },
);

// Where the dialogue's last line (the question being answered), the line with a value and the
// answer field are, against what is visible of the log and of the screen.
const whereThingsAre = (page, value) =>
  page.evaluate(
    (selector, shown) => {
      const log = document.getElementById('log').getBoundingClientRect();
      const field = document.querySelector(selector).getBoundingClientRect();
      const lastLine = document.createRange();
      const run = [...document.querySelectorAll('#log .run')].pop();
      lastLine.selectNodeContents(run.lastChild);
      const rects = lastLine.getClientRects();
      const question = rects[rects.length - 1];
      const inLog = (rect) => rect.top >= log.top - 1 && rect.bottom <= log.bottom + 1;
      const button =
        shown === undefined
          ? null
          : [...document.querySelectorAll('#log .value')].find(
              (item) => item.textContent === shown,
            );
      return {
        questionInView: inLog(question) && question.bottom <= field.top,
        fieldInView: field.top >= 0 && field.bottom <= window.visualViewport.height,
        valueInView: button ? inLog(button.getBoundingClientRect()) : null,
        valueAbove: button ? button.getBoundingClientRect().top < log.top : null,
        pageScroll: document.scrollingElement.scrollTop,
      };
    },
    FIELD,
    value,
  );

test(
  'when the keyboard opens, the question being answered and the field stay in view',
  LIMIT,
  async () => {
    const page = await openPhonePage();
    // Enough answers for the dialogue to fill more than the screen.
    await typeLines(page, inputLines(TYPICAL_IN).slice(0, 12), (typing, line) =>
      typeWithKeys(typing, line.replace(/\n$/, '')),
    );
    await waitForLine(page);
    for (const height of [400, 740, 300]) {
      // The user has scrolled back to read what came before; then the keyboard opens or closes.
      await page.evaluate(() => {
        document.getElementById('log').scrollTop = 0;
      });
      await page.puppeteer.setViewport({ ...PHONE, height });
      await page.waitFor(
        () => document.body.getBoundingClientRect().height === window.visualViewport.height,
      );
      assert.deepStrictEqual(
        await whereThingsAre(page),
        {
          questionInView: true,
          fieldInView: true,
          valueInView: null,
          valueAbove: null,
          pageScroll: 0,
        },
        `${height} px high`,
      );
    }
    await page.close();
  },
);

// A swipe along the middle of the log, as a finger makes it: touched, moved a third of the
// log's height (down, to bring back what came before, or up), a step a frame, and lifted
// (CDP's touch events; the browser scrolls the log as it does for a finger). Headless
// Chromium's synthesized touch gesture scrolls nothing at all, not even a plain scrolled
// element, so it is not used.
async function swipe(page, down) {
  const log = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById('log').getBoundingClientRect();
    return { x: left + width / 2, top, height };
  });
  const point = (y) => [{ x: log.x, y, id: 1 }];
  const from = log.top + log.height * (down ? 1 / 3 : 2 / 3);
  const step = ((down ? 1 : -1) * log.height) / 30;
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let moved = 1; moved <= 10; ++moved) {
    await page.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove',
      touchPoints: point(from + moved * step),
    });
    await new Promise((resume) => setTimeout(resume, 16));
  }
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  // The log glides on after the finger has left it, as it does on a phone; then it stops.
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        const log = document.getElementById('log');
        let last = log.scrollTop;
        const check = () => {
          if (log.scrollTop === last) resolve();
          else setTimeout(check, 100);
          last = log.scrollTop;
        };
        setTimeout(check, 100);
      }),
  );
}
const logScroll = (page) => page.evaluate(() => document.getElementById('log').scrollTop);

test(
  "a swipe brings back Q1's result when the last step asks for it; the next answer, the question",
  LIMIT,
  async () => {
    const page = await openPhonePage();
    const lines = inputLines(TYPICAL_IN);
    const final = lines.length - 6; // the final stage: Q1 to Q5, then the closing wait
    await typeLines(page, lines.slice(0, final), (typing, line) =>
      typeWithKeys(typing, line.replace(/\n$/, '')),
    );
    await waitForLine(page);
    assert.ok((await screenText(page)).endsWith('\nQ1:'));
    assert.strictEqual((await whereThingsAre(page, '1841.16')).valueInView, false);
    // Swipes down, until the result is in view; one that goes past it is made good by one up.
    for (let swipes = 0; !(await whereThingsAre(page, '1841.16')).valueInView; ++swipes) {
      assert.ok(swipes < 30, 'thirty swipes did not bring it back');
      const before = await logScroll(page);
      const down = (await whereThingsAre(page, '1841.16')).valueAbove;
      await swipe(page, down);
      const after = await logScroll(page);
      assert.ok(down ? after < before : after > before, 'the swipe scrolled the log');
    }
    // The next answer brings the view back to the question.
    await typeWithKeys(page, '1841.16');
    await waitForLine(page);
    assert.deepStrictEqual(await whereThingsAre(page, '1841.16'), {
      questionInView: true,
      fieldInView: true,
      valueInView: false,
      valueAbove: true,
      pageScroll: 0,
    });
    await page.close();
  },
);

// Each place where a rendered line of the dialogue ends inside a word or a number, with the
// text around it: found from the line boxes of its characters (Range.getClientRects), a line
// ending where the next character starts below the one before it and neither is a blank.
const cutsInside = (page) =>
  page.evaluate(() => {
    const characters = [];
    const texts = document.createTreeWalker(document.getElementById('log'), NodeFilter.SHOW_TEXT);
    for (let node = texts.nextNode(); node; node = texts.nextNode()) {
      for (let at = 0; at < node.data.length; ++at) {
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        const box = range.getClientRects()[0];
        if (box) characters.push({ character: node.data[at], top: box.top, bottom: box.bottom });
      }
    }
    const cuts = [];
    for (let at = 1; at < characters.length; ++at) {
      const [before, after] = [characters[at - 1], characters[at]];
      const newLine = after.top >= before.bottom - 1;
      if (newLine && /\S/.test(before.character) && /\S/.test(after.character)) {
        const around = characters.slice(Math.max(0, at - 12), at + 12).map((c) => c.character);
        cuts.push(`${around.slice(0, 12).join('')}|${around.slice(12).join('')}`);
      }
    }
    return { characters: characters.length, cuts };
  });

test(
  'at 360 and 320 px no line of the dialogue ends inside a word or a number',
  LIMIT,
  async () => {
    const page = await openPhonePage();
    await typeLines(page, inputLines(TYPICAL_IN), (typing, line) =>
      typeWithKeys(typing, line.replace(/\n$/, '')),
    );
    await waitForEnd(page);
    for (const width of [360, 320]) {
      await page.puppeteer.setViewport({ ...PHONE, width });
      const { characters, cuts } = await cutsInside(page);
      assert.ok(characters > TYPICAL_OUT.length / 2, 'the dialogue is there');
      assert.deepStrictEqual(cuts, [], `${width} px`);
    }
    await page.close();
  },
);
