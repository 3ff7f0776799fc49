// A finished run kept, under node: the calculation's file, and answers carried by a link and
// by a file.   node keeping_test.js
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');

let keeping;
before(async () => {
  keeping = await import('../../web/keeping.js');
});

const PAGE = 'file:///home/user/acpower-1.0.0-web.html';

test('a link carries any answers, Ctrl+C too, and gives them back the same', () => {
  for (const answers of [
    { text: '2\n1.5\n1.2\n198\nn\n', interrupted: false },
    { text: '', interrupted: false },
    { text: '7\n', interrupted: true },
    // Characters a link's address treats as its own: "#", "%", "&", "+", "?", a blank.
    { text: 'a#b%20c&d+e?f g\n', interrupted: false },
    { text: 'окно\n\u{1f600}\nбез конца строки', interrupted: false },
    { text: `${'1'.repeat(4095)}\n`, interrupted: false },
  ]) {
    const link = keeping.linkTo(PAGE, answers);
    const { hash } = new URL(link);
    assert.ok(link.startsWith(`${PAGE}#answers=`), link);
    assert.ok(!/[\s#]/.test(hash.slice(1)), `nothing in the fragment ends it: ${hash}`);
    assert.deepStrictEqual(keeping.answersOfLink(hash), answers);
  }
});

test("a link carries its room's name beside the answers, whatever characters it holds", () => {
  const answers = { text: '2\n1.5\n', interrupted: true };
  for (const room of ['Спальня', 'Детская & кабинет #2', 'a=b&room=c', '100%']) {
    const { hash } = new URL(keeping.linkTo(PAGE, answers, room));
    assert.deepStrictEqual(keeping.answersOfLink(hash), answers, room);
    assert.strictEqual(keeping.roomOfLink(hash), room, room);
  }
  // No name, or blanks only: none carried; a link of an earlier version carries none.
  assert.strictEqual(keeping.linkTo(PAGE, answers, '  '), keeping.linkTo(PAGE, answers));
  for (const fragment of ['#answers=2%0A', '#answers=2%0A&room=%', '#top', '']) {
    assert.strictEqual(keeping.roomOfLink(fragment), '', fragment);
  }
});

test('a link made on a page opened from a link carries the new answers, not the old', () => {
  const first = keeping.linkTo(PAGE, { text: '1\n', interrupted: false });
  const second = keeping.linkTo(first, { text: '2\n', interrupted: false });
  assert.strictEqual(second, `${PAGE}#answers=2%0A`);
});

test("a fragment that is not the page's link carries no answers", () => {
  for (const fragment of ['', '#', '#top', '#answers', '#answers=%', '#answers=%E0%A4%A', '#x=1']) {
    assert.strictEqual(keeping.answersOfLink(fragment), null, fragment);
  }
  assert.deepStrictEqual(keeping.answersOfLink('#answers='), { text: '', interrupted: false });
});

test('a file of answers as an editor may save it: a byte order mark, Windows line ends', () => {
  assert.deepStrictEqual(keeping.answersOfFile('\ufeff2\r\n1.5\r\nn'), {
    text: '2\n1.5\nn',
    interrupted: false,
  });
  assert.deepStrictEqual(keeping.answersOfFile('2\n\r\n'), { text: '2\n\n', interrupted: false });
});

test('the calculation: a header, the dialogue, the card, a blank line between, a newline at the end', () => {
  const date = new Date(2026, 11, 4, 9, 5);
  assert.strictEqual(
    keeping.calculationText({
      version: '1.2.3',
      date,
      dialogue: 'Вопрос: 1\n\nИтого = 5\n\n',
      card: ['Заголовок', 'Строка.'],
    }),
    'Расчёт мощности кондиционера (acpower 1.2.3), 04.12.2026 09:05\n\n' +
      'Вопрос: 1\n\nИтого = 5\n\nЗаголовок\nСтрока.\n',
  );
  assert.strictEqual(
    keeping.calculationText({ version: '1', date, dialogue: 'Вопрос: ^C\n', card: [] }),
    'Расчёт мощности кондиционера (acpower 1), 04.12.2026 09:05\n\nВопрос: ^C\n',
  );
  assert.strictEqual(
    keeping.calculationText({ version: '1', date, room: ' Спальня ', dialogue: '1\n', card: [] }),
    'Расчёт мощности кондиционера (acpower 1), 04.12.2026 09:05\nКомната: Спальня\n\n1\n',
  );
});

test("a file's name: what it keeps, the room's name as a file system takes it, the date", () => {
  const date = new Date(2026, 11, 4, 9, 5);
  for (const [what, room, name] of [
    ['answers', '', 'ответы-2026-12-04-0905.txt'],
    ['calculation', '', 'расчёт-2026-12-04-0905.txt'],
    ['calculation', 'Спальня', 'расчёт-Спальня-2026-12-04-0905.txt'],
    ['answers', ' Детская / кабинет: №2 ', 'ответы-Детская-кабинет-2-2026-12-04-0905.txt'],
    ['answers', '../..', 'ответы-2026-12-04-0905.txt'],
    ['answers', `${'я'.repeat(39)} б`, `ответы-${'я'.repeat(39)}-2026-12-04-0905.txt`],
    ['answers', 'x'.repeat(50), `ответы-${'x'.repeat(40)}-2026-12-04-0905.txt`],
  ]) {
    assert.strictEqual(keeping.fileName(what, date, room), name, room);
  }
});
