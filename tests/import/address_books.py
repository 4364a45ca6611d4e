#!/usr/bin/python3
"""The address books of the programs people keep their contacts in, made by those programs:
evolution-data-server's address book through python3-gi, in a D-Bus session of its own, exported
in vCard 3.0 and 2.1; khard's, in vCard 3.0 and 4.0, a file each contact; python-vobject's cards;
and a Radicale address book synced by vdirsyncer. Each, imported into an empty folder, gives the
records written below by hand, and nothing more when imported again. Then the page lists the
birthdays imported on their days (faketime), ostrevan-ics exports them, and khal shows their
events on those days.
Usage: address_books.py OSTREVAN_IMPORT OSTREVAN OSTREVAN_ICS
       address_books.py --evolution FOLDER   (in a D-Bus session: the book's cards into FOLDER)"""
import os
import socket
import subprocess
import sys
import tempfile
import time

# The people of every address book, as each program holds them; Karel has no date at all.
PEOPLE = [
    {"name": "Jana Nováková", "given": "Jana", "family": "Nováková",
     "birthday": (1980, 4, 18), "anniversary": (2004, 6, 12)},
    {"name": "Petr Svoboda", "given": "Petr", "family": "Svoboda", "birthday": (1972, 2, 29)},
    {"name": "Seán O'Brien; Jr.", "given": "Seán", "family": "O'Brien", "suffix": "Jr.",
     "birthday": (1975, 12, 24)},
    {"name": "Karel Dvořák", "given": "Karel", "family": "Dvořák"},
]

# The records each address book gives, by hand: the ';' of a name is a ','.
RECORDS = """Jana Nováková's birthday;4;18
Jana Nováková's anniversary;6;12
Petr Svoboda's birthday;2;29
Seán O'Brien, Jr.'s birthday;12;24
"""
SAID = "added 4 records; 1 contact has no date\n"
# vCard 2.1 as evolution-data-server writes it has no anniversary.
RECORDS_WITHOUT_ANNIVERSARIES = """Jana Nováková's birthday;4;18
Petr Svoboda's birthday;2;29
Seán O'Brien, Jr.'s birthday;12;24
"""
SAID_WITHOUT_ANNIVERSARIES = "added 3 records; 1 contact has no date\n"

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", flush=True)


def run(command, **options):
    return subprocess.run(command, capture_output=True, **options)


def evolution_cards(folder):
    """Run within a D-Bus session of its own: a new local address book of evolution-data-server,
    the people added to it, and its cards as Evolution saves them, in vCard 3.0 and 2.1."""
    import gi
    gi.require_version("EDataServer", "1.2")
    gi.require_version("EBook", "1.2")
    gi.require_version("EBookContacts", "1.2")
    from gi.repository import EBook, EBookContacts, EDataServer

    registry = EDataServer.SourceRegistry.new_sync(None)
    source = EDataServer.Source.new(None, None)
    source.set_display_name("Family")
    source.set_parent("local-stub")
    source.get_extension(EDataServer.SOURCE_EXTENSION_ADDRESS_BOOK).set_backend_name("local")
    registry.commit_source_sync(source, None)
    # The local backend is there at once; a wait of 0 would wait for it without end.
    client = EBook.BookClient.connect_sync(source, 1, None)
    for person in PEOPLE:
        contact = EBookContacts.Contact.new()
        contact.set_property("full-name", person["name"])
        contact.set_property("given-name", person["given"])
        contact.set_property("family-name", person["family"])
        for field, key in (("birth-date", "birthday"), ("anniversary", "anniversary")):
            if key in person:
                date = EBookContacts.ContactDate.new()
                date.year, date.month, date.day = person[key]
                contact.set_property(field, date)
        client.add_contact_sync(contact, EBookContacts.BookOperationFlags.NONE, None)
    _, contacts = client.get_contacts_sync("", None)
    if len(contacts) != len(PEOPLE):
        sys.exit(f"the book holds {len(contacts)} contacts")
    contacts.sort(key=lambda contact: [p["name"] for p in PEOPLE].index(contact.get_property("full-name")))
    for version, format_ in (("3.0", EBookContacts.VCardFormat(1)), ("2.1", EBookContacts.VCardFormat(0))):
        with open(os.path.join(folder, f"evolution-{version}.vcf"), "w", newline="") as cards:
            for contact in contacts:
                cards.write(contact.to_string(format_) + "\r\n")


def vobject_cards(path):
    import vobject
    with open(path, "w", newline="") as cards:
        for person in PEOPLE:
            card = vobject.vCard()
            card.add("fn").value = person["name"]
            card.add("n").value = vobject.vcard.Name(family=person["family"], given=person["given"],
                                                    suffix=person.get("suffix", ""))
            if "birthday" in person:
                card.add("bday").value = "%04d-%02d-%02d" % person["birthday"]
            if "anniversary" in person:
                card.add("x-anniversary").value = "%04d-%02d-%02d" % person["anniversary"]
            card.add("uid").value = person["given"].lower() + "@example.org"
            cards.write(card.serialize())


def khard_cards(home, version):
    book = os.path.join(home, f"khard-{version}")
    os.makedirs(book)
    config = os.path.join(home, ".config", "khard")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "khard.conf"), "w") as f:
        f.write(f"[addressbooks]\n[[family]]\npath = {book}\n[general]\neditor = /bin/false\n"
                "merge_editor = /bin/false\n[vcard]\n")
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    for person in PEOPLE:
        template = (f"Formatted name : {person['name']}\nFirst name : {person['given']}\n"
                    f"Last name : {person['family']}\nSuffix : {person.get('suffix', '')}\n")
        for key, label in (("birthday", "Birthday"), ("anniversary", "Anniversary")):
            if key in person:
                template += f"{label} : %04d-%02d-%02d\n" % person[key]
        made = run(["khard", "new", "-a", "family", "--vcard-version", version], input=template.encode(),
                   env=environment)
        if made.returncode != 0:
            fail(f"khard {version}: {made.stderr.decode()[:300]}")
    return sorted(os.path.join(book, name) for name in os.listdir(book))


def radicale_cards(home, cards):
    """The cards put in a Radicale address book, and the files vdirsyncer syncs of it."""
    collection = os.path.join(home, "radicale", "collection-root", "ostrevan", "family")
    os.makedirs(collection)
    with open(os.path.join(collection, ".Radicale.props"), "w") as f:
        f.write('{"tag": "VADDRESSBOOK", "D:displayname": "Family"}')
    with open(cards) as f:
        for number, card in enumerate(f.read().split("END:VCARD")[:-1]):
            with open(os.path.join(collection, f"{number}.vcf"), "w", newline="") as item:
                item.write(card.strip() + "\r\nEND:VCARD\r\n")
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    with open(os.path.join(home, "radicale.conf"), "w") as f:
        f.write(f"[server]\nhosts = 127.0.0.1:{port}\n[auth]\ntype = none\n[rights]\ntype = owner_only\n"
                f"[storage]\nfilesystem_folder = {home}/radicale\n[logging]\nlevel = warning\n")
    synced = os.path.join(home, "synced")
    os.makedirs(synced)
    with open(os.path.join(home, "vdirsyncer.conf"), "w") as f:
        f.write(f'[general]\nstatus_path = "{home}/status/"\n'
                '[pair book]\na = "server"\nb = "local"\ncollections = ["from a"]\n'
                f'[storage server]\ntype = "carddav"\nurl = "http://127.0.0.1:{port}/"\n'
                'username = "ostrevan"\npassword = "unused"\n'
                f'[storage local]\ntype = "filesystem"\npath = "{synced}/"\nfileext = ".vcf"\n')
    server = subprocess.Popen(["radicale", "--config", os.path.join(home, "radicale.conf")])
    try:
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
        environment = dict(os.environ, HOME=home, VDIRSYNCER_CONFIG=os.path.join(home, "vdirsyncer.conf"))
        for step in (["discover"], ["sync"]):
            done = run(["vdirsyncer"] + step, input=b"y\n", env=environment)
            if done.returncode != 0:
                fail(f"vdirsyncer {step[0]}: {done.stderr.decode()[:300]}")
    finally:
        server.terminate()
        server.wait()
    folder = os.path.join(synced, "family")
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def check_import(name, files, records, said, in_order, folder):
    """The records of `files`, imported into an empty folder, in the order of the files' cards
    where `in_order`, else as many and the same; and none when imported again."""
    os.makedirs(folder)
    first = run([importer] + files, cwd=folder)
    with open(os.path.join(folder, "dates"), "rb") as f:
        got = f.read().decode()
    same = got == records if in_order else sorted(got.splitlines()) == sorted(records.splitlines())
    if first.returncode != 0 or first.stderr or not same or first.stdout.decode() != said:
        fail(f"{name}: status {first.returncode}, told {first.stderr.decode()!r}, said "
             f"{first.stdout.decode()!r}, records {got!r}")
    again = run([importer] + files, cwd=folder)
    with open(os.path.join(folder, "dates"), "rb") as f:
        unchanged = f.read().decode() == got
    if again.returncode != 0 or not again.stdout.startswith(b"added 0 records; ") or not unchanged:
        fail(f"{name}, again: {again.stdout.decode()!r} {again.stderr.decode()!r}")
    print(f"{name}: {first.stdout.decode().strip()}", flush=True)


def check_page_and_calendars(folder):
    """The page of a day lists what was imported; khal shows its export's events on the days."""
    open(os.path.join(folder, "okay"), "w").close()
    for day, line in (("2027-04-11", "4 18 ---> 7 days before Jana Nováková's birthday"),
                      ("2027-02-20", "2 29 ---> 9 days before Petr Svoboda's birthday"),
                      ("2028-02-22", "2 29 ---> 7 days before Petr Svoboda's birthday"),
                      ("2027-12-20", "12 24 ---> 4 days before Seán O'Brien, Jr.'s birthday")):
        page = run(["faketime", f"{day} 12:00:00", page_program], cwd=folder)
        listed = [entry for entry in page.stdout.decode().splitlines() if " days before " in entry]
        if listed != [line]:
            fail(f"the page of {day}: {listed}")
    exported = run([ics_program], cwd=folder)
    calendar = os.path.join(folder, "noted-dates.ics")
    with open(calendar, "wb") as f:
        f.write(exported.stdout)
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, "calendar"))
        config = os.path.join(home, "config")
        with open(config, "w") as f:
            f.write(f"[calendars]\n[[noted]]\npath = {home}/calendar\n"
                    "[locale]\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                    "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                    "timeformat = %H:%M\ndefault_timezone = UTC\nlocal_timezone = UTC\n"
                    f"[sqlite]\npath = {home}/khal.db\n")
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        imported = run(["khal", "-c", config, "import", "--batch", "-a", "noted", calendar], env=environment)
        if imported.returncode != 0 or imported.stderr:
            fail(f"khal import: {imported.stderr.decode()[:300]}")
        for day, title in (("2027-04-18", "Jana Nováková's birthday"), ("2027-06-12", "Jana Nováková's anniversary"),
                           ("2027-03-01", "Petr Svoboda's birthday"), ("2028-02-29", "Petr Svoboda's birthday"),
                           ("2027-12-24", "Seán O'Brien, Jr.'s birthday")):
            listed = run(["khal", "-c", config, "list", "--day-format", "", "--format", "{start-date} {title}",
                          day, "1d"], env=environment)
            if listed.stdout.decode().split("\n")[0] != f"{day} {title}":
                fail(f"khal on {day}: {listed.stdout.decode()!r} {listed.stderr.decode()[:200]}")
    print("the page lists the birthdays on their days; khal shows the export's events on them", flush=True)


if sys.argv[1] == "--evolution":
    evolution_cards(sys.argv[2])
    sys.exit(0)

importer, page_program, ics_program = (os.path.realpath(path) for path in sys.argv[1:4])
with tempfile.TemporaryDirectory() as scratch:
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=home)
    made = run(["dbus-run-session", "--", sys.executable, os.path.realpath(__file__), "--evolution", scratch],
               env=environment, timeout=120)
    if made.returncode != 0:
        fail(f"evolution-data-server: {made.stderr.decode()[-500:]}")
    vobject_file = os.path.join(scratch, "vobject.vcf")
    vobject_cards(vobject_file)
    books = [
        ("evolution-data-server's address book, vCard 3.0", [os.path.join(scratch, "evolution-3.0.vcf")],
         RECORDS, SAID, True),
        ("evolution-data-server's address book, vCard 2.1", [os.path.join(scratch, "evolution-2.1.vcf")],
         RECORDS_WITHOUT_ANNIVERSARIES, SAID_WITHOUT_ANNIVERSARIES, True),
        ("python-vobject", [vobject_file], RECORDS, SAID, True),
        # A folder of cards, a file each, is named in the order of the files' names, their UIDs.
        ("khard, vCard 3.0", khard_cards(home, "3.0"), RECORDS, SAID, False),
        ("khard, vCard 4.0", khard_cards(home, "4.0"), RECORDS, SAID, False),
        ("vdirsyncer from Radicale", radicale_cards(home, vobject_file), RECORDS, SAID, False),
    ]
    for number, (name, files, records, said, in_order) in enumerate(books):
        check_import(name, files, records, said, in_order, os.path.join(scratch, f"import-{number}"))
    check_page_and_calendars(os.path.join(scratch, "import-0"))
print(f"{len(failures)} failed" if failures else "every address book gave its records")
sys.exit(1 if failures else 0)
