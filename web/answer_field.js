// The answer field of the text view: a text field in a form, with its button «Ввод». A
// finished line is handed over once, on Enter, the keyboard's send key or the button, and the
// focus stays in the field, and with it a phone's keyboard. Text pasted with several lines
// gives its finished ones at once, in order, and leaves the last, unfinished one in the field.
//
//   const answers = new AnswerField({ form, field, button }, enterLines);
//   answers.pick(value)    a value shown in the dialogue, put into the answer at the caret
//   answers.focus()
//   answers.dispose()      the field left as it was
//   blankBefore(typed)     ' ' when a value picked after `typed` needs a blank to stand apart
//                          from it, as typed values do, else ''; the terminal's picks use it too
//   describedOnReturn(field, id)  the field described by the element `id` (the question) once
//                          the person has left it; the terminal's field uses it too
// enterLines(lines) is called with the lines finished at once, each without its line end: one
// for Enter, all of a paste's in one call, however many.
export const blankBefore = (typed) => (typed !== '' && !/\s$/.test(typed) ? ' ' : '');

// While the person stays in the field, the dialogue's log says each question as it comes: a
// description would have a screen reader say the question again with the field (the first one
// twice as the page opens, the field focused). Coming back to the field from elsewhere, they
// hear the question being asked with it.
export function describedOnReturn(field, id) {
  field.removeAttribute('aria-describedby');
  field.addEventListener('blur', () => field.setAttribute('aria-describedby', id), {
    once: true,
  });
}

export class AnswerField {
  constructor({ form, field, button }, enterLines) {
    this.field = field;
    const listeners = [
      [
        form,
        'submit',
        (event) => {
          event.preventDefault();
          const text = field.value;
          field.value = '';
          enterLines([text]);
          field.focus();
        },
      ],
      // A press on the button leaves the focus in the field: a focused button would close the
      // keyboard.
      [button, 'mousedown', (event) => event.preventDefault()],
      [
        field,
        'paste',
        (event) => {
          const pasted = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
          if (!/[\r\n]/.test(pasted)) return; // the field takes one line as it is
          event.preventDefault();
          const { value, selectionStart, selectionEnd } = field;
          const lines =
            `${value.slice(0, selectionStart)}${pasted}${value.slice(selectionEnd)}`.split(
              /\r\n|\r|\n/,
            );
          field.value = lines.pop();
          enterLines(lines);
        },
      ],
    ];
    for (const [target, type, listener] of listeners) target.addEventListener(type, listener);
    this.dispose = () => {
      for (const [target, type, listener] of listeners) target.removeEventListener(type, listener);
    };
  }

  // The value goes where the caret is, in place of the selection, after a blank if it follows
  // other text and before one if text follows it, so that several values picked in turn stand
  // apart as typed ones do.
  pick(value) {
    const { value: text, selectionStart: from, selectionEnd: to } = this.field;
    const before = blankBefore(text.slice(0, from));
    const after = to < text.length && !/^\s/.test(text.slice(to)) ? ' ' : '';
    this.field.setRangeText(before + value + after, from, to, 'end');
    this.field.focus();
  }

  focus() {
    this.field.focus();
  }
}
