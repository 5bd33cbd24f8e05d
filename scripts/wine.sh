#!/bin/sh
# Wine's loader for the builds and tests, started with the address space laid
# out without randomisation. Debian's Wine has no preloader to reserve the
# fixed addresses Windows expects before anything else is mapped, and Linux
# places the heap of the loader (a program at a fixed address) anywhere in the
# gigabyte above it: now and then over the shared user data at 0x7ffe0000, and
# the program fails to start ("failed to map the shared user data", or an
# "Internal error" of its start). Unrandomised, the heap starts right above
# the loader. Every program Wine starts inherits the layout.
exec setarch x86_64 --addr-no-randomize /usr/lib/wine/wine64 "$@"
