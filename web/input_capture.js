// An xterm.js addon that takes the text input methods type into the terminal:
//   terminal.loadAddon(new InputMethodCapture(received));
// Text that reaches the terminal's input field through input events, without a key that
// xterm.js handles, is handed to received(text): what voice input or handwriting types, and
// the text of an input method's key (key code 229), which xterm.js would otherwise read back
// from its field once the key has been handled, as well as take from the input event, doubling
// it. So xterm.js sees neither those keys nor any input event, and each piece comes once,
// whatever keys come before or after it. The text xterm.js has sent for the key being pressed,
// which the browser then inserts into the field too, is not taken twice; other text inserted
// while a key is held (voice or an input method committing while Enter is still down) is. The
// key ends when it is released or the field loses the focus. dispose() (or the terminal's)
// removes every listener.
export class InputMethodCapture {
  constructor(received) {
    this.received = received;
    this.disposers = [];
  }

  activate(terminal) {
    let key = null; // the key being pressed, and the text xterm.js has sent for it
    const sent = terminal.onData((data) => {
      if (key) key.sent += data;
    });
    this.disposers.push(() => sent.dispose());
    const listen = (target, type, listener, capture) => {
      target.addEventListener(type, listener, capture);
      this.disposers.push(() => target.removeEventListener(type, listener, capture));
    };
    // Before xterm.js sees the key or the input: its own listeners are on the field itself.
    listen(
      terminal.element,
      'keydown',
      (event) => {
        if (event.keyCode === 229) {
          event.stopPropagation();
          key = null;
        } else {
          key = { sent: '' };
        }
      },
      true,
    );
    const keyEnded = () => {
      key = null;
    };
    listen(terminal.element, 'keyup', keyEnded, true);
    listen(terminal.textarea, 'blur', keyEnded, false);
    listen(
      terminal.element,
      'input',
      (event) => {
        event.stopPropagation();
        const sentForKey = key !== null && key.sent === event.data;
        if (event.inputType === 'insertText' && event.data && !event.isComposing && !sentForKey) {
          this.received(event.data);
        }
      },
      true,
    );
  }

  dispose() {
    for (const dispose of this.disposers.splice(0)) dispose();
  }
}
