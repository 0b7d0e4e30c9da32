# make test  install what is missing, configure (warnings are errors), build, run every test
# make run   build and start the application; with no display it runs on Xvfb, saves
#            build/run-screenshot.png once the first window shows, and exits
JOBS ?= $(shell nproc)

.PHONY: all test run setup clean

all:
	cmake --preset dev
	cmake --build --preset dev

setup:
	scripts/setup

test: setup
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)

run: setup
	cmake --preset dev
	cmake --build --preset dev --target Tarnwick -j $(JOBS)
	scripts/run-app build/dev/src/Tarnwick $(ARGS)

clean:
	rm -rf build
