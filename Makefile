# Florama's commands:
#   make run   - installs what the programs need, builds florama and
#                florama-tool (no tests), starts the gallery as the menu
#                does (ARGS=... starts it with those arguments instead)
#   make build - builds everything the configuration holds (with the tests
#                when GoogleTest is installed), installs nothing
#   make test  - installs what is missing, builds everything, runs every
#                test (CTest)
#   make install   - builds the programs and installs them, with their menu
#                entry, icons, metadata, man pages and docs, under PREFIX
#                (default /usr/local; DESTDIR is honoured)
#   make uninstall - removes every file the last make install wrote
#   make deb   - builds the Debian package with debhelper into
#                $(BUILD_DIR)/deb/
#   make fuzz  - builds the libFuzzer targets with clang (ASan + UBSan) and
#                runs each for FUZZ_SECONDS (findings go to fuzz/crashers/)
#   make soak  - the gallery built with SANITIZER (address: ASan + UBSan,
#                the default; thread: TSan; OFF: none), driven at random in
#                Xvfb for SOAK_SECONDS with its journal on; resident memory
#                is judged without a sanitizer (whose own bookkeeping grows)
#                and its curve printed with one
#   make bench - builds optimised (-O2) in BENCH_DIR with the benchmarks and
#                prints one table of figures and ratios against the peers
#   make test-cross - installs the aarch64 cross compiler, qemu-user and the
#                arm64 libraries, builds florama-tool for aarch64 and checks
#                that under qemu, natively without glibc's FMA code paths,
#                and built with the software extended type, every genome of
#                a table gives the same trace and raster as the native build
# Packages come from Debian through apt-get (as root, or through sudo).

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

BUILD_PACKAGES := cmake make g++ pkg-config libfltk1.3-dev libpng-dev zlib1g-dev libcairo2-dev libsqlite3-dev libmpfr-dev \
  libwebp-dev libgif-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 300
SOAK_SECONDS ?= 1800
SANITIZER ?= address
BENCH_PACKAGES := libagg-dev libbenchmark-dev libcairo2-dev libgtest-dev python3
BENCH_DIR ?= build-bench
CROSS_PACKAGES := g++-aarch64-linux-gnu qemu-user python3 libc6-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libcairo2-dev:arm64 \
  libmpfr-dev:arm64 libgmp-dev:arm64 libsqlite3-dev:arm64 libwebp-dev:arm64 libgif-dev:arm64
CROSS_BUILD_DIR ?= build-aarch64
SOFT_BUILD_DIR ?= build-soft-extended
NO_FMA := GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F
TEST_PACKAGES := libagg-dev libgtest-dev pngcheck xvfb xauth xdotool xclip x11-utils x11-apps imagemagick python3 python3-xlib util-linux \
  librsvg2-bin poppler-utils ffmpeg parallel \
  debhelper dpkg-dev lintian desktop-file-utils appstream man-db groff-base
DEB_PACKAGES := debhelper dpkg-dev

.PHONY: run test test-cross build configure install uninstall deb fuzz bench deps-build deps-test deps-fuzz deps-bench deps-deb deps-cross

# florama lands in $(BUILD_DIR)/florama, florama-tool in $(BUILD_DIR)/florama-tool.
run: deps-build configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target florama florama-tool
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "florama needs a graphical desktop: no DISPLAY is set."; \
	  echo "Run 'make run' from a terminal inside your desktop session (or set DISPLAY)."; \
	  exit 1; \
	fi
	$(BUILD_DIR)/florama $(if $(ARGS),$(ARGS),--pictures-folder)

test: deps-build deps-test build
	cd $(BUILD_DIR) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The whole table (make test runs every fifth corpus genome of it without
# FMA, and a sample under qemu when the cross packages are there).
test-cross: deps-build deps-cross configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target florama-tool
	python3 tests/portable_pictures_test.py --environment $(NO_FMA) $(BUILD_DIR)/florama-tool $(BUILD_DIR)/florama-tool
	cmake -S . -B $(SOFT_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLORAMA_GUI=OFF -DFLORAMA_SOFT_EXTENDED=ON
	cmake --build $(SOFT_BUILD_DIR) -j $(JOBS) --target florama-tool
	python3 tests/portable_pictures_test.py $(BUILD_DIR)/florama-tool $(SOFT_BUILD_DIR)/florama-tool
	cmake -S . -B $(CROSS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DFLORAMA_VIDEO=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLORAMA_GUI=OFF
	cmake --build $(CROSS_BUILD_DIR) -j $(JOBS) --target florama-tool
	python3 tests/portable_pictures_test.py --runner qemu-aarch64 $(BUILD_DIR)/florama-tool $(CROSS_BUILD_DIR)/florama-tool

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Without GoogleTest (make run installs only the program's packages) the
# tests are left out of the build; make test installs it first.
configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

install: deps-build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target florama florama-tool icons
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR)

# The install manifest lists every file installed, without DESTDIR: give
# make uninstall the DESTDIR that make install had.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || \
	  { echo "$(BUILD_DIR)/install_manifest.txt is missing: nothing was installed from this build"; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt | xargs -d '\n' rm -fv

deb: deps-build deps-deb
	tools/build-deb $(BUILD_DIR)/deb $(JOBS)

fuzz: deps-build deps-test deps-fuzz
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DFLORAMA_SANITIZE=address -DFLORAMA_LIBFUZZER=ON
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers
	fuzz/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# The corpus must be what its generator writes, or the figures would not be
# comparable from one run to the next.
bench: deps-build deps-bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DFLORAMA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target florama_bench make_corpus
	$(BENCH_DIR)/bench/make_corpus | cmp -s - bench/corpus.txt || \
	  { echo "bench/corpus.txt differs from what make_corpus writes"; exit 1; }
	$(BENCH_DIR)/bench/florama_bench $(BENCH_ARGS)

soak: deps-build deps-test
	cmake -S . -B $(BUILD_DIR)/soak-$(SANITIZER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLORAMA_SANITIZE=$(SANITIZER)
	cmake --build $(BUILD_DIR)/soak-$(SANITIZER) -j $(JOBS) --target florama florama-tool
	/usr/bin/python3 tests/soak/soak.py --seconds $(SOAK_SECONDS) \
	  --memory $(if $(filter OFF,$(SANITIZER)),judge,report) $(BUILD_DIR)/soak-$(SANITIZER)/florama

deps-build:
	@tools/install-packages $(BUILD_PACKAGES)

deps-test:
	@tools/install-packages $(TEST_PACKAGES)

# The arm64 packages come by multiarch: install-packages adds the arm64
# architecture to dpkg first.
deps-cross:
	@tools/install-packages $(CROSS_PACKAGES)

deps-fuzz:
	@tools/install-packages $(FUZZ_PACKAGES)

deps-bench:
	@tools/install-packages $(BENCH_PACKAGES)

deps-deb:
	@tools/install-packages $(DEB_PACKAGES)
