// The time shown for a patient file: the local date in the en-CA short form and the local time
// of day in the en-CA time format.

// Built once: a page of 10,000 files formats 10,000 times.
let timeFormat: Intl.DateTimeFormat | undefined;

/** "2024-03-05 02:05 p.m." for a time in milliseconds; "—" for 0 or no time. */
export function formatTimestamp(milliseconds: unknown): string {
  if (typeof milliseconds !== 'number' || milliseconds === 0 || !Number.isFinite(milliseconds)) {
    return '—';
  }
  const moment = new Date(milliseconds);
  if (Number.isNaN(moment.getTime())) {
    return '—';
  }
  timeFormat ??= new Intl.DateTimeFormat('en-CA', { hour: '2-digit', minute: '2-digit' });
  return `${isoLocalDate(moment)} ${timeFormat.format(moment)}`;
}

// The en-CA short date is YYYY-MM-DD, but some platforms' locale data give en-CA the US order;
// the date is therefore put together from its parts.
function isoLocalDate(moment: Date): string {
  const twoDigits = (value: number) => String(value).padStart(2, '0');
  return `${String(moment.getFullYear()).padStart(4, '0')}-${twoDigits(moment.getMonth() + 1)}-${twoDigits(moment.getDate())}`;
}
