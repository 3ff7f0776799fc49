// A finished run, kept: as a text file of the calculation, as a file of its answers, and as a
// link that opens the page and feeds a new run those answers. The answers are what the
// program read (ProgramRuns' `answers`): a file of them is what `acpower < answers.txt`
// replays on any console. A link carries them after "#", which a browser never sends to a
// host; a run that ended with Ctrl+C carries that too (a file cannot: a console gives Ctrl+C
// to no program reading a file).
//
//   calculationText({ version, date, dialogue, card })   the calculation's file
//   linkTo(address, answers)       the page's address with the answers after "#"
//   answersOfLink(fragment)        the answers a link's fragment carries, or null
//   answersOfFile(text)            the answers a file holds
//   dateOf(date)                   a date and time as Russian readers write them
//   fileName(what, date)           a file's name: acpower-WHAT-YYYY-MM-DD-HHMM.txt

const LINK_KEY = 'answers=';
const INTERRUPT = '\x03';

const twoDigits = (number) => String(number).padStart(2, '0');

export function dateOf(date) {
  return (
    `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}.${date.getFullYear()} ` +
    `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`
  );
}

export function fileName(what, date) {
  const day = `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
  return `acpower-${what}-${day}-${twoDigits(date.getHours())}${twoDigits(date.getMinutes())}.txt`;
}

// The header, the dialogue as the page shows it, then the card, each apart from the next by a
// blank line; the file ends with a newline.
export function calculationText({ version, date, dialogue, card }) {
  const header = `Расчёт мощности кондиционера (acpower ${version}), ${dateOf(date)}`;
  const parts = [header, dialogue.replace(/\s+$/, ''), ...(card.length ? [card.join('\n')] : [])];
  return `${parts.join('\n\n')}\n`;
}

export function linkTo(address, { text, interrupted }) {
  const page = address.replace(/#.*$/s, '');
  return `${page}#${LINK_KEY}${encodeURIComponent(text + (interrupted ? INTERRUPT : ''))}`;
}

export function answersOfLink(fragment) {
  const carried = fragment.replace(/^#/, '');
  if (!carried.startsWith(LINK_KEY)) return null;
  let text;
  try {
    text = decodeURIComponent(carried.slice(LINK_KEY.length));
  } catch {
    return null; // not the page's own link: its "%" do not stand for characters
  }
  const interrupted = text.endsWith(INTERRUPT);
  return { text: interrupted ? text.slice(0, -1) : text, interrupted };
}

// A file's text, with a byte order mark before it and the line ends of Windows (CR LF) as a
// Windows editor may save it; the lines are typed as they stand.
export function answersOfFile(text) {
  return { text: text.replace(/^\ufeff/, '').replace(/\r\n/g, '\n'), interrupted: false };
}
