// The page's runs of the program, under node, with a program of the test's own in place of
// the module: what the view is told and when, which keys reach which run, and how each way a
// run can end is told.   node program_runs_test.js
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');

let ProgramRuns;
let ENDINGS;
before(async () => {
  ({ ProgramRuns, ENDINGS } = await import('../../web/program_runs.js'));
});

const utf8 = new TextEncoder();
const decoded = (bytes) => new TextDecoder().decode(bytes);
// Until what a run does next has been done: a run takes a task to start the module and one to
// start the program, and each of the program's steps takes none (a line typed is read at once).
async function settle() {
  for (let turn = 0; turn < 10; ++turn) await new Promise((resume) => setTimeout(resume));
}

// Runs whose program is `program(io)`, an async function given write(text or bytes) and
// read() (a line's text, '' at the end of input) that returns the exit status; the module's
// factory throws `factoryError` when given. Everything the view is told is recorded in
// `events`, in order; the view shows an end at once unless `holdEnds`, when shown() waits in
// `ends` for the test.
function runsOf(program, { factoryError, holdEnds = false } = {}) {
  const events = [];
  const ends = [];
  const runs = new ProgramRuns({
    createProgram: async ({ onAbort, console }) => {
      if (factoryError) throw factoryError;
      return {
        ccall: (name, returns, types, args, { async }) => {
          assert.deepStrictEqual(
            [name, returns, types, args, async],
            ['main', 'number', ['number', 'number'], [0, 0], true],
          );
          return program({
            write: (what) => console.write(typeof what === 'string' ? utf8.encode(what) : what),
            read: async () => decoded(await console.read(4096)),
            abort: onAbort,
          });
        },
      };
    },
    view: {
      runStarting: (first) => events.push(['starting', first]),
      output: (bytes, text) => events.push(['output', text]),
      echo: (text) => events.push(['echo', text]),
      lineDone: (text) => events.push(['line', text]),
      asked: (question) => events.push(['asked', question]),
      ended: (ending, shown) => {
        events.push(['ended', ending]);
        if (holdEnds) ends.push(shown);
        else shown();
      },
    },
  });
  return { runs, events, ends };
}

// What the view was told of one kind, in order.
const told = (events, kind) => events.filter(([what]) => what === kind);

// A program of two questions that writes back what it read and ends with `status`.
const twoQuestions =
  (status = 0) =>
  async ({ write, read }) => {
    write('Введение.\n\n');
    write('Первый ');
    write('вопрос: ');
    const first = await read();
    write(`\nВторой вопрос: `);
    const second = await read();
    write(`\n${JSON.stringify([first, second])}\n`);
    return status;
  };

test('what the program writes between two reads is shown in one piece, then the question', async () => {
  const { runs, events } = runsOf(twoQuestions());
  runs.start();
  assert.deepStrictEqual(events, [['starting', true]]);
  assert.strictEqual(runs.finished, false);
  await settle();
  assert.strictEqual(runs.waitingForLine, true);
  assert.deepStrictEqual(events.slice(1), [
    ['output', 'Введение.\n\nПервый вопрос: '],
    ['asked', 'Первый вопрос:'],
  ]);
  assert.strictEqual(runs.outputBytes, utf8.encode('Введение.\n\nПервый вопрос: ').length);
  runs.received('1');
  assert.strictEqual(runs.typing, '1');
  runs.received('2\r');
  await settle();
  runs.received('3\r');
  await settle();
  assert.deepStrictEqual(events.slice(3), [
    ['echo', '1'],
    ['line', '12\n'], // a finished line is told before the echo of the keys that sent it
    ['echo', '2\r\n'],
    ['output', '\nВторой вопрос: '],
    ['asked', 'Второй вопрос:'],
    ['line', '3\n'],
    ['echo', '3\r\n'],
    ['output', '\n["12\\n","3\\n"]\n'],
    ['ended', ENDINGS.finished],
  ]);
  assert.strictEqual(runs.finished, true);
  assert.strictEqual(runs.inProgress, false);
  assert.strictEqual(runs.started, 1);
});

test('a character split between two writes is shown whole, even with a read between them', async () => {
  const { runs, events } = runsOf(async ({ write, read }) => {
    const bytes = utf8.encode('Ответ: ');
    write(bytes.subarray(0, 1));
    write(bytes.subarray(1, 3));
    await read();
    write(bytes.subarray(3));
    return 0;
  });
  runs.start();
  await settle();
  runs.received('\r');
  await settle();
  assert.deepStrictEqual(told(events, 'output'), [
    ['output', 'О'],
    ['output', 'твет: '],
  ]);
});

test('each way a run ends is told once, as what it is', async () => {
  const cases = [
    ['status 0', async () => 0, {}, ENDINGS.finished],
    ['another status', async () => 1, {}, ENDINGS.failed],
    [
      'a factory that throws',
      async () => 0,
      { factoryError: new Error('no wasm') },
      ENDINGS.notStarted,
    ],
    [
      'main that throws',
      async () => {
        throw new Error('unreachable');
      },
      {},
      ENDINGS.failed,
    ],
    [
      'an abort, then main that throws',
      async ({ abort }) => {
        abort();
        throw new Error('aborted');
      },
      {},
      ENDINGS.failed,
    ],
    [
      'Ctrl+C while the program reads',
      async ({ read }) => {
        await read();
        return 0;
      },
      { keys: 'абв\x03' },
      ENDINGS.interrupted,
    ],
  ];
  for (const [what, program, { keys, ...options }, ending] of cases) {
    const { runs, events } = runsOf(program, options);
    runs.start();
    await settle();
    if (keys) runs.received(keys);
    await settle();
    const ended = told(events, 'ended');
    assert.deepStrictEqual(ended, [['ended', ending]], what);
    assert.strictEqual(runs.finished, true, what);
  }
});

test('a run that has ended takes no more output', async () => {
  let accepted;
  const { runs } = runsOf(async ({ write, abort }) => {
    abort();
    accepted = write('после конца');
    return 0;
  });
  runs.start();
  await settle();
  assert.strictEqual(accepted, false);
});

test('keys waiting when a run ends as it should start nothing; an Enter after the end starts a run', async () => {
  const { runs, events, ends } = runsOf(twoQuestions(), { holdEnds: true });
  runs.start();
  await settle();
  // Both answers, and a second Enter and more keys before the end is shown.
  runs.received('1\r2\r\r7');
  await settle();
  assert.strictEqual(ends.length, 1);
  runs.received('\r8'); // while the end is being shown: dropped too
  ends[0]();
  assert.strictEqual(runs.started, 1);
  assert.strictEqual(runs.finished, true);
  runs.received('9'); // after the end, no Enter: nothing starts
  assert.strictEqual(runs.started, 1);
  runs.received('x\r4');
  assert.strictEqual(runs.started, 2);
  assert.deepStrictEqual(told(events, 'starting').at(-1), ['starting', false]);
  assert.strictEqual(runs.typing, '4'); // what came after the Enter goes to the new run
  await settle();
  assert.strictEqual(runs.outputBytes, utf8.encode('Введение.\n\nПервый вопрос: ').length);
});

test('after Ctrl+C, the keys typed after it go on to the next run', async () => {
  const { runs, events } = runsOf(twoQuestions());
  runs.start();
  await settle();
  runs.received('5\x03\r6\r');
  await settle();
  assert.deepStrictEqual(told(events, 'ended'), [['ended', ENDINGS.interrupted]]);
  // The Enter after Ctrl+C started the next run, which took "6".
  assert.strictEqual(runs.started, 2);
  assert.deepStrictEqual(told(events, 'line').at(-1), ['line', '6\n']);
});

// A program that reads until the end of its input and writes back each read, as JSON.
const readsToTheEnd = async ({ write, read }) => {
  const reads = [];
  for (;;) {
    write('Ещё? ');
    const line = await read();
    reads.push(line);
    if (line === '') break;
  }
  write(`\n${JSON.stringify(reads)}\n`);
  return 0;
};

// What the view was told in the run that began at the `run`th 'starting', the start left out.
function toldInRun(events, run) {
  const starts = events.flatMap(([what], at) => (what === 'starting' ? [at] : []));
  return events.slice(starts[run] + 1, starts[run + 1]);
}

test('a run fed the answers of the one before reads them a line at each question, and shows the same', async () => {
  const { runs, events } = runsOf(twoQuestions());
  runs.start();
  await settle();
  runs.received('12\r');
  await settle();
  runs.received('3\r');
  await settle();
  assert.deepStrictEqual(runs.answers, { text: '12\n3\n', interrupted: false });
  runs.start(runs.answers);
  await settle();
  assert.deepStrictEqual(toldInRun(events, 1), toldInRun(events, 0));
  assert.deepStrictEqual(told(events, 'ended'), [
    ['ended', ENDINGS.finished],
    ['ended', ENDINGS.finished],
  ]);
  assert.deepStrictEqual(runs.answers, { text: '12\n3\n', interrupted: false });
});

test('answers that ended in Ctrl+C, or in the end of input, feed the same end', async () => {
  for (const [what, program, keys, answers] of [
    ['Ctrl+C', twoQuestions(), ['7\r', '\x03'], { text: '7\n', interrupted: true }],
    ['Ctrl+D', readsToTheEnd, ['а\r', '\x04'], { text: 'а\n', interrupted: false }],
  ]) {
    const { runs, events } = runsOf(program);
    runs.start();
    for (const key of keys) {
      await settle();
      runs.received(key);
    }
    await settle();
    assert.deepStrictEqual(runs.answers, answers, what);
    runs.start(runs.answers);
    await settle();
    assert.deepStrictEqual(toldInRun(events, 1), toldInRun(events, 0), what);
    assert.deepStrictEqual(runs.answers, answers, what);
  }
});

test('answers are fed as a file gives them: every byte, a last line without a newline with Ctrl+D, then the end', async () => {
  const long = 'д'.repeat(1000); // past the first size of the answers kept
  const { runs, events } = runsOf(readsToTheEnd);
  // A tab and a carriage return between two answers, and an invisible character, reach the
  // program as `acpower < file` reads them: typing would leave them out. A blank line goes
  // with the line after it.
  const text = `1\t2\r3\n\n${long}\r\nx\u200by`;
  runs.start({ text, interrupted: false });
  await settle();
  assert.deepStrictEqual(told(events, 'output').at(-1), [
    'output',
    `\n${JSON.stringify(['1\t2\r3\n', `\n${long}\r\n`, 'x\u200by', ''])}\n`,
  ]);
  assert.deepStrictEqual(runs.answers, { text, interrupted: false });
  // Shown as typing would show them: the blanks the program takes them for, nothing invisible.
  assert.deepStrictEqual(told(events, 'line'), [
    ['line', '1 2 3\n'],
    ['line', `\n${long} \n`],
    ['line', 'xy'],
  ]);
  assert.deepStrictEqual(told(events, 'echo'), [
    ['echo', '1 2 3\r\n'],
    ['echo', `\r\n${long} \r\n`],
    ['echo', 'xy'],
  ]);
});

test('blank lines are fed with the line after them, as many as a read takes at once', async () => {
  // Lines of blanks of every kind the program skips, before an answer, before a last line
  // without a newline, and before the end of input; each read is as full as the file allows.
  // Of a run of blank lines, the echo shows a screen's worth, 24.
  const blanks = (count) => ' \t\v\f\r\n'.repeat(count);
  const shown = (count) => '     \r\n'.repeat(count);
  for (const [what, text, reads, echoes] of [
    [
      'an answer',
      `${blanks(2000)}7\n8\n`,
      [4096, 4096, 3810, 2, 0],
      [`${shown(24)}7\r\n`, '8\r\n'],
    ],
    ['a last line', `8\n${blanks(700)}7`, [2, 4096, 105, 0], ['8\r\n', `${shown(24)}7`]],
    ['the end', `8\n${blanks(700)}`, [2, 4096, 104, 0], ['8\r\n', shown(25)]],
    ['nothing else', '\n\n', [2, 0], ['\r\n\r\n']],
    ['24 blank lines', `${'\n'.repeat(24)}1\n`, [26, 0], [`${'\r\n'.repeat(24)}1\r\n`]],
    ['25 blank lines', `${'\n'.repeat(25)}1\n`, [27, 0], [`${'\r\n'.repeat(24)}1\r\n`]],
  ]) {
    const { runs, events } = runsOf(async ({ write, read }) => {
      const sizes = [];
      for (;;) {
        const line = await read();
        sizes.push(utf8.encode(line).length);
        if (line === '') break;
      }
      write(JSON.stringify(sizes));
      return 0;
    });
    runs.start({ text, interrupted: false });
    await settle();
    assert.deepStrictEqual(JSON.parse(told(events, 'output').at(-1)[1]), reads, what);
    assert.deepStrictEqual(runs.answers, { text, interrupted: false }, what);
    assert.deepStrictEqual(
      told(events, 'echo').map(([, echo]) => echo),
      echoes,
      what,
    );
    assert.deepStrictEqual(
      told(events, 'line').map(([, line]) => line),
      echoes.map((echo) => echo.replace(/\r\n/g, '\n')),
      what,
    );
  }
});

test('a run that reads without waiting pauses for the page now and then, and not after its end', async (t) => {
  // A clock that goes on a millisecond at each look.
  let now = 0;
  t.mock.method(performance, 'now', () => ++now);
  let timerRan = false;
  const { runs, events } = runsOf(async ({ write, read }) => {
    let reads = 0;
    while ((await read()) !== '') ++reads;
    write(`${reads} ${timerRan}`);
    return 0;
  });
  runs.start({ text: '1\n'.repeat(1000), interrupted: false });
  setTimeout(() => (timerRan = true));
  for (let turn = 0; turn < 100 && !runs.finished; ++turn) await settle();
  assert.deepStrictEqual(told(events, 'output').at(-1), ['output', '1000 true']);

  // Ctrl+C during a pause: nothing more is fed or read.
  const stopped = runsOf(readsToTheEnd);
  stopped.runs.start({ text: '1\n'.repeat(1000), interrupted: false });
  await new Promise((resume) => setTimeout(resume, 5));
  stopped.runs.received('\x03');
  const lines = told(stopped.events, 'line').length;
  await settle();
  assert.ok(lines < 1000, `${lines} lines`);
  assert.strictEqual(told(stopped.events, 'line').length, lines);
  assert.deepStrictEqual(told(stopped.events, 'ended'), [['ended', ENDINGS.interrupted]]);
});

test('a line typed while a run is fed is read before the next answer', async () => {
  const { runs, events } = runsOf(twoQuestions());
  runs.start({ text: 'первый\nвторой\n', interrupted: false });
  runs.received('свой\r');
  await settle();
  assert.deepStrictEqual(told(events, 'output').at(-1), [
    'output',
    `\n${JSON.stringify(['свой\n', 'первый\n'])}\n`,
  ]);
});
