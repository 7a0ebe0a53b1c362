'use strict';
// The engine as a JavaScript object: send() queues one UCI command line, every line the engine
// writes goes to the onLine callbacks. Two builds of the same engine: salvex.js with threads
// (SharedArrayBuffer: Node, and pages that are cross-origin isolated), whose command loop runs on
// a thread of its own, and salvex-single.js without, whose command loop and search run on this
// thread and hand the event loop a turn every few milliseconds. Either way stop, ponderhit and
// isready are answered during a search.
const path = require('path');

/** True where the build with threads can run: shared memory, and isolation in a browser. */
function threadsAvailable() {
  if (typeof SharedArrayBuffer === 'undefined') return false;
  return typeof crossOriginIsolated === 'undefined' || crossOriginIsolated === true;
}

async function createEngine(options = {}) {
  const threaded = options.threads === undefined ? threadsAvailable() : Boolean(options.threads);
  if (threaded && !threadsAvailable()) {
    throw new Error('threads: true needs SharedArrayBuffer (in a browser, a cross-origin isolated page)');
  }
  const script = threaded ? 'salvex.js' : 'salvex-single.js';
  const createSalvexModule = require(threaded ? './salvex.js' : './salvex-single.js');
  const listeners = new Set();
  if (options.onLine) listeners.add(options.onLine);
  let settle;
  const exited = new Promise((resolve) => (settle = resolve));
  const module = await createSalvexModule({
    arguments: options.arguments || [],
    print: (line) => listeners.forEach((listener) => listener(line)),
    printErr: options.onError || ((line) => console.error(line)),
    // "quit" ends the engine (its threads included), never the program that runs it.
    quit: (status) => settle(status),
    mainScriptUrlOrBlob: options.scriptUrl || path.join(__dirname, script),
  });
  return {
    /** True when this engine is the build with threads (Threads > 1 searches with several). */
    threaded,
    /** Queues one command line (or several, separated by newlines). */
    send(line) {
      module.postLine(line);
    },
    /** Calls listener with every line the engine writes; returns a function that stops it. */
    onLine(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Resolves with the first line from now on for which test(line) holds. */
    waitFor(test) {
      return new Promise((resolve) => {
        const off = this.onLine((line) => {
          if (test(line)) {
            off();
            resolve(line);
          }
        });
      });
    },
    /** The end of the input: the engine finishes what it does, as at the end of stdin. */
    end() {
      module.endInput();
    },
    /** Resolves with the exit status once the engine has ended (quit or end()). */
    exited,
  };
}

module.exports = { createEngine, threadsAvailable };
