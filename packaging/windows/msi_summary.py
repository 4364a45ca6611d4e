"""Sets what wixl 0.101 cannot be told in an MSI's summary: the package code, and the times
Created and Last saved, which it takes from the clock, to a time in seconds since 1970. With
msitools' library (Debian's gir1.2-libmsi-1.0 and python3-gi).
Usage: msi_summary.py MSI PACKAGE_CODE [SECONDS]"""
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

msi, package_code, seconds = sys.argv[1], sys.argv[2], sys.argv[3:]
database = Libmsi.Database.new(msi, Libmsi.DbFlags.TRANSACT, None)
summary = Libmsi.SummaryInfo.new(database, 3)
summary.set_string(Libmsi.Property.UUID, "{%s}" % package_code.upper())
if seconds:
    # A FILETIME: hundreds of nanoseconds since 1601.
    filetime = (int(seconds[0]) + 11644473600) * 10**7
    for field in (Libmsi.Property.CREATED_TM, Libmsi.Property.LASTSAVED_TM):
        summary.set_filetime(field, filetime)
summary.persist()
database.commit()
