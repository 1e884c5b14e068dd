// CDCP preauthorization: additional scaling and root planing units, one or more crowns, or both
// in one submission. The description builds the form; this module prints what is the form's own:
// the opening with its submission banner and a lede naming what is asked for, the scaling request
// with its severity findings, a block per requested crown, and the radiographs with the documents.

import description from '../../../forms/data/cdcp_pred.json';
import { type FormRecord, isBlank, recordOf, recordsOf, textList, textOf, toNumberOrNull } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { BULLET_SEPARATOR, printChoiceList, printField, printNarrative, printProvider } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printFeeTable } from '../print/print-fee-table';
import type { FormOwnParts } from '../toolkit/description/described-form';
import {
  type DescribedField,
  type DescribedSection,
  isPresent,
  printCaption,
} from '../toolkit/description/description';

const DOCUMENTS: readonly string[] = description.documents_attached;
const PSR_DOCUMENT = 'Periodontal Screening & Recording (PSR) — per sextant';
const SECTIONS = description.sections as readonly DescribedSection[];
const SCALING = SECTIONS.find((entry) => entry.present_when !== undefined)!;
const CLIENT = SECTIONS.find((entry) => entry.record === 'patient')!;
const RADIOGRAPHS = SECTIONS.find((entry) => entry.record === 'radiographs')!;

const SCALING_NOTE =
  'Per CDCP Dental Benefits Guide §6.5.1.2. Standard limit for clients 17+ is 4 units of scaling (in combination with root planing) in any 12-month period. Additional units require preauthorization.';
const CROWN_NOTE =
  'Per CDCP Dental Benefits Guide §6.3.5. Clients aged 18+; limits are 4 crowns in any 120 months per client and 1 crown in any 96 months per eligible tooth. Implant-supported crowns are excluded. This submission attests that the tooth eligibility and restorability criteria (§6.3.5.2) are met.';
const RADIOGRAPH_NOTE = 'All radiographs submitted must be current (within last 12 months) and of diagnostic quality.';

/** True when the scaling record asks for additional units: a number other than 0. */
export function scalingRequested(scaling: unknown): boolean {
  return isPresent(SCALING, scaling);
}

/** What the submission asks for, as its lede names it. */
export function requestKind(record: FormRecord): string {
  const scaling = scalingRequested(record.scaling);
  const crowns = recordsOf(record.crowns).length > 0;
  if (scaling && crowns) return 'Additional Scaling & Crown Preauthorization';
  if (scaling) return 'Additional Scaling Preauthorization';
  if (crowns) return 'Crown Preauthorization';
  return 'Preauthorization Request';
}

/** The age line: a client under 18 is not eligible, so the age never reads as a yes for them. */
export function clientAgeText(age: unknown): string {
  const years = toNumberOrNull(age);
  if (years === null || !Number.isFinite(years)) return 'Yes';
  return `${years >= 18 ? 'Yes' : 'No'} (age ${years})`;
}

/** The chart line: a PSR is said to stand in for the chart only when one is attached. */
export function periodontalChartText(scaling: FormRecord, documents: unknown): string {
  const chartDate = printDate(scaling.perio_chart_date, true) || '—';
  if (scaling.perio_chart_complete === true) return `Yes — dated ${chartDate}`;
  return textList(documents).includes(PSR_DOCUMENT) ? 'No — PSR provided in lieu' : 'No';
}

function nonBlank(value: unknown): string[] {
  return textList(value)
    .map((item) => item.trim())
    .filter((item) => item !== '');
}

function heading(text: string, level: 2 | 3 = 2): string {
  return `<h${level}>${escapeHtml(text)}</h${level}>`;
}

function grid(fields: string, three = false): string {
  return `<div class="kv-grid${three ? ' three' : ''}">${fields}</div>`;
}

function muted(text: string): string {
  return `<p class="muted">${escapeHtml(text)}</p>`;
}

function caption(text: string): string {
  return `<div class="crown-caption">${escapeHtml(text)}</div>`;
}

function bulletList(items: readonly string[], className?: string): string {
  const attribute = className === undefined ? '' : ` class="${className}"`;
  return `<ul${attribute}>${items.map((item) => `<li>${escapeHtml(item)}</li>`).join('')}</ul>`;
}

function severityRow(label: string, value: string): string {
  return `<div class="srow"><div class="scell slabel">${escapeHtml(label)}</div><div class="scell">${escapeHtml(value)}</div></div>`;
}

// The rows whose findings were given, tested as the document's rationale tests them.
function severityRows(severity: FormRecord): string {
  const rows: string[] = [];
  const range = textOf(severity.generalized_cal_range).trim();
  if (range !== '') rows.push(severityRow('Generalized CAL range', range));
  if (!isBlank(severity.worst_pd_mm) && severity.worst_pd_mm !== 0)
    rows.push(severityRow('Deepest pocket depth', `${textOf(severity.worst_pd_mm)} mm`));
  if (!isBlank(severity.bop_percent))
    rows.push(severityRow('Bleeding on probing', `${textOf(severity.bop_percent)}% of sites`));
  const furcations = nonBlank(severity.furcation_grade_ii_teeth);
  if (furcations.length > 0) rows.push(severityRow('Grade II+ furcations', `Teeth ${furcations.join(', ')}`));
  const mobility = nonBlank(severity.mobility_teeth);
  if (mobility.length > 0) rows.push(severityRow('Mobility', `Teeth ${mobility.join(', ')}`));
  return `<div class="severity-grid">${rows.join('')}</div>`;
}

function scalingBlock(record: FormRecord): string {
  const scaling = recordOf(record.scaling);
  const severity = recordOf(scaling.severity);
  const factors = nonBlank(scaling.medical_factors);
  const rootPlaning = isBlank(scaling.additional_root_planing_units) ? '—' : scaling.additional_root_planing_units;
  return [
    muted(SCALING_NOTE),
    grid(
      printField('Units already received (last 12 mo)', scaling.units_already_received) +
        printField('Additional scaling units requested', scaling.additional_units_requested) +
        printField('Root planing units requested', rootPlaning),
      true,
    ),
    heading('Proposed Fees', 3),
    printFeeTable(scaling.codes),
    heading('Periodontal Diagnosis', 3),
    `<p>${escapeHtml(scaling.perio_diagnosis)}</p>`,
    heading('Severity Findings (current, within 12 months)', 3),
    severityRows(severity),
    factors.length > 0 ? heading('Medical Factors Affecting Periodontal Status', 3) + bulletList(factors) : '',
    textOf(scaling.rationale).trim() !== '' ? heading('Clinical Rationale', 3) + printNarrative(scaling.rationale) : '',
    heading('Periodontal Charting', 3),
    grid(
      printField('Complete chart (6 sites per tooth)', periodontalChartText(scaling, record.documents_attached)) +
        printField('Chart date', printDate(scaling.perio_chart_date, true) || '—'),
    ),
  ].join('');
}

function crownTooth(crown: FormRecord): string {
  const tooth = textOf(crown.tooth).trim();
  return tooth === '' ? '?' : tooth;
}

/** The block head: the tooth, then the crown type only when one was chosen. */
export function crownHeadText(crown: FormRecord): string {
  const type = textOf(crown.crown_type).trim();
  return `Tooth ${crownTooth(crown)}${type === '' ? '' : ` — ${type}`}`;
}

function crownSubText(crown: FormRecord): string {
  let text = 'Non-endodontically treated';
  if (crown.endo_treated === true) {
    const completed = printDate(crown.endo_completion_date, true);
    text = 'Endodontically treated';
    if (completed !== '') text += ` (RCT completed ${completed}${crown.endo_healed === true ? ', healed' : ''})`;
  }
  if (crown.prior_crown_on_tooth === true) {
    const priorDate = printDate(crown.prior_crown_date, true) || 'date unknown';
    text += ` • Prior crown on this tooth (${priorDate})`;
  }
  return text;
}

function crownBlock(crown: FormRecord): string {
  const restorability = nonBlank(crown.restorability_met);
  const eligibility = nonBlank(crown.eligibility_met);
  const fees = recordsOf(crown.fees);
  return (
    '<div class="per-crown-block">' +
    `<p class="crown-head">${escapeHtml(crownHeadText(crown))}</p>` +
    `<p class="crown-sub">${escapeHtml(crownSubText(crown))}</p>` +
    grid(
      printField('Extensively restored classification', crown.extent_category) +
        printField('Existing restoration', crown.current_restoration),
    ) +
    (restorability.length > 0
      ? caption('Restorability criteria met') + bulletList(restorability, 'attestation-list')
      : '') +
    (eligibility.length > 0 ? caption('Tooth eligibility') + bulletList(eligibility, 'attestation-list') : '') +
    (isBlank(crown.clinical_notes) ? '' : caption('Clinical notes') + printNarrative(crown.clinical_notes)) +
    (fees.length > 0 ? caption('Fees') + printFeeTable(fees, textOf(crown.tooth)) : '') +
    '</div>'
  );
}

/** "Client crowns in last 10 years": the stored count, 0 for none, "—" when never asked. */
function crownHistoryText(history: unknown): unknown {
  if (history === null || history === undefined) return '—';
  const count = recordOf(history).crowns_in_last_10_years;
  return isBlank(count) ? 0 : count;
}

// The crowns' heading, their counts and the client's age, then a block per crown; nothing when none is asked for.
function crownsBlock(record: FormRecord): string {
  const crowns = recordsOf(record.crowns);
  if (crowns.length === 0) return '';
  return [
    heading(`Crown Preauthorization Request${crowns.length > 1 ? 's' : ''}`),
    muted(CROWN_NOTE),
    grid(
      printField('Number of crowns requested', crowns.length) +
        printField('Client crowns in last 10 years', crownHistoryText(record.client_crowns_history)) +
        printField('Client age 18+', clientAgeText(record.client_age)),
      true,
    ),
    ...crowns.map(crownBlock),
  ].join('');
}

// A section's fields under their print captions: dates in ISO form, a list of lines on one line
// across the grid; `blank` for a date not given.
function fieldsGrid(section: DescribedSection, values: FormRecord, blank = ''): string {
  const printed = (field: DescribedField): unknown => {
    const value = values[field.name];
    if (field.control === 'date') return printDate(value, field.iso === true) || blank;
    return field.control === 'lines' ? textList(value).join(', ') : value;
  };
  return (section.fields ?? [])
    .map((field) =>
      printField(printCaption(field.print, field.caption) ?? '', printed(field), field.control === 'lines'),
    )
    .join('');
}

function radiographsBlock(record: FormRecord): string {
  const parts: string[] = [];
  if (record.radiographs !== null && record.radiographs !== undefined)
    parts.push(grid(fieldsGrid(RADIOGRAPHS, recordOf(record.radiographs), '—'), true), muted(RADIOGRAPH_NOTE));
  if (textList(record.documents_attached).length > 0)
    parts.push(printChoiceList('Documents attached to this submission', DOCUMENTS, record.documents_attached));
  return parts.join('');
}

function banner(): string {
  return (
    '<div class="cdcp-submission-banner">' +
    '<strong>Submit to:</strong> Sun Life Assurance Company of Canada — Canadian Dental Care Plan (CDCP) — PO Box 99865 STND, Montreal, QC, H3C 0E6' +
    BULLET_SEPARATOR +
    '<strong>EDI:</strong> CDCP Carrier 000311' +
    BULLET_SEPARATOR +
    '<strong>Contact:</strong> 1-888-888-8110' +
    '</div>'
  );
}

// The title, the lede naming the request, the banner, the date, the client and the provider.
function openingBlock(record: FormRecord, context: PrintContext): string {
  return [
    `<h1 class="form-title">${escapeHtml(description.print.title)}</h1>`,
    `<p class="form-lede">${escapeHtml(requestKind(record))} — submitted under the Canadian Dental Care Plan</p>`,
    banner(),
    `<p class="date-line">Date prepared: <strong>${escapeHtml(printDate(record.date))}</strong></p>`,
    heading('CDCP Client Information'),
    grid(fieldsGrid(CLIENT, recordOf(record.patient))),
    heading('Treating Provider'),
    printProvider(context.dentist, 'Provider Name'),
  ].join('');
}

/** The print rules of the banner, the per-crown blocks, the attestation lists and the severity grid. */
const CDCP_PRINT_CSS = `
.cdcp-submission-banner {
  font-size: 8.5pt;
  color: #333;
  background: var(--primary-lighter);
  border: 1pt solid var(--primary);
  border-radius: 3pt;
  padding: 5pt 10pt;
  margin-bottom: 10pt;
}
.cdcp-submission-banner strong { color: var(--primary); }

.per-crown-block {
  padding: 8pt 12pt;
  background: var(--primary-faint);
  border: 0.5pt solid var(--primary-medium);
  border-left: 3pt solid var(--primary);
  margin: 6pt 0 10pt;
}
.crown-head { font-size: 10.5pt; font-weight: bold; color: var(--primary); letter-spacing: 0.03em; margin-bottom: 4pt; }
.crown-sub { font-size: 8.5pt; color: #555; margin-bottom: 6pt; }
.crown-caption {
  font-weight: bold;
  font-size: 7.5pt;
  color: var(--primary);
  text-transform: uppercase;
  letter-spacing: 0.04em;
  margin: 4pt 0 2pt;
}

.attestation-list { list-style: none; font-size: 9pt; padding-left: 16pt; }
.attestation-list li { margin-bottom: 1pt; }
.attestation-list li::before { content: "\\2611\\a0"; font-weight: bold; color: var(--primary); }

.severity-grid { display: table; width: 100%; border-collapse: collapse; font-size: 9pt; margin: 4pt 0 6pt; }
.severity-grid .srow { display: table-row; }
.severity-grid .scell {
  display: table-cell;
  padding: 3pt 6pt;
  border-bottom: 0.5pt solid var(--primary-border);
  vertical-align: top;
}
.severity-grid .slabel {
  width: 35%;
  font-weight: bold;
  font-size: 8pt;
  color: var(--primary);
  text-transform: uppercase;
  letter-spacing: 0.03em;
}
`;

/** What the CDCP preauthorization adds to its description: its own prints and their styles. */
export const cdcpParts: FormOwnParts = {
  prints: { opening: openingBlock, scaling: scalingBlock, crowns: crownsBlock, radiographs: radiographsBlock },
  definition: { printCss: CDCP_PRINT_CSS },
};
