// Dates as printouts show them: "March 5, 2024", or "2024-03-05" where a form asks for ISO.

const MONTHS = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

const LEADING_DATE = /^(\d{4})-(\d{2})-(\d{2})/;

/** The long (or ISO) form of a text that begins with YYYY-MM-DD; other text
 *  unchanged; empty text for none. */
export function printDate(value: unknown, iso = false): string {
  if (value === null || value === undefined || value === '') return '';
  const text = String(value);
  const match = LEADING_DATE.exec(text);
  if (match === null) return text;
  const [whole, year, month, day] = match;
  const monthName = MONTHS[Number(month) - 1];
  if (monthName === undefined || Number(day) < 1 || Number(day) > 31) return text;
  return iso ? whole : `${monthName} ${Number(day)}, ${year}`;
}
