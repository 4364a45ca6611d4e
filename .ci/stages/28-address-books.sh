#!/usr/bin/env bash
# address books: evolution-data-server's, khard's, python-vobject's cards and vdirsyncer's of a Radicale book, each read by ostrevan-import into the records written by hand; the page lists them (faketime), and khal shows the export's events
# needs: cmake make g++ libgtest-dev faketime python3 python3-gi gir1.2-ebook-1.2 gir1.2-edataserver-1.2 evolution-data-server dbus-daemon python3-vobject khard radicale vdirsyncer khal util-linux
source "$(dirname "$0")/../lib.sh"
quick_start_build
# In namespaces of its own, so that every process it starts ends with it: the address book's
# services, which D-Bus starts, and Radicale's server. Its home is a scratch folder.
unshare --pid --fork --mount --mount-proc /usr/bin/python3 tests/import/address_books.py \
  build/ostrevan-import build/ostrevan build/ostrevan-ics
