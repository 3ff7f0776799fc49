// The page: the calculator in an xterm.js terminal that behaves as a terminal in canonical
// mode does (LineDiscipline), a new run of the program, with fresh state, each time one ends.
// On a touch screen the answers are typed into a text field below the terminal, which hands
// each finished line to the program once, on Enter. The module's bytes are in ACPOWER_WASM
// (base64), its factory is createAcpower.
(function () {
  'use strict';

  const RESTART = 'Чтобы начать заново, нажмите Enter или кнопку «Начать заново».';
  // What the page says at the end of a run: in the terminal, and in the panel below it.
  const ENDINGS = {
    finished: { terminal: `Расчёт окончен. ${RESTART}`, panel: 'Расчёт окончен.' },
    notStarted: {
      terminal:
        'Калькулятор не запустился: браузер не выполнил его программу (WebAssembly). ' +
        `Откройте страницу в другом браузере или обновите его. ${RESTART}`,
      panel: 'Калькулятор не запустился.',
    },
    failed: {
      terminal: `Калькулятор остановился из-за внутренней ошибки; расчёт прерван. ${RESTART}`,
      panel: 'Калькулятор остановился из-за ошибки.',
    },
  };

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

  const lineForm = document.getElementById('line');
  const answerField = document.getElementById('answer');
  const finishedPanel = document.getElementById('finished');
  const finishedText = document.getElementById('finished-text');
  const restartButton = document.getElementById('restart');

  // The page takes the whole of what is visible of the screen: when a phone's keyboard opens,
  // that is the part above it, and the terminal's last lines (the prompt being answered) and
  // the answer field stay in view.
  function fitToScreen() {
    const visible = window.visualViewport;
    if (visible) document.body.style.height = `${visible.height}px`;
    fit.fit();
    terminal.scrollToBottom();
    if (visible) window.scrollTo(0, 0);
  }
  window.addEventListener('resize', fitToScreen);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitToScreen);

  // A touch screen's keyboard types into the answer field rather than into the terminal, whose
  // hidden input field doubles and drops the characters such keyboards send (compositions,
  // autocorrect, suggestions, voice). With a mouse, the terminal takes the keys itself.
  const touchScreen = window.matchMedia('(pointer: coarse)');
  const usesAnswerField = () => !lineForm.hidden;
  function chooseInput() {
    lineForm.hidden = !touchScreen.matches;
  }
  touchScreen.addEventListener('change', () => {
    chooseInput();
    fitToScreen();
  });
  chooseInput();
  function focusInput() {
    if (usesAnswerField()) answerField.focus();
    else terminal.focus();
  }
  // A tap on the terminal brings up the keyboard for the answer field.
  terminal.textarea.addEventListener('focus', () => {
    if (usesAnswerField()) answerField.focus();
  });

  let wasmBinary = null;
  function moduleBytes() {
    if (!wasmBinary) {
      const text = atob(ACPOWER_WASM);
      wasmBinary = new Uint8Array(text.length);
      for (let at = 0; at < text.length; ++at) wasmBinary[at] = text.charCodeAt(at);
    }
    return wasmBinary;
  }

  // What the program writes between two reads reaches the terminal in one piece, when the
  // program stops to wait (or ends): one parse and one redraw for each step of the dialogue.
  let shown = [];
  function showPending() {
    if (shown.length === 0) return;
    const pieces = shown;
    shown = [];
    if (pieces.length === 1) {
      terminal.write(pieces[0]);
      return;
    }
    const all = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
      all.set(piece, at);
      at += piece.length;
    }
    terminal.write(all);
  }
  function show(bytes) {
    if (shown.length === 0) queueMicrotask(showPending);
    shown.push(bytes);
  }

  let run = null; // the run in progress, or ended with its end not yet shown
  let latest = null; // the last run started
  let runsStarted = 0;
  let held = ''; // keys that came after a run ended and before the page said so

  // The run has ended (as it should, or not): the page says so, after a blank line, and offers
  // a new one. What was typed for it and not read, and the keys that came meanwhile, are then
  // taken as if typed after the end message.
  function finish(ended, ending) {
    if (ended.over) return;
    ended.over = true;
    showPending();
    held = ended.discipline.unread() + held;
    terminal.write('', () => {
      const lineStarted = terminal.buffer.active.cursorX > 0;
      const message = `${lineStarted ? '\r\n' : ''}\r\n\x1b[1m${ending.terminal}\x1b[0m\r\n`;
      terminal.write(message, () => {
        if (run === ended) run = null;
        finishedText.textContent = ending.panel;
        finishedPanel.hidden = false;
        fitToScreen(); // the terminal gives the panel its room
        const keys = held;
        held = '';
        if (keys) received(keys);
      });
    });
  }

  function start() {
    if (latest) terminal.reset(); // a new terminal is already as reset leaves it
    // Backspace at the start of a wrapped line goes back to the end of the line above, so a
    // long answer on a narrow screen is erased whole.
    terminal.write('\x1b[?45h');
    finishedPanel.hidden = true;
    fitToScreen();
    const current = { over: false, started: false, discipline: null, outputBytes: 0 };
    current.discipline = new LineDiscipline({
      echo: (text) => {
        showPending(); // after what the program has written
        terminal.write(text);
      },
      interrupt: () => finish(current, ENDINGS.finished),
    });
    run = current; // keys typed while the module starts are kept for it
    latest = current;
    ++runsStarted;
    const failed = () => finish(current, current.started ? ENDINGS.failed : ENDINGS.notStarted);
    // Started in a promise, so that a factory that throws at once ends the run as one that fails.
    Promise.resolve()
      .then(() =>
        createAcpower({
          wasmBinary: moduleBytes(),
          onAbort: failed, // an error inside the program, such as its stack overflowing
          console: {
            read: (capacity) => current.discipline.read(capacity),
            // The bytes are a view of the program's memory; the terminal gets a copy.
            write: (bytes) => {
              if (current.over) return false;
              current.outputBytes += bytes.length;
              show(bytes.slice());
              return true;
            },
          },
        }),
      )
      .then((program) => {
        current.started = true;
        return program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      })
      .then(() => finish(current, ENDINGS.finished), failed);
    focusInput();
  }

  // Keys and text for the run. Once it has ended, Enter starts a new run, which is given
  // whatever came after that Enter; anything before it has no run to go to and is dropped, as
  // the end message says.
  function received(data) {
    if (run && !run.over) {
      const afterInterrupt = run.discipline.receive(data);
      if (afterInterrupt) received(afterInterrupt);
      return;
    }
    if (run) {
      held += data;
      return;
    }
    const enter = data.search(/[\r\n]/);
    if (enter < 0) return;
    start();
    if (enter + 1 < data.length) received(data.slice(enter + 1));
  }
  terminal.onData(received);

  // A line of the answer field, handed over as typed on the terminal with Enter after it; its
  // text only, so that nothing in it acts as a key.
  const enterLine = (text) => received(`${LineDiscipline.printable(text)}\r`);
  lineForm.addEventListener('submit', (event) => {
    event.preventDefault();
    const text = answerField.value;
    answerField.value = '';
    enterLine(text);
  });
  // A field holds one line: pasted text of several lines gives each finished one to the
  // program, in order, and leaves the last, unfinished one in the field.
  answerField.addEventListener('paste', (event) => {
    const pasted = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(pasted)) return; // the field takes one line as it is
    event.preventDefault();
    const { value, selectionStart, selectionEnd } = answerField;
    const lines = `${value.slice(0, selectionStart)}${pasted}${value.slice(selectionEnd)}`.split(
      /\r\n|\r|\n/,
    );
    answerField.value = lines.pop();
    for (const line of lines) enterLine(line);
  });

  // In screen-reader mode xterm.js takes typed text from key presses alone, and leaves out
  // text that reaches its input field without one: what handwriting or voice input types with
  // a mouse in use. That text is taken here, and so is the text of an input method's key (key
  // code 229), which xterm.js would otherwise read back from its field once the key has been
  // handled, so that each piece comes once whatever keys come before or after it. Text
  // xterm.js has sent for the key being pressed is not taken twice; the key ends when it is
  // released or the field loses the focus.
  let key = null; // the key being pressed, and whether xterm.js has sent text for it
  terminal.onData(() => {
    if (key) key.sent = true;
  });
  // Before xterm.js sees the key: its own listener is on the input field itself.
  terminal.element.addEventListener(
    'keydown',
    (event) => {
      if (event.keyCode === 229) {
        event.stopPropagation();
        key = null;
      } else {
        key = { sent: false };
      }
    },
    true,
  );
  const keyEnded = () => {
    key = null;
  };
  terminal.element.addEventListener('keyup', keyEnded, true);
  terminal.textarea.addEventListener('blur', keyEnded);
  terminal.textarea.addEventListener('input', (event) => {
    const sentForKey = key !== null && key.sent;
    if (event.inputType === 'insertText' && event.data && !event.isComposing && !sentForKey) {
      received(event.data);
    }
  });
  restartButton.addEventListener('click', start);

  // For the page's tests: the terminal, whether the program waits for a line, how many bytes
  // the last run has written, whether the end has been shown, how many runs have begun.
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
    get runsStarted() {
      return runsStarted;
    },
  };

  start();
})();
