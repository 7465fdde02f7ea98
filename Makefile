# make run: set up, build and open the game.  make test: set up, build and run the tests.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run headless test bench clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/dunmarrow

headless: build
	./$(BUILD)/dunmarrow --headless --seconds 600

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$(basename $$b)"; $$b --benchmark_min_time=0.2 || exit 1; done

clean:
	rm -rf $(BUILD)
