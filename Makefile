# The two commands of the README:
#   make play   install what is missing, build Release into build/, start the game
#   make test   the same set-up, then every test
# Other targets: make build, make debug, make bench, make fuzz, make deps, make clean,
#   make server (tessera-server on 127.0.0.1:8080 with its data in server-data/),
#   make web (the browser build in build-web/), make web-serve (serves it on 127.0.0.1).

SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

# Debian packages the build, the tests and the screenshots need.
PACKAGES := build-essential cmake pkg-config \
	libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev \
	nlohmann-json3-dev libsqlite3-dev libcli11-dev libtweeny-dev libstb-dev libnotify-dev xdg-utils \
	libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-droid-fallback \
	xvfb xauth imagemagick file time \
	libcpp-httplib-dev libhiredis-dev libssl-dev redis-server \
	emscripten chromium python3 clang

SUDO := $(shell [ "$$(id -u)" = "0" ] || echo sudo)

.PHONY: play test build debug bench fuzz deps clean server web web-serve

# npm is asked for only when there is no npm command: a Node.js from elsewhere brings its own,
# and Debian's npm package conflicts with it.
deps:
	@missing=""; for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	command -v npm > /dev/null 2>&1 || missing="$$missing npm"; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/tessera

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# The backend on 127.0.0.1:8080, SQLite in server-data/ (kept between runs).
SERVER_DATA ?= server-data
server: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tessera-server
	@mkdir -p $(SERVER_DATA)
	./$(BUILD)/tessera-server --host 127.0.0.1 --port 8080 --db $(SERVER_DATA)/tessera-server.db $(SERVER_FLAGS)

debug: deps
	cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DTESSERA_SANITIZE=ON
	cmake --build build-debug -j $(JOBS)
	@# Address and undefined-behaviour errors fail the run. Leak reports are off: SDL's
	@# dlopen'd video and audio drivers keep small allocations until exit, outside our code.
	cd build-debug && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; "$$b" --benchmark_min_time=0.5; done
	bench/autoplay_bench.sh $(BUILD)/tessera

# libFuzzer targets, built with Debian's clang, each run FUZZ_SECONDS on a copy of its corpus.
# clang itself is in PACKAGES (the tests check the fuzzed sources with it); its sanitizer and
# libFuzzer runtimes are needed here only.
fuzz: deps
	@dpkg-query -W -f='$${Status}' libclang-rt-dev 2>/dev/null | grep -q "install ok installed" || \
		{ $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
		  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libclang-rt-dev; }
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DTESSERA_FUZZ=ON -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF -DTESSERA_TOOLS=OFF -DFUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_programs
	cmake --build build-fuzz --target fuzz

# The browser build: the page, its script, the wasm and the packed assets in build-web/. The art
# and sounds are drawn by the desktop build's generators, so their targets are built first.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# Debian's emscripten runs its JavaScript tools with the machine's node, which must find
# Debian's node modules (acorn).
WEB_ENV := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
web: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tessera_assets tessera_art tessera_sounds
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DTESSERA_WEB_ASSETS=$(abspath $(BUILD))/assets $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@ls -l $(WEB_BUILD)/tessera.html $(WEB_BUILD)/tessera.js $(WEB_BUILD)/tessera.wasm $(WEB_BUILD)/tessera.data

web-serve: web
	python3 tools/web_serve.py --dir $(WEB_BUILD) --port $(WEB_PORT)

clean:
	rm -rf $(BUILD) build-debug build-fuzz $(WEB_BUILD)
