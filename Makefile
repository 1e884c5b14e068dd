# Front door: `make run` opens the program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean bench package

run: build
	./$(BUILD)/host/tessaline

# Tests that share a display, LibreOffice or a package build hold a resource lock; the rest run side by side.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps:
	bash tools/install-deps.sh

bench: build
	bash bench/run.sh

clean:
	rm -rf $(BUILD)

package: build
	cd $(BUILD) && cpack --config CPackConfig.cmake
