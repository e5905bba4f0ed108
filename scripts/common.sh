# Shared by the play, test and bench scripts: where things are and how to build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PELLAVINE_BUILD:-$ROOT/build}"
JOBS="$(nproc 2>/dev/null || echo 2)"

# configure_build DIR [cmake options...]
configure_build() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# configure_and_build DIR [cmake options...]: everything, tests and benchmarks included.
configure_and_build() {
    configure_build "$@"
    cmake --build "$1" --parallel "$JOBS"
}
