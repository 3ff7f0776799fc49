// The page: the calculator's dialogue, and a new run of the program, with fresh state, each
// time one ends. Two views show the dialogue: native text (DialogueLog), which touch screens
// get and screen readers always read, and an xterm.js terminal (TerminalView), which screens
// with a mouse get; the toggle "Текстовый вид" switches between them. The runs (ProgramRuns)
// pass each key through a line discipline, as a terminal in canonical mode does. In the text
// view, and on a touch screen, the answers are typed into the answer field (AnswerField),
// which hands each finished line over once, on Enter; in the terminal alone, into the
// terminal. The page fits what is visible of the screen (ScreenFit). Below a finished run,
// the air conditioner to buy for its total (UnitCard), the buttons that keep the run (a file
// of the calculation, a file of its answers, a link, the print: KeepingButtons), the rooms of
// a home added up (Rooms), and the run's answers, to change and recalculate (AnswersView), all
// hidden while a run goes on, but for the rooms, which stay until its first answer: what was
// kept from earlier visits is seen as the page opens. Beside each question, what it means
// (question_hints.js).
// Answers opened from a file, dropped on the page or carried by a link feed a new run. The
// program comes from program_module.js, and what the page's tests read of it goes out through
// page_hook.js.
import { AnswerField, blankBefore, describedOnReturn } from './answer_field.js';
import { Replay, answerListOf } from './answer_list.js';
import { AnswersView } from './answers_view.js';
import { DialogueLog } from './dialogue_log.js';
import { calculationText, recordHeading } from './keeping.js';
import { KeepingButtons } from './keeping_buttons.js';
import { LineDiscipline } from './line_discipline.js';
import { hintFor } from './question_hints.js';
import { exposeToTests } from './page_hook.js';
import { createProgram } from './program_module.js';
import { ENDINGS, ProgramRuns } from './program_runs.js';
import { Rooms } from './rooms.js';
import { ScreenFit } from './screen_fit.js';
import { TerminalView } from './terminal_view.js';
import { UnitCard } from './unit_card.js';
import { totalOf } from './unit_to_buy.js';
import WORDS from './words.json' with { type: 'json' };

const element = (id) => document.getElementById(id);
const question = element('question');
const finishedPanel = element('finished');
const viewToggle = element('text-view');

// The view: text on a touch screen, the terminal with a mouse, until the toggle says else.
const touchScreen = window.matchMedia('(pointer: coarse)');
let textView = touchScreen.matches;
const usesAnswerField = () => textView || touchScreen.matches;

const received = (data) => runs.received(data);
const dialogueLog = new DialogueLog(element('log'), { pick });
const terminalView = new TerminalView(element('terminal'), {
  received,
  // A tap on the terminal brings up the keyboard for the answer field.
  focused: () => {
    if (usesAnswerField()) answerField.focus();
  },
});
// The lines of the answer field, handed over at once as typed on the terminal with Enter after
// each; their text only, so that nothing in them acts as a key.
const answerField = new AnswerField(
  { form: element('line'), field: element('answer'), button: element('send') },
  (lines) => received(lines.map((text) => `${LineDiscipline.printable(text)}\r`).join('')),
);
describedOnReturn(element('answer'), question.id);
// What the run being shown has written, as text: the card reads its total from it.
let runOutput = '';
const screenFit = new ScreenFit(window, () => {
  if (!textView) terminalView.fit();
  dialogueLog.scrollToEnd();
});
// The card comes half a second after the end; the dialogue then gives it its room.
const card = new UnitCard(element('unit'), () => screenFit.fit());

const runs = new ProgramRuns({
  createProgram,
  view: {
    runStarting(first) {
      // What stands between two runs: the earlier one stays above, with its results.
      if (!first) terminalView.writeHeading(WORDS.newRun);
      runFrom = nextRunFrom;
      nextRunFrom = TYPED;
      dialogueLog.startRun(WORDS.newRun);
      runOutput = '';
      card.clear();
      answersView.clear();
      answersView.clearComparison();
      document.body.classList.add('running');
      document.body.classList.remove('answered');
      kept.textContent = '';
      finishedPanel.hidden = true;
      hint.hidden = false;
      screenFit.fit();
      focusInput();
    },
    output(bytes, text) {
      terminalView.write(bytes);
      dialogueLog.output(text);
      runOutput += text;
    },
    echo: (text) => terminalView.write(text),
    lineDone(text) {
      dialogueLog.line(text);
      // The rooms give the dialogue their room once it is being answered.
      if (!document.body.classList.contains('answered')) {
        document.body.classList.add('answered');
        screenFit.fit();
      }
    },
    asked(text) {
      question.textContent = text;
      showHint(hintFor(text, runOutput));
    },
    // The page says so, after a blank line, and offers a new run; below, the air conditioner
    // to buy for the run's total, if it showed one.
    ended(ending, shown) {
      // Said in the log at once, not once the terminal has drawn it: in the frame of the run's
      // last line, it joins that line's paragraph, and a screen reader says the two in order.
      dialogueLog.ending(ending.dialogue);
      const say = () => {
        question.textContent = ending.dialogue;
        hint.hidden = true;
        element('finished-text').textContent = ending.panel;
        finishedPanel.hidden = false;
        document.body.classList.remove('running');
        replayNote.textContent = '';
        const { recalculated } = runFrom;
        if (recalculated) answersView.compare(recalculated.before, runOutput, recalculated.replay);
        listedAs = null;
        // A room opened again, or a link that names its room, has its card say which.
        const named = runFrom.room === null ? (runFrom.name ?? '') : rooms.nameOf(runFrom.room);
        if (card.show(runOutput, named) && ending === ENDINGS.finished) {
          const total = totalOf(runOutput);
          if (runFrom.link) rooms.offer(total, runs.answers, runFrom.name);
          else if (recalculated)
            listedAs = rooms.addRecalculated(total, runs.answers, recalculated.room);
          else listedAs = rooms.add(total, runs.answers, runFrom.room) ?? runFrom.room;
        }
        headRecord();
        listAnswers();
        screenFit.fit(); // the dialogue gives the panel its room
        shown();
        if (answersToOpen) {
          runs.start(answersToOpen);
          answersToOpen = null;
        }
      };
      if (terminalView.terminal) terminalView.writeNotice(ending.dialogue, say);
      else say();
    },
  },
});

// What the question being asked means, under the dialogue while a run goes on: open at first
// on a screen with a mouse, one tap away on a touch screen. Not a live region: a screen reader
// reads it when the person goes to it, not with every question. Its room stays the same from
// the page's opening to the run's end, a question without a hint leaving it blank, so the
// dialogue above is fitted again only when it is opened or closed.
const hint = element('hint');
hint.open = !touchScreen.matches;
// Opened as the page starts, it has its room from the first fitting: the event that opening
// sends, a task later, changes nothing.
let hintOpen = hint.open;
hint.addEventListener('toggle', () => {
  if (hint.open === hintOpen) return;
  hintOpen = hint.open;
  screenFit.fit();
});
function showHint(text) {
  hint.classList.toggle('blank', text === null);
  element('hint-text').textContent = text ?? '';
}

function arrange() {
  document.body.classList.toggle('text-view', textView);
  viewToggle.setAttribute('aria-pressed', String(textView));
  dialogueLog.show(textView);
  element('line').hidden = !usesAnswerField();
  if (!textView && !terminalView.open(runs.started > 0 ? dialogueLog.text + runs.typing : '')) {
    terminalView.whenOpenable(arrange);
  }
  screenFit.fit();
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
  else terminalView.focus();
}

// A shown value, picked: typed into the answer being written, after a blank if it follows
// other text, so that several values picked in turn stand apart as typed ones do.
function pick(value) {
  if (usesAnswerField()) {
    answerField.pick(value);
    return;
  }
  const typed = runs.inProgress ? runs.typing : '';
  received(blankBefore(typed) + value);
  focusInput();
}

element('restart').addEventListener('click', () => runs.start());

// Under a finished run, its answers by question, to change and recalculate: a new run fed the
// changed answers (the values typed back following what it shows), compared with this one.
const replayNote = element('replay-note');
const answersView = new AnswersView(element('answers'), element('compared'), {
  recalculate(changed, list) {
    const replay = new Replay(list.entries, changed);
    const before = runOutput;
    openAnswers(
      {
        replay: {
          answerTo(written, sinceRead) {
            const answer = replay.answerTo(written, sinceRead);
            replayNote.textContent = answer === null ? WORDS.answers.newQuestion : '';
            return answer;
          },
        },
      },
      { link: false, room: null, recalculated: { before, replay, room: listedAs } },
    );
  },
});
let listedAs = null; // the room the finished run is listed as, if any
// The list is made by a run of its own, out of sight; a run begun meanwhile has it dropped.
function listAnswers() {
  const answers = runs.answers;
  if (answers.text.trim() === '') return;
  const run = runs.started;
  answerListOf(createProgram, answers).then(
    (list) => {
      if (runs.started === run && runs.finished) answersView.show(list);
    },
    () => {}, // the program stopped on an error: the dialogue above says what it could
  );
}

// The finished run, kept (keeping_buttons.js), and answers opened from a file or a link, which
// a new run is fed; the line under the buttons says what they did.
const kept = element('kept');
// The browser's storage may be refused outright (a setting that blocks it throws on access).
let storage = null;
try {
  storage = window.localStorage;
} catch {
  // the rooms are then kept while the page is open
}
const rooms = new Rooms(element('rooms'), {
  storage,
  address: window.location.href,
  open: (answers, room) => openAnswers(answers, { link: false, room }),
});
let answersToOpen = null; // for the run after the one being stopped

// Where a run's answers came from: typed, or fed from a listed room (its id) or a link; the
// rooms list a run by it.
const TYPED = { link: false, room: null };
const fromLink = (name) => ({ link: true, room: null, name });
let runFrom = TYPED;
let nextRunFrom = TYPED;

function openAnswers(answers, from = TYPED) {
  nextRunFrom = from;
  if (runs.finished) {
    runs.start(answers);
    return;
  }
  answersToOpen = answers;
  if (runs.inProgress) received('\x03');
}

// A finished run's records (its file, its link, the print) carry the name of the room it is
// listed as, as the person has typed it by then; or the name its link gave it.
const roomName = () => (listedAs === null ? (runFrom.name ?? '') : rooms.nameOf(listedAs));
const VERSION = document.querySelector('meta[name="generator"]').content.split(' ')[1];
const calculation = (date) =>
  calculationText({
    version: VERSION,
    date,
    room: roomName(),
    dialogue: dialogueLog.record,
    card: card.lines,
  });
// The print opens with what the file opens with: the date, and the room's name; as of the
// run's end, and again as the page is printed.
function headRecord() {
  const heading = recordHeading({ version: VERSION, date: new Date(), room: roomName() });
  element('record').textContent = heading.join('\n');
}
window.addEventListener('beforeprint', headRecord);
const keeping = new KeepingButtons(window, kept, {
  calculation,
  answers: () => runs.answers,
  room: roomName,
  cardLines: () => card.lines,
  open: (answers, link) => openAnswers(answers, link ? fromLink(link.room) : TYPED),
  runAnswered: () => runs.inProgress && (runs.answers.text !== '' || runs.typing !== ''),
  relayout: () => screenFit.fit(),
  focusInput,
});

exposeToTests({
  terminalView,
  runs,
  card,
  kept: () => ({
    calculation: calculation(new Date()),
    answers: runs.answers,
    link: keeping.link(),
  }),
});

// The terminal's view begins once the terminal can be opened, the text view in the next task.
// The rooms kept from earlier visits are listed after that, in a task of their own: however
// they were left in the browser's storage, the first question comes first.
const begin = () => {
  arrange();
  const link = keeping.linkOfAddress();
  if (link) nextRunFrom = fromLink(link.room);
  runs.start(link?.answers);
  setTimeout(() => rooms.render());
};
if (textView) setTimeout(begin);
else terminalView.whenOpenable(() => setTimeout(begin));
