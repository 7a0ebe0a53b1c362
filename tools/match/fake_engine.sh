#!/usr/bin/env bash
# A scripted UCI engine for the referee's tests. It plays the moves of its command line, the
# n-th one at ply n of the game whatever the position, and misbehaves as MODE says:
#   fake_engine.sh MODE [SECONDS] MOVE...
#   play      answers every go at once
#   crash     ends with status 3 at its first go
#   slow S    waits S seconds before each answer
#   badpv     reports a principal variation with an illegal move before each answer
#   silent    never answers a go
#   score CP  reports a score of CP centipawns with each answer
mode=$1
shift
if [ "$mode" = slow ] || [ "$mode" = score ]; then
  value=$1
  shift
fi
moves=("$@")
ply=0
while IFS= read -r line; do
  case $line in
    uci) printf 'id name Fake %s\nuciok\n' "$mode" ;;
    isready) echo readyok ;;
    position*)
      ply=0
      if [[ $line == *" moves "* ]]; then
        read -r -a played <<<"${line#* moves }"
        ply=${#played[@]}
      fi
      ;;
    go*)
      case $mode in
        crash) exit 3 ;;
        slow) sleep "$value" ;;
        badpv) echo "info depth 1 score cp 0 pv a1a8" ;;
        score) echo "info depth 1 score cp $value pv ${moves[$ply]}" ;;
        silent) continue ;;
      esac
      echo "bestmove ${moves[$ply]:-0000}"
      ;;
    quit) exit 0 ;;
  esac
done
