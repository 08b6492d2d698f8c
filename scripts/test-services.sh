#!/usr/bin/env bash
# Real peers for the tests, on loopback only, in a throw-away folder. Sourced by scripts/test.sh,
# which calls start_services before ctest and stop_services on exit.

SERVICE_PIDS=()

wait_for() {
  local seconds=$1; shift
  local i
  for ((i = 0; i < seconds * 20; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "service did not come up: $*" >&2
  return 1
}

# A loopback TCP port that nothing listens on.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    ss -ltnH "sport = :$port" 2>/dev/null | grep -q . || { echo "$port"; return; }
  done
}

listening() {
  ss -ltnH "sport = :$1" | grep -q .
}

# Becomes a server run as the given user when we are root; call it in a background subshell, whose
# PID is then the server's.
exec_as() {
  local user=$1; shift
  [ "$(id -u)" -eq 0 ] && exec setpriv --reuid="$user" --regid="$user" --init-groups "$@"
  exec "$@"
}

# MariaDB with its own data folder and port; database "labels", user "lbl".
start_mariadb() {
  local dir=$VANTREL_SERVICE_DIR/mariadb port password=$'lbl;pw=1{x}'
  port=$(free_port)
  mkdir -p "$dir"
  # --force: the install then never asks the resolver for this host's name (hosts without DNS fail there).
  mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
    --auth-root-authentication-method=socket --skip-test-db --force >"$dir/install.log" 2>&1
  mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 --user="$(id -un)" --pid-file="$dir/mysqld.pid" --log-error="$dir/err.log" \
    --skip-name-resolve >/dev/null 2>&1 &
  SERVICE_PIDS+=($!)
  wait_for 30 mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e "
    CREATE DATABASE labels CHARACTER SET utf8mb4;
    CREATE USER 'lbl'@'127.0.0.1' IDENTIFIED BY '$password';
    GRANT ALL ON labels.* TO 'lbl'@'127.0.0.1';"
  export VANTREL_TEST_MYSQL_HOST=127.0.0.1 VANTREL_TEST_MYSQL_PORT=$port VANTREL_TEST_MYSQL_DATABASE=labels
  export VANTREL_TEST_MYSQL_USER=lbl VANTREL_TEST_MYSQL_PASSWORD=$password
}

# Firebird 3 SuperServer from a private root: own port, own security database (users created here
# vanish with it), own lock folder; database labels.fdb, user "lbl".
start_firebird() {
  local dir=$VANTREL_SERVICE_DIR/firebird port sysdba password='lbl;pw=1'
  local lib item
  for lib in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do [ -d "$lib/plugins" ] && break; done
  port=$(free_port)
  mkdir -p "$dir/root" "$dir/lock" "$dir/tmp" "$dir/data"
  for item in UDF intl lib plugins firebird.msg plugins.conf fbtrace.conf databases.conf; do
    ln -s "$lib/$item" "$dir/root/$item"
  done
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb"
  cat >"$dir/root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
CONF
  if [ "$(id -u)" -eq 0 ]; then
    chmod 0711 "$VANTREL_SERVICE_DIR"
    chown -R firebird:firebird "$dir"
  fi
  (
    export FIREBIRD=$dir/root FIREBIRD_LOCK=$dir/lock FIREBIRD_TMP=$dir/tmp
    exec_as firebird /usr/sbin/firebird
  ) >"$dir/server.log" 2>&1 &
  SERVICE_PIDS+=($!)
  wait_for 10 listening "$port"
  sysdba=$(sed -n 's/^ISC_PASSWORD="\(.*\)"/\1/p' /etc/firebird/3.0/SYSDBA.password)
  isql-fb -bail -q >"$dir/isql.log" 2>&1 <<SQL
CREATE DATABASE '127.0.0.1/$port:$dir/data/labels.fdb' USER 'SYSDBA' PASSWORD '$sysdba' DEFAULT CHARACTER SET UTF8;
CREATE OR ALTER USER lbl PASSWORD '$password';
GRANT CREATE TABLE TO USER lbl;
COMMIT;
SQL
  export VANTREL_TEST_FB_HOST=127.0.0.1 VANTREL_TEST_FB_PORT=$port VANTREL_TEST_FB_DATABASE=$dir/data/labels.fdb
  export VANTREL_TEST_FB_USER=lbl VANTREL_TEST_FB_PASSWORD=$password
}

# CUPS with its own configuration, spool and socket; queue "LabelPS" has the cups-pdf driver's PPD
# (custom sizes) and writes each job as PostScript to one file. Clients (lpadmin, Qt, libcups) follow
# CUPS_SERVER; CUPS_SERVERROOT keeps the user's printer defaults (lpoptions) in the throw-away folder.
start_cups() {
  local dir=$VANTREL_SERVICE_DIR/cups
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/run" "$dir/out" "$dir/client"
  # Filters run as user lp: they pass through the service folder to the spool and configuration.
  [ "$(id -u)" -eq 0 ] && chmod 0711 "$VANTREL_SERVICE_DIR"
  chmod 0755 "$dir" "$dir/out"
  cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $dir/run/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
CONF
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.log" 2>&1 &
  SERVICE_PIDS+=($!)
  export CUPS_SERVER=$dir/run/cups.sock CUPS_SERVERROOT=$dir/client
  wait_for 10 sh -c 'lpstat -r | grep -q "is running"'
  lpadmin -p LabelPS -E -v "file://$dir/out/label.ps" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
    -D "Vantrel test labels" 2>/dev/null
  export VANTREL_TEST_CUPS_QUEUE=LabelPS VANTREL_TEST_CUPS_OUTPUT=$dir/out/label.ps
}

# Xvfb for the tests that start the program's real windows, on the first free display from :90.
start_xvfb() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$VANTREL_SERVICE_DIR/xvfb.log" 2>&1 &
  SERVICE_PIDS+=($!)
  wait_for 10 test -e "/tmp/.X11-unix/X$n"
  export VANTREL_TEST_DISPLAY=":$n"
}

# What the tests need of the machine besides the tools that scripts/install-deps.sh installs: room for
# the print service's 2,048 connections and the test's own clients of them in one process (root may
# raise the hard limit; the service raises its soft limit up to it).
set_up_environment() {
  local wanted=8192 hard
  hard=$(ulimit -Hn)
  if [ "$hard" != unlimited ] && [ "$hard" -lt "$wanted" ]; then
    ulimit -Hn "$wanted" 2>/dev/null || echo "test-services: the descriptor limit stays at $hard" >&2
  fi
  # Tests that find a tool or facility of the machine missing fail instead of skipping.
  export VANTREL_TEST_ENVIRONMENT=1
}

start_services() {
  set_up_environment
  export VANTREL_SERVICE_DIR
  VANTREL_SERVICE_DIR=$(mktemp -d /tmp/vantrel-services.XXXXXX)
  export XDG_RUNTIME_DIR=$VANTREL_SERVICE_DIR/xdg
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  start_mariadb
  start_firebird
  start_xvfb
  start_cups
  # Tests that find a service missing fail instead of skipping.
  export VANTREL_TEST_SERVICES=1
}

# Stops in reverse order of starting; a server that ignores TERM for 10 s is killed.
stop_services() {
  local i pid n
  for ((i = ${#SERVICE_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${SERVICE_PIDS[$i]}
    kill -TERM "$pid" 2>/dev/null || continue
    for ((n = 0; n < 200; n++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SERVICE_PIDS=()
  unset VANTREL_TEST_SERVICES VANTREL_TEST_ENVIRONMENT
  [ -n "${VANTREL_SERVICE_DIR:-}" ] && rm -rf "$VANTREL_SERVICE_DIR"
  return 0
}
