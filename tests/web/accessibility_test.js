// The page as a person who cannot see it, or cannot use a mouse, meets it, in one browser
// engine, on a desktop's screen and on a phone's: axe-core, inside the page, finds nothing
// against WCAG 2.2 AA or its best practices at the first question, halfway, at the end (with
// the answers listed, and recalculated) and after a restart; Tab leaves the terminal and Shift+Tab comes back, the focus always visible.
// In Chromium, whose accessibility tree the tests can read (CDP), also what a screen reader
// gets: each question and the total enter the log once, in order and in full, the card of
// the unit to buy comes once, after the end, in a live region of its own, the answer
// field is named, and described by its question once the person has left it and come back
// (not before: the log says each question), and the whole dialogue is in the tree at the end.
// A phone's profile: Chromium as an Android phone; Firefox taking its pointer for a finger;
// WebKit, which can be neither, at a phone's size with the text view chosen.
//   node accessibility_test.js ENGINE PAGE NODE_MODULES TRANSCRIPTS
'use strict';

const { test, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const openBrowser = require('./browsers');
const {
  LIMIT,
  assertQuiet,
  TERMINAL_INPUT,
  inputLines,
  withoutTrailingBlanks,
  recorded,
  screenAtEnd,
  screenText,
  waitForLine,
  waitForEnd,
  waitForList,
  typeLines,
  WORDS,
} = require('./page_session');

// Text as the screen shows it, whatever blanks end its lines or stand around it.
const tidy = (text) => withoutTrailingBlanks(text).trim();

const [engine, pagePath, nodeModules, transcripts] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const TYPICAL_IN = recorded(transcripts, 'typical', 'in');
const TYPICAL_OUT = recorded(transcripts, 'typical', 'out');
const AXE = fs.readFileSync(path.join(nodeModules, 'axe-core/axe.min.js'), 'utf8');

// Each profile: its browser's options, its page's preparation before and after opening.
const PROFILES = {
  desktop: { width: 1280, height: 800, options: {} },
  phone: {
    width: 360,
    height: 740,
    options: engine === 'firefox' ? { touchScreen: true } : {},
    prepare: engine === 'chromium' ? openBrowser.emulatePhone : undefined,
    opened: engine === 'webkit' ? (page) => page.click('#text-view') : async () => {},
  },
};

const browsers = {};
after(async () => {
  for (const browser of Object.values(browsers)) await browser.close();
});
async function openPage(profileName) {
  const profile = PROFILES[profileName];
  browsers[profileName] ??= await openBrowser(engine, nodeModules, profile.options);
  const page = await browsers[profileName].newPage(
    pageUrl,
    profile.width,
    profile.height,
    profile.prepare,
  );
  if (profile.opened) await profile.opened(page);
  await waitForLine(page);
  return page;
}

// What axe-core finds against WCAG 2.0 to 2.2, levels A and AA, and its best practices (which
// include every content in a landmark, one main landmark and a heading of the first level).
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScript(AXE);
  return page.evaluate(() =>
    window.axe
      .run(document, {
        runOnly: {
          type: 'tag',
          values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'],
        },
      })
      .then((results) =>
        results.violations.map(
          (violation) =>
            `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`,
        ),
      ),
  );
}

for (const profile of Object.keys(PROFILES)) {
  test(
    `${engine}, ${profile}: axe-core finds nothing at the first question, halfway, at the end, ` +
      'with the answers listed and recalculated, and after a restart',
    LIMIT,
    async () => {
      const page = await openPage(profile);
      const lines = inputLines(TYPICAL_IN);
      const half = Math.floor(lines.length / 2);
      assert.deepStrictEqual(await violations(page), [], 'at the first question');
      await typeLines(page, lines.slice(0, half));
      await waitForLine(page);
      assert.deepStrictEqual(await violations(page), [], 'halfway');
      await typeLines(page, lines.slice(half));
      await waitForEnd(page);
      assert.deepStrictEqual(await violations(page), [], 'at the end');
      // The answers listed under it, every whole question opened, then an answer changed and
      // the run recalculated, the totals compared.
      await waitForList(page, 1);
      await page.evaluate(() => {
        for (const details of document.querySelectorAll('#answers details')) details.open = true;
      });
      assert.deepStrictEqual(await violations(page), [], 'with the answers listed');
      await page.evaluate(() => {
        const field = document.querySelector('#answers input');
        field.value = '3';
        field.form.requestSubmit();
      });
      await waitForList(page, 2);
      assert.deepStrictEqual(await violations(page), [], 'recalculated, the totals compared');
      await page.press('Enter');
      await waitForLine(page);
      assert.deepStrictEqual(await violations(page), [], 'after a restart');
      await assertQuiet(page);
      await page.close();
    },
  );
}

// The element with the focus, and whether a mark around it, or around the terminal holding
// it, shows where the focus is.
const focusShown = (page) =>
  page.evaluate(() => {
    const focused = document.activeElement;
    const marked = focused.closest('#terminal') || focused;
    const style = getComputedStyle(marked);
    return {
      focused: focused.id || focused.className,
      shown: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    };
  });

// WebKit's driver sends Shift+Tab as a key it cannot name, which moves no focus: there, the
// way back is not tried.
const shiftTab = engine !== 'webkit';

test(
  `${engine}: Tab leaves the terminal and Shift+Tab comes back, the focus shown`,
  LIMIT,
  async () => {
    const page = await openPage('desktop');
    const terminalInput = { focused: TERMINAL_INPUT.slice(1), shown: true };
    const focusTerminal = () => page.evaluate(() => window.acpowerPage.terminal.focus());
    assert.deepStrictEqual(await focusShown(page), terminalInput);
    if (shiftTab) {
      await page.press('Tab', 'Shift');
      assert.deepStrictEqual(await focusShown(page), { focused: 'text-view', shown: true });
      await page.press('Tab');
      assert.deepStrictEqual(await focusShown(page), terminalInput);
    } else {
      await page.press('Tab');
      assert.notDeepStrictEqual(await focusShown(page), terminalInput, 'Tab left it');
      await focusTerminal();
    }
    // At the end, Tab goes on to the button that starts again, and Shift+Tab comes back. (Tab
    // out of the page would leave the browser's window without the focus, in Firefox.)
    await page.type('2');
    await page.press('Enter');
    await page.pressControl('d');
    await waitForEnd(page);
    await page.press('Tab');
    assert.deepStrictEqual(await focusShown(page), { focused: 'restart', shown: true });
    if (shiftTab) {
      await page.press('Tab', 'Shift');
      assert.deepStrictEqual(await focusShown(page), terminalInput);
    }
    // Tab typed nothing into the dialogue.
    assert.ok((await screenText(page)).includes('окон: 2\n'));
    await page.close();
  },
);

// WebKit's window, on the virtual display, has the system's focus only when it is wide, so
// this is a desktop's screen with the text view chosen.
test(`${engine}: the focus is shown in the answer field and on its button`, LIMIT, async () => {
  const page = await openPage('desktop');
  await page.click('#text-view');
  assert.deepStrictEqual(await focusShown(page), { focused: 'answer', shown: true });
  await page.press('Tab');
  assert.deepStrictEqual(await focusShown(page), { focused: 'send', shown: true });
  await page.close();
});

// Chromium's accessibility tree, as a screen reader reads it.
const axTree = async (page) => {
  const cdp = await page.puppeteer.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes;
};

// A live region in the tree: its politeness, and its text, its pieces in order. The log's, or
// that of the element with the id `id`.
async function liveRegionText(page, id) {
  const nodes = await axTree(page);
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const region = id
    ? await elementInTree(page, nodes, id)
    : nodes.find((node) => node.role && node.role.value === 'log');
  const live = region.properties.find((property) => property.name === 'live');
  let text = '';
  const collect = (node) => {
    if (node.role && node.role.value === 'StaticText') text += node.name.value;
    else for (const child of node.childIds || []) collect(byId.get(child));
  };
  collect(region);
  return { live: live && live.value.value, text };
}
const logInTree = (page) => liveRegionText(page);

// The roles of the controls inside the log: a screen reader speaks a control inside a live
// region apart from the words around it, or not at all (a result line heard without its
// number), so the log should hold none.
async function controlsInLog(page) {
  const nodes = await axTree(page);
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const controls = [];
  const collect = (node) => {
    const role = node.role && node.role.value;
    const focusable = (node.properties || []).some((property) => property.name === 'focusable');
    if (focusable || ['button', 'link', 'textbox'].includes(role)) {
      controls.push(`${role} ${node.name ? node.name.value : ''}`);
    }
    for (const child of node.childIds || []) collect(byId.get(child));
  };
  const log = nodes.find((node) => node.role && node.role.value === 'log');
  for (const child of log.childIds || []) collect(byId.get(child));
  return controls;
}

// The node of the element with the id `id`, among the tree's nodes.
async function elementInTree(page, nodes, id) {
  const cdp = await page.puppeteer.createCDPSession();
  const {
    result: { objectId },
  } = await cdp.send('Runtime.evaluate', { expression: `document.getElementById('${id}')` });
  const { node } = await cdp.send('DOM.describeNode', { objectId });
  await cdp.detach();
  return nodes.find((candidate) => candidate.backendDOMNodeId === node.backendNodeId);
}

// The focused element's accessible name and description, whitespace collapsed.
async function focusedInTree(page) {
  const cdp = await page.puppeteer.createCDPSession();
  const {
    result: { objectId },
  } = await cdp.send('Runtime.evaluate', { expression: 'document.activeElement' });
  const { nodes } = await cdp.send('Accessibility.getPartialAXTree', {
    objectId,
    fetchRelatives: false,
  });
  await cdp.detach();
  const value = (property) => (nodes[0][property] ? nodes[0][property].value : '');
  return { name: value('name'), description: value('description').replace(/\s+/g, ' ').trim() };
}

// The question being asked, as a screen shows it: its last paragraph.
const lastParagraph = (screen) =>
  screen
    .split(/\n\s*\n/)
    .filter((paragraph) => paragraph.trim() !== '')
    .pop()
    .replace(/\s+/g, ' ')
    .trim();

if (engine === 'chromium') {
  for (const [profile, fieldName] of [
    ['desktop', WORDS.terminal.promptLabel],
    ['phone', 'Ответ:'],
  ]) {
    test(
      `${profile}: a screen reader hears each question and the total once, in order, with the ` +
        'answer field named, described by its question once left, and the whole dialogue is there',
      LIMIT,
      async () => {
        const page = await openPage(profile);
        // When the end message enters the log, and when the card enters its region.
        await page.evaluate(() => {
          window.enteredAt = {};
          const seen = (name, selector) => () => {
            if (!window.enteredAt[name] && document.querySelector(selector))
              window.enteredAt[name] = performance.now();
          };
          const watch = (id, name, selector) =>
            new MutationObserver(seen(name, selector)).observe(document.getElementById(id), {
              childList: true,
              subtree: true,
            });
          watch('log', 'ending', '#log .ending');
          watch('unit', 'card', '#unit .title');
        });
        let heard = '';
        let asked = 0;
        await typeLines(page, inputLines(TYPICAL_IN), async (typing, line) => {
          const screen = await screenText(typing);
          const log = await logInTree(typing);
          assert.strictEqual(log.live, 'polite');
          // The log only grows: what was heard stays as it was, and is not heard again.
          assert.ok(log.text.startsWith(heard), 'the log only grows');
          assert.ok(log.text.trimEnd().endsWith(screen.split('\n').pop().trimEnd()));
          heard = log.text;
          assert.deepStrictEqual(await liveRegionText(typing, 'unit'), {
            live: 'polite',
            text: '',
          });
          // The field, kept, says no question of its own: the log has just said it. Left and
          // come back to (here, at the fourth question), it says the one being asked.
          ++asked;
          if (asked === 4) {
            await typing.evaluate(() => {
              const field = document.activeElement;
              field.blur();
              field.focus();
            });
          }
          assert.deepStrictEqual(await focusedInTree(typing), {
            name: fieldName,
            description: asked < 4 ? '' : lastParagraph(screen),
          });
          await typing.type(line.replace(/\n$/, ''));
          await typing.press('Enter');
        });
        await waitForEnd(page);
        const log = await logInTree(page);
        assert.ok(log.text.startsWith(heard));
        // The whole run, as the screen shows it, and the end.
        assert.strictEqual(tidy(log.text), tidy(await screenText(page)));
        assert.ok(log.text.includes('= 5731.16'));
        // Every result and menu value is text of its line, none a control of its own.
        assert.deepStrictEqual(await controlsInLog(page), []);
        // The card under it is heard once, after the end: in a live region of its own, empty
        // while the run went on, and not in the log.
        const card = await liveRegionText(page, 'unit');
        assert.strictEqual(card.live, 'polite');
        // Well after the end: a browser that hands the two to a screen reader in one batch
        // hands them over in either order.
        const { ending, card: cardAt } = await page.evaluate(() => window.enteredAt);
        assert.ok(cardAt - ending >= 450, `the card ${cardAt - ending} ms after the end`);
        assert.match(card.text, /^Какой кондиционер выбрать.*5,73\u00a0кВт.*«18».*«24»/s);
        assert.ok(!log.text.includes('Какой кондиционер'), 'the card is not in the log');
        // A new run is announced, after the last, which stays.
        await page.press('Enter');
        await waitForLine(page);
        const next = await logInTree(page);
        assert.ok(next.text.startsWith(log.text), 'the run before stays');
        assert.match(next.text.slice(log.text.length), /^Новый расчёт\.\s*Точный расчет/);
        await page.close();
      },
    );
  }
}

test(
  `${engine}: the whole typical session is in the log, as the screen shows it`,
  LIMIT,
  async () => {
    const page = await openPage('desktop');
    const echoes = await typeLines(page, inputLines(TYPICAL_IN));
    await waitForEnd(page);
    const logText = await page.evaluate(() => document.querySelector('#log .run').textContent);
    assert.strictEqual(tidy(logText), screenAtEnd(TYPICAL_OUT, echoes));
    await page.close();
  },
);
