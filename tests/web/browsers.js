// The browser engines the page's tests and its benchmark run in, each driven the way its own
// project drives it: Chromium (Debian's, through puppeteer-core over CDP), Firefox (Debian's
// firefox-esr, through puppeteer-core over WebDriver BiDi) and WebKit, the engine of every
// iPhone browser (Debian's WebKitGTK: its WebDriver, WebKitWebDriver, starting its MiniBrowser;
// it needs a display, so its tests run under xvfb-run). No driver or browser is downloaded.
// ACPOWER_CHROMIUM, ACPOWER_FIREFOX, ACPOWER_WEBKIT_DRIVER and ACPOWER_MINIBROWSER name other
// programs than Debian's.
//
// openBrowser(ENGINE, NODE_MODULES[, OPTIONS]) gives { newPage(url, width, height[, prepare]),
// close() }, every method async in every engine; an option or argument that an engine cannot
// honour throws rather than being dropped. prepare(page), called with puppeteer's page before
// the page opens, exists in Chromium and Firefox alone. A page has the few operations the tests
// use, the same in every engine, each giving a promise:
//   evaluate(fn, ...args)   fn run in the page (it may return a promise), its value
//   waitFor(fn, ...args)    until fn, run in the page, gives a true value
//   addScript(source)       a script's text run in the page, as a page's own script
//   type(text)              the keys of the text pressed one by one
//   press(key[, modifier])  'Enter', 'Backspace' or 'Tab', with 'Shift' held if given
//   pressControl(letter)    Ctrl and a letter
//   paste(text, selector)   text pasted into the element, as the browser pastes it
//   click(selector)         a click on the element
//   goto(url)               the page opened at url, as a visit does
//   errors()                the page's uncaught script errors so far
//   close()
// Chromium's and Firefox's pages also have `puppeteer`, puppeteer's own page. A WebKit browser
// also has storedOnDisk(name), whether its data or cache folder holds a folder of that name.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { freePort } = require('./web_servers');

// How long a wait for the page may take: a minute, times ACPOWER_TEST_TIME_SCALE on a slow
// machine (the build's test settings give every test that variable).
const TIME_SCALE = Number(process.env.ACPOWER_TEST_TIME_SCALE) || 1;
const WAIT_LIMIT_MS = 60000 * TIME_SCALE;
const POLL_MS = 25;
const pause = (ms = POLL_MS) => new Promise((resume) => setTimeout(resume, ms));

// Waits until check() (which may return a promise) gives a true value, asked every `everyMs`,
// for as long as a wait for the page may take; then throws, saying `what` was waited for (a
// text, or a function giving it, to say how things stood at the end).
async function waitUntil(check, what, everyMs = POLL_MS) {
  const start = Date.now();
  while (!(await check())) {
    if (Date.now() - start > WAIT_LIMIT_MS) {
      throw new Error(`waited in vain for ${typeof what === 'function' ? what() : what}`);
    }
    await pause(everyMs);
  }
}

// A paste as the browser makes it: its paste event, holding the text, on the element. Chromium
// and WebKit let a page make that event; Firefox gives a page's own paste events an empty
// clipboard, so there the text goes through the real clipboard (see openFirefox).
const syntheticPaste = (evaluate) => (text, selector) =>
  evaluate(
    (pasted, target) => {
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      document
        .querySelector(target)
        .dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
        );
    },
    text,
    selector,
  );
const clipboardPaste = (evaluate) => (text, selector) =>
  evaluate(
    async (pasted, target) => {
      const element = document.querySelector(target);
      // Whether the paste happened is told by its event: the command itself says it failed when
      // the page took the paste over, as the answer field does with several lines. Firefox, with
      // the machine's cores busy, has given no event for the command now and then, three tries
      // a tenth of a second apart among them; an attempt that gives none has put nothing into
      // the page, so it is made again, each time after twice the wait, six times at most (six
      // seconds in all).
      let happened = false;
      const seen = () => {
        happened = true;
      };
      for (let attempt = 0; attempt < 6 && !happened; ++attempt) {
        if (attempt > 0) await new Promise((resume) => setTimeout(resume, 100 * 2 ** attempt));
        await navigator.clipboard.writeText(pasted);
        // Read back until the clipboard holds it: the page's paste reads what the browser holds,
        // which a busy browser may not have taken from the page yet.
        for (let read = 0; read < 20 && (await navigator.clipboard.readText()) !== pasted; ++read)
          await new Promise((resume) => setTimeout(resume, 50));
        element.focus();
        element.addEventListener('paste', seen, { capture: true, once: true });
        document.execCommand('paste');
        element.removeEventListener('paste', seen, { capture: true });
      }
      if (!happened) {
        // How the page stood, to tell why: a paste goes to the focused element of a window
        // that has the focus.
        const active = document.activeElement;
        throw new Error(
          'the browser did not paste, six times (the document ' +
            `${document.hasFocus() ? 'had' : 'had not'} the focus, ${document.visibilityState}; ` +
            `the focus on ${active === element ? 'the element' : active?.tagName})`,
        );
      }
    },
    text,
    selector,
  );

function puppeteerPages(browser, pasteWith = syntheticPaste) {
  return {
    // prepare(page), if given, is called with puppeteer's page before the page is opened.
    async newPage(url, width, height, prepare) {
      const page = await browser.newPage();
      await page.setViewport({ width, height });
      if (prepare) await prepare(page);
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      await page.goto(url);
      return {
        puppeteer: page,
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        addScript: (source) => page.evaluate(source),
        // Checked every POLL_MS, as WebKit's wait is, and not at each frame the page draws
        // (puppeteer's default): a page in the background draws none.
        waitFor: (fn, ...args) =>
          page.waitForFunction(fn, { timeout: WAIT_LIMIT_MS, polling: POLL_MS }, ...args),
        async type(text) {
          for (const key of text) await page.keyboard.type(key);
        },
        async press(key, modifier) {
          if (modifier) await page.keyboard.down(modifier);
          await page.keyboard.press(key);
          if (modifier) await page.keyboard.up(modifier);
        },
        async pressControl(letter) {
          await page.keyboard.down('Control');
          await page.keyboard.press(letter);
          await page.keyboard.up('Control');
        },
        // The page is brought to the front first, as the window a person pastes into is.
        async paste(text, selector) {
          await page.bringToFront();
          return pasteWith((fn, ...args) => page.evaluate(fn, ...args))(text, selector);
        },
        click: (selector) => page.click(selector),
        goto: (to) => page.goto(to),
        errors: async () => [...errors],
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// A browser started by puppeteer-core, from the npm packages in NODE_MODULES.
const launchPuppeteer = (nodeModules, options) =>
  require(path.join(path.resolve(nodeModules), 'puppeteer-core')).launch(options);

// Debian's Chromium, headless: as root (no sandbox), and with none of the browser's own
// connections, which a closed network refuses many at a time. With `netLog` (a file), the
// browser writes its network log there: every request, and who made it. With `screenReader`,
// in a window on the display, showing a screen reader what it shows, as it does for a person
// who uses one.
async function openChromium(nodeModules, { netLog, screenReader } = {}) {
  const browser = await launchPuppeteer(nodeModules, {
    executablePath: process.env.ACPOWER_CHROMIUM || '/usr/bin/chromium',
    headless: !screenReader,
    args: [
      ...(screenReader ? ['--force-renderer-accessibility'] : []),
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...(netLog ? [`--log-net-log=${netLog}`, '--net-log-capture-mode=Default'] : []),
    ],
  });
  return puppeteerPages(browser);
}

// With `touchScreen`, Firefox takes its pointer for a finger, as on a phone: what the media
// query "(pointer: coarse)" tells a page. With `screenReader`, in a window on the display,
// showing a screen reader what it shows.
async function openFirefox(nodeModules, { touchScreen, screenReader } = {}) {
  const browser = await launchPuppeteer(nodeModules, {
    browser: 'firefox',
    executablePath: process.env.ACPOWER_FIREFOX || '/usr/bin/firefox-esr',
    headless: !screenReader,
    // A page may write the clipboard without a user's gesture, and ask the browser to paste
    // it: a paste the browser itself makes, as Ctrl+V does.
    extraPrefsFirefox: {
      'dom.events.testing.asyncClipboard': true,
      'dom.execCommand.paste.enabled': true,
      ...(touchScreen
        ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 }
        : {}),
    },
  });
  return puppeteerPages(browser, clipboardPaste);
}

// WebDriver's key codes for the keys the tests press.
const WEBDRIVER_KEYS = {
  Enter: '\uE007',
  Backspace: '\uE003',
  Tab: '\uE004',
  Shift: '\uE008',
  Control: '\uE009',
};
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// WebKit through WebKitWebDriver: classic WebDriver, JSON over HTTP. One browser window,
// which each new page loads anew. The browser's data and cache folders (XDG_DATA_HOME,
// XDG_CACHE_HOME) are a folder of its own, made for the session and deleted with it, so that a
// test sees what the session keeps on disk, and no earlier session's data.
async function openWebKit() {
  const port = await freePort();
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'acpower-webkit-'));
  const env = { ...process.env, XDG_DATA_HOME: `${home}/data`, XDG_CACHE_HOME: `${home}/cache` };
  const driver = spawn(process.env.ACPOWER_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
    env,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const ended = new Promise((resolve) => driver.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  async function call(method, route, body) {
    const response = await fetch(base + route, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok)
      throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(reply.value)}`);
    return reply.value;
  }
  // The driver takes a moment to listen.
  let session;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await call('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': {
              binary: process.env.ACPOWER_MINIBROWSER || MINIBROWSER,
              args: ['--automation'],
            },
          },
        },
      });
    } catch (error) {
      if (tries * POLL_MS > WAIT_LIMIT_MS || driver.exitCode !== null) throw error;
      await pause();
    }
  }
  const route = `/session/${session.sessionId}`;
  const keys = (values) =>
    call('POST', `${route}/actions`, {
      actions: [{ type: 'key', id: 'keyboard', actions: values }],
    });
  const stroke = (value) => [
    { type: 'keyDown', value },
    { type: 'keyUp', value },
  ];
  const withModifier = (modifier, values) =>
    modifier
      ? [
          { type: 'keyDown', value: WEBDRIVER_KEYS[modifier] },
          ...values,
          { type: 'keyUp', value: WEBDRIVER_KEYS[modifier] },
        ]
      : values;
  async function evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(...Array.prototype.slice.call(arguments, 0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error) }));`;
    const result = await call('POST', `${route}/execute/async`, { script, args });
    if (result.error) throw new Error(result.error);
    return result.value;
  }
  return {
    async newPage(url, width, height, prepare) {
      if (prepare) throw new Error("WebKit's WebDriver cannot prepare a page before it opens");
      await call('POST', `${route}/window/rect`, { width, height });
      // Classic WebDriver runs no script before a page's own: its errors are caught once it has
      // loaded.
      const goto = async (to) => {
        await call('POST', `${route}/url`, { url: to });
        await evaluate(() => {
          window.pageErrors = [];
          window.addEventListener('error', (event) => window.pageErrors.push(event.message));
        });
      };
      await goto(url);
      return {
        evaluate,
        addScript: (source) => call('POST', `${route}/execute/sync`, { script: source, args: [] }),
        // A check the page's own navigation cuts short (WebKit then ends the script with "no
        // such frame") has not found what it waits for: it is made again on the page that
        // comes, as puppeteer's wait does.
        waitFor: (fn, ...args) =>
          waitUntil(
            () =>
              evaluate(fn, ...args).catch((error) => {
                if (/no such frame/.test(error.message)) return false;
                throw error;
              }),
            String(fn),
          ),
        async type(text) {
          for (const key of text) await keys(stroke(key));
        },
        press: (key, modifier) => keys(withModifier(modifier, stroke(WEBDRIVER_KEYS[key]))),
        pressControl: (letter) => keys(withModifier('Control', stroke(letter))),
        paste: syntheticPaste(evaluate),
        async click(selector) {
          const element = await call('POST', `${route}/element`, {
            using: 'css selector',
            value: selector,
          });
          await call('POST', `${route}/element/${Object.values(element)[0]}/click`, {});
        },
        goto,
        errors: () => evaluate(() => window.pageErrors),
        async close() {},
      };
    },
    storedOnDisk: (name) =>
      fs
        .readdirSync(home, { recursive: true, withFileTypes: true })
        .some((entry) => entry.isDirectory() && entry.name === name),
    async close() {
      try {
        await call('DELETE', route);
      } finally {
        driver.kill();
        await ended;
        fs.rmSync(home, { recursive: true, force: true });
      }
    },
  };
}

const ENGINES = {
  chromium: openChromium,
  firefox: openFirefox,
  webkit: openWebKit,
};

// An Android phone, as Chromium emulates one: its screen (360x740, three pixels to a point),
// touch, and its browser's user agent. emulatePhone(page) makes puppeteer's page one.
const PHONE = { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const ANDROID_CHROME =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/131.0.0.0 Mobile Safari/537.36';
async function emulatePhone(page) {
  await page.setUserAgent(ANDROID_CHROME);
  await page.setViewport(PHONE);
}

// options: { netLog } (Chromium's alone), { touchScreen } (Firefox's alone).
const OPTIONS = {
  chromium: ['netLog', 'screenReader'],
  firefox: ['touchScreen', 'screenReader'],
  webkit: [],
};
module.exports = function openBrowser(engine, nodeModules, options = {}) {
  if (!ENGINES[engine]) throw new Error(`no browser engine named ${engine}`);
  const unknown = Object.keys(options).filter((name) => !OPTIONS[engine].includes(name));
  if (unknown.length > 0) throw new Error(`no option ${unknown.join(', ')} for ${engine}`);
  return ENGINES[engine](nodeModules, options);
};
module.exports.PHONE = PHONE;
module.exports.TIME_SCALE = TIME_SCALE;
module.exports.waitUntil = waitUntil;
module.exports.emulatePhone = emulatePhone;
