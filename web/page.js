// The page: the calculator's dialogue, and a new run of the program, with fresh state, each
// time one ends. Two views show the dialogue: native text (DialogueLog), which touch screens
// get and screen readers always read, and an xterm.js terminal (TerminalView), which screens
// with a mouse get; the toggle "Текстовый вид" switches between them. The runs (ProgramRuns)
// pass each key through a line discipline, as a terminal in canonical mode does. In the text
// view, and on a touch screen, the answers are typed into the answer field (AnswerField),
// which hands each finished line over once, on Enter; in the terminal alone, into the
// terminal. The page fits what is visible of the screen (ScreenFit).
//
// What the page's script needs besides its modules comes before it in the page: the program's
// module, whose factory is createAcpower, and its bytes, in ACPOWER_WASM (base64).
import { AnswerField } from './answer_field.js';
import { DialogueLog } from './dialogue_log.js';
import { LineDiscipline } from './line_discipline.js';
import { ProgramRuns } from './program_runs.js';
import { ScreenFit } from './screen_fit.js';
import { TerminalView } from './terminal_view.js';

// What stands between two runs: the earlier one stays above, with its results.
const NEW_RUN = 'Новый расчёт.';

const element = (id) => document.getElementById(id);
const question = element('question');
const finishedPanel = element('finished');
const viewToggle = element('text-view');

// The view: text on a touch screen, the terminal with a mouse, until the toggle says else.
const touchScreen = window.matchMedia('(pointer: coarse)');
let textView = touchScreen.matches;
const usesAnswerField = () => textView || touchScreen.matches;

const received = (data) => runs.received(data);
const log = new DialogueLog(element('log'), { pick });
const terminalView = new TerminalView(element('terminal'), {
  received,
  // A tap on the terminal brings up the keyboard for the answer field.
  focused: () => {
    if (usesAnswerField()) answers.focus();
  },
});
// A line of the answer field, handed over as typed on the terminal with Enter after it; its
// text only, so that nothing in it acts as a key.
const answers = new AnswerField(
  { form: element('line'), field: element('answer'), button: element('send') },
  (text) => received(`${LineDiscipline.printable(text)}\r`),
);
const screen = new ScreenFit(window, () => {
  if (!textView) terminalView.fit();
  log.scrollToEnd();
});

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

const runs = new ProgramRuns({
  createProgram: (options) => createAcpower({ wasmBinary: moduleBytes(), ...options }),
  view: {
    runStarting(first) {
      if (!first) terminalView.write(`\r\n\x1b[1m${NEW_RUN}\x1b[0m\r\n`);
      log.startRun(NEW_RUN);
      finishedPanel.hidden = true;
      screen.fit();
      focusInput();
    },
    output(bytes, text) {
      terminalView.write(bytes);
      log.output(text);
    },
    echo: (text) => terminalView.write(text),
    lineDone: (text) => log.line(text),
    asked(text) {
      question.textContent = text;
    },
    // The page says so, after a blank line, and offers a new run.
    ended(ending, shown) {
      const say = () => {
        log.ending(ending.dialogue);
        question.textContent = ending.dialogue;
        element('finished-text').textContent = ending.panel;
        finishedPanel.hidden = false;
        screen.fit(); // the dialogue gives the panel its room
        shown();
      };
      if (terminalView.terminal) terminalView.writeNotice(ending.dialogue, say);
      else say();
    },
  },
});

function arrange() {
  document.body.classList.toggle('text-view', textView);
  viewToggle.setAttribute('aria-pressed', String(textView));
  // The log is scrolled with the keys where it is shown; hidden, it is read aloud alone.
  log.shown = textView;
  if (textView) log.element.tabIndex = 0;
  else log.element.removeAttribute('tabindex');
  element('line').hidden = !usesAnswerField();
  if (!textView && !terminalView.open(runs.started > 0 ? log.text + runs.typing : '')) {
    // Its text is not all read yet: the view is arranged again once it is.
    document.addEventListener('DOMContentLoaded', arrange, { once: true });
  }
  screen.fit();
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
  if (usesAnswerField()) answers.focus();
  else terminalView.focus();
}

// A shown value, picked: typed into the answer being written, after a blank if it follows
// other text, so that several values picked in turn stand apart as typed ones do.
function pick(value) {
  if (usesAnswerField()) {
    answers.pick(value);
    return;
  }
  const typed = runs.inProgress ? runs.typing : '';
  received((typed !== '' && !/\s$/.test(typed) ? ' ' : '') + value);
  focusInput();
}

element('restart').addEventListener('click', () => runs.start());

// For the page's tests: the terminal (null until shown), whether the program waits for a line,
// how many bytes the last run has written, whether the end has been shown, how many runs have
// begun.
window.acpowerPage = {
  get terminal() {
    return terminalView.terminal;
  },
  get outputBytes() {
    return runs.outputBytes;
  },
  get waitingForLine() {
    return runs.waitingForLine;
  },
  get finished() {
    return runs.finished;
  },
  get runsStarted() {
    return runs.started;
  },
};

// xterm.js's text comes after this script in the page: the terminal's view begins once the
// page has been read whole, the text view in the next task.
const begin = () => {
  arrange();
  runs.start();
};
if (textView || document.readyState !== 'loading') setTimeout(begin);
else document.addEventListener('DOMContentLoaded', begin, { once: true });
