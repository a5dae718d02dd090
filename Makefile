# The two commands of the README. Both install what is missing, configure and build first.
.PHONY: run test build

build:
	scripts/setup

run: build
	scripts/run

test: build
	cd build && ctest --output-on-failure -j"$$(nproc)"
