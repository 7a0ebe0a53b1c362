// Both WebAssembly builds through the npm package in Node (web/package, after scripts/build-web),
// the one with threads and the one without (the build a page that is not cross-origin isolated
// gets), against each other and, given its path, the native engine: the same uci text, the same
// fixed-depth search (nodes and move) with either evaluation, isready answered and stop obeyed
// during go infinite, ponderhit, the clock, movetime, the book, stop during a limited-strength
// search's thinking time, Threads above 1 without threads (one info line), quit and the end of
// the input during a search.
//
//   node web/test/engine-test.mjs [native engine]     (e.g. build/salvex)
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';

const require = createRequire(import.meta.url);
const { createEngine } = require('../package/index.js');
// Bounds for what must come "at once": loose, a loaded two-core machine schedules late.
const PromptMs = 1500;

function check(condition, message) {
  if (!condition) throw new Error(message);
  console.log(`ok - ${message}`);
}

// A line source with a record of what came: next(test) resolves with the first line after the
// last one it returned that passes, or rejects after timeout ms; recent() is every line since
// the last skip().
function recorder() {
  const lines = [];
  let waiting = null;
  let from = 0;
  let mark = 0;
  return {
    lines,
    push(line) {
      lines.push(line);
      if (waiting && waiting.test(line)) {
        const { resolve: done } = waiting;
        waiting = null;
        from = lines.length;
        done(line);
      }
    },
    next(test, timeout = 30000, what = 'a line') {
      const seen = lines.slice(from).find(test);
      if (seen !== undefined) {
        from = lines.indexOf(seen, from) + 1;
        return Promise.resolve(seen);
      }
      return new Promise((done, fail) => {
        const timer = setTimeout(() => {
          waiting = null;
          fail(new Error(`timed out after ${timeout} ms waiting for ${what}`));
        }, timeout);
        waiting = {
          test,
          resolve: (line) => {
            clearTimeout(timer);
            done(line);
          },
        };
      });
    },
    // Lines from now on only.
    skip() {
      from = lines.length;
      mark = lines.length;
    },
    recent() {
      return lines.slice(mark);
    },
  };
}

async function wasmEngine(threads) {
  const record = recorder();
  const engine = await createEngine({ threads, onLine: (line) => record.push(line) });
  return { name: threads ? 'threads' : 'single', engine, record, send: (line) => engine.send(line) };
}

function nativeEngine(path) {
  const record = recorder();
  const child = spawn(resolve(path), [], { cwd: dirname(resolve(path)), stdio: ['pipe', 'pipe', 'inherit'] });
  let rest = '';
  child.stdout.on('data', (chunk) => {
    const parts = (rest + chunk).split('\n');
    rest = parts.pop();
    parts.forEach((line) => record.push(line));
  });
  const exited = new Promise((done) => child.on('exit', (code) => done(code)));
  return { name: 'native', record, send: (line) => child.stdin.write(line + '\n'), exited, child };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const isBest = (line) => line.startsWith('bestmove');
const nodesOf = (line) => Number((/ nodes (\d+)/.exec(line) || [])[1]);

// The uci answer, without the banner.
async function uciText(e) {
  e.record.skip();
  e.send('uci');
  await e.record.next((line) => line === 'uciok', 30000, 'uciok');
  const start = e.record.lines.findLastIndex((line) => line.startsWith('id name'));
  return e.record.lines.slice(start, e.record.lines.lastIndexOf('uciok') + 1);
}

// A fixed-depth search from a new game: its last info line's nodes and its best move.
async function fixedDepth(e, setup, moves, depth) {
  for (const line of setup) e.send(line);
  e.send('ucinewgame');
  e.send(`position startpos moves ${moves}`);
  e.record.skip();
  e.send(`go depth ${depth}`);
  const best = await e.record.next(isBest, 60000, 'bestmove');
  const end = e.record.lines.lastIndexOf(best);
  const info = e.record.lines.slice(0, end).findLast((line) => / nodes \d+/.test(line) && / pv /.test(line));
  return `${nodesOf(info)} nodes, ${best}`;
}

async function sameSearches(engines) {
  const texts = await Promise.all(engines.map(uciText));
  check(
    texts.every((text) => JSON.stringify(text) === JSON.stringify(texts[0])),
    `the same uci text (${texts[0].length} lines) from ${engines.map((e) => e.name).join(', ')}`,
  );
  const cases = [
    { what: 'Classic', setup: [], moves: 'e2e4 e7e5 g1f3 b8c6 f1b5 a7a6', depth: 10 },
    { what: 'Modern (the built-in network)', setup: ['setoption name Engine Mode value Modern'], moves: 'd2d4 g8f6 c2c4 e7e6', depth: 10 },
  ];
  for (const { what, setup, moves, depth } of cases) {
    const results = [];
    for (const e of engines) results.push(await fixedDepth(e, ['setoption name OwnBook value false', ...setup], moves, depth));
    check(
      results.every((result) => result === results[0]),
      `${what} go depth ${depth}: ${results[0]} from every engine (${engines.map((e) => e.name).join(', ')})`,
    );
  }
}

async function duringSearch({ name, engine, record, send }) {
  send('setoption name Engine Mode value Classic');
  send('setoption name OwnBook value false');
  send('ucinewgame');

  // isready during go infinite, then stop.
  send('position startpos moves e2e4');
  record.skip();
  send('go infinite');
  await record.next((line) => / depth 6 /.test(line), 30000, 'depth 6');
  send('isready');
  await record.next((line) => line === 'readyok', PromptMs, 'readyok during the search');
  check(!record.recent().some(isBest), `${name}: isready is answered during go infinite, which goes on`);
  await sleep(200);
  check(!record.recent().some(isBest), `${name}: go infinite does not end by itself`);
  let started = Date.now();
  send('stop');
  await record.next(isBest, PromptMs, 'bestmove after stop');
  check(true, `${name}: stop ends go infinite in ${Date.now() - started} ms`);

  // go ponder, then ponderhit: the search goes on under the clock and answers.
  send('position startpos moves e2e4 e7e5 g1f3');
  record.skip();
  send('go ponder wtime 3000 btime 3000');
  await sleep(500);
  check(!record.recent().some(isBest), `${name}: go ponder holds its move`);
  started = Date.now();
  send('ponderhit');
  await record.next(isBest, 5000, 'bestmove after ponderhit');
  check(true, `${name}: after ponderhit the move comes under the clock, in ${Date.now() - started} ms`);

  // The clock and movetime.
  send('position startpos moves d2d4 d7d5 c2c4');
  record.skip();
  started = Date.now();
  send('go wtime 1500 btime 1500');
  await record.next(isBest, 1500 + PromptMs, 'bestmove on the clock');
  check(true, `${name}: go wtime 1500 btime 1500 answers in ${Date.now() - started} ms`);
  record.skip();
  started = Date.now();
  send('go movetime 400');
  await record.next(isBest, 400 + PromptMs, 'bestmove on movetime');
  const movetime = Date.now() - started;
  check(movetime >= 350, `${name}: go movetime 400 answers in ${movetime} ms`);

  // The book: the start position is answered from it at once.
  send('setoption name OwnBook value true');
  send('position startpos');
  record.skip();
  started = Date.now();
  send('go movetime 5000');
  const book = await record.next(isBest, PromptMs, 'a book move');
  check(true, `${name}: the built-in book answers at once (${book})`);

  // A limited search waits out its thinking time, unless stopped.
  send('setoption name UCI_LimitStrength value true');
  send('setoption name UCI_Elo value 1400');
  send('setoption name OwnBook value false');
  send('position startpos moves e2e4 c7c5');
  record.skip();
  send('go movetime 8000');
  await sleep(1200);
  check(!record.recent().some(isBest), `${name}: a limited search thinks on after its search`);
  started = Date.now();
  send('stop');
  await record.next(isBest, PromptMs, 'bestmove of the limited search after stop');
  check(true, `${name}: stop ends a limited search's thinking in ${Date.now() - started} ms`);
  send('setoption name UCI_LimitStrength value false');

  // Threads above 1: without threads, one info line says so, once.
  record.skip();
  send('setoption name Threads value 2');
  for (let i = 0; i < 2; i++) {
    send('go depth 6');
    await record.next(isBest, 30000, 'bestmove with Threads 2');
  }
  const told = record.lines.filter((line) => line.startsWith('info string Threads 2'));
  if (engine.threaded) check(told.length === 0, `${name}: Threads 2 searches with two threads, no word of it`);
  else check(told.length === 1, `${name}: Threads 2 searches with one thread, said once: "${told[0]}"`);
  send('setoption name Threads value 1');
}

async function endings(threads) {
  const name = threads ? 'threads' : 'single';
  // quit during go infinite: the engine ends without a move; the program goes on.
  let e = await wasmEngine(threads);
  e.send('position startpos moves e2e4');
  e.send('go infinite');
  await e.record.next((line) => / depth 5 /.test(line), 30000, 'depth 5');
  let started = Date.now();
  e.send('quit');
  const status = await Promise.race([e.engine.exited, sleep(PromptMs).then(() => 'none')]);
  check(status === 0 && !e.record.lines.some(isBest), `${name}: quit during go infinite ends the engine in ${Date.now() - started} ms, no move`);

  // The end of the input during go infinite: it ends as stop would end it, then the engine.
  e = await wasmEngine(threads);
  e.send('position startpos moves d2d4');
  e.send('go infinite');
  await e.record.next((line) => / depth 5 /.test(line), 30000, 'depth 5');
  started = Date.now();
  e.engine.end();
  const end = await Promise.race([e.engine.exited, sleep(PromptMs).then(() => 'none')]);
  check(end === 0 && e.record.lines.some(isBest), `${name}: the end of the input during go infinite prints the move and ends the engine in ${Date.now() - started} ms`);
}

async function main() {
  const single = await wasmEngine(false);
  const threaded = await wasmEngine(true);
  check(!single.engine.threaded && threaded.engine.threaded, 'createEngine({threads}) picks the build asked for');
  const engines = [single, threaded];
  let native = null;
  if (process.argv[2]) {
    native = nativeEngine(process.argv[2]);
    engines.push(native);
  } else {
    console.log('# no native engine given: the wasm builds are compared with each other only');
  }
  await sameSearches(engines);
  await duringSearch(single);
  await duringSearch(threaded);
  for (const e of [single, threaded]) e.send('quit');
  check((await single.engine.exited) === 0 && (await threaded.engine.exited) === 0, 'quit ends both engines with status 0');
  if (native) {
    native.send('quit');
    await native.exited;
  }
  await endings(false);
  await endings(true);
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error(`FAIL: ${error.message}`);
    process.exit(1);
  },
);
