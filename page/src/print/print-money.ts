// Money as printouts show it: "$1,234.50" (English, Canada).

const AMOUNT = new Intl.NumberFormat('en-CA', {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  useGrouping: true,
});

/** The amount in a value: a number as it is; a text stripped to its digits,
 *  full stops and minus signs and read by its longest numeric prefix
 *  ("$1,234.5" → 1234.5). Null when no number results. */
export function amountOf(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string') return null;
  const amount = Number.parseFloat(value.replace(/[^0-9.-]/g, ''));
  return Number.isFinite(amount) ? amount : null;
}

/** "$" + the amount with two decimals and comma grouping; empty text when there is no amount. */
export function printMoney(value: unknown): string {
  const amount = amountOf(value);
  if (amount === null) return '';
  const text = AMOUNT.format(amount);
  // A negative amount that rounds to zero cents is zero.
  return '$' + (/^-0\.00$/.test(text) ? '0.00' : text);
}
