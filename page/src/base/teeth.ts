// The FDI chart as it is drawn: the patient's right on the viewer's left.

/** Upper arch, left to right: 18 … 11, then 21 … 28. */
export const UPPER_TEETH = [
  '18',
  '17',
  '16',
  '15',
  '14',
  '13',
  '12',
  '11',
  '21',
  '22',
  '23',
  '24',
  '25',
  '26',
  '27',
  '28',
];

/** Lower arch, left to right: 48 … 41, then 31 … 38. */
export const LOWER_TEETH = [
  '48',
  '47',
  '46',
  '45',
  '44',
  '43',
  '42',
  '41',
  '31',
  '32',
  '33',
  '34',
  '35',
  '36',
  '37',
  '38',
];

/** The first tooth of each left-hand half, drawn with a heavier midline border. */
export const MIDLINE_TEETH = new Set(['21', '31']);

export const UPPER_QUADRANTS = ['Upper Right — Q1', 'Upper Left — Q2'] as const;
export const LOWER_QUADRANTS = ['Lower Right — Q4', 'Lower Left — Q3'] as const;
