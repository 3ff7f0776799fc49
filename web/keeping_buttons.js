// The buttons that keep a finished run (a file of the calculation, a file of its answers, the
// link copied or shared, the print) and the ways answers come in to be fed a new run (a file
// opened or dropped on the page, a link's fragment, on opening and while the page is open).
// What they keep and open comes through callbacks, as the page gives them; the file formats
// and the link are keeping.js's.
//
//   const keeping = new KeepingButtons(window, status, {
//     calculation(date),  the calculation's text, as of now
//     answers(),          the last run's answers, { text, interrupted }
//     room(),             the name of the room the last run is listed as, or ''
//     cardLines(),        what the card says, as lines
//     open(answers, link),  a new run fed the answers, after the one going on; link: null,
//                         or { room } for answers a link carried, with its room's name
//     runAnswered(),      whether a run goes on with answers in it, which a link replaces only
//                         when the person says so
//     relayout(),         the page is fitted again (the status line took or gave room)
//     focusInput(),       the focus back to where answers are typed
//   });
//   keeping.linkOfAddress()     what the page's own link carries, { answers, room }, if it
//                               is one, taken out of its address once read
//   keeping.link()              the link to the last run
// status is the line that says what a button did (a link copied, a file too large).
import { answersOfFile, answersOfLink, fileName, linkTo, roomOfLink } from './keeping.js';
import WORDS from './words.json' with { type: 'json' };

// A file of answers, at most this size: a run reads a few hundred bytes.
const LARGEST_ANSWERS = 1024 * 1024;

export class KeepingButtons {
  constructor(window, status, callbacks) {
    this.window = window;
    this.status = status;
    this.callbacks = callbacks;
    const { document, navigator } = window;
    const element = (id) => document.getElementById(id);
    const { calculation, answers, room, cardLines } = callbacks;

    element('save-calculation').addEventListener('click', () => {
      const now = new Date();
      this.download(fileName('calculation', now, room()), calculation(now));
    });
    element('save-answers').addEventListener('click', () =>
      this.download(fileName('answers', new Date(), room()), answers().text),
    );
    element('copy-link').addEventListener('click', () => {
      const address = this.link();
      const copied = navigator.clipboard
        ? navigator.clipboard.writeText(address)
        : Promise.reject(new Error('no clipboard'));
      copied.then(
        () => (status.textContent = WORDS.linkCopied),
        () => (status.textContent = WORDS.copyLink.replace('{address}', () => address)),
      );
    });
    const share = element('share');
    share.hidden = typeof navigator.share !== 'function';
    share.addEventListener('click', () => {
      navigator
        .share({ title: document.title, text: cardLines().join('\n'), url: this.link() })
        .catch(() => {}); // the person closed the share sheet
    });
    element('print').addEventListener('click', () => window.print());

    const answersFile = element('answers-file');
    element('open-answers').addEventListener('click', () => answersFile.click());
    answersFile.addEventListener('change', () => {
      this.openFile(answersFile.files[0]);
      answersFile.value = '';
    });
    const carriesFiles = (event) =>
      event.dataTransfer && event.dataTransfer.types.includes('Files');
    document.addEventListener('dragover', (event) => {
      if (carriesFiles(event)) event.preventDefault();
    });
    document.addEventListener('drop', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      this.openFile(event.dataTransfer.files[0]);
    });
    window.addEventListener('hashchange', () => this.linkOpened());
  }

  link() {
    return linkTo(this.window.location.href, this.callbacks.answers(), this.callbacks.room());
  }

  // What a link carries, taken out of the page's address once read: a reload, or a phone
  // restoring the tab, then goes on with the person's own run instead of the link's.
  linkOfAddress() {
    const { location, history } = this.window;
    const answers = answersOfLink(location.hash);
    if (!answers) return null;
    const room = roomOfLink(location.hash);
    try {
      history.replaceState(history.state, '', location.href.split('#')[0]);
    } catch {
      // a browser that refuses it for this page (one opened from disk): the link stays
    }
    return { answers, room };
  }

  download(name, text) {
    const { document, URL } = this.window;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    this.window.setTimeout(() => URL.revokeObjectURL(link.href), 60000); // once the browser has it
  }

  openFile(file) {
    if (!file) return;
    if (file.size > LARGEST_ANSWERS) {
      this.status.textContent = WORDS.fileTooLarge.replace('{name}', () => file.name);
      return;
    }
    file.text().then((text) => this.callbacks.open(answersOfFile(text), null));
  }

  // A link opened while a run is going on (another page may open one in this page) replaces
  // the run only when the person says so, if they have answered anything in it.
  linkOpened() {
    const link = this.linkOfAddress();
    if (!link) return;
    const { open, runAnswered, relayout, focusInput } = this.callbacks;
    const openLink = () => open(link.answers, { room: link.room });
    if (!runAnswered()) {
      openLink();
      return;
    }
    const { asked, open: openLabel, stay, stayed } = WORDS.linkOverRun;
    const button = (label, chosen) => {
      const made = Object.assign(this.window.document.createElement('button'), {
        type: 'button',
        textContent: label,
      });
      made.addEventListener('click', () => {
        this.status.textContent = '';
        chosen();
        relayout();
      });
      return made;
    };
    this.status.replaceChildren(
      `${asked} `,
      button(openLabel, openLink),
      ' ',
      button(stay, () => {
        this.status.textContent = stayed;
        focusInput();
      }),
    );
    relayout(); // the dialogue gives the question its room
    this.status.querySelector('button').focus();
  }
}
