// What a terminal in canonical mode does between the keyboard and a program: it keeps the line
// being typed, echoes it, lets Backspace take back the last character, and hands the program
// a whole line when Enter is pressed. Lines typed before the program asks for them wait, in
// order. Ctrl+D ends the input (on an empty line) or sends the line without its newline;
// Ctrl+U erases the line; Ctrl+C interrupts the program and drops what it has not read.
//
// Keyboard data comes as the terminal gives it (xterm.js: Enter is "\r", Backspace "\x7f", a
// paste is its text with each line ending in "\r"); the echo goes back to the terminal as text;
// the program reads UTF-8 bytes. Only text is typed: control characters, C0 and C1 alike, and
// halves of a surrogate pair standing alone are left out of the line and its echo, so pasted
// text cannot drive the terminal (U+009B, for one, starts a control sequence as ESC [ does).
(function (root) {
  'use strict';

  const utf8 = new TextEncoder();
  const END_OF_INPUT = null;

  // Whether a character (a whole code point) is one that is not typed into a line.
  function isControl(character) {
    const code = character.codePointAt(0);
    return (
      code < 0x20 ||
      code === 0x7f ||
      (code >= 0x80 && code <= 0x9f) ||
      (code >= 0xd800 && code <= 0xdfff)
    );
  }

  // Text with every character that is not typed left out: what a line of a text field gives
  // the terminal.
  function printable(text) {
    let kept = '';
    for (const character of text) if (!isControl(character)) kept += character;
    return kept;
  }

  class LineDiscipline {
    // echo(text): shows text on the terminal. interrupt(): Ctrl+C was pressed.
    constructor({ echo, interrupt }) {
      this.echo = echo;
      this.interrupt = interrupt;
      this.line = []; // the characters of the line being typed, each a whole code point
      this.ready = []; // UTF-8 lines sent and not yet read, or END_OF_INPUT
      this.waiting = null; // the pending read of the program: { capacity, resolve }
    }

    // Whether the program is waiting for a line that has not been typed yet.
    get programWaiting() {
      return this.waiting !== null;
    }

    // Takes the keys pressed or the text pasted. An arrow or function key comes as an escape
    // sequence in one piece; it has no use in the dialogue and is left out, as a lone Esc is.
    // Ctrl+C ends what this discipline takes: what came after it is given back, for whatever
    // comes after the interrupted program.
    receive(data) {
      // An escape sequence begins with ESC, a control character, which is what is matched here.
      // eslint-disable-next-line no-control-regex
      const escape = /\x1b(?:\[[0-?]*[ -/]*[@-~]|O.|.)?/y;
      for (let at = 0; at < data.length;) {
        escape.lastIndex = at;
        if (escape.test(data)) {
          at = escape.lastIndex;
          continue;
        }
        const character = String.fromCodePoint(data.codePointAt(at));
        at += character.length;
        if (character === '\x03') {
          this.echo('^C\r\n');
          this.line = [];
          this.ready = []; // as a terminal does, the input not yet read is dropped
          this.interrupt();
          return data.slice(at);
        }
        this.take(character);
      }
      return '';
    }

    // What was typed and not read, given back as the keys that typed it (each line with its
    // Enter, the end of input as Ctrl+D, the line being typed as it stands), and taken away:
    // what a program that has ended leaves for whatever comes next.
    unread() {
      const utf8Text = new TextDecoder();
      const keys = this.ready
        .map((line) =>
          line === END_OF_INPUT ? '\x04' : utf8Text.decode(line).replace(/\n$/, '\r'),
        )
        .join('');
      const typed = keys + this.line.join('');
      this.ready = [];
      this.line = [];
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

    take(character) {
      switch (character) {
        case '\r':
        case '\n':
          this.echo('\r\n');
          this.send(this.line.join('') + '\n');
          return;
        case '\x7f':
        case '\b':
          if (this.line.length > 0) {
            this.line.pop();
            this.echo('\b \b');
          }
          return;
        case '\x15': // Ctrl+U
          this.echo('\b \b'.repeat(this.line.length));
          this.line = [];
          return;
        case '\x04': // Ctrl+D
          if (this.line.length === 0) {
            this.ready.push(END_OF_INPUT);
            this.deliver();
          } else {
            this.send(this.line.join(''));
          }
          return;
        default:
          // Other control characters have no use in the dialogue and are not typed.
          if (isControl(character)) return;
          this.line.push(character);
          this.echo(character);
      }
    }

    send(text) {
      this.line = [];
      this.ready.push(utf8.encode(text));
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
      if (head.length <= capacity) {
        this.ready.shift();
        resolve(head);
        return;
      }
      this.ready[0] = head.subarray(capacity);
      resolve(head.subarray(0, capacity));
    }
  }

  LineDiscipline.printable = printable;
  if (typeof module === 'object' && module.exports) module.exports = LineDiscipline;
  else root.LineDiscipline = LineDiscipline;
})(globalThis);
