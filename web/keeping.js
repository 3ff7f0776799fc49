// A finished run, kept: as a text file of the calculation, as a file of its answers, and as a
// link that opens the page and feeds a new run those answers. The answers are what the
// program read (ProgramRuns' `answers`): a file of them is what `acpower < answers.txt`
// replays on any console. A link carries them after "#", which a browser never sends to a
// host; a run that ended with Ctrl+C carries that too (a file cannot: a console gives Ctrl+C
// to no program reading a file). Each carries the name of the room the run is listed as, where
// the person gave one.
//
//   recordHeading({ version, date, room })   the lines a record opens with: what it is, the
//                                  date, and the room's name, if any
//   calculationText({ version, date, room, dialogue, card })   the calculation's file
//   linkTo(address, answers, room)  the page's address with the answers (and the room's name)
//                                  after "#"
//   answersOfLink(fragment)        the answers a link's fragment carries, or null
//   roomOfLink(fragment)           the room's name a link's fragment carries, or ''
//   answersOfFile(text)            the answers a file holds
//   dateOf(date)                   a date and time as Russian readers write them
//   fileName(what, date, room)     a file's name: "расчёт" or "ответы", the room's name, the
//                                  date: расчёт-Спальня-2026-12-16-1030.txt

const LINK_KEY = 'answers=';
const ROOM_KEY = 'room=';
const INTERRUPT = '\x03';

const twoDigits = (number) => String(number).padStart(2, '0');

export function dateOf(date) {
  return (
    `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}.${date.getFullYear()} ` +
    `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`
  );
}

// A room's name as part of a file's name: its letters and digits, anything else between them
// one hyphen (no character a file system refuses, no blank a console splits at), at most 40.
const nameInFileName = (room) =>
  room
    .replace(/[^\p{L}\p{N}]+/gu, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 40)
    .replace(/-+$/, '');

// what: 'calculation' or 'answers'.
export function fileName(what, date, room = '') {
  const day = `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
  const time = `${twoDigits(date.getHours())}${twoDigits(date.getMinutes())}`;
  const named = nameInFileName(room);
  const kind = what === 'answers' ? 'ответы' : 'расчёт';
  return `${[kind, ...(named ? [named] : []), day, time].join('-')}.txt`;
}

export function recordHeading({ version, date, room = '' }) {
  const name = room.trim();
  return [
    `Расчёт мощности кондиционера (acpower ${version}), ${dateOf(date)}`,
    ...(name ? [`Комната: ${name}`] : []),
  ];
}

// The heading, the dialogue as the page shows it (without the page's own instructions), then
// the card, each apart from the next by a blank line; the file ends with a newline.
export function calculationText({ version, date, room = '', dialogue, card }) {
  const parts = [
    recordHeading({ version, date, room }).join('\n'),
    dialogue.replace(/\s+$/, ''),
    ...(card.length ? [card.join('\n')] : []),
  ];
  return `${parts.join('\n\n')}\n`;
}

export function linkTo(address, { text, interrupted }, room = '') {
  const page = address.replace(/#.*$/s, '');
  const answers = `${LINK_KEY}${encodeURIComponent(text + (interrupted ? INTERRUPT : ''))}`;
  const name = room.trim();
  return `${page}#${answers}${name ? `&${ROOM_KEY}${encodeURIComponent(name)}` : ''}`;
}

// The fragment's parts ("answers=…", "room=…"), each as written; the answers first, or null.
function linkParts(fragment) {
  const carried = fragment.replace(/^#/, '');
  return carried.startsWith(LINK_KEY) ? carried.split('&') : null;
}

// A part of a link, decoded; null where its "%" do not stand for characters (not the page's
// own link).
function decoded(part) {
  try {
    return decodeURIComponent(part);
  } catch {
    return null;
  }
}

export function answersOfLink(fragment) {
  const parts = linkParts(fragment);
  const text = parts && decoded(parts[0].slice(LINK_KEY.length));
  if (text === null) return null;
  const interrupted = text.endsWith(INTERRUPT);
  return { text: interrupted ? text.slice(0, -1) : text, interrupted };
}

export function roomOfLink(fragment) {
  const part = linkParts(fragment)?.find((each) => each.startsWith(ROOM_KEY));
  return (part && decoded(part.slice(ROOM_KEY.length))) ?? '';
}

// A file's text, with a byte order mark before it and the line ends of Windows (CR LF) as a
// Windows editor may save it; the lines are typed as they stand.
export function answersOfFile(text) {
  return { text: text.replace(/^\ufeff/, '').replace(/\r\n/g, '\n'), interrupted: false };
}
