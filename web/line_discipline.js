// What a terminal in canonical mode does between the keyboard and a program: it keeps the line
// being typed, echoes it, lets Backspace take back the last character, and hands the program
// a whole line when Enter is pressed. Lines typed before the program asks for them wait, in
// order. Ctrl+D ends the input (on an empty line) or sends the line without its newline;
// Ctrl+U erases the line; Ctrl+C interrupts the program and drops what it has not read. A line
// holds at most MAX_LINE bytes with its newline, as a terminal's line does; what is typed
// beyond that is dropped, and Enter still sends the line.
//
// Keyboard data comes as the terminal gives it (xterm.js: Enter is "\r", Backspace "\x7f", a
// paste is its text with each line ending in "\r"); the echo goes back to the terminal as text,
// what one received() brings in one piece; the program reads UTF-8 bytes. Only text is typed:
// control and format characters (Unicode's Cc and Cf, C1 controls and invisible ones such as
// U+200B included), the other characters no one sees (Unicode's default-ignorable ones: U+034F,
// the variation selectors that come with emoji and keycap digits, the Hangul fillers) and
// halves of a surrogate pair standing alone are left out of the line and its echo, so pasted
// text cannot drive the terminal (U+009B, for one, starts a control sequence as ESC [ does) nor
// hide a character inside a number. The line and paragraph separators (U+2028, U+2029), which
// show as a blank, are typed as the blank the program understands.
const utf8 = new TextEncoder();
const END_OF_INPUT = null;
const MAX_LINE = 4096; // bytes, the newline included: Linux's canonical line
// The blank lines of a file or a link shown before an answer, at most: a terminal's screen of
// them. A file of a million would have the page lay out a million lines that say nothing.
const BLANK_LINES_SHOWN = 24;

// A run of characters that are typed; and one character that is not typed.
const TYPED = /[^\p{Cc}\p{Cf}\p{Cs}\p{Default_Ignorable_Code_Point}]+/uy;
const NOT_TYPED = /[\p{Cc}\p{Cf}\p{Cs}\p{Default_Ignorable_Code_Point}]/gu;
const NOT_TYPED_BUT_NEWLINE = /(?!\n)[\p{Cc}\p{Cf}\p{Cs}\p{Default_Ignorable_Code_Point}]/gu;
// Typed characters that show as a blank and are typed as one.
const SEPARATORS = /[\u2028\u2029]/g;
// The control characters the program reads as blanks, between two answers.
const WHITESPACE_CONTROLS = /[\t\v\f\r]/g;
// An escape sequence: a key such as an arrow, a function key or Alt with a letter, in one
// piece. It begins with ESC, a control character, which is what is matched; a lone Esc is a
// control character like the others.
// eslint-disable-next-line no-control-regex
const ESCAPE = /\x1b(?:\[[0-?]*[ -/]*[@-~]|O.|.)/y;

// Text with every character that is not typed left out: what a line of a text field gives
// the terminal.
const printable = (text) => text.replace(NOT_TYPED, '').replace(SEPARATORS, ' ');

// The UTF-8 size of text, and the longest start of it, whole characters, that fits in `room`
// bytes.
function utf8Size(text) {
  let size = 0;
  for (let at = 0; at < text.length; ++at) {
    const unit = text.charCodeAt(at);
    if (unit < 0x80) size += 1;
    else if (unit < 0x800) size += 2;
    else if (unit < 0xd800 || unit > 0xdbff) size += 3;
    else {
      size += 4; // a surrogate pair, which is only ever typed whole
      ++at;
    }
  }
  return size;
}
function startThatFits(text, room) {
  if (text.length * 3 <= room) return text; // no UTF-16 unit takes more than 3 bytes
  let end = 0;
  for (let size = 0; end < text.length;) {
    const character = String.fromCodePoint(text.codePointAt(end));
    size += utf8Size(character);
    if (size > room) break;
    end += character.length;
  }
  return text.slice(0, end);
}

export class LineDiscipline {
  // echo(text): shows text on the terminal. lineDone(text): a line is finished, and `text`
  // is how it stays on the screen: sent with Enter, with its newline; with Ctrl+D, as it
  // stands; dropped by Ctrl+C, with "^C" and a newline. interrupt(): Ctrl+C was pressed.
  constructor({ echo, lineDone = () => {}, interrupt }) {
    this.echo = echo;
    this.lineDone = lineDone;
    this.interrupt = interrupt;
    this.line = ''; // the line being typed
    this.lineSize = 0; // its size in UTF-8
    this.ready = []; // lines sent and not yet read: { bytes, ending }, or END_OF_INPUT
    this.waiting = null; // the pending read of the program: { capacity, resolve }
  }

  // Whether the program is waiting for a line that has not been typed yet.
  get programWaiting() {
    return this.waiting !== null;
  }

  // Whether no key waits to be read: no line sent and unread, and none being typed.
  get nothingWaiting() {
    return this.ready.length === 0 && this.line === '';
  }

  // The line being typed, as typed so far.
  get typed() {
    return this.line;
  }

  // Takes the keys pressed or the text pasted, and echoes them in one piece. An arrow or
  // function key comes as an escape sequence in one piece; it has no use in the dialogue and
  // is left out, as a lone Esc is. Ctrl+C ends what this discipline takes: what came after
  // it is given back, for whatever comes after the interrupted program.
  received(data) {
    let echo = '';
    for (let at = 0; at < data.length;) {
      TYPED.lastIndex = at;
      const text = TYPED.exec(data);
      if (text) {
        at = TYPED.lastIndex;
        echo += this.type(text[0]);
        continue;
      }
      ESCAPE.lastIndex = at;
      if (ESCAPE.test(data)) {
        at = ESCAPE.lastIndex;
        continue;
      }
      const character = String.fromCodePoint(data.codePointAt(at));
      at += character.length;
      if (character === '\x03') {
        this.echo(`${echo}^C\r\n`);
        this.lineDone(`${this.line}^C\n`);
        this.clearLine();
        this.ready = []; // as a terminal does, the input not yet read is dropped
        this.interrupt();
        return data.slice(at);
      }
      echo += this.control(character);
    }
    if (echo) this.echo(echo);
    return '';
  }

  // Lines of a file or a link, sent as the file gives them: `text` whole, however long, with
  // a newline when `ending` is Enter ("\r") and without one when it is Ctrl+D ("\x04"). The
  // program reads every byte of it as `acpower < file` reads it; nothing in it acts as a key
  // or is left out, for the filter of what is typed is for typing. The text is a line, or
  // blank lines and the line after them; its echo, in one piece, shows each line as typing
  // would show it (the tab, carriage return, vertical tab and form feed, which the program
  // takes as blanks, as blanks), but of a run of blank lines no more than a screen holds.
  feedLines(text, ending) {
    const newline = ending === '\r' ? '\n' : '';
    let shown = text
      .replace(WHITESPACE_CONTROLS, ' ')
      .replace(NOT_TYPED_BUT_NEWLINE, '')
      .replace(SEPARATORS, ' ');
    // Of the blank lines before the line, those a screen holds.
    const lineStart = shown.lastIndexOf('\n') + 1;
    let blanksEnd = 0;
    for (let count = 0; count < BLANK_LINES_SHOWN && blanksEnd < lineStart; ++count) {
      blanksEnd = shown.indexOf('\n', blanksEnd) + 1;
    }
    shown = shown.slice(0, blanksEnd) + shown.slice(lineStart);
    this.lineDone(shown + newline);
    this.ready.push({ bytes: utf8.encode(text + newline), ending });
    this.deliver();
    this.echo((shown + newline).split('\n').join('\r\n'));
  }

  // What was typed and not read, given back as the keys that typed it (each line with its
  // Enter, or its Ctrl+D, the end of input as Ctrl+D, the line being typed as it stands),
  // and taken away: what a program that has ended leaves for whatever comes next.
  unread() {
    const text = new TextDecoder();
    const keys = this.ready
      .map((line) =>
        line === END_OF_INPUT ? '\x04' : text.decode(line.bytes).replace(/\n$/, '') + line.ending,
      )
      .join('');
    const typed = keys + this.line;
    this.ready = [];
    this.clearLine();
    return typed;
  }

  // The program's read: a promise of at most `capacity` bytes of what has been sent; empty
  // when the input has ended.
  read(capacity) {
    return new Promise((resolve) => {
      this.waiting = { capacity, resolve };
      this.deliver();
    });
  }

  // Text typed at the end of the line, as much of it as the line has room for; gives its
  // echo.
  type(text) {
    const kept = startThatFits(text.replace(SEPARATORS, ' '), MAX_LINE - 1 - this.lineSize);
    this.line += kept;
    this.lineSize += utf8Size(kept);
    return kept;
  }

  // A key that is not text; gives its echo.
  control(character) {
    switch (character) {
      case '\r':
      case '\n':
        this.send('\n', '\r');
        return '\r\n';
      case '\x7f':
      case '\b': {
        if (this.line === '') return '';
        const last = /[\udc00-\udfff]$/.test(this.line) ? 2 : 1;
        this.lineSize -= utf8Size(this.line.slice(-last));
        this.line = this.line.slice(0, -last);
        return '\b \b';
      }
      case '\x15': // Ctrl+U
        return '\b \b'.repeat(this.clearLine());
      case '\x04': // Ctrl+D
        if (this.line === '') {
          this.ready.push(END_OF_INPUT);
          this.deliver();
        } else {
          this.send('', '\x04');
        }
        return '';
      default:
        // Other control and format characters have no use in the dialogue and are not typed.
        return '';
    }
  }

  // Empties the line being typed; gives how many characters it held.
  clearLine() {
    const characters = [...this.line].length;
    this.line = '';
    this.lineSize = 0;
    return characters;
  }

  // Sends the line with `newline` after it; `ending` is the key that sent it.
  send(newline, ending) {
    this.lineDone(this.line + newline);
    this.ready.push({ bytes: utf8.encode(this.line + newline), ending });
    this.clearLine();
    this.deliver();
  }

  // Hands the program what it can have, if it is waiting.
  deliver() {
    if (this.waiting === null || this.ready.length === 0) return;
    const { capacity, resolve } = this.waiting;
    this.waiting = null;
    const head = this.ready[0];
    if (head === END_OF_INPUT) {
      this.ready.shift();
      resolve(new Uint8Array(0));
      return;
    }
    if (head.bytes.length <= capacity) {
      this.ready.shift();
      resolve(head.bytes);
      return;
    }
    const part = head.bytes.subarray(0, capacity);
    head.bytes = head.bytes.subarray(capacity);
    resolve(part);
  }
}

LineDiscipline.printable = printable;
LineDiscipline.MAX_LINE = MAX_LINE;
