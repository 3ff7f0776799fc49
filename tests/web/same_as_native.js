// Every input file of the given folders (a file NAME.out is an expected output, not an input)
// through the Linux program and through the web build's module, which must write the same
// bytes and both exit with status 0. The module is compiled once and started afresh for each
// input, a new instance with its own memory, as the program starts afresh in each process: one
// node process runs them all, where one per input would spend most of the time starting node.
//   node same_as_native.js NATIVE_PROGRAM MODULE.js FOLDER...   (MODULE.wasm beside MODULE.js)
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const [native, modulePath, ...folders] = process.argv.slice(2);
if (folders.length === 0) {
  process.stderr.write('usage: same_as_native.js NATIVE_PROGRAM MODULE.js FOLDER...\n');
  process.exit(2);
}
const createAcpower = require(path.resolve(modulePath));
const compiled = new WebAssembly.Module(fs.readFileSync(modulePath.replace(/\.js$/, '.wasm')));

// One run of the module over `input`: its output and exit status. The input is read as a
// file is, as much as each read asks for. Under node each instance adds its own handlers of
// uncaught errors to the process; they go with it.
async function runModule(input) {
  const handlers = ['uncaughtException', 'unhandledRejection'].map((event) => [
    event,
    process.listeners(event),
  ]);
  try {
    return await runInstance(input);
  } finally {
    for (const [event, before] of handlers) {
      for (const added of process.listeners(event)) {
        if (!before.includes(added)) process.removeListener(event, added);
      }
    }
  }
}

async function runInstance(input) {
  const output = [];
  let at = 0;
  let aborted = null;
  const program = await createAcpower({
    instantiateWasm: (imports, received) => {
      received(new WebAssembly.Instance(compiled, imports), compiled);
      return {};
    },
    onAbort: (reason) => {
      aborted = String(reason);
    },
    print: () => {},
    printErr: () => {},
    console: {
      read: async (capacity) => {
        const bytes = input.subarray(at, at + capacity);
        at += bytes.length;
        return bytes;
      },
      write: (bytes) => output.push(Buffer.from(bytes)) > 0,
    },
  });
  try {
    const status = await program.ccall('main', 'number', ['number', 'number'], [0, 0], {
      async: true,
    });
    return { output: Buffer.concat(output), status };
  } catch (error) {
    return { output: Buffer.concat(output), status: `stopped: ${aborted || error}` };
  }
}

(async () => {
  let inputs = 0;
  const failures = [];
  for (const folder of folders) {
    for (const name of fs.readdirSync(folder).sort()) {
      const file = path.join(folder, name);
      if (name.endsWith('.out') || !fs.statSync(file).isFile()) continue;
      inputs += 1;
      const input = fs.readFileSync(file);
      const linux = spawnSync(native, [], { input, maxBuffer: 1 << 30 });
      const web = await runModule(input);
      if (linux.status !== 0 || web.status !== 0) {
        failures.push(`${file}: exit status ${linux.status} and ${web.status}, not 0`);
      } else if (!linux.stdout.equals(web.output)) {
        failures.push(`${file}: the outputs differ`);
      }
    }
  }
  for (const failure of failures) console.log(failure);
  console.log(`${inputs} inputs, ${failures.length} differences`);
  process.exitCode = inputs > 0 && failures.length === 0 ? 0 : 1;
})();
