// The rooms kept in the browser's storage, read back under node: only whole entries, with a
// total as the program writes one, are trusted.   node rooms_test.js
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
