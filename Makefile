# make test          install what is missing, check the formatting, configure (warnings are
#                    errors), build, run every
#                    test; then build the core library's tests, the fuzz replays and the whole
#                    application with its end-to-end checks with AddressSanitizer and
#                    UndefinedBehaviorSanitizer and run them
# make run           build and start the application; with no display it runs on Xvfb, saves
#                    build/run-screenshot.png once the first window shows, and exits
# make fuzz          build the libFuzzer programs (clang) and run each for FUZZ_SECONDS
# make format        clang-format every tracked C++ source in place
# make check-format  fail when a tracked C++ source is not formatted
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 900
# SANITIZE=0 leaves out the sanitized run (a quick local check); CI keeps the default.
SANITIZE ?= 1

.PHONY: all test test-sanitizers test-sanitizers-app run setup clean fuzz format check-format

all:
	cmake --preset dev
	cmake --build --preset dev

setup:
	scripts/setup

test: setup
	scripts/check-format
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)
ifneq ($(SANITIZE),0)
	$(MAKE) test-sanitizers
	$(MAKE) test-sanitizers-app
endif

# The widget areas' tests stay out of the sanitized run: with them a clean build on two cores
# would take too long for continuous integration. Their model halves are in the core areas, and
# the windows run sanitized under the end-to-end checks (test-sanitizers-app).
test-sanitizers: setup
	cmake --preset asan-ubsan
	cmake --build --preset asan-ubsan-core -j $(JOBS)
	ctest --preset asan-ubsan-core -j $(JOBS)

# The whole application under the sanitizers, driven by the end-to-end checks (a part of make
# test; the widget areas' own tests stay out, their model halves run in the core areas).
test-sanitizers-app: setup
	cmake --preset asan-ubsan
	cmake --build --preset asan-ubsan-app -j $(JOBS)
	ctest --preset asan-ubsan-app

run: setup
	cmake --preset dev
	cmake --build --preset dev --target Tarnwick -j $(JOBS)
	scripts/run-app build/dev/src/Tarnwick $(ARGS)

fuzz: setup
	scripts/run-fuzzers $(FUZZ_SECONDS)

format: setup
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

check-format: setup
	scripts/check-format

clean:
	rm -rf build
