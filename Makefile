# A thin front for `make` users and distributed-testing frameworks (OpenBench builds an engine
# with `make EXE=<path>` at the repository root): the release engine is built by CMake in
# build-make/ and copied to EXE.
#
#   make                       builds ./salvex
#   make EXE=/tmp/salvex-abc   builds and copies the engine there (a relative path is read from
#                              the repository root)
#   make CXX=clang++           another compiler (given on the command line or in the
#                              environment; make's own default leaves CMake's choice); a
#                              C compiler name given as CC=gcc or CC=clang stands for its C++
#                              driver when CXX is not given
#   make JOBS=4                parallel compile jobs (default: every core)
#   make clean                 removes build-make/ and ./salvex
#
# EVALFILE=<file> is accepted and ignored: the engine has no network file to embed. The build
# needs CMake and a C++20 compiler, nothing else: no tests, no book, and libfathom (Syzygy
# tables) only when it is installed. `<EXE> bench` then prints the node count that identifies
# this version ("32600923 nodes <speed> nps" as its last line).

EXE ?= salvex
EVALFILE ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
BUILD := build-make

CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
ifneq ($(filter command line environment,$(origin CXX)),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=$(CXX)
else ifeq ($(origin CC),command line)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=$(subst clang,clang++,$(subst gcc,g++,$(CC)))
endif

.PHONY: all clean

all:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target salvex --parallel $(JOBS)
	cp $(BUILD)/salvex $(EXE)

clean:
	rm -rf $(BUILD) salvex
