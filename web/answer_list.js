// A run's answers, question by question, and a new run fed them with some of them changed.
//
//   const list = await answerListOf(createProgram, answers)
//       answers: { text } as a run read them. The program is run once more, out of sight, fed
//       one answer (a word between blanks) at each read, which tells which question each
//       answer went to: list.entries, in the order asked, are
//         { key, question, answer, shown, typedBack, closing, notRead }
//       key        what makes the question the same question in another run (below)
//       question   the words the dialogue asked it with (its last paragraph)
//       answer     the answer, as typed
//       shown      for a question that asks for a value shown earlier to be typed back, that
//                  value as this run showed it ("864.36"), else null
//       typedBack  whether the answer was that value, as shown
//       closing    the wait for one more character after the total, which decides nothing
//       notRead    the program read nothing after this answer, though it asked on: the
//                  answer was not what the question reads (a word where a number is due)
//       and list.output, what that run wrote.
//   const replay = new Replay(list.entries, changed)
//       changed: Map of an entry's index to its new answer. replay.answerTo(written, sinceRead)
//       gives what a new run reads at a question (the program has written `written` in all,
//       `sinceRead` since its last read), or null for a question with no answer of its own,
//       which the person answers. replay.newQuestions counts those, replay.dropped() the
//       entries whose questions never came.
//
// A question is the same in two runs when its words are the same, numbers aside (the line
// before a question may hold a result of the run: "Q4 = 720" stands right above Q5's
// question), and as many of the same were asked before it. An answer goes to its question in
// the new run, wherever that comes; the questions of another branch (a third window, an "y"
// where there was an "n") have none, and an answer whose question no longer comes is dropped.
//
// Values typed back. Where the dialogue asks a value it has shown to be typed back, the
// question's prompt (its last line, up to the colon) is the start of the label that value was
// shown with, letter case aside: "Теплопоступление от стен:" of "ТЕПЛОПОСТУПЛЕНИЕ ОТ СТЕН:
// 864.36", "Q1:" of "Q1 = 1841.16", "Q5:" of "Q5 (теплопоступление от отопления (Вт))= 2000".
// The value is the last one shown with that label before the question. An answer that was
// that value follows it: the new run is fed the value shown with the same label in the new
// run, unless the person changed that answer itself. An answer that differed from it (typed
// on purpose, or a slip) is kept as it was typed.
import { askedBy } from './program_runs.js';
import { totalOf } from './unit_to_buy.js';

// What the program skips between answers.
const BLANKS = /[ \t\n\v\f\r]+/;
// A number as the program writes one, or might be typed: what is masked in a question's key.
const NUMBER = /[-+]?(?:\d+(?:\.\d*)?|\.\d+)(?:e[-+]?\d+)?/gi;
// A line that shows a value: its label, then ":" or "=", then the value, perhaps a ruler.
const SHOWN_LINE = /^[\s_]*(.*?)\s*[:=]\s*(\S+)[\s_]*$/;
const SHOWN_VALUE = /^[-+]?(?:(?:\d+(?:\.\d*)?|\.\d+)(?:e[-+]?\d+)?|inf|nan)$/i;

export const questionKey = (question) => question.replace(NUMBER, '#');

// The values a text shows, in order: [{ label, value }], each label in lower case.
export function shownValues(text) {
  const shown = [];
  for (const line of text.split('\n')) {
    const parts = SHOWN_LINE.exec(line);
    if (parts && parts[1] !== '' && SHOWN_VALUE.test(parts[2]))
      shown.push({ label: parts[1].toLowerCase(), value: parts[2] });
  }
  return shown;
}

// A question's prompt, in lower case: its last line, without the colon that ends it.
const promptOf = (question) =>
  (question.split('\n').pop() ?? '').trim().replace(/:$/, '').trim().toLowerCase();

// The value a question asks to be typed back, as `written` last showed it; null if it asks for
// none, or the value was not shown.
export function valueAsked(question, written) {
  const prompt = promptOf(question);
  if (prompt === '') return null;
  const shown = shownValues(written).filter(
    ({ label }) => label.startsWith(prompt) && !/[\p{L}\p{N}]/u.test(label.charAt(prompt.length)),
  );
  return shown.length > 0 ? shown[shown.length - 1].value : null;
}

// Whether the answer is the value shown, as a person types it: the same number.
const sameValue = (answer, value) => answer === value || Number(answer) === Number(value);

// Counts how many times each question has been asked, to key the next.
class Asked {
  constructor() {
    this.times = new Map();
  }

  key(question) {
    const words = questionKey(question);
    const before = this.times.get(words) ?? 0;
    this.times.set(words, before + 1);
    return `${before} ${words}`;
  }
}

export async function answerListOf(createProgram, { text }) {
  const answers = text.split(BLANKS).filter((answer) => answer !== '');
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const asked = new Asked();
  const entries = [];
  let written = '';
  let sinceRead = '';
  let pending = new Uint8Array(0); // the rest of an answer longer than one read takes
  let askedAfterLast = false; // whether the program asked for more once the answers ran out
  const program = await createProgram({
    console: {
      read: async (capacity) => {
        if (pending.length === 0) {
          if (entries.length === answers.length) {
            askedAfterLast = true;
            return new Uint8Array(0);
          }
          const answer = answers[entries.length];
          const question = askedBy(sinceRead);
          const shown = valueAsked(question, written);
          entries.push({
            key: asked.key(question),
            question,
            answer,
            shown,
            typedBack: shown !== null && sameValue(answer, shown),
            closing: totalOf(written) !== null, // after the total: decides nothing
            notRead: false,
          });
          sinceRead = '';
          pending = encoder.encode(`${answer}\n`);
        }
        const piece = pending.subarray(0, capacity);
        pending = pending.subarray(piece.length);
        return piece;
      },
      write: (bytes) => {
        const piece = decoder.decode(bytes, { stream: true });
        written += piece;
        sinceRead += piece;
        return true;
      },
    },
    print: () => {},
    printErr: () => {},
  });
  await program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
  const last = entries[entries.length - 1];
  if (last && !askedAfterLast && sinceRead.trim() !== '') last.notRead = true;
  return { entries, output: written };
}

export class Replay {
  constructor(entries, changed = new Map()) {
    this.entries = entries;
    this.byKey = new Map(entries.map((entry, index) => [entry.key, index]));
    this.changed = changed;
    this.asked = new Asked();
    this.used = new Set();
    this.newQuestions = 0;
  }

  answerTo(written, sinceRead) {
    const question = askedBy(sinceRead);
    // Nothing asked since the last read: the program still waits at the question before,
    // which the person answers (its answer was left empty).
    if (question === '') return null;
    const index = this.byKey.get(this.asked.key(question));
    if (index === undefined || this.changed.get(index)?.trim() === '') {
      ++this.newQuestions;
      if (index !== undefined) this.used.add(index);
      return null;
    }
    this.used.add(index);
    if (this.changed.has(index)) return this.changed.get(index);
    const entry = this.entries[index];
    if (entry.typedBack) return valueAsked(question, written) ?? entry.answer;
    return entry.answer;
  }

  // The entries whose questions the new run never asked, by index.
  dropped() {
    return this.entries.map((_, index) => index).filter((index) => !this.used.has(index));
  }
}
