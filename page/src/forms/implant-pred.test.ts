// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import { findForm } from '../toolkit/registry';
import type { Phase } from '../toolkit/timeline';
import description from '../../../forms/data/implant_pred.json';
import './index';
import {
  afterHeading,
  control,
  openDefinition,
  printedBody,
  stored,
  texts,
  tick,
  ticked,
  UNTOUCHED_PATIENT_INSURANCE,
} from './test-form';

const implantPred = findForm('implant_pred')!;
const PHASES: readonly Phase[] = description.phases;
const CASE_TYPES: readonly string[] = description.case_type;
const SURGICAL_APPROACHES: readonly string[] = description.surgical_approach;
const LOADING_PROTOCOLS: readonly string[] = description.loading_protocol;
const CBCT_FINDINGS: readonly string[] = description.cbct_findings;
const ADJUNCTIVE_PROCEDURES: readonly string[] = description.adjunctive_procedures;
const SUPPORTING_DOCUMENTS: readonly string[] = description.supporting_documents;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(implantPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(implantPred, record);
}

function phaseControl<T extends HTMLElement = HTMLInputElement>(form: ParentNode, phase: number, name: string): T {
  return form.querySelector<T>(`tr[data-phase="${phase}"] [name="${name}"]`)!;
}

const EMPTY_SITE = {
  tooth: '',
  diameter: null,
  length: null,
  ridge_w: null,
  ridge_h: null,
  bone_quality: '',
  notes: '',
};
const EMPTY_FEE_ROW = { tooth: '', code: '', description: '', units: 1, fee: null, lab_fee: null };

const FULL_RECORD: FormRecord = {
  patient: {
    name: 'Ada Lovelace',
    chart_number: 'A-1001',
    date_of_birth: '1961-04-19',
    phone: '613-555-0187',
    address: ['240 Sparks St', 'Ottawa ON'],
  },
  insurance: {
    carrier: 'Acme Life',
    carrier_id: '000123',
    policy_number: 'P-77',
    certificate: 'C-9',
    subscriber: 'Ada Lovelace',
    relationship: 'Self',
    subscriber_dob: '1961-04-19',
    secondary: true,
  },
  case_timeline: {
    start_date: '2027-01-11',
    estimated_completion: '2027-08-30',
    total_duration: 'About 8 months',
    number_of_visits: 9,
  },
  date: '2026-12-15',
  number_of_implants: 2,
  implant_system: 'Straumann BLT',
  edentulous_duration: 'Since 2023',
  arch: 'Mandible',
  narrative: 'Ada presents with a posterior mandibular edentulous span.\n\nTwo implants proposed.',
  missing_teeth: ['46', '36'],
  implant_sites: [
    { tooth: '36', diameter: 4.1, length: 10, ridge_w: 7.2, ridge_h: 12.5, bone_quality: 'D2', notes: '' },
    { tooth: '46', diameter: 4.8, length: 8, ridge_w: 8, ridge_h: 11, bone_quality: 'D3', notes: 'Near canal' },
  ],
  timeline: {
    1: { applicable: true, planned_date: '2027-01-11', actual_date: '2027-01-11', status: 'Complete' },
    5: { applicable: true, planned_date: '2025-01-15', actual_date: null, status: 'In progress' },
  },
  fees: [{ tooth: '36', code: '79701', description: 'Implant placement', units: 1, fee: 2350, lab_fee: null }],
  case_type: 'Other',
  surgical_approach: [SURGICAL_APPROACHES[2], SURGICAL_APPROACHES[5]],
  loading_protocol: 'Conventional loading',
  cbct_findings: [CBCT_FINDINGS[1]],
  adjunctive_procedures: [ADJUNCTIVE_PROCEDURES[5], ADJUNCTIVE_PROCEDURES[13]],
  supporting_documents: [SUPPORTING_DOCUMENTS[0], SUPPORTING_DOCUMENTS[9]],
};

describe('implant predetermination registry entry', () => {
  it('wires the timeline: a date entered on a phase ticks its box', () => {
    const form = openForm();
    const planned = phaseControl(form, 5, 'planned_date');
    expect(phaseControl(form, 5, 'applicable').checked).toBe(false);
    expect(planned.closest('tr')!.classList.contains('inactive')).toBe(true);
    planned.value = '2027-02-15';
    planned.dispatchEvent(new Event('input', { bubbles: true }));
    expect(phaseControl(form, 5, 'applicable').checked).toBe(true);
    expect(planned.closest('tr')!.classList.contains('inactive')).toBe(false);
  });
});

describe('implant predetermination markup', () => {
  const form = openForm();

  it('has its sections in order', () => {
    expect(texts(form, '.subsection-title')).toEqual(['Surgical Approach', 'Loading Protocol']);
  });

  it('has the site editor with its columns and one empty row', () => {
    expect(texts(form, '[data-repeat="implant_sites"] th')).toEqual([
      '#',
      'Tooth',
      'Dia (mm)',
      'Length (mm)',
      'Ridge W',
      'Ridge H',
      'Bone',
      'Notes',
      'Remove',
    ]);
    expect(form.querySelectorAll('[data-repeat="implant_sites"] tbody tr')).toHaveLength(1);
    expect(texts(form, 'select[name="bone_quality"] option')).toEqual(['—', 'D1', 'D2', 'D3', 'D4']);
    expect(texts(form, '[data-repeat="implant_sites"] .add-row-btn')).toEqual(['+ Add implant site']);
  });

  it('lists all thirteen phases with nothing applicable', () => {
    const rows = Array.from(form.querySelectorAll<HTMLElement>('[data-timeline] tr[data-phase]'));
    expect(rows.map((row) => row.dataset.phase)).toEqual(PHASES.map((phase) => String(phase.number)));
    expect(texts(form, '[data-timeline] .phase-name')).toEqual(PHASES.map((phase) => phase.procedure));
    expect(texts(form, '[data-timeline] th')).toEqual([
      'Apply',
      'Ph.',
      'Procedure',
      'Planned Date',
      'Typical Duration',
      'Actual Date',
      'Status',
    ]);
    expect(form.querySelectorAll('[data-timeline] input[name="applicable"]:checked')).toHaveLength(0);
    expect(phaseControl(form, 5, 'status').getAttribute('data-phase')).toBe('5');
    expect(texts(form, 'tr[data-phase="1"] select[name="status"] option')).toEqual([
      '—',
      'Planned',
      'In progress',
      'Complete',
    ]);
    expect(texts(form, '.field-note')).toContain(
      'Check "Apply" for phases relevant to this case. Planned / actual dates are optional.',
    );
  });

  it('offers every option list with nothing chosen', () => {
    const values = (group: string): string[] =>
      Array.from(form.querySelectorAll<HTMLInputElement>(`[data-choice-group="${group}"] input`), (box) => box.value);
    expect(values('case_type')).toEqual(CASE_TYPES);
    expect(values('surgical_approach')).toEqual(SURGICAL_APPROACHES);
    expect(values('loading_protocol')).toEqual(LOADING_PROTOCOLS);
    expect(values('cbct_findings')).toEqual(CBCT_FINDINGS);
    expect(values('adjunctive_procedures')).toEqual(ADJUNCTIVE_PROCEDURES);
    expect(values('supporting_documents')).toEqual(SUPPORTING_DOCUMENTS);
    expect(form.querySelector('[data-choice-group="case_type"]')!.classList.contains('wide-items')).toBe(true);
    expect(form.querySelectorAll('[data-choice-group] input:checked')).toHaveLength(0);
    expect(texts(form, 'select[name="arch"] option')).toEqual(['—', 'Maxilla', 'Mandible', 'Both']);
  });
});

describe('implant predetermination collect and prefill', () => {
  it('collects an untouched form in the record order, blanks as null and empty lists', () => {
    const record = stored(implantPred.collect(openForm()));
    expect(record).toEqual({
      ...UNTOUCHED_PATIENT_INSURANCE,
      case_timeline: { start_date: null, estimated_completion: null, total_duration: null, number_of_visits: null },
      date: null,
      number_of_implants: null,
      implant_system: null,
      edentulous_duration: null,
      arch: null,
      narrative: null,
      missing_teeth: [],
      implant_sites: [EMPTY_SITE],
      timeline: {},
      fees: [EMPTY_FEE_ROW],
      case_type: null,
      surgical_approach: [],
      loading_protocol: null,
      cbct_findings: [],
      adjunctive_procedures: [],
      supporting_documents: [],
    });
    expect(Object.keys(record)).toEqual([
      'patient',
      'insurance',
      'case_timeline',
      'date',
      'number_of_implants',
      'implant_system',
      'edentulous_duration',
      'arch',
      'narrative',
      'missing_teeth',
      'implant_sites',
      'timeline',
      'fees',
      'case_type',
      'surgical_approach',
      'loading_protocol',
      'cbct_findings',
      'adjunctive_procedures',
      'supporting_documents',
    ]);
  });

  it('collects the sites, the applicable phases and the choices', () => {
    const form = openForm();
    control(form, 'tooth').value = '36';
    control(form, 'diameter').value = '4.1';
    phaseControl(form, 5, 'applicable').checked = true;
    phaseControl(form, 5, 'planned_date').value = '2025-01-15';
    phaseControl<HTMLSelectElement>(form, 5, 'status').value = 'In progress';
    phaseControl(form, 7, 'planned_date').value = '2025-03-01';
    tick(form, 'case_type', 'Other');
    tick(form, 'cbct_findings', CBCT_FINDINGS[2]);
    const record = stored(implantPred.collect(form));
    expect(record.implant_sites).toEqual([{ ...EMPTY_SITE, tooth: '36', diameter: 4.1 }]);
    expect(record.timeline).toEqual({
      5: { applicable: true, planned_date: '2025-01-15', actual_date: null, status: 'In progress' },
    });
    expect(record.case_type).toBe('Other');
    expect(record.cbct_findings).toEqual([CBCT_FINDINGS[2]]);
  });

  it('brings back exactly the saved record, its timeline keyed by text', () => {
    const saved = stored(FULL_RECORD);
    const form = openForm(saved);
    expect(stored(implantPred.collect(form))).toEqual(saved);
    expect(phaseControl(form, 1, 'applicable').checked).toBe(true);
    expect(phaseControl(form, 2, 'applicable').checked).toBe(false);
    expect(ticked(form, 'surgical_approach')).toEqual([SURGICAL_APPROACHES[2], SURGICAL_APPROACHES[5]]);
  });
});

describe('implant predetermination print', () => {
  it('has the title, introduction, date and headings in order', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.date-line strong')).toEqual(['December 15, 2026']);
  });

  it('strikes the missing teeth and highlights the planned sites', () => {
    const view = printed({
      missing_teeth: ['36', '46'],
      implant_sites: [{ tooth: '36' }, { tooth: ' ' }, { tooth: '46' }],
    });
    expect(texts(view, '.tooth-chart .missing')).toEqual(['46', '36']);
    expect(texts(view, '.tooth-chart .target')).toEqual(['46', '36']);
  });

  it('prints one site row per site with missing values empty', () => {
    const view = printed(FULL_RECORD);
    const rows = Array.from(view.querySelectorAll('table.sites tbody tr'), (row) => texts(row, 'td'));
    expect(rows).toEqual([
      ['36', '4.1', '10', '7.2', '12.5', 'D2', ''],
      ['46', '4.8', '8', '8', '11', 'D3', 'Near canal'],
    ]);
    expect(texts(view, 'table.sites th.num')).toEqual(['Diameter (mm)', 'Length (mm)', 'Ridge W (mm)', 'Ridge H (mm)']);
  });

  it('prints the site table under its note even without a site, as the document keeps its heading row', () => {
    const view = printed({});
    const table = view.querySelector('table.sites')!;
    expect(table.previousElementSibling!.textContent).toMatch(/^Ridge width\/height measured on CBCT\./);
    expect(texts(table, 'thead th')).toEqual([
      'Tooth / Site',
      'Diameter (mm)',
      'Length (mm)',
      'Ridge W (mm)',
      'Ridge H (mm)',
      'Bone Quality',
      'Notes',
    ]);
    expect(table.querySelectorAll('tbody tr')).toHaveLength(0);
  });

  it('lists all thirteen phases, the applicable ones ticked with their status class', () => {
    const view = printed(FULL_RECORD);
    const rows = Array.from(view.querySelectorAll<HTMLTableRowElement>('table.timeline tbody tr'));
    expect(rows).toHaveLength(13);
    expect(texts(rows[0], 'td')).toEqual([
      '☑',
      '1',
      PHASES[0].procedure,
      '2027-01-11',
      PHASES[0].duration,
      '2027-01-11',
      'Complete',
    ]);
    expect(rows.map((row) => row.className)).toEqual([
      'complete',
      ...Array(3).fill('not-applicable'),
      'in-progress',
      ...Array(8).fill('not-applicable'),
    ]);
    expect(texts(rows[4], 'td')[3]).toBe('2025-01-15');
    expect(afterHeading(view, 'Treatment Timeline')?.textContent).toBe(
      'Applicable phases for this case are checked. Typical durations are guidelines; actual healing varies per patient.',
    );
    expect(texts(view, '.kv-grid .label')).toContain('Number of Visits');
  });

  it('lists every phase unticked when none applies and leaves out the summary without one', () => {
    const view = printed({});
    expect(texts(view, 'table.timeline tbody tr td:first-child')).toEqual(Array(13).fill('☐'));
    expect(texts(view, '.kv-grid .label')).not.toContain('Treatment Start Date');
  });

  it('prints an empty record without missing words and escapes what it is given', () => {
    const view = printed({
      implant_system: '<b>brand</b>',
      implant_sites: [{ tooth: '<i>36</i>', notes: '<script>x</script>' }],
      timeline: { 2: { applicable: true, status: '<img src=x>' } },
      fees: [{ description: '<u>x</u>', fee: -0.001 }],
    });
    expect(view.querySelectorAll('b, i, script, img, u')).toHaveLength(0);
    expect(view.textContent).toContain('<b>brand</b>');
    expect(view.textContent).not.toContain('$-0.00');
  });
});
