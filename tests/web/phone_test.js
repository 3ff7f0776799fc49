// The page on a phone: headless Chromium as an Android phone (360x740, touch, Android's user
// agent), the typical session typed in every way a phone's keyboards type, each of which must
// end in the typical session's screen exactly; and the page fitting what the keyboard leaves
// of the screen. The keys come as Android's Chrome delivers them, through CDP's Input domain:
// a key press of an on-screen keyboard is a keydown with key code 229 ("Unidentified") and
// then text inserted, composed or deleted by the input method.
//   node phone_test.js PAGE NODE_MODULES TRANSCRIPTS
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const { PHONE, emulatePhone } = require('../../web/browsers');
const {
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
const LIMIT = { timeout: 240000 };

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

// Each case types one answer (without its newline) and sends it, as one kind of keyboard
// does; the answer is typed at a prompt of the typical session.
const KEYBOARDS = [
  [
    "a desktop keyboard's keys",
    async (page, answer) => {
      await page.puppeteer.keyboard.type(answer);
      await input.enter(page);
    },
  ],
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

test('on a phone, the answers are typed into a text field made for them', LIMIT, async () => {
  const page = await openPhonePage();
  const field = await page.evaluate((selector) => {
    const element = document.querySelector(selector);
    return {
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
  // A tap on the terminal keeps the keyboard on the field.
  await page.puppeteer.tap('#terminal');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'answer');
  await page.close();
});

for (const [keyboard, typeAnswer] of KEYBOARDS) {
  test(`the typical session typed on a phone: ${keyboard}`, LIMIT, async () => {
    const page = await openPhonePage();
    await typeTypicalSession(page, tests.transcripts, (typing, line) =>
      typeAnswer(typing, line.replace(/\n$/, '')),
    );
    assert.deepStrictEqual(await page.errors(), []);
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

test(
  'when the keyboard opens, the prompt being answered and the field stay in view',
  LIMIT,
  async () => {
    const page = await openPhonePage();
    // Enough answers for the dialogue to fill more than the screen.
    await typeLines(page, inputLines(TYPICAL_IN).slice(0, 12), (typing, line) =>
      KEYBOARDS[0][1](typing, line.replace(/\n$/, '')),
    );
    await waitForLine(page);
    for (const height of [400, 740, 300]) {
      // The user has scrolled back to read what came before; then the keyboard opens or closes.
      await page.evaluate(() => window.acpowerPage.terminal.scrollToTop());
      await page.puppeteer.setViewport({ ...PHONE, height });
      await page.waitFor(
        () => document.body.getBoundingClientRect().height === window.visualViewport.height,
      );
      const seen = await page.evaluate((selector) => {
        const { terminal } = window.acpowerPage;
        const buffer = terminal.buffer.active;
        const cursorRow = document.querySelector('.xterm-rows').children[buffer.cursorY];
        const row = cursorRow.getBoundingClientRect();
        const field = document.querySelector(selector).getBoundingClientRect();
        return {
          prompt: buffer
            .getLine(buffer.baseY + buffer.cursorY)
            .translateToString(true, 0, buffer.cursorX),
          scrolledToEnd: buffer.viewportY === buffer.baseY,
          rowInView: row.top >= 0 && row.bottom <= field.top,
          fieldInView: field.top >= 0 && field.bottom <= window.visualViewport.height,
          pageScroll: document.scrollingElement.scrollTop,
        };
      }, FIELD);
      assert.deepStrictEqual(
        seen,
        {
          prompt: 'и через остекление: ', // the end of the prompt's line, as wrapped on screen
          scrolledToEnd: true,
          rowInView: true,
          fieldInView: true,
          pageScroll: 0,
        },
        `${height} px high`,
      );
    }
    await page.close();
  },
);
