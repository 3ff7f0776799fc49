// The rooms of a home, added up: each finished run whose total names a class is listed with
// that total and a name the person may give it, under them the sum and the classes of the sum
// (a multi-split system's outdoor unit is chosen by it). Each room can be opened again (its
// answers fed to a new run), renamed and removed, and the list cleared. The list is kept on
// the device, in the browser's storage for the page's address, and nothing of it leaves the
// device; where the browser keeps nothing, it lasts while the page is open, and says so. Pages
// of the same address open at once share it.
//
//   const rooms = new Rooms(element, { storage, open });
//   rooms.add(total, answers)   a finished run: its total as the program wrote it, and its
//                               answers (a run already listed with the same answers and total,
//                               such as one opened again from its link, is not listed twice)
//   rooms.entries               [{ name, total, answers }], in the order they were added
//   rooms.render()              fills the element with the list (hidden while empty); the
//                               page first calls it once its first question is shown
// storage is the browser's localStorage (or null, or one that throws); open(answers) starts a
// run fed a room's answers.
import { classLines, positive, sumOf, unitToBuy, writtenByProgram } from './unit_to_buy.js';

const KEY = 'acpower-rooms';
const SUM_CLASSES = 'Для мульти-сплит-системы на все комнаты наружный блок подбирают по сумме:';
const NOT_KEPT = 'Этот браузер не сохраняет список комнат: он пропадёт, когда страница закроется.';

// The entries kept under KEY, those that are whole: what another version, another page of
// the same origin or a person left there is not trusted beyond its shape and size. A total
// is kept only as the program writes one, so that adding the rooms up never works on more
// digits than a double has.
export function keptRooms(text) {
  let entries;
  try {
    entries = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(entries)) return [];
  return entries.filter(
    (entry) =>
      entry !== null &&
      typeof entry === 'object' &&
      typeof entry.name === 'string' &&
      writtenByProgram(entry.total) &&
      positive(entry.total) &&
      entry.answers !== null &&
      typeof entry.answers === 'object' &&
      typeof entry.answers.text === 'string' &&
      typeof entry.answers.interrupted === 'boolean',
  );
}

// kW and W of a total, as the card writes them.
function power(total) {
  const { kilowatts, watts } = unitToBuy(total);
  return `${kilowatts}\u00a0кВт (${watts}\u00a0Вт)`; // no-break spaces, as in the card
}

export class Rooms {
  constructor(element, { storage, open }) {
    this.element = element;
    this.storage = storage;
    this.open = open;
    this.kept = true; // whether the storage keeps the list
    this.entries = this.load();
    element.ownerDocument.defaultView.addEventListener('storage', (event) => {
      if (event.key !== KEY && event.key !== null) return; // null: the storage was cleared
      this.entries = this.load();
      this.render();
    });
  }

  add(total, answers) {
    if (!positive(total)) return;
    const same = this.entries.some(
      (entry) =>
        entry.total === total &&
        entry.answers.text === answers.text &&
        entry.answers.interrupted === answers.interrupted,
    );
    if (same) return;
    this.entries.push({ name: '', total, answers: { ...answers } });
    this.save();
    this.render();
  }

  load() {
    try {
      return keptRooms(this.storage.getItem(KEY) ?? '[]');
    } catch {
      this.kept = false; // no storage, or one that may not be read (a browser's setting)
      return [];
    }
  }

  save() {
    try {
      if (this.entries.length === 0) this.storage.removeItem(KEY);
      else this.storage.setItem(KEY, JSON.stringify(this.entries));
      this.kept = true;
    } catch {
      this.kept = false; // full, or refused
    }
  }

  remove(entry) {
    this.entries = this.entries.filter((other) => other !== entry);
    this.save();
    this.render();
  }

  render() {
    const document = this.element.ownerDocument;
    const make = (tag, properties = {}) => Object.assign(document.createElement(tag), properties);
    this.element.hidden = this.entries.length === 0;
    if (this.entries.length === 0) {
      this.element.replaceChildren();
      return;
    }
    const heading = make('h2', { id: 'rooms-heading', textContent: 'Комнаты' });
    const list = make('ol');
    this.entries.forEach((entry, index) => {
      const label = `Комната ${index + 1}`;
      const name = make('input', { type: 'text', value: entry.name, placeholder: label });
      name.setAttribute('aria-label', `Название: ${label}`);
      const open = make('button', { type: 'button', textContent: 'Открыть' });
      open.addEventListener('click', () => this.open(entry.answers));
      const remove = make('button', { type: 'button', textContent: 'Удалить' });
      remove.addEventListener('click', () => this.remove(entry));
      // Heard with the room's name, which may change.
      const named = () => {
        for (const button of [open, remove]) {
          button.setAttribute('aria-label', `${button.textContent}: ${entry.name.trim() || label}`);
        }
      };
      named();
      name.addEventListener('input', () => {
        entry.name = name.value;
        named();
        this.save();
      });
      const item = make('li');
      item.append(
        name,
        ' ',
        make('span', { textContent: power(entry.total) }),
        ' ',
        open,
        ' ',
        remove,
      );
      list.append(item);
    });
    const sum = sumOf(this.entries.map((entry) => entry.total));
    const lines = [
      `Всего: ${power(sum)}.`,
      ...(this.entries.length > 1 ? [SUM_CLASSES, ...classLines(unitToBuy(sum))] : []),
    ];
    const clear = make('button', { type: 'button', textContent: 'Очистить список' });
    clear.addEventListener('click', () => {
      this.entries = [];
      this.save();
      this.render();
    });
    const section = make('section');
    section.setAttribute('aria-labelledby', heading.id);
    section.append(
      heading,
      list,
      ...lines.map((text) => make('p', { textContent: text })),
      ...(this.kept ? [] : [make('p', { textContent: NOT_KEPT })]),
      clear,
    );
    this.element.replaceChildren(section);
  }
}
