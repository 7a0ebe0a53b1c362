#!/usr/bin/env node
'use strict';
// The engine on standard input and output, as the native binary: "salvex" for UCI,
// "salvex bench [depth] [threads]" for the bench. "--no-threads" first runs the build without
// threads (the one pages that are not cross-origin isolated get).
const readline = require('readline');
const { createEngine } = require('./index.js');

const args = process.argv.slice(2);
const single = args[0] === '--no-threads';
if (single) args.shift();
createEngine({ arguments: args, threads: single ? false : undefined, onLine: (line) => console.log(line) }).then(
  (engine) => {
    engine.exited.then((status) => process.exit(status));
    if (args.length > 0) return; // the bench ends by itself
    const input = readline.createInterface({ input: process.stdin });
    input.on('line', (line) => engine.send(line));
    input.on('close', () => engine.end());
  },
);
