/* The events of an iCalendar file as libical reads and expands them:
   "YYYY-MM-DD<TAB>UID<TAB>SUMMARY" for each occurrence from FIRST_YEAR to LAST_YEAR; what libical
   found wrong goes to standard error, and makes the exit status 1.
   Usage: libical_expand FILE FIRST_YEAR LAST_YEAR */
#include <libical/ical.h>
#include <stdio.h>
#include <stdlib.h>

/* Reads a whole calendar file into memory, has libical parse it, and prints a line for each day
   within the asked years that an event falls on. Told_Errors first walks the parsed tree, calling
   itself for each nested component, so parse errors reach standard error before the first event is
   listed. Its count, raised by one for each rule that cannot be expanded, only sets the exit
   status: the remaining events are still listed. */
static int Told_Errors(icalcomponent* component) {
  int errors = 0;
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY);
       p != NULL; p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
    fprintf(stderr, "libical: %s\n", icalproperty_get_xlicerror(p));
    ++errors;
  }
  for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       c != NULL; c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    errors += Told_Errors(c);
  }
  return errors;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: libical_expand FILE FIRST_YEAR LAST_YEAR\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) {
    perror(argv[1]);
    return 1;
  }
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  /* One byte more than the file, for the terminating zero: icalparser_parse_string takes a C
     string and no length. */
  char* text = malloc((size_t)size + 1);
  if (text == NULL || fread(text, 1, (size_t)size, file) != (size_t)size) return 1;
  text[size] = '\0';
  fclose(file);
  const int first_year = atoi(argv[2]), last_year = atoi(argv[3]);
  icalcomponent* calendar = icalparser_parse_string(text);
  if (calendar == NULL) {
    fprintf(stderr, "libical: no calendar: %s\n", icalerror_strerror(icalerrno));
    return 1;
  }
  int errors = Told_Errors(calendar);
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event != NULL; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    const char* uid = icalcomponent_get_uid(event);
    const char* summary = icalcomponent_get_summary(event);
    /* An event without a summary still gets its third field, left empty; a null pointer must not
       reach %s. */
    if (summary == NULL) summary = "";
    struct icaltimetype start = icalcomponent_get_dtstart(event);
    icalproperty* rule_property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (rule_property == NULL) {
      if (start.year >= first_year && start.year <= last_year)
        printf("%04d-%02d-%02d\t%s\t%s\n", start.year, start.month, start.day, uid, summary);
      continue;
    }
    struct icalrecurrencetype rule = icalproperty_get_rrule(rule_property);
    icalrecur_iterator* occurrences = icalrecur_iterator_new(rule, start);
    if (occurrences == NULL) {
      fprintf(stderr, "libical: %s: the rule cannot be expanded\n", uid);
      ++errors;
      continue;
    }
    /* A rule may have no end, so the last year bounds the loop; a null time ends a finite rule
       sooner. Expansion begins at the event's start, so earlier years are stepped through
       unprinted: a yearly rule from 2020, asked for 2027 to 2028, passes over seven days, prints
       two and stops at 2029. */
    for (struct icaltimetype day = icalrecur_iterator_next(occurrences);
         !icaltime_is_null_time(day) && day.year <= last_year;
         day = icalrecur_iterator_next(occurrences)) {
      if (day.year >= first_year)
        printf("%04d-%02d-%02d\t%s\t%s\n", day.year, day.month, day.day, uid, summary);
    }
    icalrecur_iterator_free(occurrences);
  }
  icalcomponent_free(calendar);
  free(text);
  return errors == 0 ? 0 : 1;
}
