# make run: set up, build and start the app. make test: set up, build and run every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# A newer Node than the system's, when scripts/setup.sh had to fetch one, comes first.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: run test build setup ui host demo package test-host test-ui test-e2e test-package bench clean

# The web engine's sandbox cannot run for root (containers, CI machines): only then is it turned off, and said so.
AS_ROOT := $(filter 0,$(shell id -u))
APP_ENV := $(if $(AS_ROOT),QTWEBENGINE_DISABLE_SANDBOX=1)
SAY_SANDBOX_OFF := $(if $(AS_ROOT),echo "Running as root: the web engine's sandbox is off for this run.",true)

run: build
	@$(SAY_SANDBOX_OFF)
	$(APP_ENV) $(BUILD_DIR)/corvane

demo: build
	@$(SAY_SANDBOX_OFF)
	$(APP_ENV) ./scripts/demo

build: setup ui host

setup:
	./scripts/setup.sh

# The UI is rebuilt only when one of its files changed, so the host does not re-embed unchanged pages.
UI_SOURCES := $(shell find ui \( -path ui/node_modules -o -path ui/dist -o -path ui/test-results \) -prune -o -type f -print)

ui: ui/dist/index.html

ui/dist/index.html: $(UI_SOURCES)
	cd ui && npm run build

host:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build test-host test-ui test-e2e test-package

test-host:
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npm run check && npx vitest run

test-e2e:
	cd e2e && npm test

# The Debian package: $(BUILD_DIR)/corvane_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Installs the package for real (root or sudo), runs the installed app, and removes it again.
test-package: package
	./packaging/test-package.sh $(BUILD_DIR)

bench: build
	./bench/run
	./bench/startup
	./bench/logviewer/run
	node bench/logviewer-page.mjs
	node bench/idle-cpu.mjs
	node bench/bridge.mjs
	./bench/realflights/run

clean:
	rm -rf $(BUILD_DIR) ui/dist
