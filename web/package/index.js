'use strict';
// The engine as a JavaScript object: send() queues one UCI command line, every line the engine
// writes goes to the onLine callbacks. The engine's command loop runs on its own thread, so
// stop, ponderhit and isready are answered during a search.
const path = require('path');
const createSalvexModule = require('./salvex.js');

async function createEngine(options = {}) {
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
    mainScriptUrlOrBlob: options.scriptUrl || path.join(__dirname, 'salvex.js'),
  });
  const postLine = module.cwrap('salvex_post_line', null, ['string']);
  const endInput = module.cwrap('salvex_end_input', null, []);
  return {
    /** Queues one command line (or several, separated by newlines). */
    send(line) {
      postLine(line);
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
      endInput();
    },
    /** Resolves with the exit status once the engine has ended (quit or end()). */
    exited,
  };
}

module.exports = { createEngine };
