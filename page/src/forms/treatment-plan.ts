// The treatment plan letter: findings, the recommended treatment with fees, insurance estimates and
// the patient's share, the preferred approach and payment methods. The fee table totals itself as
// the user types; the document and the printout work the amounts out the same way.

import catalogue from '../../../forms/data/treatment_plan.json';
import { type FormRecord, isBlank, joinLines, listOf, recordOf, splitLines, textOf } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import { BULLET_SEPARATOR, printChoiceList } from '../print/print-blocks';
import type { PrintContext } from '../print/print-context';
import { printDate } from '../print/print-date';
import { printMoney } from '../print/print-money';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import type { FormDefinition } from '../toolkit/form-definition';
import { choiceGroup, field, fieldGrid, fieldNote, input, rowEditor, section, textArea } from '../toolkit/markup';
import { findField } from '../toolkit/query';
import { addRepeatRow, collectRepeatRows, repeatTableBody } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { catalogueCard } from './catalogue';

export const APPROACHES: readonly string[] = catalogue.approaches;
export const PAYMENT_METHODS: readonly string[] = catalogue.payment_methods;

export const DEFAULT_SUBJECT = 'Your Personalized Treatment Plan';

const LOOSE_FIELDS = [
  'date',
  'subject',
  'salutation',
  'duration',
  'appointment_count',
  'payment_arrangement',
  'closing',
] as const;

const MONEY_COLUMNS = ['fee', 'insurance', 'patient'] as const;

/** One treatment row's amounts (or their sums). */
export interface TreatmentAmounts {
  fee: number;
  insurance: number;
  patient: number;
}

// Anything that does not read as a number counts as nothing owed.
function amount(value: unknown): number {
  const number = Number(value ?? 0);
  return Number.isNaN(number) ? 0 : number;
}

/** Fee and insurance as given; the patient portion as given, or else fee less insurance, never
 *  below zero. An entered portion of 0 stays 0. */
export function treatmentAmounts(row: FormRecord): TreatmentAmounts {
  const fee = amount(row.fee);
  const insurance = amount(row.insurance);
  const patient = isBlank(row.patient) ? Math.max(fee - insurance, 0) : amount(row.patient);
  return { fee, insurance, patient };
}

/** The sums of every row's amounts. */
export function treatmentTotals(rows: readonly FormRecord[]): TreatmentAmounts {
  const totals = { fee: 0, insurance: 0, patient: 0 };
  for (const row of rows) {
    const amounts = treatmentAmounts(row);
    for (const column of MONEY_COLUMNS) totals[column] += amounts[column];
  }
  return totals;
}

/** The financial summary's amounts: the fees, the patient's portions, and as insurance whatever of
 *  the fees the patient does not pay, so that the three always add up. */
export function summaryAmounts(rows: readonly FormRecord[]): TreatmentAmounts {
  const totals = treatmentTotals(rows);
  return { fee: totals.fee, insurance: totals.fee - totals.patient, patient: totals.patient };
}

function rowName(row: FormRecord, index: number): string {
  const what = [textOf(row.code).trim(), textOf(row.description).trim()].filter((part) => part !== '').join(' ');
  return what === '' ? `Row ${index + 1}` : `Row ${index + 1} (${what})`;
}

// Half a cent apart or less is the same amount.
const CENT = 0.005;

/** One sentence per row whose amounts disagree: an insurance estimate above the fee, or a typed
 *  patient portion that is not the fee less the insurance estimate. */
export function treatmentRowWarnings(rows: readonly FormRecord[]): string[] {
  const warnings: string[] = [];
  rows.forEach((row, index) => {
    const { fee, insurance, patient } = treatmentAmounts(row);
    if (insurance > fee + CENT) {
      warnings.push(
        `${rowName(row, index)}: the insurance estimate (${printMoney(insurance)}) is more than the fee (${printMoney(fee)}).`,
      );
    } else if (!isBlank(row.patient) && Math.abs(patient - (fee - insurance)) > CENT) {
      warnings.push(
        `${rowName(row, index)}: the patient portion (${printMoney(patient)}) is not the fee less the insurance estimate (${printMoney(fee - insurance)}).`,
      );
    }
  });
  return warnings;
}

function totalCell(column: string): string {
  return `<td class="total-amount" data-total="${column}">$0.00</td>`;
}

function markup(): string {
  const totals =
    '<tr class="row-total"><td class="narrow"></td><td colspan="4" class="total-label">Total</td>' +
    MONEY_COLUMNS.map(totalCell).join('') +
    '<td class="row-del"></td></tr>';
  return (
    section(
      'Patient',
      fieldGrid(
        field('Patient Name *', input('text', 'name', { required: true })) +
          field('Chart / File No.', input('text', 'chart_number')) +
          field('Date of Birth', input('date', 'date_of_birth')) +
          field(
            'Address (one line per row)',
            textArea('address', { rows: 2, placeholder: '123 Main Street\nToronto, ON M5V 2T6' }),
            true,
          ),
      ),
      'patient',
    ) +
    section(
      'Letter Header',
      fieldGrid(
        field('Letter Date', input('date', 'date')) +
          field('Subject line', input('text', 'subject', { value: DEFAULT_SUBJECT })) +
          field('Salutation', input('text', 'salutation', { placeholder: 'e.g. Dear Sarah,' })),
      ),
    ) +
    section(
      'Summary of Findings',
      fieldGrid(
        field(
          'Findings (one per line)',
          textArea('findings', { rows: 6, placeholder: 'Moderate decay on tooth 46...' }),
          true,
        ),
      ) + fieldNote('Each line becomes a bullet point in the letter.'),
    ) +
    section(
      'Recommended Treatment',
      rowEditor({
        table: 'treatment',
        headers: [
          { text: 'Appt', width: '60px' },
          { text: 'Tooth', width: '120px' },
          { text: 'Code', width: '80px' },
          'Procedure',
          { text: 'Fee', width: '90px' },
          { text: 'Insurance', width: '90px' },
          { text: 'Patient', width: '90px' },
        ],
        cells: [
          input('number', 'appt', { min: 1, step: 1 }),
          input('text', 'tooth', { placeholder: 'e.g. 46 or Upper left' }),
          input('text', 'code', { placeholder: 'e.g. 23101' }),
          input('text', 'description', { placeholder: 'e.g. Core build-up' }),
          input('number', 'fee', { step: 0.01 }),
          input('number', 'insurance', { step: 0.01 }),
          input('number', 'patient', { step: 0.01 }),
        ],
        addLabel: '+ Add treatment row',
        footer: totals,
      }) + '<div class="status-msg" data-row-warnings role="status"></div>',
    ) +
    section(
      'Treatment Approach',
      choiceGroup('approach', 'radio', APPROACHES, true) +
        fieldGrid(
          field('Estimated duration', input('text', 'duration', { placeholder: 'e.g. Approximately 10–12 weeks' })) +
            field('# of appointments', input('number', 'appointment_count', { min: 1 })),
          'two',
        ),
    ) +
    section(
      'Payment',
      choiceGroup('payment_methods', 'checkbox', PAYMENT_METHODS) +
        fieldGrid(
          field(
            'Payment arrangement (freeform)',
            textArea('payment_arrangement', {
              rows: 2,
              placeholder: 'Full payment at each visit. Direct assignment of insurance benefits...',
            }),
            true,
          ),
        ),
    ) +
    section(
      'Closing paragraph (optional)',
      fieldGrid(
        field(
          'Closing note',
          textArea('closing', { rows: 3, placeholder: "Please don't hesitate to call or email..." }),
          true,
        ),
      ),
    )
  );
}

function moneyInput(value: number): string {
  return Number.isFinite(value) ? value.toFixed(2) : '';
}

/** Rewrites the totals under the treatment rows, and shows each blank patient portion as the
 *  amount it will be worked out to. */
export function refreshTreatmentTotals(form: HTMLElement): void {
  const body = repeatTableBody(form, 'treatment');
  if (body === null) return;
  for (const row of body.querySelectorAll('tr')) {
    const patient = row.querySelector<HTMLInputElement>('input[name="patient"]');
    if (patient === null) continue;
    const fee = row.querySelector<HTMLInputElement>('input[name="fee"]')?.value;
    const insurance = row.querySelector<HTMLInputElement>('input[name="insurance"]')?.value;
    patient.placeholder = moneyInput(treatmentAmounts({ fee, insurance, patient: null }).patient);
  }
  const rows = collectRepeatRows(form, 'treatment');
  const totals = treatmentTotals(rows);
  for (const column of MONEY_COLUMNS) {
    const cell = form.querySelector(`[data-total="${column}"]`);
    if (cell !== null) cell.textContent = printMoney(totals[column]);
  }
  showRowWarnings(form, treatmentRowWarnings(rows));
}

function showRowWarnings(form: HTMLElement, warnings: readonly string[]): void {
  const box = form.querySelector<HTMLElement>('[data-row-warnings]');
  if (box === null) return;
  box.className = warnings.length === 0 ? 'status-msg' : 'status-msg error';
  box.innerHTML =
    warnings.length === 0 ? '' : `<ul>${warnings.map((warning) => `<li>${escapeHtml(warning)}</li>`).join('')}</ul>`;
}

// Typing, adding and removing rows all change the totals; the row's own handlers run first.
function init(form: HTMLElement): void {
  const editor = form.querySelector('[data-repeat="treatment"]');
  const refresh = (): void => refreshTreatmentTotals(form);
  editor?.addEventListener('input', refresh);
  editor?.addEventListener('click', refresh);
}

function collect(form: HTMLElement): FormRecord {
  return {
    patient: collectSection(form, 'patient', { address: splitLines }),
    ...collectLooseFields(form, LOOSE_FIELDS),
    findings: splitLines(findField(form, 'findings')?.value ?? ''),
    treatment: collectRepeatRows(form, 'treatment'),
    ...collectChoiceGroups(form),
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillSection(form, 'patient', recordOf(record.patient), { address: joinLines });
  for (const name of LOOSE_FIELDS) setLooseField(form, name, record[name]);
  setTextArea(form, 'findings', joinLines(record.findings));
  for (const row of listOf(record.treatment)) addRepeatRow(form, 'treatment', recordOf(row));
  prefillChoiceGroups(form, { approach: record.approach, payment_methods: record.payment_methods });
  refreshTreatmentTotals(form);
}

// A record text with its surrounding white space removed; blank and missing give empty text.
function given(value: unknown): string {
  return textOf(value).trim();
}

/** The salutation as typed, or "Dear " and the patient's name, ending in exactly one comma. */
export function salutationLine(salutation: unknown, patientName: unknown): string {
  const text = given(salutation) || `Dear ${textOf(patientName)}`;
  return text.endsWith(',') ? text : `${text},`;
}

function heading(text: string): string {
  return `<h2>${escapeHtml(text)}</h2>`;
}

function paragraph(text: string, className?: string): string {
  const attribute = className === undefined ? '' : ` class="${className}"`;
  return `<p${attribute}>${escapeHtml(text)}</p>`;
}

function bulletList(items: readonly string[]): string {
  return `<ul>${items.map((item) => `<li>${escapeHtml(item)}</li>`).join('')}</ul>`;
}

function docMeta(record: FormRecord, patient: FormRecord): string {
  const chart = given(patient.chart_number);
  const chartRef = chart === '' ? '' : `<span class="chart-ref">Chart\u00a0# ${escapeHtml(chart)}</span>`;
  return `<div class="doc-meta"><span class="date-line">${escapeHtml(printDate(record.date))}</span>${chartRef}</div>`;
}

function patientAddress(patient: FormRecord): string {
  const birth = printDate(patient.date_of_birth, true);
  const dob = birth === '' ? '' : `<span class="dob">\u00a0\u00a0(DOB ${escapeHtml(birth)})</span>`;
  const lines = listOf(patient.address)
    .map((line) => `<br>${escapeHtml(textOf(line))}`)
    .join('');
  return `<div class="patient-address"><strong>${escapeHtml(textOf(patient.name))}</strong>${dob}${lines}</div>`;
}

function money(value: number): string {
  return escapeHtml(printMoney(value));
}

// The appointment shows on the first row of each run of the same appointment, which starts a group.
function feeTable(rows: readonly FormRecord[]): string {
  const head =
    '<thead><tr><th>Appt\u00a0#</th><th>Tooth</th><th>Code</th><th>Procedure</th>' +
    '<th class="num">Fee</th><th class="num">Insurance Est.</th><th class="num">Patient Portion</th></tr></thead>';
  const body = rows.map((row, index) => {
    const appointment = textOf(row.appt);
    const startsGroup = index === 0 || appointment !== textOf(rows[index - 1]!.appt);
    const amounts = treatmentAmounts(row);
    const className = index > 0 && startsGroup ? ' class="appt-start"' : '';
    return (
      `<tr${className}><td>${startsGroup ? escapeHtml(appointment) : ''}</td>` +
      `<td>${escapeHtml(textOf(row.tooth))}</td><td>${escapeHtml(textOf(row.code))}</td>` +
      `<td>${escapeHtml(textOf(row.description))}</td>` +
      MONEY_COLUMNS.map((column) => `<td class="num">${money(amounts[column])}</td>`).join('') +
      '</tr>'
    );
  });
  const totals = treatmentTotals(rows);
  const total =
    '<tr class="total"><td colspan="4">TOTAL</td>' +
    MONEY_COLUMNS.map((column) => `<td class="num">${money(totals[column])}</td>`).join('') +
    '</tr>';
  return `<table class="fees">${head}<tbody>${body.join('')}${total}</tbody></table>`;
}

function checklist(options: readonly string[], chosen: unknown): string {
  const selected = isBlank(chosen) ? null : textOf(chosen);
  const items = options.map(
    (option) => `<li${option === selected ? ' class="selected"' : ''}>${escapeHtml(option)}</li>`,
  );
  return `<ul class="checklist">${items.join('')}</ul>`;
}

function estimates(record: FormRecord): string {
  const duration = given(record.duration);
  const count = given(record.appointment_count);
  if (duration === '' && count === '') return '';
  const durationLine =
    duration === '' ? '' : `<strong>Estimated treatment duration:</strong> ${escapeHtml(duration)}<br>`;
  const countLine = count === '' ? '' : `<strong>Estimated number of appointments:</strong> ${escapeHtml(count)}`;
  return `<p>${durationLine}${countLine}</p>`;
}

function financialSummary(totals: TreatmentAmounts): string {
  return (
    '<div class="financial-summary avoid-break"><table>' +
    `<tr><td>Total Treatment Cost</td><td class="amt">${money(totals.fee)}</td></tr>` +
    `<tr><td>Less: Estimated Insurance Coverage</td><td class="amt">(${money(totals.insurance)})</td></tr>` +
    `<tr class="total"><td>Estimated Patient Portion</td><td class="amt">${money(totals.patient)}</td></tr>` +
    '</table></div>'
  );
}

const CAVEATS: readonly (readonly [string, string])[] = [
  [
    'Insurance estimates are not guarantees.',
    'Your coverage is a contract between you and your insurer. The amount your plan actually pays may differ from our estimate, and you are responsible for any balance not covered.',
  ],
  [
    'Treatment plan validity.',
    'This plan and its fees are valid for 90 days from the date of this letter. Fees may change after that, notably when the fee guide is updated each January.',
  ],
  [
    'Treatment may change.',
    'Once treatment is under way we may find that more is needed, for example deeper decay than the X-rays showed or a fracture. If so, we will pause and discuss your options and their cost with you before going further.',
  ],
  [
    'Cancellation policy.',
    'Please give us at least 48 hours’ notice if you need to reschedule. Late cancellations and missed appointments may be charged.',
  ],
  [
    'Consequences of declining or deferring treatment.',
    'Dental conditions do not resolve on their own; delaying treatment usually leads to more extensive and more costly treatment later. If cost is your concern, please talk to us: we will help you find a way forward.',
  ],
];

function acknowledgements(practice: string): string[] {
  return [
    'I have reviewed the treatment plan outlined above and the fees associated with each procedure.',
    'I understand that insurance coverage figures are estimates only, and that I am responsible for any balance.',
    'I have had the opportunity to ask questions, and my questions have been answered to my satisfaction.',
    'I understand that I may decline all or part of this treatment, and that the consequences of declining have been explained to me.',
    `I authorize ${practice} to proceed with the treatment I have agreed to, and to submit insurance claims on my behalf where applicable.`,
  ];
}

function signatureBlock(label: string): string {
  const signed = `${label} ${BULLET_SEPARATOR} Date (YYYY-MM-DD)`;
  return `<div class="signature-block"><div class="signature-line"></div><div class="signature-label">${escapeHtml(signed)}</div></div>`;
}

function print(record: FormRecord, context: PrintContext): string {
  const patient = recordOf(record.patient);
  const practice = given(context.practice.name) || 'our practice';
  const rows = listOf(record.treatment).map(recordOf);
  const arrangement = given(record.payment_arrangement);
  const closing = given(record.closing);
  const parts = [
    docMeta(record, patient),
    patientAddress(patient),
    paragraph(`RE: ${given(record.subject) || DEFAULT_SUBJECT}`, 're-line'),
    paragraph(salutationLine(record.salutation, patient.name)),
    paragraph(
      `Thank you for entrusting your dental care to ${practice}. Following your recent examination, we have prepared the treatment plan below. It explains the treatment we recommend and why, its estimated cost, and the share we expect your insurance to cover.`,
    ),
    paragraph(
      'Please take the time to review this plan. We are glad to go over any part of it with you in person, by phone or by e-mail before you decide.',
    ),
    heading('Summary of Findings'),
    bulletList(listOf(record.findings).map(textOf)),
    heading('Recommended Treatment'),
    paragraph(
      'Fees follow the current Ontario Dental Association fee guide. Insurance estimates may change when the claim is assessed.',
      'muted',
    ),
    feeTable(rows),
    heading('Preferred Treatment Approach'),
    checklist(APPROACHES, record.approach),
    estimates(record),
    heading('Financial Summary'),
    financialSummary(summaryAmounts(rows)),
    heading('Payment Options'),
    '<h3>Accepted payment methods</h3>',
    printChoiceList('', PAYMENT_METHODS, record.payment_methods),
    arrangement === '' ? '' : `<h3>Payment arrangement</h3>${paragraph(arrangement)}`,
    heading('Important Information'),
    ...CAVEATS.map(
      ([lead, prose]) => `<p class="caveat"><strong>${escapeHtml(lead)}</strong> ${escapeHtml(prose)}</p>`,
    ),
    heading('Patient Acknowledgment'),
    paragraph('By signing below, I acknowledge that:'),
    bulletList(acknowledgements(practice)),
    closing === '' ? '' : paragraph(closing, 'closing'),
    paragraph('Sincerely,', 'sign-off'),
    '<div class="signatures">' +
      signatureBlock('Patient Signature') +
      signatureBlock(`${textOf(context.dentist?.name)} — Dentist`) +
      '</div>',
  ];
  return parts.join('');
}

// The letter's own print styles: appointment groups in the fee table, the financial summary, the
// approach checklist and the caveats.
const PRINT_STYLES = `
table.fees tr.appt-start td { border-top: 1.5pt solid var(--primary-medium); }
.financial-summary {
  padding: 10pt 14pt;
  background: var(--primary-lighter);
  border-left: 4pt solid var(--primary);
  margin: 10pt 0;
}
.financial-summary table { width: 100%; border-spacing: 3pt; }
.financial-summary .amt { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.financial-summary tr.total td {
  font-size: 12pt;
  font-weight: bold;
  color: var(--primary);
  border-top: 1pt solid var(--primary);
  padding-top: 6pt;
}

.checklist { list-style: none; padding-left: 18pt; }
.checklist li { margin-bottom: 3pt; }
.checklist li::before { content: "\\2610\\a0"; color: var(--primary); font-size: 11pt; }
.checklist li.selected { font-weight: 600; }
.checklist li.selected::before { content: "\\2611\\a0"; }

.caveat { margin-bottom: 6pt; }
.caveat strong, .caveat b { color: var(--primary); }
`;

export const treatmentPlan: FormDefinition = {
  ...catalogueCard('treatment_plan'),
  html: markup(),
  emptyRows: ['treatment'],
  init,
  collect,
  prefill,
  print,
  printCss: PRINT_STYLES,
};
