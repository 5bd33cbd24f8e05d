#!/usr/bin/env bash
# A private CUPS server for the printing tests, so that they print to a real
# queue without touching the machine's own print setup or default printer.
#
#   private-cups.sh start DIR      start a server kept wholly in DIR, with the
#                                  PDF queue velmorad-pdf as its default
#   private-cups.sh nodefault DIR  delete that queue: the server then has no
#                                  destination at all, so no default printer
#   private-cups.sh stop DIR       stop the server and remove its cups-pdf file
#
# start prints shell lines for eval:
#   eval "$(tests/driver/private-cups.sh start /tmp/cups)"
# which point CUPS_SERVER at the server's Unix socket DIR/run/cups.sock.
# Every printed job lands as a PDF in DIR/pdf, named after the job's title
# with blanks as underscores (the title "Brenwick Crosstalk Calculator" gives
# Brenwick_Crosstalk_Calculator.pdf); a later job of the same title replaces it.
# start clears what a previous server left in DIR (old jobs would print
# again); it refuses a non-empty DIR that it did not set up itself.
#
# The server listens on that socket only (no TCP port), so it runs beside the
# system's cupsd without conflict. Each subcommand needs root: cupsd runs its
# filters as lp, and the cups-pdf backend runs only as root. The clients may
# be any user.
set -euo pipefail
# lpstat's answers, which are matched below, are translated in other locales.
export LC_ALL=C

readonly queue=velmorad-pdf
readonly start_timeout=10 # seconds for cupsd to answer after its start
readonly stop_timeout=10  # seconds for cupsd to exit after SIGTERM

die() {
    echo "private-cups: $*" >&2
    exit 1
}

usage() {
    sed -n '5,9p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

need_root() {
    [ "$(id -u)" -eq 0 ] || die "$1 needs root (cupsd starts the cups-pdf backend only as root)"
}

# cups-pdf reads /etc/cups/cups-pdf-NAME.conf for the device URI cups-pdf:/NAME,
# and that directory is fixed in the backend. Each server gets a NAME of its
# own, derived from its DIR, so that servers started side by side (parallel
# test runs) do not overwrite each other's output directory.
pdf_name() {
    printf 'velmoradtest-%s' "$(printf '%s' "$dir" | md5sum | cut -c1-8)"
}

set_paths() {
    [ -n "${1:-}" ] || usage
    dir=$(realpath -m "$1")
    marker=$dir/.private-cups
    sock=$dir/run/cups.sock
    pidfile=$dir/run/cupsd.pid
    pdf_conf=/etc/cups/cups-pdf-$(pdf_name).conf
    # sun_path holds 108 bytes including the terminating zero.
    [ "${#sock}" -lt 108 ] || die "socket path too long for a Unix socket: $sock"
}

print_env() {
    printf 'export CUPS_SERVER=%q\n' "$sock"
    # Either variable would name a default destination of its own.
    printf 'unset PRINTER LPDEST\n'
    printf '# private CUPS server: queue %s, PDF output in %q\n' "$queue" "$dir/pdf"
}

running_pid() {
    local pid
    [ -f "$pidfile" ] || return 1
    pid=$(<"$pidfile")
    # Only a cupsd started on this DIR's configuration counts (the pid may
    # have been reused since).
    [ -r "/proc/$pid/cmdline" ] || return 1
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$dir/conf/cupsd.conf" || return 1
    echo "$pid"
}

# A process that has exited but is not yet reaped (a zombie) counts as gone.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat:0:1}" != Z ]
}

answers() {
    lpstat -h "$sock" -r 2>/dev/null | grep -q 'is running'
}

# An AppArmor profile attaches to a program by its path: Debian's cupsd
# profile would confine a private cupsd to the system's own directories, and
# the separate cups-pdf profile lets the backend read only cups-pdf.conf and
# write only under home directories and /var/spool/cups-pdf. Where either is
# enforced, the server runs copies of the two programs, which no profile
# names; PRIVATE_CUPS_COPIES=1 forces this.
apparmor_confines() {
    local profiles=/sys/kernel/security/apparmor/profiles
    [ "${PRIVATE_CUPS_COPIES:-0}" = 1 ] && return 0
    [ -r "$profiles" ] || return 1
    grep -qE '^(/usr/sbin/cupsd|/usr/lib/cups/backend/cups-pdf) \(enforce\)' "$profiles"
}

# ServerBin for the copies: the system's directories by link, except for a
# backend directory that holds a copy of cups-pdf and links to the others.
make_server_bin() {
    local bin=$dir/lib/cups entry name
    mkdir -p "$bin/backend"
    for entry in /usr/lib/cups/*; do
        name=$(basename "$entry")
        [ "$name" = backend ] || ln -s "$entry" "$bin/$name"
    done
    for entry in /usr/lib/cups/backend/*; do
        name=$(basename "$entry")
        [ "$name" = cups-pdf ] || ln -s "$entry" "$bin/backend/$name"
    done
    # cupsd runs a backend as root only when group and others have no access.
    install -m 0700 /usr/lib/cups/backend/cups-pdf "$bin/backend/cups-pdf"
    install -m 0755 "$1" "$dir/lib/cupsd"
    chmod -R go-w "$dir/lib"
}

# The PPD without options: the one with options carries defaults (Label 2,
# LogType 7) that override the backend's configuration file.
cups_pdf_ppd() {
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
    if [ ! -r "$ppd" ]; then
        ppd=$(find /usr/share/ppd /usr/share/cups/model -name 'CUPS-PDF_noopt.ppd*' 2>/dev/null | head -n1)
    fi
    [ -n "$ppd" ] || die "no cups-pdf PPD found (is printer-driver-cups-pdf installed?)"
    echo "$ppd"
}

write_config() {
    local server_bin=$1
    cat >"$dir/conf/cupsd.conf" <<EOF
# Private test server: one Unix socket, nothing on the network.
Listen $sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel info
# A new queue's page size would otherwise follow /etc/papersize or the locale.
DefaultPaperSize A4
MaxLogSize 0
# A failed job must not stop the queue for the jobs after it.
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/run
ServerKeychain $dir/conf/ssl
# The default printcap is the system server's, in /run/cups.
Printcap $dir/run/printcap
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin $server_bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
User lp
Group lp
SystemGroup root
LogFileGroup root
FileDevice No
EOF
    # The backend finds this file through the device URI cups-pdf:/NAME. Out
    # and AnonDirName send every job's PDF (of a known or an unknown user) to
    # DIR/pdf; Spool and Log keep the backend's own files in DIR too. Label 0
    # names a PDF after its job's title alone, and TitlePref 1 takes that title
    # from the job, not from the PostScript, whose title this cups-pdf garbles
    # when it holds a blank ("A B" gave "A_B__-pdf-spool.pdf").
    cat >"$pdf_conf" <<EOF
# Written by the velmorad test print server in $dir; removed by its stop.
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
LogType 3
Label 0
TitlePref 1
Grp lp
EOF
}

add_queue() {
    local out
    # On success lpadmin only warns that PPD drivers are deprecated.
    if ! out=$(lpadmin -h "$sock" -p "$queue" -E -v "cups-pdf:/$(pdf_name)" -P "$(cups_pdf_ppd)" 2>&1); then
        echo "$out" >&2
        die "could not add the queue $queue"
    fi
    lpadmin -h "$sock" -d "$queue"
    lpstat -h "$sock" -d | grep -qF "$queue" || die "could not make $queue the default"
}

start() {
    need_root start
    local pid server_bin=/usr/lib/cups daemon
    daemon=$(command -v cupsd || echo /usr/sbin/cupsd)
    [ -x "$daemon" ] || die "cupsd not found (install cups-daemon)"
    [ -x /usr/lib/cups/backend/cups-pdf ] || die "cups-pdf backend missing (install printer-driver-cups-pdf)"
    if pid=$(running_pid); then
        die "a server is already running on $dir (pid $pid)"
    fi

    mkdir -p "$dir"
    if [ -e "$marker" ]; then
        rm -rf "${dir:?}"/{conf,spool,cache,log,run,pdf,cups-pdf-spool,lib}
    elif [ -n "$(ls -A "$dir")" ]; then
        die "$dir is not empty and holds no server of this script: choose a new or empty DIR"
    fi
    touch "$marker"
    mkdir -p "$dir"/{conf,spool/tmp,cache,log,run,pdf}
    # cupsd and its filters (user lp) must reach the spool through DIR.
    chmod 0755 "$dir"
    # cups-pdf writes a job's PDF as the job's user, who may be anyone.
    chmod 1777 "$dir/pdf"
    if ! runuser -u lp -- test -x "$dir/spool"; then
        die "user lp cannot reach $dir: choose a DIR whose parent directories are searchable by all"
    fi

    if apparmor_confines; then
        echo "private-cups: running copies of cupsd and cups-pdf, which no AppArmor profile names" >&2
        make_server_bin "$daemon"
        server_bin=$dir/lib/cups
        daemon=$dir/lib/cupsd
    fi
    write_config "$server_bin"

    local checked
    if ! checked=$("$daemon" -t -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" 2>&1); then
        echo "$checked" >&2
        die "cupsd rejects the configuration in $dir/conf"
    fi
    "$daemon" -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf"
    local waited=0
    until answers; do
        if [ "$waited" -ge $((start_timeout * 10)) ]; then
            tail -n 20 "$dir/log/error_log" >&2 2>/dev/null || true
            die "cupsd did not answer on $sock within ${start_timeout}s"
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    add_queue
    print_env
}

stop() {
    need_root stop
    local pid waited=0
    if pid=$(running_pid); then
        kill -TERM "$pid"
        while alive "$pid"; do
            if [ "$waited" -ge $((stop_timeout * 10)) ]; then
                kill -KILL "$pid" 2>/dev/null || true
                break
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
    fi
    rm -f "$pdf_conf" "$sock"
}

nodefault() {
    need_root nodefault
    answers || die "no server running on $sock"
    if lpstat -h "$sock" -p "$queue" >/dev/null 2>&1; then
        lpadmin -h "$sock" -x "$queue"
    fi
    if lpstat -h "$sock" -d 2>/dev/null | grep -q 'destination:'; then
        die "the server on $sock still has a default destination"
    fi
}

command=${1:-}
set_paths "${2:-}"
case $command in
start) start ;;
stop) stop ;;
nodefault) nodefault ;;
*) usage ;;
esac
