// "Ваши ответы": under a finished run, each question the dialogue asked, in its own words, with
// the answer the program read, each answer editable where it stands; "Пересчитать" (or Enter
// in a field) hands the changed ones on, for a new run fed them (answer_list.js). After such a
// run, what moved: the total before and after, the groups Q1 to Q5 that moved, and the classes
// the card names, where they changed.
//
//   const view = new AnswersView(section, compared, { recalculate });
//   view.show(list)                  the list of a run (answerListOf's), under it the button
//   view.compare(before, after, replay)
//                                    what moved from the run `before` (its output) to the
//                                    run `after`, fed by `replay`: also the answers it
//                                    dropped and the questions the person answered anew
//   view.clear()                     nothing shown (a run goes on)
// recalculate(changed, list) is given a Map of each changed entry's index to its new answer.
import { shownValues } from './answer_list.js';
import { hintFor } from './question_hints.js';
import { change, inWords, totalOf, unitToBuy } from './unit_to_buy.js';
import WORDS from './words.json' with { type: 'json' };

// A question longer than this is shown by its last sentences, the whole of it one tap away.
const LONGEST_QUESTION = 160;
// Lines of a question that are not its words: a menu's lines, a result shown above it, the
// heading of a step.
const NOT_ASKING = /^\s*(?:\d+\)|- |_{3,}|Считаем )|[=] \S+\s*_*\s*$/;
const MENU_LINE = /^\s*(?:\d+\)|- )/m;

// The words a question asks with: its paragraph without a menu's lines or a result, on one
// line; a long one, by as many of its last sentences as fit, or cut.
export function questionWords(question, longest = LONGEST_QUESTION) {
  const words = question
    .split('\n')
    .filter((line) => !NOT_ASKING.test(line))
    .join(' ')
    .replace(/\s+/g, ' ')
    .trim();
  if (words.length <= longest) return words;
  const sentences = words.split(/(?<=[.?!:])\s+(?=[А-ЯЁA-Z])/);
  let short = '';
  while (sentences.length > 0) {
    const longer = short === '' ? sentences.pop() : `${sentences.pop()} ${short}`;
    if (longer.length > longest) break;
    short = longer;
  }
  return short !== '' ? short : `${words.slice(0, longest - 1)}…`;
}

// The groups' values a run showed: { Q1: "1841.16", ... }.
function groupsOf(output) {
  const groups = {};
  for (const { label, value } of shownValues(output)) {
    const group = /^q([1-5])\b/.exec(label);
    if (group) groups[`Q${group[1]}`] = value;
  }
  return groups;
}

const classesOf = (total) =>
  (unitToBuy(total).classes ?? []).map(({ name }) => `«${name}»`).join(' и ');

export class AnswersView {
  constructor(section, compared, { recalculate }) {
    this.section = section;
    this.compared = compared;
    this.recalculate = recalculate;
    this.list = null;
  }

  show(list) {
    this.list = list;
    const document = this.section.ownerDocument;
    const make = (tag, properties = {}) => Object.assign(document.createElement(tag), properties);
    const heading = make('h2', { id: 'answers-heading', textContent: WORDS.answers.heading });
    const form = make('form');
    const items = make('ol');
    const fields = new Map();
    list.entries.forEach((entry, index) => {
      if (entry.closing) return;
      const id = `answer-${index}`;
      const item = make('li');
      const words = questionWords(entry.question);
      const label = make('label', { htmlFor: id, textContent: words });
      const field = make('input', {
        id,
        type: 'text',
        value: entry.answer,
        autocomplete: 'off',
        spellcheck: false,
      });
      field.setAttribute('autocapitalize', 'off');
      field.setAttribute('enterkeyhint', 'go');
      fields.set(index, field);
      item.append(label, ' ', field);
      const notes = [];
      if (entry.notRead) notes.push(WORDS.answers.notRead);
      else if (entry.typedBack) notes.push(WORDS.answers.typedBack);
      else if (entry.shown !== null)
        notes.push(WORDS.answers.differs.replace('{shown}', () => inWords(entry.shown)));
      if (notes.length > 0) {
        const note = make('p', {
          className: 'note',
          id: `${id}-note`,
          textContent: notes.join(' '),
        });
        field.setAttribute('aria-describedby', note.id);
        item.append(note);
      }
      // Every value a run shows stands once in it: the whole output names the one typed back.
      const hint = hintFor(entry.question, entry.shown === null ? '' : list.output);
      if (hint !== null) {
        const details = make('details');
        details.append(
          make('summary', { textContent: WORDS.answers.hint }),
          make('p', { textContent: hint }),
        );
        item.append(details);
      }
      const whole = entry.question.replace(/\s+$/, '');
      // The whole question at hand where its words were cut, or its menu left out.
      if (words !== questionWords(whole, Infinity) || MENU_LINE.test(whole)) {
        const details = make('details');
        details.append(
          make('summary', { textContent: WORDS.answers.wholeQuestion }),
          make('pre', {
            textContent: whole,
          }),
        );
        item.append(details);
      }
      items.append(item);
    });
    const said = make('p', { role: 'status' });
    const button = make('button', { type: 'submit', textContent: WORDS.answers.recalculate });
    form.append(items, button, said);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const changed = new Map();
      for (const [index, field] of fields) {
        if (field.value.trim() !== list.entries[index].answer)
          changed.set(index, field.value.trim());
      }
      if (changed.size === 0) {
        said.textContent = WORDS.answers.nothingChanged;
        return;
      }
      this.recalculate(changed, list);
    });
    this.section.replaceChildren(
      heading,
      make('p', { textContent: WORDS.answers.explained }),
      form,
    );
    this.section.hidden = false;
  }

  compare(before, after, replay) {
    const document = this.compared.ownerDocument;
    const lines = [];
    const from = totalOf(before);
    const to = totalOf(after);
    if (from !== null && to !== null) {
      const moved = change(from, to);
      lines.push(
        WORDS.answers.totals
          .replace('{from}', () => inWords(from))
          .replace('{to}', () => inWords(to))
          .replace('{change}', () => (moved === null ? '' : `, ${moved}\u00a0%`)),
      );
      const groupsBefore = groupsOf(before);
      const groupsAfter = groupsOf(after);
      const groups = Object.keys(groupsAfter)
        .filter(
          (group) =>
            groupsBefore[group] !== undefined && groupsBefore[group] !== groupsAfter[group],
        )
        .map(
          (group) => `${group}: ${inWords(groupsBefore[group])} → ${inWords(groupsAfter[group])}`,
        );
      if (groups.length > 0) lines.push(`${WORDS.answers.groupsMoved} ${groups.join('; ')}.`);
      const classesBefore = classesOf(from);
      const classesAfter = classesOf(to);
      if (classesBefore !== classesAfter && classesAfter !== '')
        lines.push(
          WORDS.answers.classes
            .replace('{from}', () => classesBefore || '—')
            .replace('{to}', () => classesAfter),
        );
    }
    const dropped = replay.dropped().filter((index) => !replay.entries[index].closing);
    if (dropped.length > 0)
      lines.push(WORDS.answers.dropped.replace('{count}', () => String(dropped.length)));
    if (replay.newQuestions > 0)
      lines.push(WORDS.answers.answeredAnew.replace('{count}', () => String(replay.newQuestions)));
    this.compared.replaceChildren(
      ...lines.map((text) => Object.assign(document.createElement('p'), { textContent: text })),
    );
    this.compared.hidden = lines.length === 0;
  }

  clear() {
    this.section.hidden = true;
    this.section.replaceChildren();
  }

  clearComparison() {
    this.compared.hidden = true;
    this.compared.replaceChildren();
  }
}
