/*
 * Turns the events of a running search into info lines and its result into the closing counters
 * and the bestmove line. The listener's callbacks format what they are handed and pass it to send,
 * keeping only a borrowed root pointer and two display flags between calls. Optional fields come
 * from small helpers that return either text with a leading space or an empty string, so one
 * format string serves with and without them.
 */
#include "interface/info.h"

#include <string>

#include "interface/output.h"
#include "interface/wdl.h"
#include "position/move.h"
#include "position/pv.h"
#include "tablebase/tablebase.h"

// " tbhits N" while endgame tables are loaded; nothing otherwise, so that the info lines of an
// engine without tables stay as they always were.
static std::string tb_hits_text(int64_t hits) {
  if (tablebase_largest() == 0) return "";
  return " tbhits " + std::to_string(hits);
}

// " wdl W D L" for a line's score, from the root position's material.
static std::string wdl_text(const search_report_t &r, const board_t *root) {
  // A mate score needs no material; any other score is weighed with the root's material, so root
  // must not be null then.
  const wdl_t w =
      r.mate_moves != 0 ? wdl_from_mate(r.mate_moves) : wdl_from_score(r.value, wdl_material(root));
  return " wdl " + std::to_string(w.win) + " " + std::to_string(w.draw) + " " +
         std::to_string(w.loss);
}

static const char *bound_text(int bound) {
  // Any bound other than these two, such as BoundExact, adds no text to the score.
  if (bound == BoundLower) return " lowerbound";
  if (bound == BoundUpper) return " upperbound";
  return "";
}

static void send_counters(double elapsed, int64_t nodes, double nodes_per_second, int64_t tb_hits,
                          double cpu_load, double hashfull) {
  // Seconds become milliseconds and the load fraction becomes thousandths, so 0.5 prints as 500.
  // The cast makes the node count match %lld whatever type int64_t is on the platform.
  send("info time %.0f nodes %lld nps %.0f%s cpuload %.0f", elapsed * 1000.0, (long long)nodes,
       nodes_per_second, tb_hits_text(tb_hits).c_str(), cpu_load * 1000.0);
  send("info hashfull %.0f", hashfull * 1000.0);
}

void info_listener_t::on_iteration_start(int depth) { send("info depth %d", depth); }

void info_listener_t::on_lines(const search_report_t rows[], int count, int bound) {
  for (int i = 0; i < count; i++) {
    const search_report_t &r = rows[i];
    const bool mate = r.mate_moves != 0;
    char pv_text[PvStringSize];
    // If the moves can't be written, the line still goes out with its score, and the empty string
    // keeps a partial text out of it.
    if (!pv_to_uci(r.pv, root_, chess960_, pv_text, sizeof pv_text)) pv_text[0] = '\0';
    // The null check must come before wdl_text, which uses the root.
    const std::string wdl = show_wdl_ && root_ != nullptr ? wdl_text(r, root_) : "";
    // Rows count from 1 in the protocol. The one bound is printed on all rows, and time_ms is
    // already in milliseconds, unlike the elapsed times elsewhere here.
    send("info multipv %d depth %d seldepth %d score %s %d%s%s time %.0f nodes %lld%s pv %s", i + 1,
         r.depth, r.max_height, mate ? "mate" : "cp", mate ? r.mate_moves : r.value,
         bound_text(bound), wdl.c_str(), r.time_ms, (long long)r.nodes,
         tb_hits_text(r.tb_hits).c_str(), pv_text);
  }
}

void info_listener_t::on_iteration_end(int depth, int max_height,
                                       const search_progress_t &progress) {
  send("info depth %d seldepth %d time %.0f nodes %lld nps %.0f%s", depth, max_height,
       progress.elapsed * 1000.0, (long long)progress.nodes, progress.nodes_per_second,
       tb_hits_text(progress.tb_hits).c_str());
}

void info_listener_t::on_current_move(int move, int number) {
  char text[8];
  if (!move_to_uci(move, root_, chess960_, text, sizeof text)) return;
  send("info currmove %s currmovenumber %d", text, number);
}

void info_listener_t::on_progress(const search_progress_t &progress) {
  send_counters(progress.elapsed, progress.nodes, progress.nodes_per_second, progress.tb_hits,
                progress.cpu_load, progress.hashfull);
}

void info_report_best_move(const search_result_t &result, const trans_t *table, const board_t *root,
                           bool chess960) {
  send_counters(result.elapsed, result.nodes, result.nodes_per_second, result.tb_hits,
                result.cpu_load, trans_hashfull(table, table->fresh_count));
  const search_best_t &line = result.best;
  const int best = line.move;
  char best_text[6];
  char ponder_text[6];
  // Six bytes hold two squares, a promotion letter and the terminator. The move is tested first so
  // that an absent one is never converted.
  if (!move_is_ok(best) || !move_to_uci(best, root, chess960, best_text, sizeof best_text)) {
    send("bestmove 0000");  // no legal move at the root: mate or stalemate
  } else if (line.pv[0] == best && move_is_ok(line.pv[1]) &&
             move_to_uci(line.pv[1], root, chess960, ponder_text, sizeof ponder_text)) {
    // The second move is offered only when the line starts with the move being played; otherwise
    // it would not be a reply to it.
    send("bestmove %s ponder %s", best_text, ponder_text);
  } else {
    send("bestmove %s", best_text);
  }
}
