#!/usr/bin/python3
"""Imports calendar files into evolution-data-server's own calendar, each as GNOME Calendar or
Evolution imports a file, then writes the calendar's instances from FIRST_YEAR to LAST_YEAR as
their views get them, in the time zone ZONE, to OUT: "YYYY-MM-DD<TAB>UID<TAB>SUMMARY" for each,
and "refused<TAB>N<TAB>message" for the Nth import where it was refused. Meant for a bus and a home
of its own. Usage: eds_read.py OUT FIRST_YEAR LAST_YEAR ZONE HOW:FILE..., HOW being evolution or
gnome-calendar"""
import datetime
import sys
import zoneinfo

import gi

gi.require_version("ECal", "2.0")
gi.require_version("EDataServer", "1.2")
gi.require_version("ICalGLib", "3.0")
from gi.repository import ECal, EDataServer, GLib, ICalGLib  # noqa: E402

out_path, zone_name = sys.argv[1], sys.argv[4]
first_year, last_year = int(sys.argv[2]), int(sys.argv[3])
# The calendar every account has, "Personal", in the file backend, as both programs offer it first.
registry = EDataServer.SourceRegistry.new_sync(None)
# Without a wait for the backend to be online (-1): the local backend never says it is.
client = ECal.Client.connect_sync(registry.ref_builtin_calendar(), ECal.ClientSourceType.EVENTS,
                                  0xFFFFFFFF, None)
# Both programs give the client the zone of the desktop, which all-day events are placed in.
client.set_default_timezone(ICalGLib.Timezone.get_builtin_timezone(zone_name))


def import_as_evolution(calendar):
    # Evolution's File, Import sends the whole calendar to receive_objects, as a publication where
    # it names no METHOD.
    if calendar.get_first_property(ICalGLib.PropertyKind.METHOD_PROPERTY) is None:
        calendar.set_method(ICalGLib.PropertyMethod.PUBLISH)
    client.receive_objects_sync(calendar, ECal.OperationFlags.NONE, None)


def import_as_gnome_calendar(calendar):
    # GNOME Calendar's Import sends the calendar's events to create_objects.
    events = []
    event = calendar.get_first_component(ICalGLib.ComponentKind.VEVENT_COMPONENT)
    while event is not None:
        events.append(event)
        event = calendar.get_next_component(ICalGLib.ComponentKind.VEVENT_COMPONENT)
    client.create_objects_sync(events, ECal.OperationFlags.NONE, None)


importers = {"evolution": import_as_evolution, "gnome-calendar": import_as_gnome_calendar}
lines = []
for number, argument in enumerate(sys.argv[5:], 1):
    how, path = argument.split(":", 1)
    with open(path, encoding="utf-8") as f:
        calendar = ICalGLib.Component.new_from_string(f.read())
    try:
        importers[how](calendar)
    except GLib.Error as error:
        lines.append(f"refused\t{number}\t{error.message}\n")


def instance(component, start, end, *_):
    if first_year <= start.get_year() <= last_year:
        lines.append(f"{start.get_year():04}-{start.get_month():02}-{start.get_day():02}\t"
                     f"{component.get_uid()}\t{component.get_summary() or ''}\n")
    return True


zone = zoneinfo.ZoneInfo(zone_name)
client.generate_instances_sync(int(datetime.datetime(first_year, 1, 1, tzinfo=zone).timestamp()),
                               int(datetime.datetime(last_year + 1, 1, 1, tzinfo=zone).timestamp()),
                               None, instance)
with open(out_path, "w", encoding="utf-8") as f:
    f.writelines(lines)
