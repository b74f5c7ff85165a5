# The two commands of the README: `make run` and `make test`.
.PHONY: run test setup build cli windows package bench clean web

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

# The Windows program and its installer, cross-built with MinGW-w64:
# build/windows/app/Numbrado.exe and build/windows/Numbrado-<version>-win64.exe.
windows: setup
	cmake --preset windows
	cmake --build --preset windows --target Numbrado package

# The packages: build/release/numbrado_<version>_<arch>.deb for Debian (both
# programs, made by CPack) and the Windows installer above.
package: setup
	cmake --preset release
	cmake --build --preset release --target package
	cmake --preset windows
	cmake --build --preset windows --target package

# The web page: build/web/ (index.html, numbrado.js, numbrado.wasm, ...).
web: setup
	@scripts/build-web.sh

bench: build
	bench/compare_python.sh $(BUILD)/cli/numbrado-cli

clean:
	rm -rf build
