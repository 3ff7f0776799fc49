// The page: the calculator's dialogue, and a new run of the program, with fresh state, each time
// one ends. Two views show the dialogue: native text (DialogueLog), which touch screens get and
// screen readers always read, and an xterm.js terminal, which screens with a mouse get; the
// toggle "Текстовый вид" switches between them. Each run's keys pass through a line discipline
// (LineDiscipline), as in a terminal in canonical mode. In the text view, and on a touch
// screen, the answers are typed into a text field, which hands each finished line to the
// program once, on Enter; in the terminal alone, into the terminal. The module's bytes are in
// ACPOWER_WASM (base64), its factory is createAcpower; its console is what start() gives it
// (the contract is at the top of the program's src/console/platform_web.cpp).
(function () {
  'use strict';

  const RESTART = 'Чтобы начать заново, нажмите Enter или кнопку «Начать заново».';
  // What stands between two runs: the earlier one stays above, with its results.
  const NEW_RUN = 'Новый расчёт.';
  // What the page says at the end of a run: in the dialogue, and in the panel below it; and
  // whether the keys that were waiting go on to what comes next. After a run that ended as it
  // should they are dropped: only an Enter typed after the end message starts a new run, so a
  // second Enter at the closing prompt starts nothing. After Ctrl+C or a failure, what was
  // typed on goes to the next run.
  const ENDINGS = {
    finished: { dialogue: `Расчёт окончен. ${RESTART}`, panel: 'Расчёт окончен.' },
    interrupted: {
      dialogue: `Расчёт окончен. ${RESTART}`,
      panel: 'Расчёт окончен.',
      keysGoOn: true,
    },
    notStarted: {
      dialogue:
        'Калькулятор не запустился: браузер не выполнил его программу (WebAssembly). ' +
        `Откройте страницу в другом браузере или обновите его. ${RESTART}`,
      panel: 'Калькулятор не запустился.',
      keysGoOn: true,
    },
    failed: {
      dialogue: `Калькулятор остановился из-за внутренней ошибки; расчёт прерван. ${RESTART}`,
      panel: 'Калькулятор остановился из-за ошибки.',
      keysGoOn: true,
    },
  };

  const terminalElement = document.getElementById('terminal');
  const lineForm = document.getElementById('line');
  const answerField = document.getElementById('answer');
  const sendButton = document.getElementById('send');
  const question = document.getElementById('question');
  const finishedPanel = document.getElementById('finished');
  const finishedText = document.getElementById('finished-text');
  const restartButton = document.getElementById('restart');
  const viewToggle = document.getElementById('text-view');

  let terminal = null; // made when the terminal view is first shown
  let fit = null;
  const log = new DialogueLog(document.getElementById('log'), { pick });

  // The view: text on a touch screen, the terminal with a mouse, until the toggle says else.
  const touchScreen = window.matchMedia('(pointer: coarse)');
  let textView = touchScreen.matches;
  const usesAnswerField = () => textView || touchScreen.matches;
  function arrange() {
    document.body.classList.toggle('text-view', textView);
    viewToggle.setAttribute('aria-pressed', String(textView));
    // The log is scrolled with the keys where it is shown; hidden, it is read aloud alone.
    log.shown = textView;
    if (textView) log.element.tabIndex = 0;
    else log.element.removeAttribute('tabindex');
    lineForm.hidden = !usesAnswerField();
    if (!textView) openTerminal();
    fitToScreen();
  }
  touchScreen.addEventListener('change', () => {
    textView = touchScreen.matches;
    arrange();
  });
  viewToggle.addEventListener('click', () => {
    textView = !textView;
    arrange();
    focusInput();
  });

  function focusInput() {
    if (usesAnswerField()) answerField.focus();
    else if (terminal) terminal.focus();
  }

  // The page takes the whole of what is visible of the screen: when a phone's keyboard opens,
  // that is the part above it, and the dialogue's last lines (the question being answered) and
  // the answer field stay in view.
  function fitToScreen() {
    const visible = window.visualViewport;
    if (visible) document.body.style.height = `${visible.height}px`;
    if (terminal && !textView) {
      fit.fit();
      terminal.scrollToBottom();
    }
    log.scrollToEnd();
    if (visible) window.scrollTo(0, 0);
  }
  window.addEventListener('resize', fitToScreen);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitToScreen);

  let wasmBinary = null;
  function moduleBytes() {
    if (wasmBinary) return wasmBinary;
    // Browsers of 2025 on decode base64 at once; older ones through a string of bytes.
    if (Uint8Array.fromBase64) {
      wasmBinary = Uint8Array.fromBase64(ACPOWER_WASM);
      return wasmBinary;
    }
    const text = atob(ACPOWER_WASM);
    wasmBinary = new Uint8Array(text.length);
    for (let at = 0; at < text.length; ++at) wasmBinary[at] = text.charCodeAt(at);
    return wasmBinary;
  }

  const nextTask = () => new Promise((resume) => setTimeout(resume));

  let run = null; // the run in progress, or ended with its end not yet shown
  let latest = null; // the last run started
  let runsStarted = 0;

  // What the program writes between two reads is shown in one piece, when the program stops
  // to read (or ends): one parse and one redraw for each step of the dialogue.
  function showPending(current) {
    if (current.pending.length === 0) return;
    const pieces = current.pending;
    current.pending = [];
    const all = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
      all.set(piece, at);
      at += piece.length;
    }
    if (terminal) terminal.write(all);
    const text = current.decoder.decode(all, { stream: true });
    current.sinceRead += text;
    log.output(text);
  }

  // The question a read answers: the last paragraph the program wrote before it, which
  // describes the answer field.
  function askedBy(text) {
    const paragraphs = text.split(/\n\s*\n/).filter((paragraph) => paragraph.trim() !== '');
    return paragraphs.length > 0 ? paragraphs[paragraphs.length - 1].trim() : '';
  }

  // The run has ended (as it should, or not): the page says so, after a blank line, and offers
  // a new one.
  function finish(ended, ending) {
    if (ended.over) return;
    ended.over = true;
    showPending(ended);
    const waiting = ended.discipline.unread();
    ended.keysAfter = ending.keysGoOn ? waiting : null;
    const say = () => {
      log.ending(ending.dialogue);
      question.textContent = ending.dialogue;
      if (run === ended) run = null;
      finishedText.textContent = ending.panel;
      finishedPanel.hidden = false;
      fitToScreen(); // the dialogue gives the panel its room
      if (ended.keysAfter) received(ended.keysAfter);
    };
    if (!terminal) {
      say();
      return;
    }
    terminal.write('', () => {
      const lineStarted = terminal.buffer.active.cursorX > 0;
      const message = `${lineStarted ? '\r\n' : ''}\r\n\x1b[1m${ending.dialogue}\x1b[0m\r\n`;
      terminal.write(message, say);
    });
  }

  function start() {
    if (terminal && latest) terminal.write(`\r\n\x1b[1m${NEW_RUN}\x1b[0m\r\n`);
    log.startRun(NEW_RUN);
    finishedPanel.hidden = true;
    fitToScreen();
    const current = {
      over: false,
      started: false,
      discipline: null,
      pending: [], // what the program has written and the page not yet shown
      decoder: new TextDecoder(),
      sinceRead: '', // the text the program has written since it last read
      keysAfter: null, // keys that came once the run was over, for what comes next
      outputBytes: 0,
    };
    current.discipline = new LineDiscipline({
      echo: (text) => {
        showPending(current); // after what the program has written
        if (terminal) terminal.write(text);
      },
      lineDone: (text) => {
        showPending(current);
        log.line(text);
      },
      interrupt: () => finish(current, ENDINGS.interrupted),
    });
    run = current; // keys typed while the module starts are kept for it
    latest = current;
    ++runsStarted;
    const failed = () => finish(current, current.started ? ENDINGS.failed : ENDINGS.notStarted);
    // Started in a task of its own, so that a factory that throws at once ends the run as one
    // that fails, and so that the page's start, the module's and the program's each leave the
    // browser free in between: none of them holds up a slow phone for long.
    nextTask()
      .then(() =>
        createAcpower({
          wasmBinary: moduleBytes(),
          onAbort: failed, // an error inside the program, such as its stack overflowing
          console: {
            read: (capacity) => {
              showPending(current);
              const asked = askedBy(current.sinceRead);
              if (asked) question.textContent = asked;
              current.sinceRead = '';
              return current.discipline.read(capacity);
            },
            // The bytes are a view of the program's memory; the page keeps a copy.
            write: (bytes) => {
              if (current.over) return false;
              current.outputBytes += bytes.length;
              if (current.pending.length === 0) queueMicrotask(() => showPending(current));
              current.pending.push(bytes.slice());
              return true;
            },
          },
        }),
      )
      .then(async (program) => {
        current.started = true;
        await nextTask();
        return program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
      })
      .then((status) => (status === 0 ? finish(current, ENDINGS.finished) : failed()), failed);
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
      if (run.keysAfter !== null) run.keysAfter += data;
      return;
    }
    const enter = data.search(/[\r\n]/);
    if (enter < 0) return;
    start();
    if (enter + 1 < data.length) received(data.slice(enter + 1));
  }

  // A shown value, picked: typed into the answer being written, after a blank if it follows
  // other text, so that several values picked in turn stand apart as typed ones do.
  function pick(value) {
    if (usesAnswerField()) {
      const { value: text, selectionStart: from, selectionEnd: to } = answerField;
      const before = from > 0 && !/\s$/.test(text.slice(0, from)) ? ' ' : '';
      const after = to < text.length && !/^\s/.test(text.slice(to)) ? ' ' : '';
      answerField.setRangeText(before + value + after, from, to, 'end');
      answerField.focus();
      return;
    }
    const typed = run && !run.over ? run.discipline.typed : '';
    received((typed !== '' && !/\s$/.test(typed) ? ' ' : '') + value);
    focusInput();
  }

  // A line of the answer field, handed over as typed on the terminal with Enter after it; its
  // text only, so that nothing in it acts as a key. The focus stays in the field, and with it
  // a phone's keyboard.
  const enterLine = (text) => received(`${LineDiscipline.printable(text)}\r`);
  lineForm.addEventListener('submit', (event) => {
    event.preventDefault();
    const text = answerField.value;
    answerField.value = '';
    enterLine(text);
    answerField.focus();
  });
  // A press on «Ввод» leaves the focus in the field: a focused button would close the keyboard.
  sendButton.addEventListener('mousedown', (event) => event.preventDefault());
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
  restartButton.addEventListener('click', start);

  // The terminal, made when its view is first shown, with what the run has shown so far. Its
  // names are Russian; Tab leaves it, as from any field; it is described by the question.
  function openTerminal() {
    if (terminal) return;
    if (document.readyState === 'loading') {
      // Its text is not all read yet: the view is arranged again once it is.
      document.addEventListener('DOMContentLoaded', arrange, { once: true });
      return;
    }
    // xterm.js is in the page as text, in parts, until now: run as a script of the page's own.
    const code = document.createElement('script');
    code.textContent = [...document.querySelectorAll('.terminal-script')]
      .map((part) => part.textContent)
      .join('');
    document.head.append(code);
    Terminal.strings.promptLabel = 'Ответ';
    Terminal.strings.tooMuchOutput = 'Слишком много текста, чтобы прочитать его вслух.';
    terminal = new Terminal({
      convertEol: true, // the program ends its lines with "\n" alone, as on any console
      scrollback: 5000,
      fontSize: 15,
      cursorBlink: true,
    });
    fit = new FitAddon.FitAddon();
    terminal.loadAddon(fit);
    terminal.open(terminalElement);
    terminal.textarea.setAttribute('aria-describedby', 'question');
    terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
    terminal.onData(received);
    captureInputMethods();
    // A tap on the terminal brings up the keyboard for the answer field.
    terminal.textarea.addEventListener('focus', () => {
      if (usesAnswerField()) answerField.focus();
    });
    fit.fit();
    // Backspace at the start of a wrapped line goes back to the end of the line above, so a
    // long answer on a narrow screen is erased whole.
    terminal.write('\x1b[?45h');
    if (latest) terminal.write(log.text + (run ? run.discipline.typed : ''));
  }

  // Text that reaches the terminal's input field through input events, without a key that
  // xterm.js handles, is taken here: what voice input or handwriting types, and the text of an
  // input method's key (key code 229), which xterm.js would otherwise read back from its field
  // once the key has been handled, as well as take from the input event, doubling it. So
  // xterm.js sees neither those keys nor any input event, and each piece comes once, whatever
  // keys come before or after it. Text xterm.js has sent for the key being pressed is not taken
  // twice; the key ends when it is released or the field loses the focus.
  function captureInputMethods() {
    let key = null; // the key being pressed, and whether xterm.js has sent text for it
    terminal.onData(() => {
      if (key) key.sent = true;
    });
    // Before xterm.js sees the key or the input: its own listeners are on the field itself.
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
    terminal.element.addEventListener(
      'input',
      (event) => {
        event.stopPropagation();
        const sentForKey = key !== null && key.sent;
        if (event.inputType === 'insertText' && event.data && !event.isComposing && !sentForKey) {
          received(event.data);
        }
      },
      true,
    );
  }

  // For the page's tests: the terminal (null until shown), whether the program waits for a
  // line, how many bytes the last run has written, whether the end has been shown, how many
  // runs have begun.
  window.acpowerPage = {
    get terminal() {
      return terminal;
    },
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

  // xterm.js's text comes after this script in the page: the terminal's view begins once the
  // page has been read whole, the text view in the next task.
  const begin = () => {
    arrange();
    start();
  };
  if (textView || document.readyState !== 'loading') nextTask().then(begin);
  else document.addEventListener('DOMContentLoaded', begin, { once: true });
})();
