// The events of an iCalendar file as KDE's calendars read and show them (KOrganizer, Kontact,
// Merkuro): KCalendarCore's ICalFormat loads the file into a MemoryCalendar of the system's time
// zone, and an OccurrenceIterator, as their agenda view uses, gives
// "YYYY-MM-DD<TAB>UID<TAB>SUMMARY" for each occurrence from FIRST_YEAR to LAST_YEAR. What it found
// wrong goes to standard error.
// Usage: kcalendarcore_expand FILE FIRST_YEAR LAST_YEAR
#include <KCalendarCore/Exceptions>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <KCalendarCore/OccurrenceIterator>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kcalendarcore_expand FILE FIRST_YEAR LAST_YEAR\n");
    return 2;
  }
  const int first_year = std::atoi(argv[2]), last_year = std::atoi(argv[3]);
  const QTimeZone zone = QTimeZone::systemTimeZone();
  KCalendarCore::MemoryCalendar::Ptr calendar(new KCalendarCore::MemoryCalendar(zone));
  KCalendarCore::ICalFormat format;
  const bool loaded = format.load(calendar, QString::fromLocal8Bit(argv[1]));
  if (format.exception()) {
    std::fprintf(stderr, "kcalendarcore: error %d: %s\n", int(format.exception()->code()),
                 qPrintable(format.exception()->arguments().join(", ")));
  }
  if (!loaded) return 1;
  KCalendarCore::OccurrenceIterator occurrence(
      *calendar, QDateTime(QDate(first_year, 1, 1), QTime(0, 0), zone),
      QDateTime(QDate(last_year, 12, 31), QTime(23, 59, 59), zone));
  while (occurrence.hasNext()) {
    occurrence.next();
    std::printf("%s\t%s\t%s\n",
                occurrence.occurrenceStartDate().date().toString(Qt::ISODate).toUtf8().constData(),
                occurrence.incidence()->uid().toUtf8().constData(),
                occurrence.incidence()->summary().toUtf8().constData());
  }
  return 0;
}
