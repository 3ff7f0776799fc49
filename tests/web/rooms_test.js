// The rooms kept in the browser's storage, read back under node: only whole entries, with a
// total as the program writes one, are trusted, each under the keys of its page's address.
//   node rooms_test.js
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert');

let rooms;
before(async () => {
  rooms = await import('../../web/rooms.js');
});

const answers = { text: '2\n1.5\n', interrupted: false };
const room = (fields) => ({ name: 'Спальня', total: '5731.16', answers, ...fields });

test('a kept list is read back with only its whole entries', () => {
  const kept = [room({}), room({ name: '', total: '1.23456e+07' })];
  assert.deepStrictEqual(rooms.keptRooms(JSON.stringify(kept)), kept);
  // [what was kept, why it is dropped]
  for (const [entry, why] of [
    [room({ total: '1e1000000' }), 'an exponent no double has'],
    [room({ total: '1e60000' }), 'an exponent no double has'],
    [room({ total: '1.8e+308' }), 'beyond a double'],
    [room({ total: `1${'0'.repeat(400)}` }), 'more digits than the program writes'],
    [room({ total: '5731.1634' }), 'more digits than the program writes'],
    [room({ total: 5731.16 }), 'a total that is not text'],
    [room({ total: '0' }), 'a total that names no class'],
    [room({ total: '-5' }), 'a total that names no class'],
    [room({ name: 7 }), 'a name that is not text'],
    [room({ answers: null }), 'no answers'],
    [room({ answers: { text: '1\n' } }), 'answers without their end'],
    [null, 'not an entry'],
  ]) {
    assert.deepStrictEqual(rooms.keptRooms(JSON.stringify([entry, room({})])), [room({})], why);
  }
  for (const text of ['', 'not JSON', '{}', '"5731.16"', 'null']) {
    assert.deepStrictEqual(rooms.keptRooms(text), [], text);
  }
});

test('a room kept under its own key is read back whole, or not at all', () => {
  const kept = { ...room({}), added: 1765800000000, counted: false };
  assert.deepStrictEqual(rooms.keptRoom(JSON.stringify({ ...kept, extra: 'x' })), kept);
  // Kept before a total could be counted or not: not counted.
  const earlier = { ...kept };
  delete earlier.counted;
  assert.deepStrictEqual(rooms.keptRoom(JSON.stringify(earlier)), kept);
  const confirmed = { ...kept, total: '15', counted: true };
  assert.deepStrictEqual(rooms.keptRoom(JSON.stringify(confirmed)), confirmed);
  for (const [entry, why] of [
    [{ ...kept, counted: 'yes' }, 'counted, but not as true or false'],
    [room({}), 'no time it was added'],
    [{ ...kept, added: 1.5 }, 'a time that is not a whole number'],
    [{ ...kept, added: '1' }, 'a time that is not a number'],
    [{ ...kept, total: '1e1000000' }, 'a total no program writes'],
    [[kept], 'a list, not a room'],
  ]) {
    assert.strictEqual(rooms.keptRoom(JSON.stringify(entry)), null, why);
  }
  assert.strictEqual(rooms.keptRoom('not JSON'), null);
});

test('each page address keeps its own rooms; one page under two addresses keeps one list', () => {
  const site = 'acpower-room https://example.org/acpower/ ';
  for (const [address, prefix] of [
    ['https://example.org/acpower/', site],
    ['https://example.org/acpower/index.html', site],
    ['https://example.org/acpower/index.html#answers=2%0A', site],
    ['https://example.org/acpower/?from=home', site],
    ['https://example.org/test/acpower/', 'acpower-room https://example.org/test/acpower/ '],
    [
      'file:///home/me/acpower-1.0.0-web.html',
      'acpower-room file:///home/me/acpower-1.0.0-web.html ',
    ],
    [
      'file:///home/me/acpower-1.1.0-web.html#answers=1',
      'acpower-room file:///home/me/acpower-1.1.0-web.html ',
    ],
  ]) {
    assert.strictEqual(rooms.keyPrefix(address), prefix, address);
  }
});
