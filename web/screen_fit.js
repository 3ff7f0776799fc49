// The page fitted to what is visible of the screen: when a phone's keyboard opens, that is the
// part above it, and the dialogue's last lines (the question being answered) and the answer
// field stay in view.
//   const screenFit = new ScreenFit(window, fitViews);
//   screenFit.fit()      now (the page calls it when what it shows changes its size)
//   screenFit.dispose()  no longer on resizing
// It fits the page's body to the visible height, then calls fitViews(), which fits the views
// inside it and brings their last lines into view, on every change of the window's or the
// visible part's size.
export class ScreenFit {
  constructor(window, fitViews) {
    this.window = window;
    this.fitViews = fitViews;
    this.fit = this.fit.bind(this);
    this.targets = [window, window.visualViewport].filter(Boolean);
    for (const target of this.targets) target.addEventListener('resize', this.fit);
  }

  fit() {
    const visible = this.window.visualViewport;
    if (visible) this.window.document.body.style.height = `${visible.height}px`;
    this.fitViews();
    if (visible) this.window.scrollTo(0, 0);
  }

  dispose() {
    for (const target of this.targets) target.removeEventListener('resize', this.fit);
  }
}
