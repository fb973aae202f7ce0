# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any of them is missing (with sudo when not root). acl (setfacl,
# getfacl) is what the package's rights are made and checked with.

LAB_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
              qt6-charts-dev libxlsxwriter-dev unzip librsvg2-bin
              libjpeg62-turbo libjpeg62-turbo-dev fonts-dejavu-core fonts-liberation2 acl
              libxcb1-dev xvfb libjpeg-turbo-progs
              at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus openbox xdotool)

lab_install_packages() {
    local missing=()
    local pkg
    for pkg in "${LAB_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! "${sudo[@]}" apt-get install -y -q "${missing[@]}"; then
        "${sudo[@]}" apt-get update -q
        "${sudo[@]}" apt-get install -y -q "${missing[@]}"
    fi
}
