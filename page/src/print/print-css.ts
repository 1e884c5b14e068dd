// The stylesheet every print document shares, embedded whole in its head so the document stands
// alone. A form's own print styles live in its file and follow this sheet.

import palette from '../styles/palette.css?raw';

export const PRINT_CSS =
  palette +
  `
@page {
  size: letter;
  margin: 0.75in 0.75in 1in 0.75in;
  @bottom-center { content: element(footer); vertical-align: bottom; padding-bottom: 0.3in; }
}
html {
  font-family: "Helvetica Neue", Helvetica, Arial, sans-serif;
  font-size: 10pt;
  color: #222;
  line-height: 1.4;
  -webkit-print-color-adjust: exact;
  print-color-adjust: exact;
}
body { margin: 0; }
/* Copied into the bottom margin of every page, its last line 0.7in below the content area. */
.print-footer {
  position: running(footer);
  width: 100%;
  font-size: 8.5pt;
  color: #555;
  text-align: center;
}
@media screen {
  body { max-width: 8.5in; margin: 0 auto; padding: 24px; background: #fff; }
  .print-footer { display: none; }
}

.letterhead { margin-bottom: 12pt; }
.letterhead .logo { display: block; width: 100%; max-width: 4.8in; height: auto; margin: 0 auto; }
.practice-name {
  text-align: center;
  color: var(--primary);
  font-size: 16pt;
  font-weight: bold;
  letter-spacing: 0.08em;
  margin-bottom: 2pt;
}
.contact-bar {
  margin-top: 5pt;
  padding: 3pt 0;
  border-top: 1pt solid var(--primary);
  border-bottom: 1pt solid var(--primary);
  font-size: 8pt;
  color: var(--primary);
  text-align: center;
  letter-spacing: 0.02em;
}

h1, h2, h3 { color: var(--primary); font-weight: bold; break-after: avoid; page-break-after: avoid; }
h1 { font-size: 13pt; text-transform: uppercase; letter-spacing: 0.04em; margin: 12pt 0 5pt; }
h2 {
  font-size: 10.5pt;
  text-transform: uppercase;
  letter-spacing: 0.03em;
  border-bottom: 1pt solid var(--primary);
  padding-bottom: 2pt;
  margin: 10pt 0 4pt;
}
h3 { font-size: 10pt; margin: 8pt 0 3pt; }
p { margin: 0 0 6pt; }
ul, ol { margin: 0 0 6pt; padding-left: 18pt; }
li { margin-bottom: 2pt; }

.doc-meta { display: flex; justify-content: space-between; color: #444; margin: 4pt 0 10pt; }
.date-line { color: #444; }
.chart-ref { font-size: 8.5pt; color: #555; letter-spacing: 0.03em; }
.patient-address { margin: 4pt 0 10pt; line-height: 1.3; }
.patient-address .dob { font-weight: normal; color: #555; font-size: 9pt; }
.re-line { font-weight: bold; margin: 8pt 0; }
.muted { color: #555; font-size: 8.5pt; }

table.fees, table.pred-fees, table.sites, table.timeline { width: 100%; border-collapse: collapse; }
/* A row moves to the next page whole; its cells tell the page layout so. */
tr, td, th { break-inside: avoid; page-break-inside: avoid; }
table.fees th, table.fees td,
table.pred-fees th, table.pred-fees td,
table.sites th, table.sites td,
table.timeline th, table.timeline td {
  text-align: left;
  border-bottom: 0.5pt solid var(--primary-border);
}
table.fees thead th, table.pred-fees thead th, table.sites thead th, table.timeline thead th {
  background: var(--primary);
  color: #fff;
  text-transform: uppercase;
  letter-spacing: 0.03em;
}
table.fees tbody tr:nth-child(even), table.pred-fees tbody tr:nth-child(even),
table.sites tbody tr:nth-child(even), table.timeline tbody tr:nth-child(even) {
  background: var(--primary-faint);
}
table.fees .num, table.pred-fees .num, table.sites .num, table.timeline .num {
  text-align: right;
  font-variant-numeric: tabular-nums;
}
/* Amounts take what they need; the description keeps the rest. */
table.fees .num, table.pred-fees .num { width: 1%; white-space: nowrap; }
table.fees { font-size: 9.5pt; margin: 6pt 0 10pt; }
table.fees th, table.fees td { padding: 5pt 6pt; }
table.fees thead th { font-size: 8.5pt; }
table.fees tr.total td, table.pred-fees tr.total td {
  font-weight: bold;
  background: var(--primary-light);
  border-top: 1.5pt solid var(--primary);
  border-bottom: 1.5pt solid var(--primary);
}
table.pred-fees, table.sites { font-size: 9pt; margin: 4pt 0 10pt; }
table.pred-fees th, table.pred-fees td, table.sites th, table.sites td { padding: 4pt 6pt; }
table.pred-fees thead th, table.sites thead th { font-size: 8pt; }
table.timeline { font-size: 8.5pt; margin: 4pt 0 10pt; }
table.timeline th, table.timeline td { padding: 3pt 5pt; vertical-align: top; }
table.timeline thead th { font-size: 7.5pt; }
table.timeline .center { text-align: center; }
table.timeline tbody tr.not-applicable { color: #aaa; background: #f8f8f8; }
table.timeline tbody tr.complete { background: var(--primary-light); }
table.timeline tbody tr.in-progress { background: #fff8dc; }

.closing { margin-top: 10pt; }
.sign-off { margin-top: 12pt; }

.signatures { margin-top: 12pt; break-inside: avoid; page-break-inside: avoid; }
.signature-block { margin: 10pt 0; }
.signature-line { height: 16pt; border-bottom: 0.5pt solid #222; margin-bottom: 2pt; }
.signature-label { font-size: 8pt; color: #555; letter-spacing: 0.02em; }
.avoid-break { break-inside: avoid; page-break-inside: avoid; }

.form-title {
  text-align: center;
  font-size: 14pt;
  color: var(--primary);
  text-transform: uppercase;
  letter-spacing: 0.06em;
  margin-bottom: 4pt;
}
.form-lede { text-align: center; color: #555; font-size: 9pt; margin-bottom: 14pt; }

/* Two (or three) fixed columns; a grid keeps them aligned after a wide field. */
.kv-grid {
  display: grid;
  grid-template-columns: 48% 48%;
  column-gap: 2%;
  margin: 4pt 0 10pt;
}
.kv-grid .field { margin-bottom: 6pt; font-size: 9.5pt; min-width: 0; }
.kv-grid .field.wide { grid-column: 1 / -1; }
.kv-grid.three { grid-template-columns: 31% 31% 31%; column-gap: 2.5%; }
.field .label {
  display: block;
  font-weight: bold;
  font-size: 7.5pt;
  color: var(--primary);
  text-transform: uppercase;
  letter-spacing: 0.04em;
  margin-bottom: 1pt;
}
.field .value {
  padding: 3pt 4pt 2pt;
  border-bottom: 0.5pt solid var(--primary-border);
  min-height: 12pt;
  font-size: 9.5pt;
}

.choice-row { margin-bottom: 4pt; }
.choice-label {
  display: block;
  font-weight: bold;
  color: var(--primary);
  font-size: 7.5pt;
  text-transform: uppercase;
  letter-spacing: 0.04em;
  margin-bottom: 3pt;
}
.choice { display: inline-block; white-space: nowrap; font-size: 9pt; margin-right: 14pt; }
.choice::before { content: "\\2610\\a0\\20"; color: var(--primary); }
.choice.selected { font-weight: bold; }
.choice.selected::before { content: "\\2611\\a0\\20"; }

table.tooth-chart {
  width: 100%;
  table-layout: fixed;
  border-collapse: collapse;
  margin: 4pt 0 10pt;
  break-inside: avoid;
  page-break-inside: avoid;
}
table.tooth-chart td {
  width: 6.25%;
  text-align: center;
  font-size: 8.5pt;
  font-variant-numeric: tabular-nums;
  padding: 4pt 0;
  border: 0.5pt solid var(--primary-border);
  background: #fff;
}
table.tooth-chart td.quadrant-label {
  width: auto;
  font-size: 7pt;
  font-weight: bold;
  text-transform: uppercase;
  letter-spacing: 0.06em;
  color: var(--primary);
  background: var(--primary-light);
  border: none;
}
table.tooth-chart td.midline { border-left: 1.5pt solid var(--primary); }
table.tooth-chart td.missing { color: #999; background: #f2f2f2; text-decoration: line-through; }
table.tooth-chart td.target { font-weight: bold; color: #fff; background: var(--primary); }
.chart-note { font-size: 7.5pt; color: #555; margin-top: 4pt; }

.narrative-box {
  padding: 6pt 10pt;
  background: var(--primary-faint);
  border-left: 3pt solid var(--primary);
  font-size: 9.5pt;
  white-space: pre-wrap;
}
`;
