// The engine's Web Worker: loads the WebAssembly engine (beside this file) and passes command
// lines in and output lines out, so a search never blocks the page. Messages to it are command
// lines (strings); messages from it are {type: 'ready' | 'line' | 'error' | 'exit'}, 'ready'
// with threaded: whether the engine has threads.
//
// A cross-origin isolated page has SharedArrayBuffer and gets the build with threads (salvex.js,
// its threads run salvex.worker.js); any other page gets the build without (salvex-single.js),
// which searches with one thread and answers stop, ponderhit and isready between the turns its
// search gives this worker's event loop.
'use strict';
const pending = [];
let postLine = null;
const threaded = self.crossOriginIsolated === true && typeof SharedArrayBuffer !== 'undefined';
const script = threaded ? 'salvex.js' : 'salvex-single.js';

importScripts(script);
createSalvexModule({
  mainScriptUrlOrBlob: new URL(script, self.location.href).href,
  print: (line) => postMessage({ type: 'line', line }),
  printErr: (line) => postMessage({ type: 'error', line }),
  quit: (status) => postMessage({ type: 'exit', status }),
}).then((module) => {
  postLine = module.postLine;
  postMessage({ type: 'ready', threaded });
  for (const line of pending.splice(0)) postLine(line);
});

self.onmessage = (event) => {
  if (postLine) postLine(String(event.data));
  else pending.push(String(event.data));
};
