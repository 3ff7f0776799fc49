// The calculator's program as the page holds it: the script before the page's own defines the
// module's factory, createAcpower, and the module's WebAssembly, ACPOWER_WASM (base64), which
// is decoded once, at the first run.
//   createProgram(options)  a promise of a new instance of the program, with emscripten's
//                           `options` (its console, its exit handler)
/* global createAcpower, ACPOWER_WASM */

let wasmBinary = null;
function moduleBytes() {
  if (wasmBinary) return wasmBinary;
  // Browsers of 2025 on decode base64 at once; older ones through a string of bytes.
  if (Uint8Array.fromBase64) {
    wasmBinary = Uint8Array.fromBase64(ACPOWER_WASM);
    return wasmBinary;
  }
  const text = atob(ACPOWER_WASM);
  wasmBinary = new Uint8Array(text.length);
  for (let at = 0; at < text.length; ++at) wasmBinary[at] = text.charCodeAt(at);
  return wasmBinary;
}

export const createProgram = (options) => createAcpower({ wasmBinary: moduleBytes(), ...options });
