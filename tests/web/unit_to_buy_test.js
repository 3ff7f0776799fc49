// The unit to buy for a total, under node: the classes named for totals around each edge, and
// the figures rounded at theirs.   node unit_to_buy_test.js
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

let unit;
before(async () => {
  unit = await import('../../web/unit_to_buy.js');
});

const NBSP = '\u00a0';
// A class as the card names it: [name, kW, share in percent].
const named = (unitToBuy) =>
  unitToBuy.classes.map(({ name, kilowatts, share }) => [name, kilowatts, share]);

test('the classes around a total', () => {
  // [total as the program wrote it, the classes named, beyond the largest]
  const cases = [
    [
      '5731.16',
      [
        ['18', '5,28', '92'],
        ['24', '7,03', '123'],
      ],
      false,
    ],
    // Below the smallest class, the smallest alone.
    ['1500', [['07', '2,05', '137']], false],
    ['0.001', [['07', '2,05', `205${NBSP}149${NBSP}727`]], false],
    // A class the card would show at 100 % of the total is the total's own, named alone,
    // never "below" or "above" it: "18" (5275.28 W) for totals from 5249.04 W (100.49 %) to
    // 5301.78 W (99.5 %); a hundredth of a watt beyond either, the two around it.
    ['5275.3', [['18', '5,28', '100']], false],
    ['5274.3', [['18', '5,28', '100']], false],
    ['5249.04', [['18', '5,28', '100']], false],
    ['5301.78', [['18', '5,28', '100']], false],
    [
      '5249.03',
      [
        ['12', '3,52', '67'],
        ['18', '5,28', '101'],
      ],
      false,
    ],
    [
      '5301.79',
      [
        ['18', '5,28', '99'],
        ['24', '7,03', '133'],
      ],
      false,
    ],
    ['2051.5', [['07', '2,05', '100']], false],
    // "07" at 101 % is still the smallest class, above the total.
    ['2041', [['07', '2,05', '101']], false],
    // "60" (17,584.29 W) down to 99.5 % of the total, 17,672.6 W; more is beyond it.
    ['17584', [['60', '17,58', '100']], false],
    ['17672.6', [['60', '17,58', '100']], false],
    ['17672.65', [], true],
    ['20000', [], true],
    ['1.23456e+07', [], true],
  ];
  for (const [total, classes, beyond] of cases) {
    const sized = unit.unitToBuy(total);
    assert.deepStrictEqual(named(sized), classes, total);
    assert.strictEqual(sized.beyond, beyond, total);
  }
  assert.strictEqual(unit.unitToBuy('1500').belowAll, true);
  assert.strictEqual(unit.unitToBuy('2051.5').belowAll, false);
  assert.strictEqual(unit.unitToBuy('2041').belowAll, true);
  assert.strictEqual(unit.unitToBuy('5731.16').belowAll, false);
});

test('the total in kilowatts, BTU/h and watts, rounded half up and written the Russian way', () => {
  // [total, kW, BTU/h, W]
  const cases = [
    ['5731.16', '5,73', `19${NBSP}556`, '5731,16'],
    // A half is rounded up, exactly: 5.725 kW is not the binary 5.72499...
    ['5725', '5,73', `19${NBSP}535`, '5725'],
    ['5724.99', '5,72', `19${NBSP}534`, '5724,99'],
    ['0.005', '0,00', '0', '0,005'],
    // 250,000 W is exactly 853,035.5 BTU/h.
    ['250000', '250,00', `853${NBSP}036`, `250${NBSP}000`],
    ['1.23456e+07', `12${NBSP}345,60`, `42${NBSP}124${NBSP}940`, `12${NBSP}345${NBSP}600`],
    ['9999.99', '10,00', `34${NBSP}121`, '9999,99'],
    ['10000', '10,00', `34${NBSP}121`, `10${NBSP}000`],
    ['5e-05', '0,00', '0', '0,00005'],
  ];
  for (const [total, kilowatts, btu, watts] of cases) {
    const sized = unit.unitToBuy(total);
    assert.deepStrictEqual(
      [sized.kilowatts, sized.btu, sized.watts],
      [kilowatts, btu, watts],
      total,
    );
  }
});

test('a share is rounded half up at its edge', () => {
  // "18" is 5275.2787 W: 92.50006 % of 5703 W, 92.49990 % of 5703.01 W.
  assert.strictEqual(unit.unitToBuy('5703').classes[0].share, '93');
  assert.strictEqual(unit.unitToBuy('5703.01').classes[0].share, '92');
});

test('a total that is no positive number names no class, and says why', () => {
  for (const [total, why] of [
    ['0', `нулевой (0${NBSP}Вт)`],
    ['-0', `нулевой (-0${NBSP}Вт)`],
    ['-1', `отрицательной (-1${NBSP}Вт)`],
    ['-inf', 'не получилась числом (-inf)'],
    ['inf', 'не получилась числом (inf)'],
    ['nan', 'не получилась числом (nan)'],
    // An exponent no double has (a stored total from outside): no million-digit integer.
    ['1e1000000', 'не получилась числом (1e1000000)'],
  ]) {
    const sized = unit.unitToBuy(total);
    assert.deepStrictEqual(Object.keys(sized), ['problem'], total);
    assert.ok(sized.problem.includes(why), `${total}: ${sized.problem}`);
    const lines = unit.unitLines(sized);
    assert.deepStrictEqual(lines, [unit.HEADING, sized.problem]);
  }
});

test('the total a run shows, the last one, or none before it', () => {
  const line = (total) =>
    `\n\n   Итого. Необходимая мощность кондиционера для вашего помещения (Вт) = ${total}`;
  assert.strictEqual(unit.totalOf('Q5: \n'), null);
  assert.strictEqual(unit.totalOf(`Q5: ${line('5731.16')}\n\nРасчет завершен.`), '5731.16');
  assert.strictEqual(unit.totalOf(`${line('1')}${line('-inf')}`), '-inf');
  assert.strictEqual(unit.totalOf(line('1.23456e+07')), '1.23456e+07');
});

// The card finds the total by the program's own sentence: the sessions the program's tests
// recorded hold it as the program writes it.
test('the total of each recorded session, found in what the program wrote', () => {
  for (const [session, total] of [
    ['typical', '5731.16'],
    ['other_branches', '15'],
    ['unrecognised_answers', '867.5'],
    ['long_typed_back_value', '1.23456e+07'],
    ['empty_input', '0'],
  ]) {
    const written = path.join(__dirname, '..', 'transcripts', `${session}.out`);
    assert.strictEqual(unit.totalOf(fs.readFileSync(written, 'utf8')), total, session);
  }
});

test('the card as text: two classes with the one that covers the need, one, beyond', () => {
  const rated = (kilowatts) =>
    'Выбирая модель, смотрите холодопроизводительность в её паспорте: она должна быть не ' +
    `меньше ${kilowatts}${NBSP}кВт. Киловатты класса — лишь ориентир: у моделей одного класса ` +
    'она бывает разной.';
  const two = unit.unitLines(unit.unitToBuy('5731.16'));
  assert.deepStrictEqual(two.slice(0, 4), [
    unit.HEADING,
    `Нужная мощность охлаждения: 5,73${NBSP}кВт (19${NBSP}556${NBSP}BTU/ч, 5731,16${NBSP}Вт).`,
    `Класс ниже: «18»: 5,28${NBSP}кВт, 92${NBSP}% нужной мощности.`,
    `Класс выше: «24»: 7,03${NBSP}кВт, 123${NBSP}% нужной мощности.`,
  ]);
  assert.match(two[4], /мощность охлаждения.*а не мощность, которую он потребляет/);
  assert.deepStrictEqual(two.slice(5), [
    'Всю нужную мощность даёт класс выше, «24». Класс ниже, «18», подойдёт, только если в ' +
      'ответы уже заложен запас.',
    rated('5,73'),
  ]);

  // A class at 100 % may give a little less than the total (99.5 %): the model's own rating
  // is still compared with the total itself.
  const one = unit.unitLines(unit.unitToBuy('5301.78'));
  assert.strictEqual(
    one[2],
    `Класс кондиционера: «18»: 5,28${NBSP}кВт, 100${NBSP}% нужной мощности.`,
  );
  assert.strictEqual(one.at(-1), rated('5,30'));
  assert.ok(!one.some((text) => /класс выше|самый маленький/.test(text)));
  const smallest = unit.unitLines(unit.unitToBuy('1500'));
  assert.ok(smallest.includes('Это самый маленький из обычных классов.'));
  assert.strictEqual(smallest.at(-1), rated('1,50'));

  const beyond = unit.unitLines(unit.unitToBuy('20000'));
  assert.ok(beyond.some((text) => /одного бытового кондиционера не хватит/.test(text)));
  assert.ok(!beyond.some((text) => /«\d\d»:|класс выше|паспорте/.test(text)));
});

test('a total far outside what one room needs names no class and asks for the answers checked', () => {
  // [total, implausible, the class that covers it]
  for (const [total, implausible, covering] of [
    ['99.99', 'small', '07'],
    ['15', 'small', '07'],
    ['5e-05', 'small', '07'],
    ['100', null, '07'],
    ['5731.16', null, '24'],
    ['5275.3', null, '18'],
    ['20000', null, null],
    ['100000', null, null],
    ['100000.01', 'large', null],
    ['1.23456e+07', 'large', null],
  ]) {
    const sized = unit.unitToBuy(total);
    assert.strictEqual(sized.implausible, implausible, total);
    assert.strictEqual(unit.coveringClass(sized), covering, total);
    const lines = unit.unitLines(sized);
    if (implausible === null) {
      assert.ok(!lines.some((text) => /Проверьте ответы/.test(text)), total);
      continue;
    }
    assert.strictEqual(lines.length, 3, total);
    assert.match(lines[1], /^Нужная мощность охлаждения: /);
    const why =
      implausible === 'small' ? `мало (меньше 100${NBSP}Вт)` : `много (больше 100${NBSP}кВт)`;
    assert.ok(lines[2].startsWith(`Для одной комнаты это слишком ${why}. Проверьте ответы`), total);
  }
  assert.strictEqual(unit.coveringClass(unit.unitToBuy('0')), null);
});

test('the nominal power of units of several classes together', () => {
  for (const [names, kilowatts] of [
    [['24', '18'], '12,31'], // 42,000 BTU/h
    [['07'], '2,05'],
    [['60', '60', '60', '60', '60', '60'], '105,51'], // 360,000 BTU/h
  ]) {
    assert.strictEqual(unit.classesKilowatts(names), kilowatts, names.join(' + '));
  }
});

test('totals added up exactly, whatever their notation', () => {
  for (const [totals, sum] of [
    [[], '0'],
    [['5731.16'], '5731.16'],
    [['5731.16', '5731.16'], '11462.32'],
    [['0.1', '0.2'], '0.3'], // not 0.30000000000000004
    [['0.5', '0.5'], '1'],
    [['1.23456e+07', '0.001'], '12345600.001'],
    [['5e-05', '1'], '1.00005'],
  ]) {
    assert.strictEqual(unit.sumOf(totals), sum, totals.join(' + '));
  }
  for (const [total, answer] of [
    ['5731.16', true],
    ['5e-05', true],
    ['0', false],
    ['-0', false],
    ['-1', false],
    ['inf', false],
    ['nan', false],
  ]) {
    assert.strictEqual(unit.positive(total), answer, total);
  }
});

test('only a number as the program writes it passes for one', () => {
  for (const [text, written] of [
    ['5731.16', true],
    ['123456', true],
    ['0.000123456', true],
    ['1.23456e+07', true],
    ['1.79769e+308', true], // the largest double, as written
    ['5e-05', true],
    ['1234567', false], // seven significant digits
    ['0.0001234567', false],
    ['1.234567e+07', false],
    ['1.8e+308', false], // beyond a double
    ['1e1000000', false],
    ['1e5', false], // the program writes e+05
    ['007', false],
    ['.5', false],
    ['5.', false],
    [' 5', false],
    ['', false],
    ['inf', false],
    [5731.16, false], // not text
  ]) {
    assert.strictEqual(unit.writtenByProgram(text), written, String(text));
  }
});

test('a sum of the largest totals is grouped in threes, every group', () => {
  const largest = unit.unitToBuy(unit.sumOf(['1.79769e+308', '1.79769e+308']));
  const groups = largest.watts.split(NBSP);
  assert.strictEqual(groups[0], '359');
  assert.ok(groups.slice(1).every((group) => /^\d{3}$/.test(group)));
  assert.strictEqual(groups.join(''), `359538${'0'.repeat(303)}`);
});

test('how much a total moved, in percent of the first, rounded half away from zero', () => {
  for (const [from, to, moved] of [
    ['5731.16', '5836.28', '+1,8'],
    ['5731.16', '6120.4', '+6,8'],
    ['5731.16', '5731.16', '0,0'],
    ['100', '50', '−50,0'],
    ['1000', '1000.5', '+0,1'], // 0.05 %: a half, up
    ['1000', '999.5', '−0,1'],
    ['1000', '1000.4', '0,0'], // 0.04 %: no sign on a change that rounds to nothing
    ['2000', '0', '−100,0'],
    ['1', '1.23456e+07', '+1' + NBSP + '234' + NBSP + '559' + NBSP + '900,0'],
    ['5731.16', '-inf', null],
    ['0', '5', null], // no share of nothing
    ['-5', '5', null],
    ['nan', '5', null],
  ]) {
    assert.strictEqual(unit.change(from, to), moved, `${from} → ${to}`);
  }
  assert.deepStrictEqual(
    ['5731.16', '12345.6', '1.23456e+07', '-3.5', '-0', 'inf'].map(unit.inWords),
    ['5731,16', `12${NBSP}345,6`, `12${NBSP}345${NBSP}600`, '-3,5', '0', 'inf'],
  );
});
