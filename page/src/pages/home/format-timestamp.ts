// The time shown for a patient file: local date and time of day in the en-CA forms.

// Formatters are built once: a page of 10,000 files formats 10,000 times.
let dateFormat: Intl.DateTimeFormat | undefined;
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
  dateFormat ??= new Intl.DateTimeFormat('en-CA', { year: 'numeric', month: '2-digit', day: '2-digit' });
  timeFormat ??= new Intl.DateTimeFormat('en-CA', { hour: '2-digit', minute: '2-digit' });
  return `${dateFormat.format(moment)} ${timeFormat.format(moment)}`;
}
