// Measures the web page side by side with a page that holds only the same xterm.js terminal
// and replays the typical session's output into it, as the program's answers to the same keys:
//   1. time from opening the file to the first prompt on screen (in the page's terminal, or in
//      its text on a phone), and, in Chromium, the main thread's long tasks until then;
//   2. the whole typical session typed in, key by key, until its last line is on screen;
// each the median of RUNS runs taken in turns, in three profiles: Chromium on a desktop's
// screen; Chromium as an Android phone (360x740, touch, its user agent) with the CPU slowed
// four times (CDP's Emulation.setCPUThrottlingRate), where the page shows its text and its keys
// go to its answer field; and Firefox on a desktop's screen (WebDriver BiDi has no CPU
// throttling). WebKit is left out: its WebDriver takes each key as an HTTP request, which would
// be most of what is measured. Then the JavaScript heap each page holds at the end
// (Chromium's), the time a paste of 4 MiB takes to settle on the page, and that of 5,000
// blank lines before the typical session's answers, pasted into the terminal and into the text
// view's answer field; the page's size, plain and gzipped, and the module's memory; and the
// time one answer of the typical session, changed in the list, takes to be recalculated.
//   node web_page.js BUILD_FOLDER TRANSCRIPTS [RUNS]   (the web preset's build folder)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { pathToFileURL } = require('url');

const [build, transcripts, runsText] = process.argv.slice(2);
const runs = Number(runsText || 11);
const nodeModules = path.resolve(build, 'npm/node_modules');
const openBrowser = require('../tests/web/browsers');
const { emulatePhone } = openBrowser;
const input = fs.readFileSync(path.join(transcripts, 'typical.in'), 'utf8');
const FIRST_PROMPT = 'Введите количетсво окон';
// What the page says once a run has ended.
const LAST_TEXT = require('../web/words.json').endings.finished.said;

// The output between the program's reads: where a real run of the module stops for a line.
async function outputChunks() {
  const createAcpower = require(path.resolve(build, 'acpower.js'));
  const lines = input.split(/(?<=\n)/);
  const chunks = [];
  let pending = [];
  const program = await createAcpower({
    wasmBinary: fs.readFileSync(path.join(build, 'acpower.wasm')),
    console: {
      read: async () => {
        chunks.push(Buffer.concat(pending).toString());
        pending = [];
        return Buffer.from(lines.shift() || '');
      },
      write: (bytes) => pending.push(Buffer.from(bytes)) > 0,
    },
  });
  await program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
  chunks.push(Buffer.concat(pending).toString());
  return { chunks, memory: program.HEAPU8.length };
}

// The page with the terminal alone: it echoes keys as the page does and, at each Enter,
// writes the output the program gives for that line.
function terminalOnlyPage(chunks) {
  const read = (file) => fs.readFileSync(path.join(nodeModules, file), 'utf8');
  return `<!DOCTYPE html><html lang="ru"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>xterm.js</title>
<style>${read('@xterm/xterm/css/xterm.css')}
html, body { height: 100%; margin: 0; background: #101010; }
body { display: flex; flex-direction: column; } #terminal { flex: 1; min-height: 0; padding: 6px; }
</style></head><body><div id="terminal"></div><script>
${read('@xterm/xterm/lib/xterm.js')}
;
${read('@xterm/addon-fit/lib/addon-fit.js')}
;
const chunks = ${JSON.stringify(chunks)};
const terminal = new Terminal({ convertEol: true, scrollback: 5000,
  fontSize: 15, cursorBlink: true });
const fit = new FitAddon.FitAddon();
terminal.loadAddon(fit);
terminal.open(document.getElementById('terminal'));
fit.fit();
let next = 0;
terminal.write(chunks[next++]);
terminal.onData((data) => {
  for (const character of data) {
    if (character === '\\r') {
      terminal.write('\\r\\n' + chunks[next++]);
      if (next === chunks.length) terminal.write('\\r\\n\\r\\n${LAST_TEXT}\\r\\n');
    } else {
      terminal.write(character);
    }
  }
});
terminal.focus();
</script></body></html>`;
}

// Waits, in the page, until what it shows (its terminal's rows, or its text in the text view)
// holds `text`; gives the time then (ms since the page began to open).
function timeShown(page, text) {
  return page
    .waitForFunction(
      (wanted) => {
        const textView = document.body && document.body.classList.contains('text-view');
        const shown = document.querySelector(textView ? '#log' : '.xterm-rows');
        return shown && shown.textContent.includes(wanted) ? performance.now() : false;
      },
      { polling: 'mutation', timeout: 60000 },
      text,
    )
    .then((handle) => handle.jsonValue());
}

// The main thread's long tasks (over 50 ms, as Chromium reports them) from the page's opening
// until `until` ms: their time, all together.
const longTasksUntil = (page, until) =>
  page.evaluate(
    (end) =>
      window.longTasks
        .filter((task) => task.startTime < end)
        .reduce((sum, task) => sum + Math.min(task.duration, end - task.startTime), 0),
    until,
  );

const PROFILES = [
  { name: 'Chromium, desktop', engine: 'chromium' },
  { name: 'Chromium, phone, CPU 4x slower', engine: 'chromium', phone: true },
  { name: 'Firefox, desktop', engine: 'firefox' },
];

async function measure(browser, url, profile) {
  const page = await browser.newPage('about:blank', 1280, 800, async (opening) => {
    if (profile.engine === 'chromium') {
      await opening.evaluateOnNewDocument(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => window.longTasks.push(...list.getEntries())).observe({
          type: 'longtask',
          buffered: true,
        });
      });
    }
    if (!profile.phone) return;
    await emulatePhone(opening);
    const client = await opening.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  });
  const { keyboard } = page.puppeteer;
  await page.puppeteer.goto(url);
  const firstPrompt = await timeShown(page.puppeteer, FIRST_PROMPT);
  const longTasks =
    profile.engine === 'chromium' ? await longTasksUntil(page.puppeteer, firstPrompt) : NaN;
  const start = await page.evaluate(() => performance.now());
  for (const line of input.split('\n').slice(0, -1)) {
    for (const key of line) await keyboard.type(key);
    await keyboard.press('Enter');
  }
  const session = (await timeShown(page.puppeteer, LAST_TEXT)) - start;
  let heap = NaN;
  if (profile.engine === 'chromium') {
    const client = await page.puppeteer.createCDPSession();
    await client.send('HeapProfiler.collectGarbage');
    await client.send('Performance.enable');
    const { metrics } = await client.send('Performance.getMetrics');
    heap = metrics.find((metric) => metric.name === 'JSHeapUsedSize').value;
  }
  await page.close();
  return { firstPrompt, longTasks, session, heap };
}

// The time a paste takes until its lines are echoed and the run has ended (the median of
// `runs`), in Chromium on a desktop's screen: `text` pasted into the terminal, or, with
// `textView`, into the text view's answer field.
async function pasteTime(browser, url, runs, text, textView = false) {
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage(url, 1280, 800);
    await page.waitFor(() => window.acpowerPage && window.acpowerPage.waitingForLine);
    if (textView) await page.click('#text-view');
    times.push(
      await page.evaluate(
        (pasted, selector) =>
          new Promise((resolve) => {
            const start = performance.now();
            const data = new DataTransfer();
            data.setData('text/plain', pasted);
            document.querySelector(selector).dispatchEvent(
              new ClipboardEvent('paste', {
                clipboardData: data,
                bubbles: true,
                cancelable: true,
              }),
            );
            const shown = () => resolve(performance.now() - start);
            const poll = () => {
              if (!window.acpowerPage.endShown) setTimeout(poll, 5);
              else if (selector === '#answer') requestAnimationFrame(shown);
              else window.acpowerPage.terminal.write('', shown);
            };
            poll();
          }),
        text,
        textView ? '#answer' : '.xterm-helper-textarea',
      ),
    );
    await page.close();
  }
  return median(times);
}

// The time from "Пересчитать", one window's width changed in the list of the typical
// session's answers, until the new run has ended and its own list is shown (the median of
// `runs`), in Chromium on a desktop's screen: the replay, and the list's run out of sight.
async function recalculationTime(browser, url, runs) {
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage(`${url}#answers=${encodeURIComponent(input)}`, 1280, 800);
    await page.waitFor(() => document.querySelectorAll('#answers li').length > 0);
    times.push(
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const start = performance.now();
            const field = document.querySelector('#answers li:nth-child(3) input');
            field.value = '1.4';
            field.form.requestSubmit();
            const poll = () => {
              const { runsStarted, endShown } = window.acpowerPage;
              if (runsStarted === 2 && endShown && document.querySelector('#answers li'))
                resolve(performance.now() - start);
              else setTimeout(poll, 1);
            };
            poll();
          }),
      ),
    );
    await page.close();
  }
  return median(times);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'acpower-bench-'));
  const baseline = path.join(work, 'terminal-only.html');
  const { chunks, memory } = await outputChunks();
  fs.writeFileSync(baseline, terminalOnlyPage(chunks));
  const baselineSize = fs.statSync(baseline).size;
  const pages = { acpower: path.join(build, 'acpower.html'), terminal: baseline };
  const results = {};
  const pasteBrowser = await openBrowser('chromium', nodeModules);
  const pageUrl = pathToFileURL(pages.acpower).href;
  const pasteRuns = Math.min(runs, 5);
  const paste = await pasteTime(pasteBrowser, pageUrl, pasteRuns, `${'7'.repeat(4 << 20)}\n`);
  const lines = `${'\n'.repeat(5000)}${input}`;
  const linesPasted = {
    terminal: await pasteTime(pasteBrowser, pageUrl, pasteRuns, lines),
    field: await pasteTime(pasteBrowser, pageUrl, pasteRuns, lines, true),
  };
  const recalculation = await recalculationTime(pasteBrowser, pageUrl, pasteRuns);
  await pasteBrowser.close();
  for (const profile of PROFILES) {
    const browser = await openBrowser(profile.engine, nodeModules);
    results[profile.name] = { acpower: [], terminal: [] };
    for (let run = 0; run < runs; ++run) {
      for (const name of run % 2 ? ['terminal', 'acpower'] : ['acpower', 'terminal']) {
        results[profile.name][name].push(
          await measure(browser, pathToFileURL(pages[name]).href, profile),
        );
      }
    }
    await browser.close();
  }
  fs.rmSync(work, { recursive: true });

  // A row of figures; `limit` bounds the ratio, or, as { ms }, the page's own figure.
  const row = (profile, label, key, unit, limit) => {
    const figure = (name) => median(results[profile][name].map((result) => result[key]));
    const [a, b] = [figure('acpower'), figure('terminal')];
    const ratio = a / b;
    const show = (value) =>
      unit === 'ms' ? `${value.toFixed(1)} ms` : `${Math.round(value / 1024)} KB`;
    let verdict = '';
    if (limit && limit.ms !== undefined) {
      verdict = `  (at most ${limit.ms} ms: ${a <= limit.ms ? 'met' : 'NOT met'})`;
    } else if (limit) {
      verdict = `  (at most ${limit.toFixed(1)}x: ${ratio <= limit ? 'met' : 'NOT met'})`;
    }
    if (b === 0) {
      console.log(`${label.padEnd(44)}${show(a).padStart(12)}${show(b).padStart(12)}${verdict}`);
      return;
    }
    console.log(
      `${label.padEnd(44)}${show(a).padStart(12)}${show(b).padStart(12)}` +
        `${ratio.toFixed(2).padStart(9)}x${verdict}`,
    );
  };
  for (const profile of PROFILES) {
    console.log(
      `${profile.name.padEnd(44)}${'acpower'.padStart(12)}${'terminal'.padStart(12)}    ratio`,
    );
    // On a phone the page, showing text, should ask sooner than a terminal alone can.
    const firstLimit = profile.phone ? 1.0 : 1.2;
    row(
      profile.name,
      `1. first prompt on screen (median of ${runs})`,
      'firstPrompt',
      'ms',
      firstLimit,
    );
    if (profile.engine === 'chromium') {
      const tasksLimit = profile.phone ? { ms: 200 } : undefined;
      row(profile.name, '   long tasks until then (median)', 'longTasks', 'ms', tasksLimit);
    }
    row(profile.name, `2. typical session typed in (median of ${runs})`, 'session', 'ms', 1.2);
    if (profile.engine === 'chromium')
      row(profile.name, '3. JavaScript heap at the end (median)', 'heap', 'KB');
  }
  console.log(
    `4. a paste of 4 MiB, on the page until settled (Chromium, median): ${paste.toFixed(1)} ms`,
  );
  console.log(
    `   5,000 lines pasted, until settled (Chromium, median): into the terminal ` +
      `${linesPasted.terminal.toFixed(1)} ms, into the answer field ` +
      `${linesPasted.field.toFixed(1)} ms`,
  );
  const page = fs.readFileSync(pages.acpower);
  const gzipped = zlib.gzipSync(page, { level: 9 }).length;
  console.log(
    `5. acpower.html: ${Math.round(page.length / 1024)} KB, ` +
      `${Math.round(gzipped / 1024)} KB gzipped (at most 200 KB: ` +
      `${gzipped <= 200 * 1024 ? 'met' : 'NOT met'}); the terminal-only page: ` +
      `${Math.round(baselineSize / 1024)} KB`,
  );
  const kilobytes = (bytes) => `${Math.round(bytes / 1024)} KB`;
  const xterm = ['@xterm/xterm/lib/xterm.js', '@xterm/addon-fit/lib/addon-fit.js'].reduce(
    (size, file) => size + fs.statSync(path.join(nodeModules, file)).size,
    0,
  );
  const base64 = /var ACPOWER_WASM = "([^"]*)"/.exec(page.toString('latin1'))[1].length;
  console.log(
    `   of it xterm.js and its fit addon: ${kilobytes(xterm)}; the program's ` +
      `WebAssembly, as base64: ${kilobytes(base64)}`,
  );
  console.log(`6. the program's memory (the module's, all of it): ${memory / 1024} KiB`);
  console.log(
    `7. one answer changed and recalculated, until the new list is shown (Chromium, median): ` +
      `${recalculation.toFixed(1)} ms (at most 300 ms: ${recalculation <= 300 ? 'met' : 'NOT met'})`,
  );
})();
