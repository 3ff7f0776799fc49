// What a terminal in canonical mode does between the keyboard and a program: it keeps the line
// being typed, echoes it, lets Backspace take back the last character, and hands the program
// a whole line when Enter is pressed. Lines typed before the program asks for them wait, in
// order. Ctrl+D ends the input (on an empty line) or sends the line without its newline;
// Ctrl+U erases the line; Ctrl+C interrupts the program.
//
// Keyboard data comes as the terminal gives it (xterm.js: Enter is "\r", Backspace "\x7f", a
// paste is its text with each line ending in "\r"); the echo goes back to the terminal as text;
// the program reads UTF-8 bytes.
(function (root) {
  'use strict';

  const utf8 = new TextEncoder();
  const END_OF_INPUT = null;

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
    receive(data) {
      const escape = /\x1b(?:\[[0-?]*[ -\/]*[@-~]|O.|.)?/y;
      for (let at = 0; at < data.length; ) {
        escape.lastIndex = at;
        if (escape.test(data)) {
          at = escape.lastIndex;
          continue;
        }
        const character = String.fromCodePoint(data.codePointAt(at));
        this.take(character);
        at += character.length;
      }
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
        case '\x03': // Ctrl+C
          this.echo('^C\r\n');
          this.line = [];
          this.interrupt();
          return;
        default:
          // Other control characters have no use in the dialogue and are not typed.
          if (character < ' ') return;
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

  if (typeof module === 'object' && module.exports) module.exports = LineDiscipline;
  else root.LineDiscipline = LineDiscipline;
})(globalThis);
