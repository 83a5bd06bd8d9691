# The two commands of the README: `make run` and `make test`.
.PHONY: run test setup build build-native build-fuzz build-win64 install clean

setup:
	@tools/setup.sh

build-native: setup
	@[ -f build/native/build.ninja ] || cmake --preset native >/dev/null
	@cmake --build --preset native

build-fuzz: setup
	@[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

build-win64: setup
	@[ -f build/win64/build.ninja ] || cmake --preset win64 >/dev/null
	@cmake --build --preset win64

build: build-native build-fuzz build-win64

install: build-native build-win64
	@tools/install.sh

run: install
	@tools/run.sh

test:
	@tests/run-all.sh

clean:
	rm -rf build
