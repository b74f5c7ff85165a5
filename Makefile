# The two commands of the README: `make run` and `make test`.
.PHONY: run test setup build cli windows bench clean

BUILD ?= build/release

setup:
	@scripts/setup-debian.sh

build: setup
	cmake --preset release
	cmake --build --preset release

run: build
	@scripts/run.sh $(BUILD)

test: setup
	@scripts/test.sh

bench: build
	bench/compare_python.sh $(BUILD)/cli/numbrado-cli

clean:
	rm -rf build
