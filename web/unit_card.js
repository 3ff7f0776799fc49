// The card under a finished run: the air conditioner to buy for the total the run showed
// (unit_to_buy.js). Its element is a live region that stays empty while a run goes on; the
// card is put into it whole once the run's end has been shown, so a screen reader hears it
// once, after the end. The card is one paragraph, its title the first line: Chromium hands a
// screen reader each object put into a live region on its own, in no set order, so a heading
// and paragraphs were heard shuffled, and a section's name was heard once more by itself.
//
//   const card = new UnitCard(element);
//   card.show(output, room)  the card for a run's output, with the name of its room, if it
//                       has one; false, and nothing shown, when the run ended before its total
//   card.lines          what the card says, as lines of text (empty when none is shown)
//   card.clear()
import { totalOf, unitLines, unitToBuy } from './unit_to_buy.js';

export class UnitCard {
  constructor(element) {
    this.element = element;
    this.lines = [];
  }

  show(output, room = '') {
    this.clear();
    const total = totalOf(output);
    if (total === null) return false;
    this.lines = unitLines(unitToBuy(total));
    if (room) this.lines[0] += ` для комнаты «${room}»`;
    const document = this.element.ownerDocument;
    const [heading, ...sentences] = this.lines;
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
    this.element.append(card);
    return true;
  }

  clear() {
    this.lines = [];
    this.element.replaceChildren();
  }
}
