# Front door: `make run` builds and starts the game, `make test` builds and runs every test.
PRESET_TEST ?= asan
JOBS ?= $(shell nproc)
DEPS_STAMP := build/.deps-ok

.PHONY: all run test bench build release deps format clean fuzz balance

all: release

deps: $(DEPS_STAMP)

$(DEPS_STAMP): scripts/install-deps
	scripts/install-deps
	@mkdir -p build && touch $@

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: release
	./build/release/siegerun $(ARGS)

test: deps
	cmake --preset $(PRESET_TEST) >/dev/null
	cmake --build --preset $(PRESET_TEST) -j $(JOBS)
	ctest --preset $(PRESET_TEST) -j $(JOBS)

# Builds the libFuzzer targets (clang) and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

bench: release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# The bot plays levels 1..BALANCE_LEVELS over several seeds: docs/balance.md and its plot.
BALANCE_LEVELS ?= 60
balance: release
	tools/balance --levels $(BALANCE_LEVELS)

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
