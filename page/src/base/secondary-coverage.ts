// A record's secondary coverage, as the insurance section stores it and the printouts tick it.

/** True for a secondary coverage stored as the boolean true or the text "true". */
export function hasSecondaryCoverage(value: unknown): boolean {
  return value === true || value === 'true';
}
