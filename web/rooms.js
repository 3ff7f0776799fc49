// The rooms of a home, added up: each finished run whose total names a class is listed with
// that total, the class of its own unit and a name the person may give it, under them the sum
// (a guide to a multi-split system's outdoor unit, which the maker's tables decide). A total
// far outside what one room needs (unit_to_buy.js) is listed without a class and kept out of
// the sum until the person says to count it. Each room can be opened again (its answers fed to
// a new run), renamed and removed, and the list cleared; a removal can be taken back. The list
// is kept on the device, in the browser's storage, for the page's address (the browser shares
// its storage among the pages of one origin: two copies of the page on one host each keep
// their own list), and nothing of it leaves the device; where the browser keeps nothing, it
// lasts while the page is open, and says so.
//
// Each room is kept under a key of its own, and every change re-reads the storage and writes
// or removes that room's key alone: pages of the address open at once (two tabs finishing
// together) never write over each other's rooms, and each shows the other's changes.
//
//   const rooms = new Rooms(element, { storage, address, open });
//   rooms.render()              fills the element with the list (hidden while empty); the
//                               page first calls it once its first question is shown
//   rooms.add(total, answers, from)
//                               a finished run: its total as the program wrote it, its
//                               answers, and the id of the listed room it was opened from
//                               (null for any other run). Every run is listed, however like
//                               another (two bedrooms of one size are two rooms); only a run
//                               opened from a room, with that room's answers and total, is
//                               that room, and the list says so rather than listing it again
//   rooms.addRecalculated(total, answers, source)
//                               a run recalculated from the room `source` with answers
//                               changed: listed, with a button to put it in that room's place
//   rooms.offer(total, answers, name)
//                               a finished run opened from a link, which anyone may have made:
//                               not listed unless the person asks, with a button beside it;
//                               listed under the name the link gave it
//   rooms.nameOf(id)            the name given to a listed room, or ''
//   rooms.entries               [{ id, name, total, answers, counted }], in the order they
//                               were added; counted: the person said to count a total far
//                               outside what one room needs
// storage is the browser's localStorage (or null, or one that throws); address is the page's
// address; open(answers, id) starts a run fed the answers of the room `id`.
import {
  NBSP,
  classesKilowatts,
  coveringClass,
  positive,
  sumOf,
  unitToBuy,
  writtenByProgram,
} from './unit_to_buy.js';

// Where earlier versions kept the whole list, for every page of the origin: read once, into
// the keys of the page that reads it, and removed.
const OLD_KEY = 'acpower-rooms';
const KEY_PREFIX = 'acpower-room ';
const OUTDOOR_UNIT =
  'Наружный блок подбирают по таблицам его производителя: сумма номинальных мощностей ' +
  'внутренних блоков должна входить в допустимый для него диапазон.';
const NOT_KEPT = 'Этот браузер не сохраняет список комнат: он пропадёт, когда страница закроется.';

// Whether a kept entry is whole: what another version, another page of the same origin or a
// person left in the storage is not trusted beyond its shape and size. A total is kept only as
// the program writes one, so that adding the rooms up never works on more digits than a double
// has.
const whole = (entry) =>
  entry !== null &&
  typeof entry === 'object' &&
  typeof entry.name === 'string' &&
  writtenByProgram(entry.total) &&
  positive(entry.total) &&
  entry.answers !== null &&
  typeof entry.answers === 'object' &&
  typeof entry.answers.text === 'string' &&
  typeof entry.answers.interrupted === 'boolean' &&
  (entry.counted === undefined || typeof entry.counted === 'boolean');

function parsedJson(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

// The whole entries of a list as earlier versions kept it.
export function keptRooms(text) {
  const entries = parsedJson(text);
  return Array.isArray(entries) ? entries.filter(whole) : [];
}

// One room as kept under its key, { name, total, answers, added, counted }, or null when it
// is not whole; `added` (the time it was added, in milliseconds) orders the list.
export function keptRoom(text) {
  const entry = parsedJson(text);
  if (!whole(entry) || !Number.isSafeInteger(entry.added)) return null;
  const { name, total, answers, added } = entry;
  const room = { name, total, answers: { text: answers.text, interrupted: answers.interrupted } };
  return { ...room, added, counted: entry.counted === true };
}

// A room as the list's status line says it: its name in quotes, or its place ("комната 2").
const spoken = (name, place) => (name.trim() ? `«${name.trim()}»` : `комната ${place}`);

// Whether a room's total goes into the sum: one that one room may need, or one the person
// said to count.
const inSum = (room) => room.counted || !unitToBuy(room.total).implausible;

// The class of a room's own unit, as its line in the list says it.
function classOf(room) {
  const unit = unitToBuy(room.total);
  if (!inSum(room)) return 'проверьте ответы, прежде чем покупать';
  const name = coveringClass(unit);
  return name === null ? 'больше класса «60»' : `класс «${name}»`;
}

// The start of the keys of the rooms of the page at `address`: the address without what
// follows "?" or "#", and without a last "index.html", which names the same page.
export function keyPrefix(address) {
  const page = address.replace(/[?#].*$/s, '').replace(/\/index\.html$/, '/');
  return `${KEY_PREFIX}${page} `;
}

// A new room's id: random, so that two pages adding a room at once never choose the same.
function newId(window) {
  const bytes = window.crypto.getRandomValues(new Uint8Array(9));
  return [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// kW and W of a total, as the card writes them.
function power(total) {
  const { kilowatts, watts } = unitToBuy(total);
  return `${kilowatts}${NBSP}кВт (${watts}${NBSP}Вт)`; // as in the card
}

export class Rooms {
  constructor(element, { storage, address, open }) {
    this.element = element;
    this.window = element.ownerDocument.defaultView;
    this.storage = storage;
    this.prefix = keyPrefix(address);
    this.open = open;
    this.kept = true; // whether the storage keeps the list
    this.unkept = new Map(); // id → room, where the storage keeps nothing
    this.said = ''; // the last change, said under the list
    this.action = null; // { label, run }: the button offered beside it (take a removal back)
    this.placed = new Map(); // id of a recalculated run → the room it was put in the place of
    this.status = element.ownerDocument.createElement('p');
    this.status.setAttribute('role', 'status');
    this.status.className = 'rooms-status';
    this.list = element.ownerDocument.createElement('div');
    element.replaceChildren(this.list, this.status);
    this.moveOldList();
    this.window.addEventListener('storage', (event) => {
      if (event.key === null || event.key.startsWith(this.prefix)) this.render();
    });
    // A page in the background may get another page's change late, or not at all (Chromium
    // has been seen to miss one): the list is read again whenever the page is looked at.
    this.window.addEventListener('focus', () => this.render());
    element.ownerDocument.addEventListener('visibilitychange', () => {
      if (element.ownerDocument.visibilityState === 'visible') this.render();
    });
  }

  // The rooms, as the storage holds them now, in the order they were added.
  get entries() {
    const rooms = [...this.unkept.values()];
    try {
      for (let at = 0; at < this.storage.length; ++at) {
        const key = this.storage.key(at);
        if (key === null || !key.startsWith(this.prefix)) continue;
        const room = keptRoom(this.storage.getItem(key));
        if (room) rooms.push({ id: key.slice(this.prefix.length), ...room });
      }
    } catch {
      this.kept = false; // no storage, or one that may not be read (a browser's setting)
    }
    return rooms.sort((one, other) => one.added - other.added || (one.id < other.id ? -1 : 1));
  }

  add(total, answers, from = null, name = '') {
    if (!positive(total)) return;
    const opened = from === null ? null : this.entries.find((entry) => entry.id === from);
    if (
      opened &&
      opened.total === total &&
      opened.answers.text === answers.text &&
      opened.answers.interrupted === answers.interrupted
    ) {
      this.say(`Этот расчёт уже в списке: ${this.label(opened)}.`);
      return;
    }
    const room = { name, total, answers: { ...answers }, added: Date.now(), counted: false };
    const id = newId(this.window);
    this.write(id, room);
    const label = this.label({ id, ...room });
    this.say(
      `Расчёт добавлен в список комнат: ${label}.` +
        (inSum(room) ? '' : ' В сумму он не вошёл: проверьте ответы.'),
    );
    return id;
  }

  nameOf(id) {
    return this.entries.find((entry) => entry.id === id)?.name.trim() ?? '';
  }

  // A room's name as the list shows it: the one given, or its place in the list.
  label(room) {
    return spoken(room.name, this.entries.findIndex((entry) => entry.id === room.id) + 1);
  }

  // Keeps a room under its key, or while the page is open where the storage keeps nothing.
  write(id, { name, total, answers, added, counted }) {
    const room = { name, total, answers, added, counted };
    try {
      this.storage.setItem(this.prefix + id, JSON.stringify(room));
      this.unkept.delete(id);
      this.kept = true;
    } catch {
      this.unkept.set(id, { id, ...room }); // full, or refused
      this.kept = false;
    }
  }

  erase(id) {
    this.unkept.delete(id);
    try {
      this.storage.removeItem(this.prefix + id);
    } catch {
      // nothing kept to remove
    }
  }

  rename(id, name) {
    const room = this.entries.find((entry) => entry.id === id);
    if (!room) return; // removed meanwhile, in another page
    this.write(id, { ...room, name });
  }

  // A total far outside what one room needs, counted in the sum as the person says.
  count(id, label) {
    const room = this.entries.find((entry) => entry.id === id);
    if (!room) return;
    this.write(id, { ...room, counted: true });
    this.say(`Учтено в сумме: ${label}.`);
    this.focusRoom(id); // its button is gone
  }

  // The focus on a room's name, where the button pressed is gone.
  focusRoom(id) {
    this.list.querySelector(`input[data-room="${id}"]`)?.focus();
  }

  // A run recalculated from the listed room `source` with some of its answers changed: listed
  // as a room of its own, with a button that puts it in the place of `source` instead (its
  // name kept). Gives the id it is listed as.
  addRecalculated(total, answers, source) {
    const id = this.add(total, answers);
    // A run put in a room's place is that room from then on.
    const room = this.placed.get(source) ?? source;
    const old = this.entries.find((entry) => entry.id === room);
    if (id === undefined || !old) return id;
    const label = this.label(old);
    this.say(this.said, {
      label: `Поставить вместо: ${label}`,
      run: () => {
        this.erase(id);
        this.write(room, { ...old, total, answers: { ...answers }, counted: false });
        this.placed.set(id, room);
        this.say(`Новый расчёт поставлен вместо: ${label}.`);
      },
    });
    return id;
  }

  // A finished run that is not listed unless the person asks (one opened from a link, which
  // anyone may have made): the list offers to add it.
  offer(total, answers, name = '') {
    if (!positive(total)) return;
    this.say('Расчёт открыт по ссылке и в список комнат не добавлен.', {
      label: 'Добавить в список',
      run: () => {
        // The button is gone: the focus goes to the new room's name, to be typed next.
        this.focusRoom(this.add(total, answers, null, name));
      },
    });
  }

  // Removes rooms, offering to take it back; `what` says which. The focus, on the button
  // that is gone, goes to the offer, and from there, once taken, to the first room back.
  remove(rooms, what) {
    for (const room of rooms) this.erase(room.id);
    this.say(`Удалено: ${what}.`, {
      label: 'Вернуть',
      run: () => {
        for (const room of rooms) this.write(room.id, room);
        this.say(`Возвращено: ${what}.`);
        this.focusRoom(rooms[0]?.id);
      },
    });
    this.status.querySelector('button').focus();
  }

  // Says what changed under the list, with a button that acts on it, or none.
  say(text, action = null) {
    this.said = text;
    this.action = action;
    this.render();
  }

  // The earlier versions' list, moved into this page's keys once. Its entries get ids of
  // their places, so that two pages moving it at once write the same keys.
  moveOldList() {
    try {
      const old = this.storage.getItem(OLD_KEY);
      if (old === null) return;
      keptRooms(old).forEach((room, place) =>
        this.write(`moved-${place}`, { ...room, added: place }),
      );
      this.storage.removeItem(OLD_KEY);
    } catch {
      this.kept = false;
    }
  }

  // What the rooms need together: the sum of those counted, the ones left out of it, and, for
  // more than one, what that means for a multi-split system.
  sumLines(entries) {
    const counted = entries.filter(inSum);
    const lines = [];
    if (counted.length > 0) {
      lines.push(`Всего: ${power(sumOf(counted.map((room) => room.total)))}.`);
    }
    const left = entries.flatMap((room, index) =>
      inSum(room) ? [] : [spoken(room.name, index + 1)],
    );
    if (left.length > 0) {
      lines.push(`Не вошли в сумму, пока не проверены их ответы: ${left.join(', ')}.`);
    }
    if (counted.length < 2) return lines;
    // Each room gets an indoor unit of its own class; those classes, added up, are what the
    // outdoor unit's range must hold.
    const classes = counted.map((room) => coveringClass(unitToBuy(room.total)));
    const together = classes.includes(null)
      ? ''
      : ` Вместе они дают ${classesKilowatts(classes)}${NBSP}кВт ` +
        `(${classes.map((name) => `«${name}»`).join(' + ')}).`;
    lines.push(
      `Для мульти-сплит-системы в каждую комнату ставят свой внутренний блок её класса.${together}`,
      `${OUTDOOR_UNIT} Сумма нужной мощности выше — ориентир для мощности наружного блока, ` +
        'а не класс для покупки.',
    );
    return lines;
  }

  render() {
    const document = this.element.ownerDocument;
    const make = (tag, properties = {}) => Object.assign(document.createElement(tag), properties);
    const entries = this.entries;
    // A name being typed keeps the focus, and its cursor, when another page changes the list.
    const active = document.activeElement;
    const renaming = this.list.contains(active) && active.dataset.room ? active : null;
    this.status.replaceChildren(this.said);
    if (this.action) {
      const { label, run } = this.action;
      const button = make('button', { type: 'button', textContent: label });
      button.addEventListener('click', run);
      this.status.append(' ', button);
    }
    this.element.hidden = entries.length === 0 && !this.action;
    if (entries.length === 0) {
      this.list.replaceChildren();
      return;
    }
    const heading = make('h2', { id: 'rooms-heading', textContent: 'Комнаты' });
    const list = make('ol');
    entries.forEach((entry, index) => {
      const label = `Комната ${index + 1}`;
      const name = make('input', { type: 'text', value: entry.name, placeholder: label });
      name.dataset.room = entry.id;
      name.setAttribute('aria-label', `Название: ${label}`);
      const open = make('button', { type: 'button', textContent: 'Открыть' });
      open.addEventListener('click', () => this.open(entry.answers, entry.id));
      const remove = make('button', { type: 'button', textContent: 'Удалить' });
      remove.addEventListener('click', () => this.remove([entry], spoken(entry.name, index + 1)));
      const buttons = [open, remove];
      if (!inSum(entry)) {
        const count = make('button', { type: 'button', textContent: 'Учесть в сумме' });
        count.addEventListener('click', () => this.count(entry.id, spoken(entry.name, index + 1)));
        buttons.push(count);
      }
      // Heard with the room's name, which may change.
      const named = () => {
        for (const button of buttons) {
          button.setAttribute('aria-label', `${button.textContent}: ${entry.name.trim() || label}`);
        }
      };
      named();
      name.addEventListener('input', () => {
        entry.name = name.value;
        named();
        this.rename(entry.id, name.value);
      });
      const figures = make('span');
      figures.append(
        make('span', { className: 'power', textContent: `${power(entry.total)},` }),
        ' ',
        make('span', { className: 'class', textContent: classOf(entry) }),
      );
      const item = make('li');
      item.append(name, ' ', figures);
      for (const button of buttons) item.append(' ', button);
      list.append(item);
      if (renaming && renaming.dataset.room === entry.id && name.value === renaming.value) {
        name.dataset.focusAt = `${renaming.selectionStart} ${renaming.selectionEnd}`;
      }
    });
    const lines = this.sumLines(entries);
    const clear = make('button', { type: 'button', textContent: 'Очистить список' });
    clear.addEventListener('click', () => this.remove(this.entries, 'весь список комнат'));
    const section = make('section');
    section.setAttribute('aria-labelledby', heading.id);
    section.append(
      heading,
      list,
      ...lines.map((text) => make('p', { textContent: text })),
      ...(this.kept ? [] : [make('p', { textContent: NOT_KEPT })]),
      clear,
    );
    this.list.replaceChildren(section);
    const refocus = this.list.querySelector('input[data-focus-at]');
    if (refocus) {
      const [start, end] = refocus.dataset.focusAt.split(' ').map(Number);
      delete refocus.dataset.focusAt;
      refocus.focus();
      refocus.setSelectionRange(start, end);
    }
  }
}
