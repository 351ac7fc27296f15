# Florama's commands:
#   make run   - installs what is missing, builds, starts the gallery
#   make test  - installs what is missing, builds, runs every test (CTest)
#   make fuzz  - builds the libFuzzer targets with clang (ASan + UBSan) and
#                runs each for FUZZ_SECONDS (findings go to fuzz/crashers/)
# Packages come from Debian through apt-get (as root, or through sudo).

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

BUILD_PACKAGES := cmake make g++ pkg-config libfltk1.3-dev libagg-dev libpng-dev
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 300
TEST_PACKAGES := libgtest-dev xvfb xauth xdotool xclip x11-utils x11-apps imagemagick python3 python3-xlib util-linux

.PHONY: run test build fuzz deps-build deps-test deps-fuzz

run: deps-build build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "florama needs a graphical desktop: no DISPLAY is set."; \
	  echo "Run 'make run' from a terminal inside your desktop session (or set DISPLAY)."; \
	  exit 1; \
	fi
	$(BUILD_DIR)/florama $(ARGS)

test: deps-build deps-test build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

fuzz: deps-build deps-fuzz
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DFLORAMA_SANITIZE=ON -DFLORAMA_LIBFUZZER=ON
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers
	fuzz/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

deps-build:
	@tools/install-packages $(BUILD_PACKAGES)

deps-test:
	@tools/install-packages $(TEST_PACKAGES)

deps-fuzz:
	@tools/install-packages $(FUZZ_PACKAGES)
