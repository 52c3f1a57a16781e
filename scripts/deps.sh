# Sourced by ./run and ./test: installs the Debian packages the build needs
# when any is missing (apt-get update once, then apt-get install -y).
VQP_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nettle-dev
              qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n fonts-liberation2 fonts-urw-base35
              dpkg-dev file bash-completion)
# The Xvfb scripts (scripts/xvfb-common.sh): a bare X server, a keyboard robot and a screen grabber.
VQP_DESKTOP_PACKAGES=(xvfb x11-utils xdotool imagemagick)
# scripts/package-check.sh (./test with CI=true): the judges of the Debian package.
VQP_PACKAGE_CHECK_PACKAGES=(lintian appstream desktop-file-utils)
# scripts/fuzz.sh: clang with its libFuzzer and sanitizer runtimes.
VQP_FUZZ_PACKAGES=(clang libclang-rt-dev)

vqp_install_packages() {
    local missing=()
    local p
    for p in "${VQP_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds into $1 with the remaining arguments passed to cmake.
vqp_build() {
    local dir=$1
    shift
    cmake -S "$VQP_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}
