// Run dates are calendar days, not instants: every comparison is made between
// local midnights so an evening run or a daylight-saving change never moves a
// program into the wrong section.

const DAY_MS = 86_400_000;
const RUN_DATE_FORM = /^(\d{4})-(\d{2})-(\d{2})$/;
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export type ProgramSection = 'Upcoming' | 'No date' | 'Past';
export const PROGRAM_SECTIONS: readonly ProgramSection[] = ['Upcoming', 'No date', 'Past'];

export type RunDateTone = 'soon' | 'past' | 'later';

interface CalendarDay {
  year: number;
  month: number;
  day: number;
}

function calendarDayOf(text: string): CalendarDay | null {
  const match = RUN_DATE_FORM.exec(text);
  if (match === null) return null;
  return { year: Number(match[1]), month: Number(match[2]), day: Number(match[3]) };
}

function localMidnight(year: number, monthIndex: number, day: number): Date {
  const date = new Date(year, monthIndex, day);
  // Years below 100 would otherwise be read as 19xx.
  date.setFullYear(year);
  return date;
}

/** Whole days from today to the run date (negative once it has passed); null without a date. */
export function daysUntilRunDate(
  scheduledOn: string | null | undefined,
  now: Date = new Date(),
): number | null {
  if (scheduledOn === null || scheduledOn === undefined) return null;
  const parts = calendarDayOf(scheduledOn);
  if (parts === null) return null;
  const runDay = localMidnight(parts.year, parts.month - 1, parts.day);
  const today = localMidnight(now.getFullYear(), now.getMonth(), now.getDate());
  // A day across a clock change is 23 or 25 hours long; rounding absorbs it.
  return Math.round((runDay.getTime() - today.getTime()) / DAY_MS);
}

export function programSectionOf(
  scheduledOn: string | null | undefined,
  now: Date = new Date(),
): ProgramSection {
  const days = daysUntilRunDate(scheduledOn, now);
  if (days === null) return 'No date';
  return days < 0 ? 'Past' : 'Upcoming';
}

const padded = (value: number, width: number) => String(value).padStart(width, '0');

function daysInMonth(year: number, month: number): number {
  if (month !== 2) return [31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]!;
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28;
}

/**
 * `programSectionOf` for many programs on one day: the list sorts thousands into their
 * sections at each start. A real calendar day in the run date's form is past exactly
 * when its text sorts before today's, so no date is made for it; any other text takes
 * the one rule's own path.
 */
export function programSectioner(
  now: Date = new Date(),
): (scheduledOn: string | null | undefined) => ProgramSection {
  const today = `${padded(now.getFullYear(), 4)}-${padded(now.getMonth() + 1, 2)}-${padded(now.getDate(), 2)}`;
  const fourDigitYear = now.getFullYear() >= 0 && now.getFullYear() <= 9999;
  return (scheduledOn) => {
    if (scheduledOn === null || scheduledOn === undefined) return 'No date';
    const parts = fourDigitYear ? calendarDayOf(scheduledOn) : null;
    if (
      parts === null ||
      parts.month < 1 ||
      parts.month > 12 ||
      parts.day < 1 ||
      parts.day > daysInMonth(parts.year, parts.month)
    )
      return programSectionOf(scheduledOn, now);
    return scheduledOn < today ? 'Past' : 'Upcoming';
  };
}

export function runDateTone(days: number): RunDateTone {
  if (days < 0) return 'past';
  return days <= 14 ? 'soon' : 'later';
}

/** The badge text: near days by name or count, others as "Mar 5". */
export function runDateBadgeText(scheduledOn: string, now: Date = new Date()): string {
  const days = daysUntilRunDate(scheduledOn, now);
  if (days === null) return scheduledOn;
  if (days === 0) return 'Today';
  if (days === 1) return 'Tomorrow';
  if (days === -1) return 'Yesterday';
  if (days >= 2 && days <= 14) return `Coming in ${days} days`;
  if (days <= -2 && days >= -14) return `${-days} days ago`;
  const parts = calendarDayOf(scheduledOn);
  return parts === null ? scheduledOn : `${MONTHS[parts.month - 1] ?? ''} ${parts.day}`;
}

/** Day number and upper-case month for the date tile, or null when the text names no such day. */
export function dateTileParts(
  scheduledOn: string | null | undefined,
): { day: number; month: string } | null {
  if (scheduledOn === null || scheduledOn === undefined) return null;
  const parts = calendarDayOf(scheduledOn);
  if (parts === null) return null;
  if (parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31) return null;
  return { day: parts.day, month: (MONTHS[parts.month - 1] ?? '').toUpperCase() };
}
