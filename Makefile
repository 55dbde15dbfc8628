# make           configure and build into build/ (the programs in build/bin/)
# make test      install what the build and the tests need, build, run every test through CTest
# make demo      install what the build needs, build, play one gateway cycle on build/demo-site/
# make install   a release build in build-release/, installed under PREFIX (/usr/local; DESTDIR is honoured)
# make fuzz      build the fuzz targets with clang in build-fuzz/ and run each for a bounded time
# make faults    build, then the long fault tests (kills, two runs, big messages, full disks)
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DZV_WERROR=ON
endif
# The build's own progress lines, without a pair of "Entering directory" lines
# for every sub-make.
MAKEFLAGS += --no-print-directory

.PHONY: all build configure test deps build-deps clean format demo install fuzz faults

all: build

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Debian packages: build-deps for building, deps for building and testing.
build-deps:
	bash scripts/install-deps.sh build

deps:
	bash scripts/install-deps.sh test

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build-deps build
	bash examples/demo.sh $(BUILD)

# The installed kit: a release build of the programs alone, in a build
# directory of its own, stripped on installation.
RELEASE_BUILD ?= build-release
install:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZV_BENCH=OFF
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cmake --install $(RELEASE_BUILD) --prefix $(PREFIX)

# FUZZ_SECONDS (60) per target, FUZZ_JOBS (6) targets at once; see tests/fuzz/.
fuzz:
	bash tests/fuzz/run_fuzz.sh

# FAULT_SEED (1) and FAULT_CYCLES (1000) choose the kill cycles; see tests/faults/.
FAULT_SEED ?= 1
FAULT_CYCLES ?= 1000
faults: build
	bash tests/faults/run_faults.sh --seed $(FAULT_SEED) --cycles $(FAULT_CYCLES) $(BUILD)/bin

format:
	find platform common gateway config ui sim tools tests bench \
	    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 -r clang-format -i

clean:
	rm -rf $(BUILD)
