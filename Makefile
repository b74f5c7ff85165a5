# The two commands of the README: `make run` and `make test`.
.PHONY: run test setup build windows package bench clean web

BUILD ?= build/release
# The Linux preset whose folder BUILD is (build/<preset>), so that `make run`
# builds what it runs; empty for any other folder.
linux_presets := release debug asan
preset = $(patsubst build/%,%,$(filter $(addprefix build/,$(linux_presets)),$(patsubst ./%,%,$(patsubst %/,%,$(BUILD)))))

setup:
	@scripts/setup-debian.sh

ifneq ($(preset),)
build: setup
	cmake --preset $(preset)
	cmake --build --preset $(preset)
else
# Another folder is built as it was configured.
build: setup
	@test -f '$(BUILD)/CMakeCache.txt' || { echo "make: BUILD=$(BUILD) is neither $(addprefix build/,$(linux_presets)) nor a configured build folder" >&2; exit 2; }
	cmake --build '$(BUILD)'
endif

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
