# Florama's two commands:
#   make run   - installs what is missing, builds, starts the gallery
#   make test  - installs what is missing, builds, runs every test (CTest)
# Packages come from Debian through apt-get (as root, or through sudo).

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

BUILD_PACKAGES := cmake make g++ pkg-config libfltk1.3-dev libagg-dev libpng-dev
TEST_PACKAGES := libgtest-dev xvfb xauth xdotool xclip x11-utils x11-apps imagemagick python3 python3-xlib util-linux

.PHONY: run test build deps-build deps-test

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

deps-build:
	@tools/install-packages $(BUILD_PACKAGES)

deps-test:
	@tools/install-packages $(TEST_PACKAGES)
