// The engine's Web Worker: loads the WebAssembly engine (salvex.js, beside this file) and passes
// command lines in and output lines out, so a search never blocks the page. Messages to it are
// command lines (strings); messages from it are {type: 'ready' | 'line' | 'error' | 'exit'}.
'use strict';
const pending = [];
let postLine = null;

if (!self.crossOriginIsolated) {
  // The engine's threads share memory, which a page has only when cross-origin isolated.
  postMessage({
    type: 'error',
    line: 'the page is not cross-origin isolated (it needs the headers ' +
      'Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp)',
  });
} else {
  importScripts('salvex.js');
  createSalvexModule({
    mainScriptUrlOrBlob: new URL('salvex.js', self.location.href).href,
    print: (line) => postMessage({ type: 'line', line }),
    printErr: (line) => postMessage({ type: 'error', line }),
    quit: (status) => postMessage({ type: 'exit', status }),
  }).then((module) => {
    postLine = module.cwrap('salvex_post_line', null, ['string']);
    postMessage({ type: 'ready' });
    for (const line of pending.splice(0)) postLine(line);
  });
}

self.onmessage = (event) => {
  if (postLine) postLine(String(event.data));
  else pending.push(String(event.data));
};
