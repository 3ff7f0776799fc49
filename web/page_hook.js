// What the page's tests read of it, as window.acpowerPage: the terminal (null until shown),
// whether the program waits for a line, how many bytes the last run has written, whether the
// end has been shown (the card under it too; `endShown`, the end alone), how many runs have
// begun, and what the keeping buttons save, as of now.
//   exposeToTests({ terminalView, runs, card, kept })   kept(): { calculation, answers, link }
export function exposeToTests({ terminalView, runs, card, kept }) {
  window.acpowerPage = {
    get terminal() {
      return terminalView.terminal;
    },
    get outputBytes() {
      return runs.outputBytes;
    },
    get waitingForLine() {
      return runs.waitingForLine;
    },
    get finished() {
      return runs.finished && !card.pending;
    },
    // The end shown, the card perhaps still to come: what the page's benchmark times.
    get endShown() {
      return runs.finished;
    },
    get runsStarted() {
      return runs.started;
    },
    kept,
  };
}
