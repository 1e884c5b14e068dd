#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the tests: its own folder, Unix socket and port; over TCP
# it listens on 127.0.0.1 only and offers TLS with a certificate of its own.
#   cluster.sh make ROOT [fsync]   initdb into ROOT/data (fsync off unless "fsync" is given)
#   cluster.sh start|stop|kill|remove ROOT
# As root the server runs as the unprivileged "postgres" account (initdb refuses root).
# The superuser is "postgres" without a password; the role "tessaline_password" (password
# "right horse") must give its password.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
action=$1
root=$2
as_server=()
[[ $(id -u) -eq 0 ]] && as_server=(runuser -u postgres --)

case $action in
  make)
    mkdir -p "$root"
    chmod 755 "$root"
    [[ $(id -u) -eq 0 ]] && chown postgres: "$root"
    "${as_server[@]}" "$bin/initdb" -D "$root/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
    "${as_server[@]}" openssl req -new -x509 -days 2 -nodes -subj /CN=127.0.0.1 \
      -keyout "$root/data/server.key" -out "$root/data/server.crt" 2>/dev/null
    {
      echo "listen_addresses = '127.0.0.1'"
      echo "ssl = on"
      echo "include = 'port.conf'"
      echo "unix_socket_directories = '$root'"
      echo "max_connections = 40"
      [[ ${3:-} == fsync ]] || echo "fsync = off"
    } >>"$root/data/postgresql.conf"
    printf 'local all tessaline_password scram-sha-256\nlocal all all trust\nhost all all 127.0.0.1/32 trust\n' \
      >"$root/data/pg_hba.conf"
    # Another cluster of the same run may hold a port picked at random: pick again.
    for attempt in 1 2 3 4 5; do
      port=$((20000 + RANDOM % 20000))
      echo "port = $port" >"$root/data/port.conf"
      if bash "$self" start "$root"; then break; fi
      [[ $attempt -lt 5 ]] || exit 1
    done
    echo "$port" >"$root/port"
    "${as_server[@]}" "$bin/psql" -h "$root" -p "$port" -U postgres -d postgres -q \
      -c "create role tessaline_password login createdb password 'right horse'" >/dev/null
    ;;
  start)
    "${as_server[@]}" "$bin/pg_ctl" -D "$root/data" -l "$root/log" -w -t 60 start >/dev/null
    ;;
  stop)
    "${as_server[@]}" "$bin/pg_ctl" -D "$root/data" -w -m fast stop >/dev/null
    ;;
  kill)
    # SIGKILL to the server and each of its processes, by their ids.
    server=$(head -1 "$root/data/postmaster.pid")
    children=$(ps -o pid= --ppid "$server" || true)
    kill -9 "$server" $children 2>/dev/null || true
    while kill -0 "$server" 2>/dev/null; do sleep 0.01; done
    for child in $children; do
      while kill -0 "$child" 2>/dev/null; do sleep 0.01; done
    done
    ;;
  remove)
    bash "$self" stop "$root" 2>/dev/null || true
    rm -rf "$root"
    ;;
  *)
    echo "unknown action: $action" >&2
    exit 2
    ;;
esac
