# The README's two commands are `make run` and `make test`; the rest are for
# developers. Every target bootstraps the packages it needs first.
SHELL := /bin/bash
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure --timeout 600

.PHONY: all bootstrap build build-asan run test test-normal test-asan test-fuzz bench fuzz package install clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: bootstrap
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON \
	  -DQUORVEL_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only what the demo needs, so the first window comes sooner.
run: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quorvel quorvel-render quorvel-dwells
	@scripts/run-demo $(BUILD)

# Both configurations always run; the target fails if either failed.
test: bootstrap
	@status=0; \
	$(MAKE) --no-print-directory test-normal || status=1; \
	$(MAKE) --no-print-directory test-asan || status=1; \
	$(MAKE) --no-print-directory test-fuzz || status=1; \
	if [[ $$status -eq 0 ]]; then echo "make test: both builds and the fuzz run passed"; \
	else echo "make test: FAILED (see above)"; fi; \
	exit $$status

test-normal: build
	@echo "== tests, normal build =="
	@cd $(BUILD) && ctest $(CTEST_FLAGS) -j $(JOBS)

test-asan: build-asan
	@echo "== tests, AddressSanitizer + UndefinedBehaviorSanitizer build =="
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest $(CTEST_FLAGS) -j $(JOBS)

bench: build
	@scripts/run-bench $(BUILD)

# A minute per target by default (FUZZ_SECONDS=...); `make test` fuzzes a
# few seconds per target so every run of it fuzzes a little.
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 5

fuzz: bootstrap
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz

test-fuzz: bootstrap
	@echo "== fuzzing, $(TEST_FUZZ_SECONDS) s per target =="
	@FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) scripts/run-fuzz

package: build
	@cd $(BUILD) && cpack -G DEB

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
