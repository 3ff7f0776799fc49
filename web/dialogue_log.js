// The dialogue as native text: what the program writes and the lines the user sends, appended
// to an element with the role "log". The browser wraps it between words, scrolls it by touch,
// lets a person select and copy it, and a screen reader reads all of it and announces each
// addition once, in order. Every run is a section of its own; a new run after the first is
// announced as such, and the earlier runs stay above it, their results at hand.
//
// A line sent and the output that answers it are one element with the role "paragraph" (and
// so is whatever else comes in one frame: a paste's lines and answers), though it flows on
// with the text before it: the answer stays on its question's line. A screen reader gets each
// paragraph as an object of its own and speaks it alone, once, in order. Added as bare text to
// the run's text instead, an addition is taken for a change to the whole run: Chromium reports
// the run's text as deleted and inserted again, and Orca reads the run from its start at every
// answer. Two paragraphs added in one frame are spoken in either order by Chromium; and Firefox
// may report the line and its output in one change even when they come in two frames, and
// then speaks only one of two paragraphs.
//
// The values the program shows, its results (the number after ": " or "= ", such as
// "ТЕПЛОПОСТУПЛЕНИЕ ОТ СТЕН: 864.36") and a menu's values ("(81 Вт/кв.м)"), can be tapped: a
// tap hands the value to `pick`, so that a value the dialogue asks to be typed back need not
// be typed. They stay plain text of the log, not controls: a screen reader then speaks each
// with the words of its line, where a control inside a live region is spoken apart, or not at
// all. A tap never takes the focus from the field, so a phone's keyboard stays open; from the
// keys, the value is typed.
//
// The page's own instruction at a run's end (how to start again) is marked as such: a record
// of the run (a file, the print) leaves it out.
import WORDS from './words.json' with { type: 'json' };

// A result as the program writes numbers (general notation, six digits), after ": " or "= "
// and before a blank or the end of its line; or a menu's value, a whole number opening the
// brackets before "Вт". Group 1 is what comes before the value, group 2 the value; or groups
// 3 and 4.
const VALUE = /([:=] )(-?\d+(?:\.\d+)?(?:e[+-]\d+)?)(?=[ \n]|$)|(\()(\d+)(?= Вт)/g;
// A word in which a browser would break a line after a slash or a hyphen ("Вт/кв.м",
// "Северо-западная"), which is kept whole.
const BREAKABLE_WORD = /[^\s/-]*[/-][^\s]*[^\s/-]/g;

export class DialogueLog {
  // element: the log's element (role="log"). pick(value): a shown value was tapped.
  constructor(element, { pick }) {
    this.element = element;
    this.pick = pick;
    this.run = null; // the section of the run being shown
    this.paragraph = null; // the paragraph being added to, if any (see add)
    this.paragraphFresh = false; // whether it was begun in this frame
    this.awaitingOutput = false; // whether it holds a line, and not yet the output after it
    this.shown = true; // whether the log is on the screen, or only read aloud
    this.scrollPending = false;
    element.addEventListener('mousedown', (event) => {
      if (event.target.classList.contains('value')) event.preventDefault(); // keep the focus
    });
    element.addEventListener('click', (event) => {
      if (event.target.classList.contains('value')) this.pick(event.target.textContent);
    });
  }

  // Whether the log is on the screen, or hidden and only read aloud. Shown, it is scrolled with
  // the keys, so it takes the focus by Tab.
  show(visible) {
    this.shown = visible;
    if (visible) this.element.tabIndex = 0;
    else this.element.removeAttribute('tabindex');
  }

  // Begins the section of a new run; after the first, with `notice` before it.
  startRun(notice) {
    const document = this.element.ownerDocument;
    if (this.run) {
      const heading = document.createElement('p');
      heading.className = 'new-run';
      heading.textContent = notice;
      this.element.append(heading);
    }
    this.run = document.createElement('div');
    this.run.className = 'run';
    // Only a box for the run's paragraphs, and for a screen reader none: Firefox made it an
    // object of its own in one view and not in the other, and on a change of view put the
    // run back into the log as if new, so that Orca read it all again.
    this.run.setAttribute('role', 'none');
    this.paragraph = null;
    this.paragraphFresh = false;
    this.awaitingOutput = false;
    this.element.append(this.run);
    this.scrollSoon();
  }

  // What the program has written, as text.
  output(text) {
    if (text === '') return;
    const piece = this.piece();
    let at = 0;
    for (const match of text.matchAll(VALUE)) {
      const valueAt = match.index + (match[1] ?? match[3]).length;
      piece.append(...this.words(text.slice(at, valueAt)), this.shownValue(match[2] ?? match[4]));
      at = valueAt + (match[2] ?? match[4]).length;
    }
    piece.append(...this.words(text.slice(at)));
    this.add(piece);
  }

  // A line the user has finished, as it stays on the screen.
  line(text) {
    if (text === '') return;
    const piece = this.piece();
    piece.className = 'typed';
    piece.textContent = text;
    this.add(piece, { newParagraph: !this.paragraphFresh });
    this.awaitingOutput = true;
  }

  // The page's message at the end of a run, after a blank line.
  ending(message) {
    const document = this.element.ownerDocument;
    const words = document.createElement('span');
    words.className = 'ending';
    const instructionAt = message.lastIndexOf(` ${WORDS.restart}`);
    if (instructionAt < 0) {
      words.textContent = message;
    } else {
      const instruction = document.createElement('span');
      instruction.className = 'instruction';
      instruction.textContent = message.slice(instructionAt);
      words.append(message.slice(0, instructionAt), instruction);
    }
    const lineStarted = !this.text.endsWith('\n') && this.text !== '';
    const piece = this.piece();
    piece.append(lineStarted ? '\n\n' : '\n', words, '\n');
    // A paragraph of its own, unless its frame's paragraph is still being made: added to the
    // line that ended the run once that line is heard, it would have the line heard again.
    this.add(piece, { newParagraph: !this.paragraphFresh });
  }

  // The text of the run being shown, as it stands.
  get text() {
    return this.run ? this.run.textContent : '';
  }

  // The text of the run being shown as a record keeps it: without the page's instructions.
  get record() {
    if (!this.run) return '';
    const copy = this.run.cloneNode(true);
    for (const instruction of copy.querySelectorAll('.instruction')) instruction.remove();
    return copy.textContent;
  }

  // Brings the end of the dialogue, the question being asked, into view. Hidden (read only
  // aloud), the log has no view, and is spared the layout that asking its height costs.
  scrollToEnd() {
    if (this.shown) this.element.scrollTop = this.element.scrollHeight;
  }

  // Scrolls to the end before the next frame is drawn, once however many pieces come before
  // it: asking the log's height lays the whole log out, and a paste of thousands of lines
  // would have it laid out once for each.
  scrollSoon() {
    if (this.scrollPending) return;
    this.scrollPending = true;
    this.element.ownerDocument.defaultView.requestAnimationFrame(() => {
      this.scrollPending = false;
      this.scrollToEnd();
    });
  }

  piece() {
    return this.element.ownerDocument.createElement('span');
  }

  // Adds a piece to the paragraph being added to, while it is from this frame or waits for the
  // output after its line; otherwise (or with `newParagraph`), to a new paragraph.
  add(piece, { newParagraph = false } = {}) {
    if (newParagraph || !(this.paragraphFresh || this.awaitingOutput)) {
      this.paragraph = this.piece();
      this.paragraph.setAttribute('role', 'paragraph');
      this.run.append(this.paragraph);
      this.paragraphFresh = true;
      const paragraph = this.paragraph;
      this.element.ownerDocument.defaultView.requestAnimationFrame(() => {
        if (this.paragraph === paragraph) this.paragraphFresh = false;
      });
    }
    this.awaitingOutput = false;
    this.paragraph.append(piece);
    this.scrollSoon();
  }

  // Text, with each word that a line could end inside kept whole.
  words(text) {
    const nodes = [];
    let at = 0;
    for (const match of text.matchAll(BREAKABLE_WORD)) {
      const word = this.element.ownerDocument.createElement('span');
      word.className = 'word';
      word.textContent = match[0];
      nodes.push(text.slice(at, match.index), word);
      at = match.index + match[0].length;
    }
    nodes.push(text.slice(at));
    return nodes;
  }

  shownValue(text) {
    const value = this.element.ownerDocument.createElement('span');
    value.className = 'value';
    value.textContent = text;
    return value;
  }
}
