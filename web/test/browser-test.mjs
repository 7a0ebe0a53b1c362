// The page in a real browser (Debian's chromium through puppeteer-core), served twice. Cross-origin
// isolated: the engine with threads loads and answers uci, a game of 20 engine moves is played by
// clicking the board (every engine move checked legal with chess.js), analysis shows MultiPV
// lines and a score, a click on a line plays it, stop ends the search at once, and two threads
// search. Then without the isolation headers, as plain static hosting serves it: the engine
// without threads loads and answers uci, plays a short game of legal moves, answers isready
// during an analysis, and stop ends the analysis at once. Saves a screenshot to
// $SALVEX_SCREENSHOT, by default web/dist/screenshot.png (copy it over web/screenshot.png, the
// README's picture, when the page changes). Skips (exit status 0, saying so) only when Chromium
// cannot start. Run after scripts/build-web:  node web/test/browser-test.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';

const web = fileURLToPath(new URL('..', import.meta.url));
const EngineMovesWanted = 20;
const EngineMovesWithoutThreads = 6;
// Stop must end an analysis; the bound is loose because a loaded machine (a CI runner of two
// cores running the browser, its worker threads and the server) schedules the threads late.
const StopBoundMs = 3000;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH
    }
  }
  return null;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
  console.log(`ok - ${message}`);
}

async function waitUntil(page, test, arg, what, timeout = 30000) {
  try {
    await page.waitForFunction(test, { timeout, polling: 50 }, arg);
  } catch (error) {
    throw new Error(`timed out waiting for ${what}: ${error.message}`);
  }
}

// The human side: a three-ply material search (mates counted), so the game lasts.
const PieceValue = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };
function material(game) {
  let sum = 0;
  for (const row of game.board()) {
    for (const piece of row) if (piece) sum += (piece.color === game.turn() ? 1 : -1) * PieceValue[piece.type];
  }
  return sum;
}
function negamax(game, depth, alpha, beta) {
  if (game.isCheckmate()) return -1000 - depth;
  if (game.isDraw()) return 0;
  if (depth === 0) return material(game);
  const moves = game.moves({ verbose: true }).sort((a, b) => (b.captured ? 1 : 0) - (a.captured ? 1 : 0));
  for (const move of moves) {
    game.move(move);
    const score = -negamax(game, depth - 1, -beta, -alpha);
    game.undo();
    if (score >= beta) return score;
    alpha = Math.max(alpha, score);
  }
  return alpha;
}
function humanMove(fen) {
  const game = new Chess(fen);
  let best = null;
  let bestScore = -Infinity;
  for (const move of game.moves({ verbose: true })) {
    game.move(move);
    const score = -negamax(game, 2, -Infinity, Infinity) + Math.random() * 0.5;
    game.undo();
    if (score > bestScore) {
      bestScore = score;
      best = move;
    }
  }
  return best;
}

// Plays a move the way a user does: a click on the piece, a click on its destination.
async function clickMove(page, from, to, orientation) {
  const box = await (await page.$('#board cg-board')).boundingBox();
  const size = box.width / 8;
  const centre = (square) => {
    let file = square.charCodeAt(0) - 97;
    let rank = Number(square[1]) - 1;
    if (orientation === 'black') {
      file = 7 - file;
      rank = 7 - rank;
    }
    return { x: box.x + (file + 0.5) * size, y: box.y + (7.5 - rank) * size };
  };
  const a = centre(from);
  const b = centre(to);
  // The board draws the selection on the next frame and takes the second click after it.
  await page.mouse.click(a.x, a.y);
  await new Promise((resolve) => setTimeout(resolve, 60));
  await page.mouse.click(b.x, b.y);
  await new Promise((resolve) => setTimeout(resolve, 30));
}

// A game the engine or the scripted user ends early (mate, repetition) is followed by another,
// up to three in all, so that one reaches the moves wanted.
async function playGame(page, wanted, attempt = 1) {
  await page.evaluate(() => {
    document.getElementById('full-strength').checked = false;
    document.getElementById('elo').value = '1350';
  });
  await page.select('#movetime', '100');
  await page.select('#colour', 'white'); // starts a new game
  await page.click('#new-game');
  let thinkingSeen = false;
  for (;;) {
    const state = await page.evaluate(() => ({
      fen: salvex.app.game.fen(),
      over: salvex.app.game.isGameOver(),
      engineMoves: salvex.app.engineMoves.length,
    }));
    if (state.over || state.engineMoves >= wanted) break;
    const move = humanMove(state.fen);
    await clickMove(page, move.from, move.to, 'white');
    const played = await page.evaluate((fen) => salvex.app.game.fen() !== fen, state.fen);
    if (!played) throw new Error(`the board did not take the click move ${move.from}${move.to}`);
    // The engine replies; meanwhile the thinking indicator shows.
    const deadline = Date.now() + 20000;
    for (;;) {
      const now = await page.evaluate(() => ({
        count: salvex.app.engineMoves.length,
        over: salvex.app.game.isGameOver(),
        thinking: !document.getElementById('thinking').classList.contains('hidden'),
      }));
      thinkingSeen ||= now.thinking;
      if (now.count > state.engineMoves || now.over) break;
      if (Date.now() > deadline) throw new Error('the engine did not reply within 20 s');
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
  const result = await page.evaluate(() => ({
    engineMoves: salvex.app.engineMoves,
    history: salvex.app.game.history({ verbose: true }).map((move) => move.lan),
    pgn: salvex.app.game.pgn(),
  }));
  console.log(`the game: ${result.pgn.replace(/\[[^\]]*\]\s*/g, '')}`);
  if (result.engineMoves.length < wanted && attempt < 3) {
    console.log(`that game ended after ${result.engineMoves.length} engine moves: another game`);
    return playGame(page, wanted, attempt + 1);
  }
  check(result.engineMoves.length >= wanted, `the engine played ${result.engineMoves.length} moves (at least ${wanted})`);
  for (const { fen, uci } of result.engineMoves) {
    const game = new Chess(fen);
    let move = null;
    try {
      move = game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch {
      move = null;
    }
    if (!move) throw new Error(`illegal engine move ${uci} in ${fen}`);
  }
  check(true, 'every engine move is legal (chess.js)');
  const blackMoves = result.history.filter((_, ply) => ply % 2 === 1);
  check(
    result.engineMoves.every((move, i) => move.uci === blackMoves[i]),
    'the board shows the engine moves as played',
  );
  check(thinkingSeen, 'the thinking indicator shows while the engine thinks');
}

async function waitForLines(page, count, depth) {
  await waitUntil(
    page,
    ({ count, depth }) => {
      const rows = document.querySelectorAll('#lines .line');
      return rows.length >= count && [...salvex.app.lines.values()].every((line) => line.depth >= depth);
    },
    { count, depth },
    `${count} analysis lines of depth ${depth}`,
  );
}

async function stopAndTime(page) {
  const started = Date.now();
  await page.click('#stop');
  await waitUntil(page, () => salvex.app.search === null, null, 'the search to stop', 5000);
  return Date.now() - started;
}

async function analysis(page, screenshot) {
  // The game's last position may have fewer than three legal moves: analyse a new game's.
  await page.click('#new-game');
  await page.click('#mode-analyse');
  await waitForLines(page, 3, 8);
  const lines = await page.evaluate(() => [...salvex.app.lines.values()].map((line) => ({ ...line })));
  check(lines.length === 3, 'analysis shows 3 lines (MultiPV 3)');
  const bar = await page.evaluate(() => document.getElementById('eval-white').style.height);
  check(/%$/.test(bar) && (await page.$eval('#eval-text', (e) => e.textContent)) !== '', `the score bar shows (${bar})`);
  await page.screenshot({ path: screenshot });
  check(true, `screenshot saved to ${screenshot}`);

  // A click on the second move of the first line plays both moves onto the board.
  // The lines are redrawn with every info line: the line shown and the click are taken in one
  // step in the page, at the first redraw whose first line shows two moves or more (an early
  // or a failing-high line can show one).
  const clicked = await page.waitForFunction(() => {
    const moves = document.querySelectorAll('#lines .line[data-multipv="1"] .pv-move');
    if (moves.length < 2) return null;
    const line = salvex.app.lines.get(1);
    moves[1].click();
    return { fen: line.fen, pv: line.pv };
  }, { timeout: 30000, polling: 50 });
  const first = await clicked.jsonValue();
  const expected = new Chess(first.fen);
  for (const uci of first.pv.slice(0, 2)) expected.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  await waitUntil(page, (fen) => salvex.app.game.fen() === fen, expected.fen(), 'the clicked line on the board');
  check(true, 'a click on a line plays it onto the board');

  await waitForLines(page, 3, 6);
  const stopTime = await stopAndTime(page);
  check(stopTime < StopBoundMs, `stop ends the analysis in ${stopTime} ms`);
  const hidden = await page.$eval('#thinking', (e) => e.classList.contains('hidden'));
  check(hidden, 'the thinking indicator goes when the search ends');
}

// Without threads: the engine's search runs in the worker's own event loop, which it hands a turn
// every few milliseconds; isready during an analysis and stop are heard in those turns.
async function analysisWithoutThreads(page) {
  await page.click('#new-game');
  await page.click('#mode-analyse');
  await waitForLines(page, 3, 8);
  const asked = Date.now();
  const from = await page.evaluate(() => {
    salvex.engine.send('isready');
    return salvex.engine.log.length;
  });
  await waitUntil(page, (from) => salvex.engine.log.slice(from).includes('readyok'), from, 'readyok during the analysis', StopBoundMs);
  const going = await page.evaluate((from) => salvex.app.search !== null && !salvex.engine.log.slice(from).some((line) => line.startsWith('bestmove')), from);
  check(going, 'the analysis goes on after isready');
  check(true, `isready is answered during the analysis in ${Date.now() - asked} ms`);
  const stopTime = await stopAndTime(page);
  check(stopTime < StopBoundMs, `stop ends the analysis in ${stopTime} ms`);
}

async function twoThreads(page) {
  const threads = await page.$$eval('#threads option', (options) => options.length);
  if (threads < 2) {
    console.log('# one core only: the two-thread search is not tried');
    return;
  }
  await page.select('#threads', '2');
  await page.click('#go');
  await waitForLines(page, 3, 8);
  const stopTime = await stopAndTime(page);
  const log = await page.evaluate(() => salvex.engine.log.join('\n'));
  check(log.includes('> setoption name Threads value 2'), 'Threads 2 is set');
  check(stopTime < StopBoundMs, `with two threads, stop ends the analysis in ${stopTime} ms`);
}

async function openPage(browser, server) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 620 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await waitUntil(page, () => window.salvex?.app.ready, null, 'the engine to load', 60000);
  return { page, errors };
}

async function engineAnswers(page) {
  const log = await page.evaluate(() => salvex.engine.log);
  check(log.includes('id name Salvex Vorin 1.0 Beta 4bx') && log.includes('uciok'), 'the engine answers uci');
}

// No error in the page, none from the worker (its errors show in the log, marked "!").
async function checkNoErrors(page, errors) {
  const workerErrors = await page.evaluate(() => salvex.engine.log.filter((line) => line.startsWith('! ')));
  const all = [...errors, ...workerErrors];
  check(all.length === 0, `no page or engine errors${all.length ? ': ' + all.join('; ') : ''}`);
}

async function main() {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('SKIP: no Chromium found (install the package chromium, or set CHROMIUM)');
    return;
  }
  const profile = mkdtempSync(join(tmpdir(), 'salvex-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // root has no sandbox
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath, args, headless: true, userDataDir: profile, timeout: 60000 });
  } catch (error) {
    console.log(`SKIP: Chromium (${executablePath}) cannot start: ${error.message.split('\n')[0]}`);
    rmSync(profile, { recursive: true, force: true });
    return;
  }
  const server = await startServer(0);
  const plainServer = await startServer(0, { isolated: false });
  try {
    console.log('# served cross-origin isolated');
    let { page, errors } = await openPage(browser, server);
    check(await page.evaluate(() => crossOriginIsolated), 'the page is cross-origin isolated');
    check(await page.evaluate(() => salvex.engine.threaded), 'the worker runs the engine with threads');
    await engineAnswers(page);
    await playGame(page, EngineMovesWanted);
    await analysis(page, process.env.SALVEX_SCREENSHOT || join(web, 'dist', 'screenshot.png'));
    await twoThreads(page);
    await checkNoErrors(page, errors);
    await page.close();

    console.log('# served without the isolation headers');
    ({ page, errors } = await openPage(browser, plainServer));
    check(!(await page.evaluate(() => crossOriginIsolated)), 'the page is not cross-origin isolated');
    check(!(await page.evaluate(() => salvex.engine.threaded)), 'the worker runs the engine without threads');
    const status = await page.$eval('#engine-status', (e) => e.textContent);
    check(/one thread/.test(status), `the page says so: "${status}"`);
    const threads = await page.$$eval('#threads option', (options) => options.map((o) => o.value));
    check(threads.join() === '1', 'the Threads control offers one thread');
    await engineAnswers(page);
    await playGame(page, EngineMovesWithoutThreads);
    await analysisWithoutThreads(page);
    await checkNoErrors(page, errors);
  } finally {
    server.close();
    plainServer.close();
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
