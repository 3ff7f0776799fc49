// The terminal view: an xterm.js terminal, made when the view is first shown. xterm.js and its
// fit addon are in the page as text, in parts (elements of the class "terminal-script"), until
// then: a phone, which shows the text view, never compiles them.
//
//   const view = new TerminalView(element, { received, focused });
//   view.whenOpenable(then)   calls `then` once the terminal can be opened: at once, or once the
//                             page has been read whole (xterm.js's text comes after its script)
//   view.open(shownSoFar)     makes the terminal, showing `shownSoFar` (once; later calls do
//                             nothing); false until it can be opened
//   view.terminal             the xterm.js terminal, or null before open
//   view.write(data[, done])  to the terminal, if open (done: once it is drawn)
//   view.writeNotice(text, done)  a line of the page's own in bold, on a line of its own after a
//                             blank line (done: once it is drawn)
//   view.writeHeading(text)   a line of the page's own in bold after a blank line, at once,
//                             where a line has just ended (a new run's first line), if open
//   view.fit()                the terminal fitted to its element, its last line in view
//   view.focus()
// received(data) gets what is typed, as xterm.js gives it, input methods' text included;
// focused() is called when the terminal takes the focus. Its names are Russian; Tab leaves it,
// as from any field; once left, it is described by the element with the id "question".
/* global Terminal, FitAddon */
import { describedOnReturn } from './answer_field.js';
import { InputMethodCapture } from './input_capture.js';
import WORDS from './words.json' with { type: 'json' };

const bold = (text) => `\x1b[1m${text}\x1b[0m`;
// xterm.js's text is in the page after the page's script: it is all there, and the terminal can
// be opened, once the page has been read whole.
const openable = () => document.readyState !== 'loading';

export class TerminalView {
  constructor(element, { received, focused }) {
    this.element = element;
    this.received = received;
    this.focused = focused;
    this.terminal = null;
    this.fitAddon = null;
  }

  whenOpenable(then) {
    if (openable()) then();
    else document.addEventListener('DOMContentLoaded', then, { once: true });
  }

  open(shownSoFar) {
    if (this.terminal) return true;
    if (!openable()) return false;
    // xterm.js's text, run as a script of the page's own.
    const code = document.createElement('script');
    code.textContent = [...document.querySelectorAll('.terminal-script')]
      .map((part) => part.textContent)
      .join('');
    document.head.append(code);
    Terminal.strings.promptLabel = WORDS.terminal.promptLabel;
    Terminal.strings.tooMuchOutput = WORDS.terminal.tooMuchOutput;
    const terminal = new Terminal({
      convertEol: true, // the program ends its lines with "\n" alone, as on any console
      scrollback: 5000,
      fontSize: 15,
      cursorBlink: true,
    });
    this.terminal = terminal;
    this.fitAddon = new FitAddon.FitAddon();
    terminal.loadAddon(this.fitAddon);
    terminal.open(this.element);
    describedOnReturn(terminal.textarea, 'question');
    terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
    terminal.onData(this.received);
    terminal.loadAddon(new InputMethodCapture(this.received));
    terminal.textarea.addEventListener('focus', this.focused);
    this.fitAddon.fit();
    // Backspace at the start of a wrapped line goes back to the end of the line above, so a
    // long answer on a narrow screen is erased whole.
    terminal.write('\x1b[?45h');
    if (shownSoFar) terminal.write(shownSoFar);
    return true;
  }

  write(data, done) {
    if (this.terminal) this.terminal.write(data, done);
  }

  // The notice starts a line of its own, after a blank line; `done` once it is drawn.
  writeNotice(text, done) {
    const { terminal } = this;
    terminal.write('', () => {
      const lineStarted = terminal.buffer.active.cursorX > 0;
      terminal.write(`${lineStarted ? '\r\n' : ''}\r\n${bold(text)}\r\n`, done);
    });
  }

  writeHeading(text) {
    this.write(`\r\n${bold(text)}\r\n`);
  }

  fit() {
    if (!this.terminal) return;
    this.fitAddon.fit();
    this.terminal.scrollToBottom();
  }

  focus() {
    if (this.terminal) this.terminal.focus();
  }
}
