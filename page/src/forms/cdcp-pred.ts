// CDCP preauthorization: additional scaling and root planing units, one or more crowns, or both
// in one submission. It has its own client section and no insurer; the scaling block counts only
// while additional units are requested, and each requested tooth has a crown card of its own. The
// record is the engine data; the option lists come from the catalogue the document engine reads.

import catalogue from '../../../forms/data/cdcp_pred.json';
import {
  type FormRecord,
  isBlank,
  joinLines,
  recordOf,
  recordsOf,
  splitLines,
  textOf,
  toNumberOrNull,
  toStringList,
} from '../base/coercions';
import { collectChoiceGroups, prefillChoiceGroups } from '../toolkit/choice-groups';
import type { FormDefinition } from '../toolkit/form-definition';
import {
  choiceGroup,
  field,
  fieldGrid,
  fieldNote,
  input,
  rowEditor,
  section,
  type SelectOption,
  subsectionTitle,
  textArea,
} from '../toolkit/markup';
import { findField } from '../toolkit/query';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField } from '../toolkit/sections';
import { collectMissingTeeth, prefillToothChart, toothChartEditor } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';
import { addCrownCard, collectCrownCards, crownCardTemplates, inlineCheckbox } from './cdcp-crown-cards';
import { CDCP_PRINT_CSS, printCdcp, scalingRequested } from './cdcp-print';

export const CROWN_TYPES: readonly SelectOption[] = catalogue.crown_types;
export const EXTENT_CATEGORIES: readonly SelectOption[] = catalogue.extent_categories;
export const RESTORABILITY_CRITERIA: readonly string[] = catalogue.restorability_met;
export const ELIGIBILITY_CRITERIA: readonly string[] = catalogue.eligibility_met;
export const DOCUMENTS_ATTACHED: readonly string[] = catalogue.documents_attached;

/** The field whose dotted name stands for `client_crowns_history.crowns_in_last_10_years`. */
export const CROWN_HISTORY_FIELD = 'client_crowns_history.crowns_in_last_10_years';

function scalingSection(): string {
  return section(
    'Additional Scaling & Root Planing (§6.5.1)',
    fieldNote(
      'Leave blank to skip. Preauth required when requesting units above the 4-unit annual limit (adults 17+).',
    ) +
      fieldGrid(
        field('Units already received (last 12 mo)', input('number', 'units_already_received', { min: 0 })) +
          field('Additional scaling units requested', input('number', 'additional_units_requested', { min: 0 })) +
          field('Root planing units requested', input('number', 'additional_root_planing_units', { min: 0 })),
        'three',
      ) +
      subsectionTitle('Proposed scaling / root planing fees') +
      rowEditor({
        table: 'scaling_codes',
        headers: [
          { text: 'Code', width: '80px' },
          'Description',
          { text: 'Units', width: '60px' },
          { text: 'Fee', width: '90px' },
        ],
        cells: [
          input('text', 'code', { placeholder: 'e.g. 11113' }),
          input('text', 'description', { placeholder: 'e.g. Scaling — 3 units (additional)' }),
          input('number', 'units', { min: 1, step: 1, value: 1 }),
          input('number', 'fee', { step: 0.01 }),
        ],
        addLabel: '+ Add scaling code',
      }) +
      fieldGrid(
        field(
          'Periodontal Diagnosis',
          input('text', 'perio_diagnosis', { placeholder: 'e.g. Generalized Stage III, Grade B periodontitis' }),
          true,
        ),
      ) +
      subsectionTitle('Severity Findings (current, within 12 months)') +
      '<div class="field-grid" data-section="scaling_severity">' +
      field('Generalized CAL range', input('text', 'generalized_cal_range', { placeholder: 'e.g. 4–6 mm' })) +
      field('Deepest pocket depth (mm)', input('number', 'worst_pd_mm', { step: 0.5 })) +
      field('Bleeding on probing (%)', input('number', 'bop_percent', { min: 0, max: 100 })) +
      field(
        'Grade II+ furcation teeth (comma-separated)',
        input('text', 'furcation_grade_ii_teeth', { placeholder: 'e.g. 16, 26, 36' }),
        true,
      ) +
      field('Mobility teeth (comma-separated)', input('text', 'mobility_teeth', { placeholder: 'e.g. 31, 41' }), true) +
      '</div>' +
      fieldGrid(
        field(
          'Medical factors affecting perio (one per line)',
          textArea('medical_factors', { rows: 4, placeholder: 'Type 2 diabetes (HbA1c 7.8%)\nFormer smoker' }),
          true,
        ) +
          field(
            'Clinical Rationale',
            textArea('rationale', { rows: 8, placeholder: 'Patient presents with...' }),
            true,
          ),
      ) +
      fieldGrid(
        field('Periodontal chart date', input('date', 'perio_chart_date')) +
          inlineCheckbox('perio_chart_complete', 'Complete chart (6 sites/tooth)?'),
      ),
    'scaling',
  );
}

function crownSection(): string {
  return section(
    'Crown Preauthorization (§6.3.5)',
    fieldNote(
      'Add one crown card per tooth being requested. Leave empty if no crowns are being requested. CDCP limits: 4 crowns in 10 years per client, 1 per tooth in 8 years, age 18+.',
    ) +
      fieldGrid(
        field(
          'Crowns this client has had covered in last 10 years',
          input('number', CROWN_HISTORY_FIELD, { min: 0, max: 4, value: 0 }),
        ),
      ) +
      '<div id="crown-cards" class="crown-cards"></div>' +
      '<button type="button" id="add-crown-btn" class="add-crown-btn">+ Add crown</button>',
  );
}

function markup(): string {
  return (
    section(
      'Document',
      fieldGrid(
        field('Date prepared', input('date', 'date')) +
          field('Client age', input('number', 'client_age', { min: 0, max: 120 })),
      ),
    ) +
    section(
      'CDCP Client',
      fieldGrid(
        field('Client Name *', input('text', 'name', { required: true })) +
          field('Date of Birth', input('date', 'date_of_birth')) +
          field('CDCP Client Number', input('text', 'cdcp_client_number', { placeholder: 'CDCP-XXXX-XXXX' })) +
          field('Chart / File No.', input('text', 'chart_number')) +
          field('Phone', input('tel', 'phone')) +
          field('Address (one line per row)', textArea('address', { rows: 2 }), true),
      ),
      'patient',
    ) +
    section('Missing Teeth', toothChartEditor(), '_tooth_chart') +
    scalingSection() +
    crownSection() +
    section(
      'Radiographs (dated, within 12 months)',
      fieldGrid(
        field('Periapical date', input('date', 'periapical_date')) +
          field('Bitewing date', input('date', 'bitewing_date')) +
          field('Panoramic date', input('date', 'panoramic_date')),
        'three',
      ),
      'radiographs',
    ) +
    section('Supporting Documentation Attached', choiceGroup('documents_attached', 'checkbox', DOCUMENTS_ATTACHED)) +
    section(
      'Additional Rationale (optional)',
      fieldGrid(field('Overall rationale', textArea('additional_rationale', { rows: 4 }), true)),
    ) +
    crownCardTemplates({
      crownTypes: CROWN_TYPES,
      extentCategories: EXTENT_CATEGORIES,
      restorability: RESTORABILITY_CRITERIA,
      eligibility: ELIGIBILITY_CRITERIA,
    })
  );
}

function collect(form: HTMLElement): FormRecord {
  const patient = collectSection(form, 'patient', { address: splitLines });
  const scaling = {
    ...collectSection(form, 'scaling', { medical_factors: splitLines }),
    severity: collectSection(form, 'scaling_severity', {
      furcation_grade_ii_teeth: toStringList,
      mobility_teeth: toStringList,
    }),
    codes: collectRepeatRows(form, 'scaling_codes'),
  };
  const crowns = collectCrownCards(form);
  const { date, client_age, additional_rationale } = collectLooseFields(form, [
    'date',
    'client_age',
    'additional_rationale',
  ]);
  return {
    patient,
    missing_teeth: collectMissingTeeth(form),
    date,
    client_age,
    additional_rationale,
    scaling: scalingRequested(scaling) ? scaling : null,
    crowns: crowns.length > 0 ? crowns : null,
    client_crowns_history: { crowns_in_last_10_years: toNumberOrNull(findField(form, CROWN_HISTORY_FIELD)?.value) },
    radiographs: collectSection(form, 'radiographs'),
    ...collectChoiceGroups(form),
  };
}

// A stored tooth list reads back as the comma-separated text it was typed as.
function teethText(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(textOf).join(', ');
  return value === undefined ? '' : value;
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillSection(form, 'patient', recordOf(record.patient), { address: joinLines });
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const name of ['date', 'client_age', 'additional_rationale']) setLooseField(form, name, record[name]);

  const scaling = recordOf(record.scaling);
  prefillSection(form, 'scaling', scaling, { medical_factors: joinLines });
  prefillSection(form, 'scaling_severity', recordOf(scaling.severity), {
    furcation_grade_ii_teeth: teethText,
    mobility_teeth: teethText,
  });
  for (const row of recordsOf(scaling.codes)) addRepeatRow(form, 'scaling_codes', row);

  prefillSection(form, 'radiographs', record.radiographs);
  for (const crown of recordsOf(record.crowns)) addCrownCard(form, crown);

  const history = findField(form, CROWN_HISTORY_FIELD);
  if (history !== null && !isBlank(record.client_crowns_history)) {
    const count = recordOf(record.client_crowns_history).crowns_in_last_10_years;
    history.value = isBlank(count) || count === 0 ? '0' : textOf(count);
  }
  prefillChoiceGroups(form, { documents_attached: record.documents_attached ?? [] });
}

function init(form: HTMLElement): void {
  form.querySelector('#add-crown-btn')?.addEventListener('click', (event) => {
    event.preventDefault();
    addCrownCard(form);
  });
}

export const cdcpPred: FormDefinition = {
  ...catalogueCard('cdcp_pred'),
  html: markup(),
  emptyRows: [],
  init,
  collect,
  prefill,
  print: printCdcp,
  printCss: CDCP_PRINT_CSS,
};
