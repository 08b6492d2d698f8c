#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Vantrel needs.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

PACKAGES=(
  # toolchain and build
  cmake ninja-build g++ pkg-config ccache git
  qt6-base-dev qt6-svg-dev qt6-serialport-dev qt6-pdf-dev qt6-multimedia-dev
  libpugixml-dev libfreexl-dev libminizip-dev libxlsxwriter-dev zlib1g-dev libsqlite3-dev sqlite3 libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # sanitizer build and libFuzzer targets
  clang-14 libclang-rt-14-dev
  # run time: Qt plugins, SQL drivers, fonts
  libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-ibase libqt6sql6-odbc unixodbc tdsodbc
  fonts-wqy-microhei qt6-translations-l10n
  # tests: real peers and independent checkers; GLib's launcher (gio) for the autostart entry,
  # LibreOffice for the exported workbooks, unshare for the start-up tests in a mount namespace
  xvfb x11-apps imagemagick poppler-utils ghostscript iproute2 util-linux libglib2.0-bin
  libreoffice-calc-nogui
  cups printer-driver-cups-pdf
  mariadb-server firebird3.0-server firebird3.0-utils libsqliteodbc
  socat
  xdg-utils shared-mime-info
  zint zxing-cpp-tools zbar-tools libzxing-dev
  # bench only: the peer encoder libraries
  libzint-dev libqrencode-dev libdmtx-dev
  # bench only: the peer reader of Excel 97-2003 workbooks; the workbook fixtures' and bench's writers
  # and readers of both formats
  python3-xlrd python3-openpyxl python3-xlwt
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
