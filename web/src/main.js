// The page: a board to play the engine on or to analyse with it. The rules and the move text
// come from chess.js, the board from chessground; the engine runs in a Web Worker
// (public/engine/engine-worker.js) and speaks plain UCI with this file.
import { Chess } from 'chess.js';
import { Chessground } from 'chessground';
import 'chessground/assets/chessground.base.css';
import 'chessground/assets/chessground.brown.css';
import 'chessground/assets/chessground.cburnett.css';
import './style.css';

const $ = (id) => document.getElementById(id);
const StartFen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// ---- The engine -------------------------------------------------------------------------------

// One UCI engine in a worker: send() a command line, onLine() for every line it writes.
// threaded: whether the worker loaded the build with threads (the page is cross-origin
// isolated), known from the worker's first message on, before any line.
class Engine {
  constructor(url) {
    this.listeners = new Set();
    this.log = [];
    this.threaded = false;
    this.worker = new Worker(url);
    this.worker.onmessage = ({ data }) => {
      if (data.type === 'ready') {
        this.threaded = data.threaded;
      } else if (data.type === 'line') {
        this.log.push(data.line);
        for (const listener of [...this.listeners]) listener(data.line);
      } else if (data.type === 'error') {
        this.log.push('! ' + data.line);
        setStatus(data.line, true);
      } else if (data.type === 'exit') {
        setStatus('the engine has ended', true);
      }
    };
  }
  send(line) {
    this.log.push('> ' + line);
    this.worker.postMessage(line);
  }
  onLine(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  waitFor(test) {
    return new Promise((resolve) => {
      const off = this.onLine((line) => {
        if (test(line)) {
          off();
          resolve(line);
        }
      });
    });
  }
}

// The options the engine lists in answer to "uci": name -> {type, default, min, max, vars}.
function parseOption(line, options) {
  const match = /^option name (.+?) type (\S+)(.*)$/.exec(line);
  if (!match) return;
  const [, name, type, rest] = match;
  const field = (key) => (new RegExp(`\\b${key} (\\S+)`).exec(rest) || [])[1];
  options[name] = { type, default: field('default'), min: Number(field('min')), max: Number(field('max')) };
}

// "info ... multipv K depth D ... score cp X | mate Y ... nodes N ... pv m1 m2 ...".
function parseInfo(line) {
  if (!line.startsWith('info ')) return null;
  const words = line.split(' ');
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === 'score') {
      info.score = { kind: words[i + 1], value: Number(words[i + 2]) };
      i += 2;
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') i++;
    } else if (['depth', 'multipv', 'nodes', 'nps', 'time', 'seldepth'].includes(word)) {
      info[word] = Number(words[++i]);
    } else if (word === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    }
  }
  return info;
}

// ---- State ------------------------------------------------------------------------------------

const engine = new Engine(new URL('engine/engine-worker.js', document.baseURI).href);
const options = {};
const app = {
  mode: 'play',
  startFen: StartFen,
  game: new Chess(),
  playerColour: 'white',
  ready: false,
  search: null, // the running search: {kind, done (promise of its bestmove line), started}
  lines: new Map(), // multipv -> {score, depth, pv (uci), fen}
  engineMoves: [], // every move the engine played: {fen, uci, san}
};
let board;

function setStatus(text, isError = false) {
  const status = $('engine-status');
  status.textContent = text;
  status.classList.toggle('error', isError);
}

// ---- Searches ---------------------------------------------------------------------------------

function positionCommand() {
  const moves = app.game.history({ verbose: true }).map((move) => move.lan);
  const base = app.startFen === StartFen ? 'position startpos' : `position fen ${app.startFen}`;
  return moves.length ? `${base} moves ${moves.join(' ')}` : base;
}

// Starts a search of the current position; resolves with its bestmove line.
function startSearch(kind, goLine, seconds) {
  engine.send(positionCommand());
  engine.send(goLine);
  const started = performance.now();
  const done = engine.waitFor((line) => line.startsWith('bestmove'));
  const search = { kind, done, started, seconds, fen: app.game.fen() };
  app.search = search;
  showThinking(true);
  done.then(() => {
    if (app.search === search) {
      app.search = null;
      showThinking(false);
    }
  });
  return search;
}

// Ends the running search, if any, and waits for its best move (which is then not played).
async function stopSearch() {
  const search = app.search;
  if (!search) return;
  search.cancelled = true;
  engine.send('stop');
  await search.done;
}

function setOption(name, value) {
  if (name in options) engine.send(`setoption name ${name} value ${value}`);
}

// Full strength plays the engine's strongest mode when it has one; a rating plays the classic
// engine at that rating.
function applyStrength(full) {
  setOption('UCI_LimitStrength', full ? 'false' : 'true');
  if (!full) setOption('UCI_Elo', $('elo').value);
  if ('Engine Mode' in options) setOption('Engine Mode', full ? 'Modern' : 'Classic');
}

async function engineMove() {
  if (app.mode !== 'play' || app.game.isGameOver() || app.search) return;
  applyStrength($('full-strength').checked);
  setOption('MultiPV', 1);
  setOption('UCI_AnalyseMode', 'false');
  const movetime = Number($('movetime').value);
  const search = startSearch('move', `go movetime ${movetime}`, movetime / 1000);
  const line = await search.done;
  if (search.cancelled || app.mode !== 'play' || app.game.fen() !== search.fen) return;
  const uci = line.split(' ')[1];
  let move = null;
  try {
    move = app.game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  } catch {
    move = null;
  }
  if (!move) {
    setStatus(`the engine played an illegal move: ${uci}`, true);
    return;
  }
  app.engineMoves.push({ fen: search.fen, uci, san: move.san });
  refresh();
}

async function analyse() {
  await stopSearch();
  app.lines.clear();
  renderLines();
  if (app.game.isGameOver()) return;
  applyStrength(true);
  setOption('MultiPV', $('multipv').value);
  setOption('UCI_AnalyseMode', 'true');
  startSearch('analysis', 'go infinite', 0);
}

// ---- Engine output ----------------------------------------------------------------------------

engine.onLine((line) => {
  const info = parseInfo(line);
  if (!info || !app.search) return;
  if (info.string) return;
  if (info.depth !== undefined || info.nodes !== undefined) updateThinking(info);
  if (info.pv && info.score && app.search.kind === 'analysis') {
    app.lines.set(info.multipv || 1, { ...info, fen: app.search.fen });
    renderLines();
  }
});

// A score of the side to move, from White's side, in pawns (mate as +-100).
function whiteScore(score, fen) {
  const sign = fen.split(' ')[1] === 'w' ? 1 : -1;
  if (score.kind === 'mate') return sign * (score.value > 0 ? 100 : -100);
  return (sign * score.value) / 100;
}

function scoreText(score, fen) {
  const sign = fen.split(' ')[1] === 'w' ? 1 : -1;
  if (score.kind === 'mate') return `${sign * score.value > 0 ? '+' : '-'}M${Math.abs(score.value)}`;
  const pawns = (sign * score.value) / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

function renderEvalBar(score, fen) {
  const pawns = whiteScore(score, fen);
  const share = 1 / (1 + Math.exp(-pawns / 2.5));
  $('eval-white').style.height = `${(share * 100).toFixed(1)}%`;
  $('eval-text').textContent = scoreText(score, fen);
}

// The lines as move text; a click on a move plays the line up to it onto the board.
function renderLines() {
  const container = $('lines');
  container.replaceChildren();
  const rows = [...app.lines.entries()].sort((a, b) => a[0] - b[0]);
  for (const [index, line] of rows) {
    const row = document.createElement('div');
    row.className = 'line';
    row.dataset.multipv = index;
    const score = document.createElement('span');
    score.className = 'score';
    score.textContent = scoreText(line.score, line.fen);
    const depth = document.createElement('span');
    depth.className = 'depth';
    depth.textContent = `depth ${line.depth} `;
    row.append(score, depth);
    const replay = new Chess(line.fen);
    line.pv.forEach((uci, ply) => {
      let move;
      try {
        move = replay.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
      } catch {
        return;
      }
      const number = move.color === 'w' ? `${replay.moveNumber()}. ` : ply === 0 ? `${replay.moveNumber() - 1}… ` : '';
      const span = document.createElement('span');
      span.className = 'pv-move';
      span.textContent = number + move.san;
      span.addEventListener('click', () => playLine(line, ply));
      row.append(span, ' ');
    });
    container.append(row);
  }
  const first = app.lines.get(1);
  if (first) renderEvalBar(first.score, first.fen);
}

async function playLine(line, lastPly) {
  if (app.game.fen() !== line.fen) return;
  await stopSearch();
  for (const uci of line.pv.slice(0, lastPly + 1)) {
    app.game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  }
  refresh();
  analyse();
}

// ---- The thinking indicator -------------------------------------------------------------------

let thinkingTimer = null;
function showThinking(on) {
  $('thinking').classList.toggle('hidden', !on);
  clearInterval(thinkingTimer);
  if (!on) return;
  $('thinking-text').textContent = 'thinking…';
  const progress = $('thinking-progress');
  progress.classList.toggle('hidden', !app.search.seconds);
  thinkingTimer = setInterval(() => {
    const search = app.search;
    if (!search || !search.seconds) return;
    progress.value = Math.min(1, (performance.now() - search.started) / 1000 / search.seconds);
  }, 50);
}

function updateThinking(info) {
  const parts = [];
  if (info.depth) parts.push(`depth ${info.depth}`);
  if (info.nodes) parts.push(`${info.nodes.toLocaleString('en')} nodes`);
  if (info.nps) parts.push(`${Math.round(info.nps / 1000)} kN/s`);
  if (parts.length) $('thinking-text').textContent = `thinking… ${parts.join(' · ')}`;
}

// ---- The board --------------------------------------------------------------------------------

function legalDests() {
  const dests = new Map();
  for (const move of app.game.moves({ verbose: true })) {
    if (!dests.has(move.from)) dests.set(move.from, []);
    dests.get(move.from).push(move.to);
  }
  return dests;
}

function turnColour() {
  return app.game.turn() === 'w' ? 'white' : 'black';
}

function refresh() {
  const history = app.game.history({ verbose: true });
  const last = history[history.length - 1];
  const movable =
    app.mode === 'analyse' ? 'both' : turnColour() === app.playerColour && !app.game.isGameOver() ? app.playerColour : undefined;
  board.set({
    fen: app.game.fen(),
    turnColor: turnColour(),
    orientation: app.mode === 'play' ? app.playerColour : board.state.orientation,
    lastMove: last ? [last.from, last.to] : undefined,
    check: app.game.inCheck(),
    movable: { color: movable, dests: legalDests() },
  });
  $('moves').textContent = app.game.pgn({ maxWidth: 0, newline: ' ' }).replace(/\[[^\]]*\]\s*/g, '').replace(/\s*\*$/, '');
  $('result').textContent = gameResult();
}

function gameResult() {
  const game = app.game;
  if (game.isCheckmate()) return `Checkmate: ${game.turn() === 'w' ? 'Black' : 'White'} wins`;
  if (game.isStalemate()) return 'Draw by stalemate';
  if (game.isThreefoldRepetition()) return 'Draw by repetition';
  if (game.isInsufficientMaterial()) return 'Draw: insufficient material';
  if (game.isDraw()) return 'Draw by the fifty-move rule';
  return '';
}

// A move made on the board (a pawn reaching the last rank becomes a queen).
async function userMove(from, to) {
  let move = null;
  try {
    move = app.game.move({ from, to, promotion: 'q' });
  } catch {
    move = null;
  }
  if (!move) {
    refresh();
    return false;
  }
  refresh();
  if (app.mode === 'analyse') analyse();
  else engineMove();
  return true;
}

// ---- Controls ---------------------------------------------------------------------------------

async function setMode(mode) {
  await stopSearch();
  app.mode = mode;
  $('mode-play').classList.toggle('active', mode === 'play');
  $('mode-analyse').classList.toggle('active', mode === 'analyse');
  $('play-controls').classList.toggle('hidden', mode !== 'play');
  $('analyse-controls').classList.toggle('hidden', mode !== 'analyse');
  $('lines').replaceChildren();
  app.lines.clear();
  refresh();
  if (mode === 'analyse') analyse();
  else if (turnColour() !== app.playerColour) engineMove();
}

async function newGame() {
  await stopSearch();
  app.startFen = StartFen;
  app.game = new Chess();
  app.engineMoves = [];
  app.playerColour = $('colour').value;
  engine.send('ucinewgame');
  refresh();
  if (turnColour() !== app.playerColour) engineMove();
}

function wireControls() {
  $('mode-play').onclick = () => setMode('play');
  $('mode-analyse').onclick = () => setMode('analyse');
  $('new-game').onclick = newGame;
  $('colour').onchange = newGame;
  $('elo').oninput = () => ($('elo-value').textContent = $('elo').value);
  $('full-strength').onchange = () => $('elo-label').classList.toggle('hidden', $('full-strength').checked);
  $('go').onclick = analyse;
  $('stop').onclick = stopSearch;
  $('multipv').onchange = () => app.mode === 'analyse' && analyse();
  $('undo').onclick = async () => {
    await stopSearch();
    app.game.undo();
    refresh();
    analyse();
  };
  $('reset').onclick = async () => {
    await stopSearch();
    app.startFen = StartFen;
    app.game = new Chess();
    refresh();
    analyse();
  };
  const restartAfter = (apply) => async () => {
    const wasAnalysing = app.search?.kind === 'analysis';
    await stopSearch();
    apply();
    if (wasAnalysing) analyse();
  };
  $('threads').onchange = restartAfter(() => setOption('Threads', $('threads').value));
  $('hash').onchange = restartAfter(() => setOption('Hash', $('hash').value));
}

// The controls follow what the engine lists: the rating range, the number of threads (one
// without the build with threads).
function fitControls() {
  const elo = options.UCI_Elo;
  if (elo) {
    $('elo').min = elo.min;
    $('elo').max = elo.max;
  }
  const most = engine.threaded ? navigator.hardwareConcurrency || 1 : 1;
  const cores = Math.max(1, Math.min(most, options.Threads?.max || 1, 16));
  for (let count = 1; count <= cores; count++) $('threads').append(new Option(String(count), String(count)));
}

async function start() {
  board = Chessground($('board'), {
    fen: StartFen,
    movable: { free: false, showDests: true, events: { after: (from, to) => userMove(from, to) } },
    highlight: { lastMove: true, check: true },
    premovable: { enabled: false },
  });
  wireControls();
  refresh();
  engine.send('uci');
  engine.onLine((line) => parseOption(line, options));
  const name = await engine.waitFor((line) => line.startsWith('id name'));
  await engine.waitFor((line) => line === 'uciok');
  fitControls();
  setOption('Hash', $('hash').value);
  engine.send('isready');
  await engine.waitFor((line) => line === 'readyok');
  app.ready = true;
  const threads = engine.threaded ? '' : ' (one thread: the page is not cross-origin isolated)';
  setStatus(`${name.slice(8)} is ready${threads}`);
}

// For the browser test and the curious: the page's state and its engine.
window.salvex = { app, engine, options, userMove, stopSearch, setMode, newGame, analyse };
start();
