# The two commands of the README, and a quicker loop for one's own work. Each installs what is missing,
# configures and builds first.
.PHONY: run test fast build build-checked

build:
	scripts/setup

build-checked:
	scripts/setup --sanitized

run: build
	scripts/run

# Every test: the back end and the window (also built with the sanitizers), the page, the browser and the lint.
test: build-checked
	cd build && ctest --output-on-failure -j"$$(nproc)"

# The back end (also sanitized), the page's own logic and the lint: no browser, no window.
fast: build-checked
	cd build && ctest --output-on-failure -j"$$(nproc)" -L '^(backend|page|lint)$$'
