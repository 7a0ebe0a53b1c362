#!/usr/bin/env node
'use strict';
// The engine on standard input and output, as the native binary: "salvex" for UCI,
// "salvex bench [depth] [threads]" for the bench.
const readline = require('readline');
const { createEngine } = require('./index.js');

createEngine({ arguments: process.argv.slice(2), onLine: (line) => console.log(line) }).then(
  (engine) => {
    engine.exited.then((status) => process.exit(status));
    if (process.argv.length > 2) return;  // the bench ends by itself
    const input = readline.createInterface({ input: process.stdin });
    input.on('line', (line) => engine.send(line));
    input.on('close', () => engine.end());
  },
);
