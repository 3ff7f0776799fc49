// The runs of the program, one after another, each with fresh state: a new instance of the
// module and a new line discipline. What the program writes and what typing echoes go to a
// view, which shows them; keys come from the page.
//
//   const runs = new ProgramRuns({ createProgram, view });
//   runs.start([answers])  begins a run (the one before it, if any, has ended); given the
//                          answers of an earlier run, it is fed them; given { replay }, it
//                          is fed at each question what replay.answerTo(written, sinceRead)
//                          gives (answer_list.js), or waits for the person where that is null
//   runs.received(data)    keys and text as a terminal gives them (Enter is "\r"): to the run
//                          in progress; once it has ended, an Enter starts the next one
//   runs.inProgress        whether a run is going on and has not ended
//   runs.typing            the line being typed in the last run ('' before any)
//   runs.waitingForLine    whether the program waits for a line
//   runs.finished          whether the last run's end has been shown
//   runs.outputBytes       how many bytes the last run has written
//   runs.started           how many runs have begun
//   runs.answers           the answers of the last run: { text, interrupted }, what the
//                          program read, as text, and whether Ctrl+C ended it
//
// A run fed answers gets their lines one at a time, each with Enter when the program waits
// for a line and nothing typed is waiting: a line as a person types it at the question, but
// whole, as the file has it (a tab between two answers is read as the program reads it from
// a file, not left out as typing leaves it). The text's last line, if it has no newline, is
// sent with Ctrl+D, as the end of a file sends it.
// Once they are all sent, the run is given Ctrl+C if the earlier run was interrupted, and
// otherwise, if it still waits, the end of input: what the program reads from a file of the
// same text. Blank lines go with the line after them, in one piece.
// A run that reads on without waiting for a person (a replay, a paste of many lines) pauses for
// a task every BUSY_MS, so that the page is drawn and takes keys while it goes.
//
// createProgram({ onAbort, console }) is the module's factory (emscripten's, with its bytes):
// a promise of the module, whose `ccall` runs the program's main; `console` is the console of
// the program's web platform (read, write: see the top of src/console/platform_web.cpp), and
// `onAbort` is called when the program stops on an error. The view:
//   runStarting(first)     a run begins; `first` when no run came before it
//   output(bytes, text)    what the program wrote since it was last shown, in one piece (the
//                          bytes, and the same decoded as UTF-8)
//   echo(text)             what typing echoes
//   lineDone(text)         a line sent to the program, as it was echoed
//   asked(question)        the program waits for an answer to `question`, the last paragraph
//                          it wrote before it
//   ended(ending, shown)   the run has ended, as `ending` says (ENDINGS); the view calls
//                          shown() once the end is on the screen
import { LineDiscipline } from './line_discipline.js';
import WORDS from './words.json' with { type: 'json' };

// What the dialogue says at an end: what happened, then how to begin again.
const said = (ending) => `${WORDS.endings[ending].said} ${WORDS.restart}`;

// What the page says at the end of a run: in the dialogue, and in the panel below it; and
// whether the keys that were waiting go on to what comes next. After a run that ended as it
// should they are dropped: only an Enter typed after the end message starts a new run, so a
// second Enter at the closing prompt starts nothing. After Ctrl+C or a failure, what was typed
// on goes to the next run.
export const ENDINGS = {
  finished: { dialogue: said('finished'), panel: WORDS.endings.finished.panel },
  interrupted: {
    dialogue: said('finished'),
    panel: WORDS.endings.finished.panel,
    keysGoOn: true,
  },
  notStarted: {
    dialogue: said('notStarted'),
    panel: WORDS.endings.notStarted.panel,
    keysGoOn: true,
  },
  failed: { dialogue: said('failed'), panel: WORDS.endings.failed.panel, keysGoOn: true },
};

const nextTask = () => new Promise((resume) => setTimeout(resume));
// The next task, through a message: a timer's would wait at least a second in a tab in the
// background, and some milliseconds after a few in a row.
const pauseForPage = () =>
  new Promise((resume) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      resume();
    };
    port2.postMessage(null);
  });
// How long a run may read what is waiting for it (a replay, a long paste) without a pause, in
// which the page is drawn and takes keys.
const BUSY_MS = 20;

// The question a read answers: the last paragraph the program wrote before it.
export function askedBy(text) {
  const paragraphs = text.split(/\n\s*\n/).filter((paragraph) => paragraph.trim() !== '');
  return paragraphs.length > 0 ? paragraphs[paragraphs.length - 1].trim() : '';
}

// The bytes a program has read, kept in one growing buffer.
class Answered {
  constructor() {
    this.bytes = new Uint8Array(256);
    this.size = 0;
  }

  add(bytes) {
    if (this.size + bytes.length > this.bytes.length) {
      const larger = new Uint8Array(Math.max(2 * this.bytes.length, this.size + bytes.length));
      larger.set(this.bytes.subarray(0, this.size));
      this.bytes = larger;
    }
    this.bytes.set(bytes, this.size);
    this.size += bytes.length;
  }

  decode() {
    return new TextDecoder().decode(this.bytes.subarray(0, this.size));
  }
}

// A line of nothing but what the program takes for blanks, with its newline.
const BLANK_LINE = /[ \t\v\f\r]*\n/y;

// What feeds a run the answers of another, one item a read: each line, sent as it stands
// ({ text, ending }: with Enter, or a last line without a newline with Ctrl+D), then the key
// Ctrl+C or the end of input. Blank lines go with the line after them, in one item: the
// program skips blanks while it waits for an answer, so they answer the same question, and a
// file of a million of them is read in a few reads instead of a million.
function feedOf({ text, interrupted }) {
  const fed = [];
  let start = 0; // where the next item's lines begin
  for (let at = 0; at < text.length;) {
    BLANK_LINE.lastIndex = at;
    if (BLANK_LINE.test(text)) {
      at = BLANK_LINE.lastIndex;
      continue;
    }
    const newline = text.indexOf('\n', at);
    if (newline < 0) {
      fed.push({ text: text.slice(start), ending: '\x04' });
      start = text.length;
      break;
    }
    fed.push({ text: text.slice(start, newline), ending: '\r' });
    start = at = newline + 1;
  }
  if (start < text.length) fed.push({ text: text.slice(start, -1), ending: '\r' }); // blank lines last
  fed.push(interrupted ? '\x03' : '\x04');
  return fed;
}

export class ProgramRuns {
  constructor({ createProgram, view }) {
    this.createProgram = createProgram;
    this.view = view;
    this.run = null; // the run in progress, or ended with its end not yet shown
    this.latest = null; // the last run started
    this.started = 0;
  }

  get inProgress() {
    return this.run !== null && !this.run.over;
  }

  get typing() {
    return this.run ? this.run.discipline.typed : '';
  }

  get waitingForLine() {
    return this.run !== null && this.run.discipline.programWaiting;
  }

  get finished() {
    return this.run === null;
  }

  get outputBytes() {
    return this.latest ? this.latest.outputBytes : 0;
  }

  get answers() {
    if (!this.latest) return { text: '', interrupted: false };
    const { answered, interrupted } = this.latest;
    return { text: answered.decode(), interrupted };
  }

  start(answers = null) {
    this.view.runStarting(this.latest === null);
    const current = {
      over: false,
      started: false,
      discipline: null,
      unshown: [], // what the program has written and the view not yet shown
      decoder: new TextDecoder(),
      written: '', // the text the program has written
      sinceRead: '', // the text the program has written since it last read
      keysAfter: null, // keys that came once the run was over, for what comes next
      outputBytes: 0,
      answered: new Answered(), // what the program has read
      interrupted: false,
      feed: answers && !answers.replay ? feedOf(answers) : null, // keys still to be fed, a line at a time
      replay: answers?.replay ?? null, // what answers each question, for a replay of changed answers
      freeAt: performance.now(), // when the page last had a pause from this run's reads
    };
    current.discipline = new LineDiscipline({
      echo: (text) => {
        this.#showWritten(current); // after what the program has written
        this.view.echo(text);
      },
      lineDone: (text) => {
        this.#showWritten(current);
        this.view.lineDone(text);
      },
      interrupt: () => {
        current.interrupted = true;
        this.#end(current, ENDINGS.interrupted);
      },
    });
    this.run = current; // keys typed while the module starts are kept for it
    this.latest = current;
    ++this.started;
    const failed = () => this.#end(current, current.started ? ENDINGS.failed : ENDINGS.notStarted);
    // Started in a task of its own, so that a factory that throws at once ends the run as one
    // that fails, and so that the page's start, the module's and the program's each leave the
    // browser free in between: none of them holds up a slow phone for long.
    nextTask()
      .then(() =>
        this.createProgram({
          onAbort: failed, // an error inside the program, such as its stack overflowing
          console: {
            read: (capacity) => {
              this.#showWritten(current);
              const sinceRead = current.sinceRead;
              const question = askedBy(sinceRead);
              if (question) this.view.asked(question);
              current.sinceRead = '';
              const busy = performance.now() - current.freeAt > BUSY_MS;
              return (busy ? pauseForPage() : Promise.resolve()).then(() => {
                if (current.over) return new Promise(() => {}); // ended in the pause: no more reads
                if (busy) current.freeAt = performance.now();
                if (current.feed && current.discipline.nothingWaiting) {
                  const next = current.feed.shift();
                  if (typeof next === 'string') this.received(next);
                  else current.discipline.feedLines(next.text, next.ending);
                  if (current.feed.length === 0) current.feed = null;
                } else if (current.replay && current.discipline.nothingWaiting) {
                  const answer = current.replay.answerTo(current.written, sinceRead);
                  if (answer !== null) current.discipline.feedLines(answer, '\r');
                }
                return current.discipline.read(capacity).then((bytes) => {
                  current.answered.add(bytes);
                  return bytes;
                });
              });
            },
            // The bytes are a view of the program's memory; a copy is kept.
            write: (bytes) => {
              if (current.over) return false;
              current.outputBytes += bytes.length;
              if (current.unshown.length === 0) queueMicrotask(() => this.#showWritten(current));
              current.unshown.push(bytes.slice());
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
      .then((status) => (status === 0 ? this.#end(current, ENDINGS.finished) : failed()), failed);
  }

  // Keys and text for the run. Once it has ended, Enter starts a new run, which is given
  // whatever came after that Enter; anything before it has no run to go to and is dropped, as
  // the end message says.
  received(data) {
    const { run } = this;
    if (run && !run.over) {
      const afterInterrupt = run.discipline.received(data);
      if (afterInterrupt) this.received(afterInterrupt);
      return;
    }
    if (run) {
      if (run.keysAfter !== null) run.keysAfter += data;
      return;
    }
    const enter = data.search(/[\r\n]/);
    if (enter < 0) return;
    this.start();
    if (enter + 1 < data.length) this.received(data.slice(enter + 1));
  }

  // What the program writes between two reads is shown in one piece, when the program stops
  // to read (or ends): one parse and one redraw for each step of the dialogue.
  #showWritten(current) {
    if (current.unshown.length === 0) return;
    const pieces = current.unshown;
    current.unshown = [];
    const all = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
      all.set(piece, at);
      at += piece.length;
    }
    const text = current.decoder.decode(all, { stream: true });
    current.sinceRead += text;
    current.written += text;
    this.view.output(all, text);
  }

  // The run has ended (as it should, or not): the view says so, and the keys that go on are
  // handed on once it has.
  #end(run, ending) {
    if (run.over) return;
    run.over = true;
    this.#showWritten(run);
    const waiting = run.discipline.unread();
    run.keysAfter = ending.keysGoOn ? waiting : null;
    this.view.ended(ending, () => {
      if (this.run === run) this.run = null;
      if (run.keysAfter) this.received(run.keysAfter);
    });
  }
}
