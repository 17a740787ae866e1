# Entry points. Each installs the Debian packages it lacks, configures and builds.
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: all test tsan demo pictures bench fuzz clean deps

all: test

deps:
	scripts/deps.sh base

# Every test, under AddressSanitizer and UndefinedBehaviorSanitizer, and every
# benchmark run once (the test Bench.EachOnce). The demo is left out: `make
# demo` builds it.
test:
	scripts/deps.sh base bench
	cmake -S . -B build/asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_DEMO=OFF \
	  -DVANTREL_BENCH=ON
	cmake --build build/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# The tests of the libraries that run threads, under ThreadSanitizer: their
# test programs and the libraries those link, nothing else.
TSAN_LIBRARIES = Platform;Transport;Bridge
tsan: deps
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVANTREL_TSAN=ON "-DVANTREL_ONLY=$(TSAN_LIBRARIES)" \
	  -DVANTREL_DEMO=OFF
	cmake --build build/tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -E '^Layers\.'

# The project's main job, then the widget pictures.
DESK_SHOTS = build/desk-shots
demo: deps
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target vantrel-demo vantrel-widgets
	build/release/vantrel-demo
	@echo "== widget pictures"
	build/release/vantrel-widgets --desk-shots $(DESK_SHOTS)

# The README's pictures: one of each widget in the black look, from a fresh run.
README_PICTURES = black.png next-call-soon-black.png shelf-some-black.png clips-some-black.png agents-some-black.png
pictures: deps
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target vantrel-widgets
	rm -rf build/readme-shots
	build/release/vantrel-widgets --desk-shots build/readme-shots
	mkdir -p docs/pictures
	for name in $(README_PICTURES); do install -m 0644 build/readme-shots/$$name docs/pictures/$$name; done

bench:
	scripts/deps.sh base bench
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target vantrel-bench
	@echo "== Vantrel and its benchmarks are built optimised (Release). Debian's Google Benchmark library keeps"
	@echo "   its assertions: its \"Library was built as DEBUG\" line below is about that library alone."
	build/bench/bench/vantrel-bench

FUZZ_SECONDS ?= 20
# Every target by default; `make fuzz FUZZ_TARGETS="gates_store base64"` builds
# and runs only those (names of fuzz/*.cpp).
FUZZ_TARGETS ?= $(sort $(basename $(notdir $(wildcard fuzz/*.cpp))))
fuzz:
	scripts/deps.sh base fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF -DVANTREL_FUZZ=ON \
	  -DVANTREL_DEMO=OFF
	cmake --build build/fuzz -j $(JOBS) --target $(addprefix fuzz-,$(FUZZ_TARGETS))
	mkdir -p build/fuzz/corpus build/fuzz/findings
	# Each target grows its corpus under build/ and starts from the inputs kept
	# in fuzz/corpus/NAME (findings that once failed), which it only reads. Every
	# target runs whatever the ones before it found; a failing input is written to
	# build/fuzz/findings/NAME-*, and the failing targets are listed at the end.
	failed=""; for target in $(FUZZ_TARGETS); do \
	  name=fuzz-$$target; mkdir -p build/fuzz/corpus/$$name; \
	  seeds=""; if [ -d fuzz/corpus/$$target ]; then seeds=fuzz/corpus/$$target; fi; \
	  echo "== $$name"; \
	  build/fuzz/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
	    -artifact_prefix=build/fuzz/findings/$$target- build/fuzz/corpus/$$name $$seeds || failed="$$failed $$target"; \
	done; \
	if [ -n "$$failed" ]; then echo "== failing fuzz targets (inputs in build/fuzz/findings):$$failed"; exit 1; fi; \
	echo "== every fuzz target ran without a finding"

clean:
	rm -rf build
