// The page: the calculator in an xterm.js terminal that behaves as a terminal in canonical
// mode does (LineDiscipline), a new run of the program, with fresh state, each time one ends.
// The module's bytes are in ACPOWER_WASM (base64), its factory is createAcpower.
(function () {
  'use strict';

  const FINISHED = 'Расчёт окончен. Чтобы начать заново, нажмите Enter или кнопку «Начать заново».';

  const wasmBinary = Uint8Array.from(atob(ACPOWER_WASM), (character) => character.charCodeAt(0));
  const terminal = new Terminal({
    convertEol: true, // the program ends its lines with "\n" alone, as on any console
    screenReaderMode: true,
    scrollback: 5000,
    fontSize: 15,
    cursorBlink: true,
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  terminal.open(document.getElementById('terminal'));
  fit.fit();
  window.addEventListener('resize', () => fit.fit());

  const finishedPanel = document.getElementById('finished');
  const restartButton = document.getElementById('restart');

  let run = null; // the run in progress: { discipline, over }

  function finish(ended) {
    if (ended.over) return;
    ended.over = true;
    run = null;
    terminal.write(`\r\n\x1b[1m${FINISHED}\x1b[0m\r\n`);
    finishedPanel.hidden = false;
  }

  function start() {
    terminal.reset();
    finishedPanel.hidden = true;
    const current = { over: false, discipline: null };
    current.discipline = new LineDiscipline({
      echo: (text) => terminal.write(text),
      interrupt: () => finish(current),
    });
    run = current; // keys typed while the module starts are kept for it
    createAcpower({
      wasmBinary,
      console: {
        read: (capacity) => current.discipline.read(capacity),
        // The bytes are a view of the program's memory; the terminal gets a copy.
        write: (bytes) => {
          if (!current.over) terminal.write(bytes.slice());
          return !current.over;
        },
      },
    })
      .then((program) => program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }))
      .then(() => finish(current));
    terminal.focus();
  }

  terminal.onData((data) => {
    if (run) run.discipline.receive(data);
    else if (data.includes('\r')) start();
  });
  restartButton.addEventListener('click', start);

  // For the page's tests: the terminal, and whether the program waits for a line.
  window.acpowerPage = {
    terminal,
    get waitingForLine() {
      return run !== null && run.discipline.programWaiting;
    },
    get finished() {
      return run === null;
    },
  };

  start();
})();
