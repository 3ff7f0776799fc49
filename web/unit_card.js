// The card under a finished run: the air conditioner to buy for the total the run showed
// (unit_to_buy.js). Its element is a live region that stays empty while a run goes on; the
// card is put into it whole once the run's end has been shown, so a screen reader hears it
// once, after the end. A browser hands a screen reader a page's changes in batches, in no set
// order within one: put in with the end message, the card was heard before it (in Firefox,
// when both came in one frame; in Chromium, which sends a batch only once the one before has
// been taken, even two frames later, in one batch with the list of answers shown at the end).
// So the card comes half a second after the end, time for that batch to go.
// The card is one paragraph, its title the first line: Chromium hands a screen reader each
// object put into a live region on its own, in no set order, so a heading and paragraphs were
// heard shuffled, and a section's name was heard once more by itself.
//
//   const card = new UnitCard(element, shown);  shown(): the card is now on the screen
//   card.show(output, room)  the card for a run's output, with the name of its room, if it
//                       has one; false, and nothing shown, when the run ended before its total
//   card.lines          what the card says, as lines of text (empty when none is shown), at
//                       once, though the card itself is shown half a second later
//   card.pending        whether a card is about to be shown
//   card.clear()        takes the card away, or the one about to be shown
import { totalOf, unitLines, unitToBuy } from './unit_to_buy.js';

// How long the card waits after the end.
const AFTER_THE_END_MS = 500;

export class UnitCard {
  constructor(element, shown = () => {}) {
    this.element = element;
    this.shown = shown;
    this.lines = [];
  }

  // Lines worked out, and no card shown for them yet.
  get pending() {
    return this.lines.length > 0 && this.element.childElementCount === 0;
  }

  show(output, room = '') {
    this.clear();
    const total = totalOf(output);
    if (total === null) return false;
    this.lines = unitLines(unitToBuy(total));
    if (room) this.lines[0] += ` для комнаты «${room}»`;
    const lines = this.lines;
    const view = this.element.ownerDocument.defaultView;
    // A timer, not the frames to come: a page in the background draws none, and its card
    // would wait until it is looked at.
    view.setTimeout(() => {
      if (this.lines !== lines) return; // cleared, or another card asked for since
      this.element.append(this.made(lines));
      this.shown();
    }, AFTER_THE_END_MS);
    return true;
  }

  made(lines) {
    const document = this.element.ownerDocument;
    const [heading, ...sentences] = lines;
    const line = (text, className) =>
      Object.assign(document.createElement('span'), { className, textContent: text });
    const text = document.createElement('p');
    text.append(line(heading, 'line title'));
    for (const sentence of sentences)
      text.append(document.createElement('br'), line(sentence, 'line'));
    const card = document.createElement('section');
    card.className = 'unit';
    card.tabIndex = 0; // scrolled with the keys where the screen is too small for it
    card.append(text);
    return card;
  }

  clear() {
    this.lines = [];
    this.element.replaceChildren();
  }
}
