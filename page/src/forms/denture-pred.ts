// Denture predetermination: a complete, partial or immediate denture, or a reline, rebase or
// repair. The program fills the document from the same record (the retained teeth take the
// chart's marks); the option lists come from the catalogue the program reads too.

import catalogue from '../../../forms/data/denture_pred.json';
import { type FormRecord, recordOf, recordsOf, textOf, toStringList } from '../base/coercions';
import { escapeHtml } from '../base/escape-html';
import type { PrintContext } from '../print/print-context';
import {
  dashIfEmpty,
  printCaseSummary,
  printHeading,
  printRequestOpening,
  printRowTable,
} from '../print/print-request';
import { printToothChart } from '../print/print-tooth-chart';
import { collectChoiceGroups } from '../toolkit/choice-groups';
import { feeEditor } from '../toolkit/fee-editor';
import type { FormDefinition } from '../toolkit/form-definition';
import { field, fieldGrid, fieldNote, input, optionalSelect, rowEditor, section, textArea } from '../toolkit/markup';
import {
  collectPatientInsurance,
  patientInsuranceSections,
  prefillPatientInsurance,
} from '../toolkit/patient-insurance';
import { addRepeatRow, collectRepeatRows } from '../toolkit/repeat-tables';
import { collectLooseFields, collectSection, prefillSection, setLooseField, setTextArea } from '../toolkit/sections';
import { collectMissingTeeth, prefillToothChart } from '../toolkit/tooth-chart';
import { catalogueCard } from './catalogue';
import {
  documentSection,
  documentsSection,
  indicationSections,
  justificationSection,
  missingTeethSection,
  prefillChoices,
  printClosing,
  withUnit,
} from './predetermination-parts';

export const DENTURE_OPTIONS = catalogue;

// The two comma-separated tooth lists, by input name.
const TOOTH_LISTS = ['retained_teeth', 'extractions_at_fitting'] as const;

const FEE_NOTE =
  'Common ODA codes: 51101/51102 (complete, upper/lower), 51121/51122 (immediate complete), 52101/52102 (cast partial), 52301/52302 (acrylic partial), 52701/52702 (reline), 56281/56282 (rebase), 53000-series (repairs).';
const PRINT_FEE_NOTE =
  'Common ODA codes: 51101/51102 (complete denture, upper / lower), 51121/51122 (immediate complete, upper / lower), 52101/52102 (cast partial denture, upper / lower), 52301/52302 (acrylic partial), 52701/52702 (reline, lab / chairside), 56281/56282 (rebase), 53000-series (repairs), 71101 (extractions if immediate).';
// The document's declaration reads the same.
const DECLARATION = catalogue.texts.declaration;

function caseSummary(): string {
  return section(
    'Case Summary',
    fieldGrid(
      field('Denture Type', optionalSelect('denture_type', catalogue.denture_type)) +
        field('Material', optionalSelect('material', catalogue.material)) +
        field('Immediate Insertion?', optionalSelect('immediate', catalogue.immediate)) +
        field('Prior Denture Status', optionalSelect('prior_denture_status', catalogue.prior_denture_status)) +
        field('Prior Denture Age (years)', input('number', 'prior_denture_age_years', { min: 0, step: 1 })) +
        field('Kennedy Classification (partials)', optionalSelect('kennedy_class', catalogue.kennedy_class)),
      'two',
    ) +
      fieldGrid(
        field(
          'Edentulous Arch Summary (optional)',
          textArea('edentulous_arch_summary', {
            rows: 2,
            placeholder: 'e.g. Maxillary arch fully edentulous since 2015. Lower partial replacing 35–37.',
          }),
          true,
        ),
      ),
    'case',
  );
}

// A block holding one uncaptioned wide text input, named for screen readers by its legend.
function toothListSection(legend: string, name: string, placeholder: string): string {
  const control = input('text', name, { placeholder, 'aria-label': legend });
  return section(legend, fieldGrid(`<label class="field wide">${control}</label>`));
}

function claspTable(): string {
  return section(
    'Clasps & Attachments (partial dentures)',
    fieldNote('One row per clasp / attachment. Skip for complete dentures.') +
      rowEditor({
        table: 'clasps',
        headers: [
          { text: 'Tooth', width: '80px' },
          { text: 'Clasp / Attachment Type', width: '200px' },
          { text: 'Rest Seat', width: '140px' },
          'Notes',
        ],
        cells: [
          input('text', 'tooth'),
          optionalSelect('clasp_type', catalogue.clasp_type),
          optionalSelect('rest_seat', catalogue.rest_seat),
          input('text', 'notes', { placeholder: 'e.g. guide plane preparation required' }),
        ],
        addLabel: '+ Add clasp',
      }),
  );
}

function markup(): string {
  return (
    documentSection() +
    patientInsuranceSections() +
    caseSummary() +
    missingTeethSection() +
    toothListSection(
      'Retained Natural Teeth (for partials, comma-separated)',
      'retained_teeth',
      'e.g. 13, 14, 23, 24, 33, 34, 43, 44',
    ) +
    toothListSection(
      'Teeth to Be Extracted at Fitting (immediate dentures, comma-separated)',
      'extractions_at_fitting',
      'e.g. 11, 12, 21, 22',
    ) +
    claspTable() +
    indicationSections(catalogue) +
    feeEditor({ toothCaption: 'Tooth / Site', toothDefault: 'N/A', note: FEE_NOTE }) +
    justificationSection() +
    documentsSection(catalogue)
  );
}

function toothListInput(form: HTMLElement, name: string): HTMLInputElement | null {
  return form.querySelector<HTMLInputElement>(`input[name="${name}"]`);
}

function collect(form: HTMLElement): FormRecord {
  const groups = collectChoiceGroups(form);
  const { patient, insurance } = collectPatientInsurance(form);
  const { date, narrative } = collectLooseFields(form, ['date', 'narrative']);
  const [retained, extractions] = TOOTH_LISTS.map((name) => toStringList(toothListInput(form, name)?.value ?? ''));
  return {
    patient,
    insurance,
    case: collectSection(form, 'case'),
    missing_teeth: collectMissingTeeth(form),
    retained_teeth: retained,
    extractions_at_fitting: extractions,
    date,
    narrative,
    clasps: collectRepeatRows(form, 'clasps'),
    indications: groups.indications ?? [],
    adjunctive_procedures: groups.adjunctive_procedures ?? [],
    fees: collectRepeatRows(form, 'fees'),
    supporting_documents: groups.supporting_documents ?? [],
  };
}

function prefill(form: HTMLElement, record: FormRecord): void {
  prefillPatientInsurance(form, record);
  prefillSection(form, 'case', recordOf(record.case));
  setLooseField(form, 'date', record.date);
  setTextArea(form, 'narrative', record.narrative);
  prefillToothChart(form, record.missing_teeth ?? []);
  for (const name of TOOTH_LISTS) {
    const list = toothListInput(form, name);
    if (list !== null) list.value = toStringList(record[name]).join(', ');
  }
  for (const table of ['clasps', 'fees']) for (const row of recordsOf(record[table])) addRepeatRow(form, table, row);
  prefillChoices(form, record);
}

function extractionBlock(record: FormRecord): string {
  const teeth = toStringList(record.extractions_at_fitting);
  if (teeth.length === 0) return '';
  return (
    printHeading('Teeth to Be Extracted at Time of Fitting (Immediate Denture)') +
    `<p class="muted">${escapeHtml(teeth.join(', '))}</p>`
  );
}

function claspBlock(record: FormRecord): string {
  const rows = recordsOf(record.clasps);
  if (rows.length === 0) return '';
  return (
    printHeading('Clasps & Attachments (Partial Denture)') +
    printRowTable(
      ['Tooth', 'Clasp / Attachment Type', 'Rest Seat', 'Notes'],
      rows.map((row) => [
        escapeHtml(textOf(row.tooth)),
        dashIfEmpty(row.clasp_type),
        dashIfEmpty(row.rest_seat),
        escapeHtml(textOf(row.notes)),
      ]),
    )
  );
}

function print(record: FormRecord, context: PrintContext): string {
  const dentureCase = recordOf(record.case);
  return [
    printRequestOpening(
      'Denture Predetermination Request',
      'Please review the proposed removable prosthesis and provide predetermination of benefits.',
      record,
      context,
    ),
    printCaseSummary(
      [
        ['Denture Type', dentureCase.denture_type],
        ['Material', dentureCase.material],
        ['Immediate Insertion?', dentureCase.immediate],
        ['Prior Denture Status', dentureCase.prior_denture_status],
        ['Prior Denture Age', withUnit(dentureCase.prior_denture_age_years, 'years')],
        ['Kennedy Classification', dentureCase.kennedy_class],
      ],
      dentureCase.edentulous_arch_summary,
    ),
    printHeading('Edentulous Areas'),
    '<p class="muted">Missing teeth are struck through. Retained natural teeth (for partials) are highlighted.</p>',
    printToothChart(record.missing_teeth ?? [], toStringList(record.retained_teeth)),
    extractionBlock(record),
    claspBlock(record),
    printClosing(catalogue, { feeNote: PRINT_FEE_NOTE, declaration: DECLARATION }, record, context),
  ].join('');
}

export const denturePred: FormDefinition = {
  ...catalogueCard('denture_pred'),
  html: markup(),
  emptyRows: ['fees'],
  collect,
  prefill,
  print,
};
