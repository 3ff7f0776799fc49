// The air conditioner to buy for a computed total: the total in kilowatts and in BTU/h, and
// the household cooling classes around it. Units are sold by class, the cooling power in
// thousands of BTU/h ("09" is 9,000 BTU/h); a class's power in kilowatts is its BTU/h divided
// by 3412.142.
//
//   totalOf(output)      the total a run's output shows, as the program wrote it ("5731.16",
//                        "1.23456e+07", "0", "-inf", "nan"), or null before it is shown
//   unitToBuy(total)     for such a total: { watts, kilowatts, btu, classes, beyond,
//                        belowAll, implausible } or { problem } (a total that is not a
//                        positive number); classes are the class just below the total and the
//                        one just above ({ name, kilowatts, share }), or the one class that
//                        gives 100 % of it, or the smallest (belowAll), or none (beyond the
//                        largest); implausible is 'small' or 'large' for a total far outside
//                        what one room needs, else null
//   unitLines(unit)      the same as the lines of text a person reads
//   coveringClass(unit)  the class that gives the whole need ("24"), or null (beyond the
//                        largest, or no positive total)
//   classesKilowatts(names)  the nominal power of units of these classes together, in kW
//   positive(total)      whether a total is a positive number, one that names a class
//   writtenByProgram(total)  whether a text is a finite number as the program writes one
//   sumOf(totals)        the exact sum of such totals, written as the program writes numbers
//   inWords(number)      a number the program wrote, as a Russian reader writes it ("5731,16")
//   change(from, to)     how much a total moved, in percent of the first, with its sign and
//                        one decimal ("+6,8"); null where the first is not a positive number
//
// Every figure is worked out exactly from the digits the program wrote, in integers, and
// rounded half up, so that a figure on the edge of a rounding shows as the same figure
// everywhere. Numbers are written as Russian readers write them: a decimal comma, and groups
// of three digits apart from five digits on ("5731,16", "19 556"), with a no-break space, as
// between a number and its unit.

const TOTAL = /Необходимая мощность кондиционера для вашего помещения \(Вт\) = (\S+)/g;

export const NBSP = '\u00a0';
// BTU/h in one watt, in millionths.
const BTU_PER_WATT_MILLIONTHS = 3412142n;
export const CLASSES = ['07', '09', '12', '18', '24', '30', '36', '48', '60'];

export const HEADING = 'Какой кондиционер выбрать';
const COOLING_NOT_DRAWN =
  'Это мощность охлаждения, которую кондиционер должен давать, а не мощность, которую он ' +
  'потребляет из сети: её указывают отдельно, и она заметно меньше.';
// Which of two classes to take: the one above gives the whole need.
const choice = ([below, above]) =>
  `Всю нужную мощность даёт класс выше, «${above.name}». Класс ниже, «${below.name}», ` +
  'подойдёт, только если в ответы уже заложен запас.';
// A class's kilowatts are nominal: two models of one class may give a good deal more or less,
// so the figure to compare is the model's own rated cooling capacity.
const rated = (kilowatts) =>
  `Выбирая модель, смотрите холодопроизводительность в её паспорте: она должна быть не ` +
  `меньше ${kilowatts}${NBSP}кВт. Киловатты класса — лишь ориентир: у моделей одного класса ` +
  'она бывает разной.';
const SMALLEST = 'Это самый маленький из обычных классов.';
const BEYOND =
  `Это больше класса «60» (60${NBSP}000${NBSP}BTU/ч): одного бытового кондиционера не хватит. Нужны ` +
  'несколько кондиционеров или полупромышленная система; её подберёт специалист.';

// What one room can need, in watts. Below 100 W is less than one person sitting still gives
// off, and the walls, the air and the light of any lived-in room add more; above 100 kW is
// more than five of the largest household units, the cooling of a whole building. A total
// outside these is far more likely a slip in the answers (a menu's number typed back where
// its value was asked: 15 W; a digit too many: 12 345,6 kW) than a room, and no class is
// named for it.
const LEAST_WATTS = 100n;
const MOST_WATTS = 100000n;
const CHECK = {
  small:
    `Для одной комнаты это слишком мало (меньше ${LEAST_WATTS}${NBSP}Вт). Проверьте ответы, ` +
    'прежде чем покупать кондиционер: возможно, вместо значения, которое просили ввести, ' +
    'введён номер строки меню.',
  large:
    `Для одной комнаты это слишком много (больше ${MOST_WATTS / 1000n}${NBSP}кВт). ` +
    'Проверьте ответы, прежде чем покупать кондиционер: возможно, в каком-то из чисел ' +
    'опечатка.',
};

export function totalOf(output) {
  let total = null;
  for (const match of output.matchAll(TOTAL)) total = match[1];
  return total;
}

// A finite number as the program writes one: at most six significant digits, in fixed
// notation or as d.ddddde+XX, within a double's range ("5731.16", "0.0001", "1.23456e+07").
// A total kept from outside the program (a stored room) is trusted only in this form, so
// that no figure worked out from it is larger than a double's.
const WRITTEN_NUMBER = /^-?(?:(?:0|[1-9]\d*)(?:\.\d+)?|[1-9](?:\.\d+)?e[+-]\d{2,3})$/;
export function writtenByProgram(total) {
  if (typeof total !== 'string' || !WRITTEN_NUMBER.test(total)) return false;
  const significant = total.replace(/e.*$/, '').replace(/\D/g, '').replace(/^0+/, '');
  return significant.length <= 6 && Number.isFinite(Number(total));
}

// A decimal as the program writes one ("5731.16", "1.23456e+07", "-0") or as sumOf writes a
// sum, exactly, as a fraction of integers: { negative, numerator, denominator }; null for
// anything else ("inf", "nan"), and for an exponent of more than three digits, which no double
// has.
function exactly(written) {
  const parts = /^(-?)(\d*)(?:\.(\d*))?(?:e([+-]?\d{1,3}))?$/.exec(written);
  if (!parts || (parts[2] === '' && (parts[3] ?? '') === '')) return null;
  const fraction = parts[3] ?? '';
  const exponent = Number(parts[4] ?? 0) - fraction.length;
  let numerator = BigInt(parts[2] + fraction);
  let denominator = 1n;
  if (exponent >= 0) numerator *= 10n ** BigInt(exponent);
  else denominator = 10n ** BigInt(-exponent);
  return { negative: parts[1] === '-', numerator, denominator };
}

// numerator / denominator, both positive, to the nearest whole number, a half up.
const rounded = (numerator, denominator) => (2n * numerator + denominator) / (2n * denominator);

// A whole number, grouped in threes from five digits on.
function grouped(whole) {
  const digits = whole.toString();
  if (digits.length < 5) return digits;
  const groups = [];
  for (let end = digits.length; end > 0; end -= 3)
    groups.push(digits.slice(Math.max(0, end - 3), end));
  return groups.reverse().join(NBSP);
}

// A number of hundredths, with two decimals.
const hundredths = (count) =>
  `${grouped(count / 100n)},${(count % 100n).toString().padStart(2, '0')}`;

// The exact decimal a fraction with a denominator of a power of ten stands for.
function decimal({ numerator, denominator }) {
  const places = denominator.toString().length - 1;
  const whole = grouped(numerator / denominator);
  if (places === 0) return whole;
  return `${whole},${(numerator % denominator).toString().padStart(places, '0')}`;
}

// The sum of totals the program wrote, each a positive number, exactly, as the program might
// write it ("11462.32"); "0" for none.
export function sumOf(totals) {
  let places = 0;
  const fractions = totals.map((total) => {
    const fraction = exactly(total);
    places = Math.max(places, fraction.denominator.toString().length - 1);
    return fraction;
  });
  const denominator = 10n ** BigInt(places);
  const numerator = fractions.reduce(
    (sum, fraction) => sum + fraction.numerator * (denominator / fraction.denominator),
    0n,
  );
  const digits = numerator.toString().padStart(places + 1, '0');
  const whole = digits.slice(0, digits.length - places);
  const fraction = digits.slice(digits.length - places).replace(/0+$/, '');
  return fraction === '' ? whole : `${whole}.${fraction}`;
}

export function inWords(number) {
  const fraction = exactly(number);
  if (fraction === null) return number;
  return (fraction.negative && fraction.numerator !== 0n ? '-' : '') + decimal(fraction);
}

export function change(from, to) {
  const before = exactly(from);
  const after = exactly(to);
  if (before === null || after === null || before.negative || before.numerator === 0n) return null;
  const signed = ({ negative, numerator }) => (negative ? -numerator : numerator);
  // (after - before) / before, in tenths of a percent, over a common denominator.
  const moved = signed(after) * before.denominator - signed(before) * after.denominator;
  const tenths = rounded(
    (moved < 0n ? -moved : moved) * 1000n,
    before.numerator * after.denominator,
  );
  const sign = tenths === 0n ? '' : moved < 0n ? '−' : '+';
  return `${sign}${grouped(tenths / 10n)},${tenths % 10n}`;
}

// Whether the program's total is a positive number: one that names a class.
export function positive(total) {
  const watts = exactly(total);
  return watts !== null && !watts.negative && watts.numerator !== 0n;
}

export function unitToBuy(total) {
  const watts = exactly(total);
  if (watts === null) {
    return {
      problem:
        `Мощность не получилась числом (${total}), и кондиционер по ней не подобрать. ` +
        'Вероятно, ответы введены неверно: проверьте их и начните расчёт заново.',
    };
  }
  if (watts.negative || watts.numerator === 0n) {
    return {
      problem:
        `Мощность получилась ${watts.numerator === 0n ? 'нулевой' : 'отрицательной'} ` +
        `(${total}${NBSP}Вт), и кондиционер по ней не подобрать. ` +
        'Вероятно, ответы введены неверно: проверьте их и начните расчёт заново.',
    };
  }
  const { numerator, denominator } = watts;
  // The total in BTU/h is numerator * BTU_PER_WATT_MILLIONTHS / (denominator * 10^6); a
  // class's power compared with it, in the same units.
  const btuNumerator = numerator * BTU_PER_WATT_MILLIONTHS;
  const btuDenominator = denominator * 1000000n;
  const btu = rounded(btuNumerator, btuDenominator);
  const sized = CLASSES.map((name) => {
    const classBtu = BigInt(name) * 1000n;
    // The class's watts over the total's, in whole percent.
    const share = rounded(classBtu * btuDenominator * 100n, btuNumerator);
    return {
      name,
      // The card shows this class at 100 % of the need: it is the total's own class, named
      // alone; called a class below or above the total, it would contradict its own figure.
      equal: share === 100n,
      above: classBtu * btuDenominator > btuNumerator,
      kilowatts: hundredths(rounded(classBtu * 100000n, BTU_PER_WATT_MILLIONTHS)),
      share: grouped(share),
    };
  });
  const equal = sized.find((size) => size.equal);
  const above = sized.find((size) => size.above);
  const below = sized.filter((size) => !size.above).pop();
  let classes;
  if (equal) classes = [equal];
  else if (!below) classes = [above];
  else if (!above) classes = [];
  else classes = [below, above];
  let implausible = null;
  if (numerator < LEAST_WATTS * denominator) implausible = 'small';
  else if (numerator > MOST_WATTS * denominator) implausible = 'large';
  return {
    watts: decimal(watts),
    kilowatts: hundredths(rounded(numerator, denominator * 10n)),
    btu: grouped(btu),
    classes: classes.map(({ name, kilowatts, share }) => ({ name, kilowatts, share })),
    beyond: classes.length === 0,
    belowAll: !equal && !below,
    implausible,
  };
}

export function coveringClass(unit) {
  if (unit.problem || unit.beyond) return null;
  return unit.classes[unit.classes.length - 1].name;
}

// The power of units of the named classes together, in kW with two decimals ("12,31").
export function classesKilowatts(names) {
  const btu = names.reduce((sum, name) => sum + BigInt(name) * 1000n, 0n);
  return hundredths(rounded(btu * 100000n, BTU_PER_WATT_MILLIONTHS));
}

// The unit to buy as lines of text: its heading, then its paragraphs.
export function unitLines(unit) {
  if (unit.problem) return [HEADING, unit.problem];
  const lines = [
    HEADING,
    `Нужная мощность охлаждения: ${unit.kilowatts}${NBSP}кВт (${unit.btu}${NBSP}BTU/ч, ${unit.watts}${NBSP}Вт).`,
  ];
  if (unit.implausible) return [...lines, CHECK[unit.implausible]];
  lines.push(...classLines(unit), COOLING_NOT_DRAWN);
  if (unit.classes.length === 2) lines.push(choice(unit.classes));
  if (!unit.beyond) lines.push(rated(unit.kilowatts));
  return lines;
}

// The classes a total names, as lines of text; for a total beyond the largest, that sentence.
function classLines(unit) {
  if (unit.beyond) return [BEYOND];
  const named = unit.classes.map(
    ({ name, kilowatts, share }) =>
      `«${name}»: ${kilowatts}${NBSP}кВт, ${share}${NBSP}% нужной мощности`,
  );
  if (named.length === 2) return [`Класс ниже: ${named[0]}.`, `Класс выше: ${named[1]}.`];
  return [`Класс кондиционера: ${named[0]}.`, ...(unit.belowAll ? [SMALLEST] : [])];
}
