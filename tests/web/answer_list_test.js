// A run's answers as a list, and a replay with some of them changed, against the web build of
// the program under node: for every branch of the dialogue, the replay of the typical answers
// with one changed must give the total of a run typed from scratch with the same choices, the
// values shown earlier typed back as the new run shows them.
//   node answer_list_test.js MODULE.js TRANSCRIPTS   (MODULE.wasm beside MODULE.js)
'use strict';

const { test, before, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const [modulePath, transcripts] = process.argv.slice(2);
const createAcpower = require(path.resolve(modulePath));
const compiled = new WebAssembly.Module(fs.readFileSync(modulePath.replace(/\.js$/, '.wasm')));
const createProgram = (options) =>
  createAcpower({
    instantiateWasm: (imports, received) => {
      received(new WebAssembly.Instance(compiled, imports), compiled);
      return {};
    },
    print: () => {},
    printErr: () => {},
    ...options,
  });

// Each instance of the module adds its own handlers of uncaught errors to the process: those
// of a test's runs go with the test.
let handlersBefore;
beforeEach(() => {
  handlersBefore = EVENTS.map((event) => process.listeners(event));
});
afterEach(() => {
  EVENTS.forEach((event, at) => {
    for (const added of process.listeners(event))
      if (!handlersBefore[at].includes(added)) process.removeListener(event, added);
  });
});
const EVENTS = ['uncaughtException', 'unhandledRejection'];

let answerListOf;
let Replay;
let hintFor;
let ProgramRuns;
before(async () => {
  ({ answerListOf, Replay } = await import('../../web/answer_list.js'));
  ({ ProgramRuns } = await import('../../web/program_runs.js'));
  ({ hintFor } = await import('../../web/question_hints.js'));
});

const TOTAL = /Необходимая мощность кондиционера для вашего помещения \(Вт\) = (\S+)/;
const totalOf = (output) => (TOTAL.exec(output) ?? [])[1] ?? null;

// The test's own knowledge of the values typed back, the way a person reads them off the
// screen: each is the last value shown on a line of its own words.
const shown = (label) => (output) => {
  const values = [...output.matchAll(label)];
  assert.ok(values.length > 0, `no ${label} shown`);
  return values[values.length - 1][1];
};
const GLAZING = shown(/ТЕПЛОПОСТУПЛЕНИЕ ОТ СОЛНЕЧНОЙ РАДИАЦИИ ЧЕРЕЗ ОСТЕКЛЕНИЕ: (\S+)/g);
const WALLS = shown(/ТЕПЛОПОСТУПЛЕНИЕ ОТ СТЕН: (\S+)/g);
const AIR = shown(/ТЕПЛОЕМКОСТЬ ВОЗДУХА В ПОМЕЩЕНИИ \(Вт\): (\S+)/g);
const LIGHTING = shown(/ТЕПЛОПОСТУПЛЕНИЕ ОТ ИСКУСТВЕННОГО ОСВЕЩЕНИЯ = (\S+)/g);
const Q = [1, 2, 3, 4].map((n) => shown(new RegExp(`Q${n} = (\\S+)`, 'g')));
const Q5 = shown(/Q5 \(теплопоступление от отопления \(Вт\)\)= (\S+)/g);

// The typical session's answers, one for each question, by what each question asks.
const TYPICAL = {
  windows: '2',
  windowHeight: '1.5',
  windowWidth: '1.2',
  glazing: '198',
  shaded: 'n',
  length: '5',
  width: '4',
  ceiling: '2.7',
  walls: '19',
  capital: 'y',
  furniture: '10',
  premises: '1',
  glazingBack: GLAZING,
  wallsBack: WALLS,
  airBack: AIR,
  lightingBack: LIGHTING,
  occupation: '140',
  people: '3',
  office: '350',
  moreOffice: '1',
  office2: '400',
  stove: '420',
  hood: 'y',
  appliance: '300',
  moreKitchen: 'n',
  heating: 'y',
  q1: Q[0],
  q2: Q[1],
  q3: Q[2],
  q4: Q[3],
  q5: Q5,
  closing: 'q',
};
const ORDER = Object.keys(TYPICAL);

// A run typed from scratch: the answers in turn, one at each read, a function of what the run
// has shown for a value typed back. Gives its output and what it read.
async function typedFromScratch(answers) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let output = '';
  let read = '';
  let next = 0;
  const program = await createProgram({
    console: {
      read: async () => {
        if (next === answers.length) return new Uint8Array(0);
        const answer = answers[next++];
        const text = typeof answer === 'function' ? answer(output) : answer;
        read += `${text}\n`;
        return encoder.encode(`${text}\n`);
      },
      write: (bytes) => {
        output += decoder.decode(bytes, { stream: true });
        return true;
      },
    },
  });
  await program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
  return { output, read };
}

// A replay through the page's runs, fed at each question by `replay`; where it has no answer,
// the person types the next of `typed`. Gives the run's output and the answers it read.
function replayed(replay, typed = []) {
  return new Promise((resolve) => {
    let output = '';
    const runs = new ProgramRuns({
      createProgram,
      view: {
        runStarting: () => {},
        output: (bytes, text) => (output += text),
        echo: () => {},
        lineDone: () => {},
        asked: () => {},
        ended: (ending, shownNow) => {
          shownNow();
          resolve({ output, answers: runs.answers.text });
        },
      },
    });
    const person = {
      answerTo(written, sinceRead) {
        const answer = replay.answerTo(written, sinceRead);
        if (answer !== null) return answer;
        assert.ok(typed.length > 0, `the replay waits for a person at:\n${sinceRead}`);
        return typed.shift();
      },
    };
    runs.start({ replay: person });
  });
}

const typicalIn = () => fs.readFileSync(path.join(transcripts, 'typical.in'), 'utf8');

test('the typical session listed: one entry for each question, the values typed back marked', async () => {
  const list = await answerListOf(createProgram, { text: typicalIn() });
  assert.deepStrictEqual(
    list.entries.map(({ answer }) => answer),
    typicalIn().trim().split('\n'),
  );
  const typedBack = ['glazingBack', 'wallsBack', 'airBack', 'lightingBack', 'q1', 'q2', 'q3', 'q4'];
  typedBack.push('q5');
  assert.deepStrictEqual(
    list.entries.flatMap(({ typedBack: back }, index) => (back ? [ORDER[index]] : [])),
    typedBack,
  );
  assert.deepStrictEqual(
    list.entries.map(({ closing }) => closing),
    ORDER.map((name) => name === 'closing'),
  );
  assert.match(list.entries[ORDER.indexOf('windowWidth')].question, /^Введите ширину окна/);
  assert.strictEqual(totalOf(list.output), '5731.16');
  assert.ok(list.entries.every(({ notRead }) => !notRead));
});

test('answers typed on one line, or with blank lines and tabs, list the same', async () => {
  const lines = typicalIn().trim().split('\n');
  const text = `${lines.slice(0, 3).join(' ')}\n\n\t${lines.slice(3).join('\r\n')}`;
  const list = await answerListOf(createProgram, { text });
  assert.deepStrictEqual(
    list.entries.map(({ answer }) => answer),
    lines,
  );
});

test('typed-back values that differ from the ones shown are kept as typed', async () => {
  const text = typicalIn().replace('1841.16\n420\n750\n720\n2000', '1 2 3 4 5');
  const list = await answerListOf(createProgram, { text });
  const q = ['q1', 'q2', 'q3', 'q4', 'q5'].map((name) => list.entries[ORDER.indexOf(name)]);
  assert.deepStrictEqual(
    q.map(({ answer, shown: value, typedBack }) => [answer, value, typedBack]),
    [
      ['1', '1841.16', false],
      ['2', '420', false],
      ['3', '750', false],
      ['4', '720', false],
      ['5', '2000', false],
    ],
  );
  const changed = new Map([[ORDER.indexOf('people'), '4']]);
  const { output } = await replayed(new Replay(list.entries, changed));
  assert.strictEqual(totalOf(output), '15');
});

// Each case: the answers changed (by name); what the person types at the questions the
// typical session had no answer for, which come after the question `after`; and the answers
// dropped, their questions gone. (With two more items of office equipment, the first is asked
// with other words than the one of the typical session: the dialogue asks it anew.)
const CASES = [
  { change: { windowWidth: '1.4' } },
  { change: { windowHeight: '2', windows: '1' } },
  { change: { windows: '3' } },
  { change: { glazing: '302' } },
  { change: { shaded: 'y' } },
  { change: { length: '6', ceiling: '3' } },
  { change: { walls: '47' } },
  { change: { capital: 'n' } },
  { change: { furniture: '4' } },
  { change: { premises: '2' } },
  { change: { occupation: '290', people: '4' } },
  { change: { office: '50' } },
  { change: { moreOffice: 'n' }, dropped: ['office2'] },
  { change: { moreOffice: '2' }, typed: ['400', '50'], after: 'moreOffice', dropped: ['office2'] },
  { change: { stove: '1800' } },
  { change: { hood: 'n' } },
  { change: { appliance: '850' } },
  { change: { moreKitchen: '1' }, typed: ['1100'], after: 'moreKitchen' },
  { change: { heating: 'n' } },
  // A value typed back, changed by the person: it stays as changed, and the others follow.
  { change: { q2: '500' } },
  { change: { windowWidth: '1.4', wallsBack: '900' } },
];

for (const { change, typed = [], after, dropped = [] } of CASES) {
  test(`changed ${JSON.stringify(change)}: the total of a run typed with it`, async () => {
    const list = await answerListOf(createProgram, { text: typicalIn() });
    const changed = new Map(
      Object.entries(change).map(([name, answer]) => [ORDER.indexOf(name), answer]),
    );
    const replay = new Replay(list.entries, changed);
    const { output, answers } = await replayed(replay, [...typed]);

    // From scratch: the typical answers, the changed ones in their place; the questions
    // that went, left out; the new ones answered after the question that brings them.
    const scratch = [];
    for (const name of ORDER) {
      if (!dropped.includes(name)) scratch.push(change[name] ?? TYPICAL[name]);
      if (name === after) scratch.push(...typed);
    }
    const fresh = await typedFromScratch(scratch);
    assert.strictEqual(output, fresh.output, 'the replay and the run typed from scratch');
    assert.strictEqual(answers, fresh.read);
    assert.notStrictEqual(totalOf(output), null);
    assert.strictEqual(replay.newQuestions, typed.length);
    assert.deepStrictEqual(
      replay.dropped().map((index) => ORDER[index]),
      dropped,
    );
  });
}

test('a word where a number is due: the dialogue goes on unread, and the list says where', async () => {
  const list = await answerListOf(createProgram, { text: typicalIn() });
  const people = ORDER.indexOf('people');
  const { output, answers } = await replayed(new Replay(list.entries, new Map([[people, 'три']])));
  const fresh = await typedFromScratch([...ORDER.slice(0, people).map((n) => TYPICAL[n]), 'три']);
  assert.strictEqual(output, fresh.output);
  assert.strictEqual(totalOf(output), '0');
  const after = await answerListOf(createProgram, { text: answers });
  assert.deepStrictEqual(
    after.entries.map(({ notRead }, index) => (notRead ? index : -1)).filter((i) => i >= 0),
    [people],
  );
  // Answers that end there, as a run's do when it was stopped: each was read.
  const stopped = await answerListOf(createProgram, {
    text: `${typicalIn()
      .split('\n')
      .slice(0, people + 1)
      .join('\n')}\n`,
  });
  assert.strictEqual(stopped.entries.length, people + 1);
  assert.ok(stopped.entries.every(({ notRead }) => !notRead));
});

test('an answer left empty, and a question the typical session never asked, wait for the person', async () => {
  const list = await answerListOf(createProgram, { text: typicalIn() });
  const replay = new Replay(list.entries, new Map([[ORDER.indexOf('people'), ' ']]));
  const { output } = await replayed(replay, ['4']);
  assert.strictEqual(replay.newQuestions, 1);
  const fresh = await typedFromScratch(
    ORDER.map((name) => (name === 'people' ? '4' : TYPICAL[name])),
  );
  assert.strictEqual(output, fresh.output);
});

test('every question of every branch has its hint, a value typed back with the value shown', async () => {
  const lines = typicalIn().split('\n');
  const at = (name) => ORDER.indexOf(name);
  const branches = [
    typicalIn(),
    fs.readFileSync(path.join(transcripts, 'other_branches.in'), 'utf8'),
    // The other answers of each yes/no and choice question, and extra kitchen appliances.
    lines
      .map(
        (line, index) =>
          ({ [at('shaded')]: 'y', [at('capital')]: 'n', [at('premises')]: '2' })[index] ?? line,
      )
      .join('\n'),
    [...lines.slice(0, at('moreKitchen')), '2', '850', '1100', ...lines.slice(at('heating'))].join(
      '\n',
    ),
  ];
  for (const text of branches) {
    const list = await answerListOf(createProgram, { text });
    for (const entry of list.entries) {
      const hint = hintFor(entry.question, list.output);
      if (entry.closing) {
        assert.strictEqual(hint, null, entry.question);
        continue;
      }
      assert.notStrictEqual(hint, null, `no hint for:\n${entry.question}`);
      if (entry.shown !== null) assert.ok(hint.includes(`(${entry.shown})`), hint);
    }
  }
});
