// The events of an iCalendar file as Thunderbird's parser, ical.js, reads and expands them:
// "YYYY-MM-DD<TAB>UID<TAB>SUMMARY" for each occurrence from FIRST_YEAR to LAST_YEAR.
// Usage: node expand.mjs FILE FIRST_YEAR LAST_YEAR
import { readFileSync } from "node:fs";
import ICAL from "ical.js";

const path = process.argv[2];
const [firstYear, lastYear] = [Number(process.argv[3]), Number(process.argv[4])];
const calendar = new ICAL.Component(ICAL.parse(readFileSync(path, "utf8")));
const lines = [];
for (const component of calendar.getAllSubcomponents("vevent")) {
  const event = new ICAL.Event(component);
  const occurrences = event.iterator();
  for (let day = occurrences.next(); day && day.year <= lastYear; day = occurrences.next()) {
    if (day.year >= firstYear) lines.push(`${day.toString()}\t${event.uid}\t${event.summary}\n`);
  }
}
process.stdout.write(lines.join(""));
