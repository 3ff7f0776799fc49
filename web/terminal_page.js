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

  let run = null; // the run in progress: { discipline, over, outputBytes }
  let latest = null; // the last run started

  // The run has ended: the page says so, after a blank line, and offers a new one.
  function finish(ended) {
    if (ended.over) return;
    ended.over = true;
    terminal.write('', () => {
      const lineStarted = terminal.buffer.active.cursorX > 0;
      const message = `${lineStarted ? '\r\n' : ''}\r\n\x1b[1m${FINISHED}\x1b[0m\r\n`;
      terminal.write(message, () => {
        if (run === ended) run = null;
        finishedPanel.hidden = false;
        fit.fit(); // the terminal gives the panel its room
      });
    });
  }

  function start() {
    terminal.reset();
    // Backspace at the start of a wrapped line goes back to the end of the line above, so a
    // long answer on a narrow screen is erased whole.
    terminal.write('\x1b[?45h');
    finishedPanel.hidden = true;
    fit.fit();
    const current = { over: false, discipline: null, outputBytes: 0 };
    current.discipline = new LineDiscipline({
      echo: (text) => terminal.write(text),
      interrupt: () => finish(current),
    });
    run = current; // keys typed while the module starts are kept for it
    latest = current;
    createAcpower({
      wasmBinary,
      console: {
        read: (capacity) => current.discipline.read(capacity),
        // The bytes are a view of the program's memory; the terminal gets a copy.
        write: (bytes) => {
          if (current.over) return false;
          current.outputBytes += bytes.length;
          terminal.write(bytes.slice());
          return true;
        },
      },
    })
      .then((program) => program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }))
      .then(() => finish(current));
    terminal.focus();
  }

  function received(data) {
    if (run) run.discipline.receive(data);
    else if (data.includes('\r')) start();
  }
  terminal.onData(received);

  // In screen-reader mode xterm.js takes typed text from key presses alone, and leaves out
  // text that reaches its input field without one: what a phone's on-screen keyboard (or a
  // handwriting or voice input) types. That text is taken here; text xterm.js has already
  // sent for the key just pressed is not taken twice.
  let sentForKey = false;
  terminal.onData(() => {
    sentForKey = true;
  });
  // Before xterm.js sees the key: its own listener is on the input field itself.
  terminal.element.addEventListener('keydown', () => {
    sentForKey = false;
  }, true);
  terminal.textarea.addEventListener('input', (event) => {
    if (event.inputType === 'insertText' && event.data && !event.isComposing && !sentForKey) {
      received(event.data);
    }
    sentForKey = false;
  });
  restartButton.addEventListener('click', start);

  // For the page's tests: the terminal, whether the program waits for a line, how many bytes
  // the last run has written, whether the end has been shown.
  window.acpowerPage = {
    terminal,
    get outputBytes() {
      return latest.outputBytes;
    },
    get waitingForLine() {
      return run !== null && run.discipline.programWaiting;
    },
    get finished() {
      return run === null;
    },
  };

  start();
})();
