// Entry point: start-up in a fixed order, then the command loop, which never returns.
#include <cstdlib>
#include <cstring>

#include "interface/bench.h"
#include "interface/engine.h"
#include "interface/output.h"
#include "interface/startup.h"
#include "interface/uci.h"
#include "util/util.h"

int main(int argc, char *argv[]) {
  util_init();  // unbuffered standard streams: every line goes out when it is written
  my_random_init();
  send("Salvex Vorin based on Vorin 2.1 and Merl by Tarvel");

  // The constant tables, each after the ones it is built from. Nothing memory-hungry here:
  // the tables shaped by options wait for engine_ensure_initialised.
  startup_tables_init();
  engine_init();

  // "salvex bench [depth] [threads] [classic|modern]" runs the bench and exits, as test
  // frameworks run engines.
  if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) {
    engine_ensure_initialised();
    const int depth = argc >= 3 ? std::atoi(argv[2]) : BenchDepthDefault;
    const int threads = argc >= 4 ? std::atoi(argv[3]) : 1;
    const char *mode = argc >= 5 ? argv[4] : nullptr;
    bench_run(depth > 0 ? depth : BenchDepthDefault, threads > 0 ? threads : 1,
              bench_mode_modern(mode), bench_mode_hce(mode));
    std::exit(0);
  }

  uci_loop();
}
