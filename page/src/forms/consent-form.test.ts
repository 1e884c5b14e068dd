// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';
import { findForm } from '../toolkit/registry';
import description from '../../../forms/data/consent_form.json';
import './index';
import { control, openDefinition, stored, texts, tick, ticked } from './test-form';

const consentForm = findForm('consent_form')!;
const COMMON_RISKS: readonly string[] = description.common_risks;
const ALTERNATIVES: readonly string[] = description.alternatives;
const PROCEDURE_RISKS: Readonly<Record<string, { risks: readonly string[] }>> = description.procedure_risks;
const PROCEDURE_DESCRIPTIONS: Readonly<Record<string, string>> = description.procedure_descriptions;
const ALL_PROCEDURE_RISKS = Object.values(PROCEDURE_RISKS).flatMap((entry) => entry.risks);

const NBSP_BULLET = '\u00a0•\u00a0';
// A 1 × 1 PNG.
const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

function openForm(record: FormRecord | null = null): HTMLFormElement {
  const form = document.createElement('form');
  form.innerHTML = consentForm.html;
  if (record !== null) consentForm.prefill(form, record);
  return form;
}

const CONTEXT: PrintContext = {
  practice: { name: 'Maple Dental', address_lines: [] },
  dentist: { id: 1, name: 'Dr. Jane Roe' },
};

function printed(changes: FormRecord): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = consentForm.print({ patient: { name: 'Ada Lovelace' }, ...changes }, CONTEXT);
  return holder;
}

// The text of the paragraph that follows a level-2 heading.
function afterHeading(root: ParentNode, heading: string): Element | null {
  const found = Array.from(root.querySelectorAll('h2')).find((element) => element.textContent === heading);
  return found?.nextElementSibling ?? null;
}

describe('informed consent registry entry', () => {
  it('is registered under its key with its card texts', () => {
    expect(consentForm.emptyRows).toEqual([]);
  });
});

describe('informed consent markup', () => {
  const form = openForm();

  it('has its sections in order, the patient section marked', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]')).map((element) => element.getAttribute('data-section')),
    ).toEqual(['patient']);
    expect(control(form, 'name').required).toBe(true);
  });

  it('offers the procedure types after an empty first option', () => {
    const options = Array.from(control<HTMLSelectElement>(form, 'procedure_type').options);
    expect(options.map((option) => [option.value, option.text])).toEqual([
      ['', '—'],
      ...[
        'Extraction',
        'Root canal therapy',
        'Implant placement',
        'Conscious sedation',
        'Orthodontic treatment',
        'Other',
      ].map((type) => [type, type]),
    ]);
    expect(control<HTMLSelectElement>(form, 'witness_required').value).toBe('false');
  });

  it('shows every risk and alternative unticked, one per line', () => {
    const groups = Array.from(form.querySelectorAll<HTMLElement>('[data-choice-group]'));
    expect(groups.map((group) => [group.dataset.choiceGroup, group.dataset.choiceType, group.className])).toEqual([
      ['risks_acknowledged', 'checkbox', 'choice-grid wide-items'],
      ['specific_risks_checked', 'checkbox', 'choice-grid wide-items'],
      ['alternatives_discussed', 'checkbox', 'choice-grid wide-items'],
    ]);
    expect(texts(groups[0]!, 'label span')).toEqual(COMMON_RISKS);
    expect(texts(groups[1]!, 'label span')).toHaveLength(32);
    expect(texts(groups[1]!, 'label span')).toEqual(ALL_PROCEDURE_RISKS);
    expect(texts(groups[2]!, 'label span')).toEqual(ALTERNATIVES);
    expect(form.querySelectorAll('input[type="checkbox"]:checked')).toHaveLength(0);
  });

  it('leaves the specific risks alone when the procedure type changes', () => {
    const fresh = openForm();
    const type = control<HTMLSelectElement>(fresh, 'procedure_type');
    type.value = 'Extraction';
    type.dispatchEvent(new Event('change', { bubbles: true }));
    expect(ticked(fresh, 'specific_risks_checked')).toEqual([]);
    expect(fresh.querySelectorAll('input[name="specific_risks_checked"]')).toHaveLength(32);
  });
});

describe('informed consent collect and prefill', () => {
  it('collects an untouched form with blanks as null and empty lists', () => {
    const record = consentForm.collect(openForm());
    expect(record).toEqual({
      patient: { name: null, date_of_birth: null, chart_number: null },
      date: null,
      procedure_type: null,
      tooth_or_site: null,
      procedure_description: null,
      specific_risks: null,
      alternatives_notes: null,
      post_op_expectations: null,
      witness_name: null,
      risks_acknowledged: [],
      specific_risks_checked: [],
      alternatives_discussed: [],
      witness_required: false,
      patient_signature: null,
      patient_signed_at: null,
      witness_signature: null,
      witness_signed_at: null,
    });
    expect(Object.keys(record)).toEqual([
      'patient',
      'date',
      'procedure_type',
      'tooth_or_site',
      'procedure_description',
      'specific_risks',
      'alternatives_notes',
      'post_op_expectations',
      'witness_name',
      'risks_acknowledged',
      'specific_risks_checked',
      'alternatives_discussed',
      'witness_required',
      'patient_signature',
      'patient_signed_at',
      'witness_signature',
      'witness_signed_at',
    ]);
  });

  it('brings back every field and tick, ticks of other procedure types included', () => {
    const form = openForm();
    const values: Record<string, string> = {
      name: 'Ada Lovelace',
      date_of_birth: '1985-12-10',
      chart_number: 'A-1001',
      date: '2024-03-05',
      procedure_type: 'Extraction',
      tooth_or_site: '36',
      procedure_description: 'Surgical removal\nin two sections.',
      specific_risks: 'Bruxism.',
      alternatives_notes: 'Bridge declined.',
      post_op_expectations: 'Soft diet.',
      witness_name: 'Sam Witness',
      witness_required: 'true',
    };
    for (const [name, value] of Object.entries(values)) control(form, name).value = value;
    tick(form, 'risks_acknowledged', COMMON_RISKS[8]!);
    tick(form, 'risks_acknowledged', COMMON_RISKS[0]!);
    tick(form, 'specific_risks_checked', PROCEDURE_RISKS['Implant placement']!.risks[2]!);
    tick(form, 'specific_risks_checked', PROCEDURE_RISKS.Extraction!.risks[0]!);
    tick(form, 'alternatives_discussed', ALTERNATIVES[6]!);

    const record = stored(consentForm.collect(form));
    expect(record).toMatchObject({
      patient: { name: 'Ada Lovelace', date_of_birth: '1985-12-10', chart_number: 'A-1001' },
      risks_acknowledged: [COMMON_RISKS[0], COMMON_RISKS[8]],
      specific_risks_checked: [PROCEDURE_RISKS.Extraction!.risks[0], PROCEDURE_RISKS['Implant placement']!.risks[2]],
      alternatives_discussed: [ALTERNATIVES[6]],
      witness_required: true,
    });

    const reopened = openForm(record);
    expect(consentForm.collect(reopened)).toEqual(record);
    expect(control<HTMLSelectElement>(reopened, 'witness_required').value).toBe('true');
  });

  it('offers the witness pad only when a witness is required, and brings back the signatures', () => {
    const witnessPad = (form: HTMLElement) => form.querySelector<HTMLElement>('[data-signer="witness"]')!.hidden;
    const fresh = openDefinition(consentForm);
    expect(witnessPad(fresh)).toBe(true);
    const select = control<HTMLSelectElement>(fresh, 'witness_required');
    select.value = 'true';
    select.dispatchEvent(new Event('change', { bubbles: true }));
    expect(witnessPad(fresh)).toBe(false);

    const signatures = {
      patient_signature: PNG,
      patient_signed_at: '2026-12-15T09:41:07-05:00',
      witness_signature: PNG,
      witness_signed_at: '2026-12-15T09:42:30-05:00',
    };
    const reopened = openDefinition(consentForm, { witness_required: true, ...signatures });
    expect(witnessPad(reopened)).toBe(false);
    expect(consentForm.collect(reopened)).toMatchObject(signatures);
  });

  it('unticks every group whose list is absent and leaves null fields as built', () => {
    const form = openForm();
    tick(form, 'risks_acknowledged', COMMON_RISKS[1]!);
    tick(form, 'alternatives_discussed', ALTERNATIVES[0]!);
    control(form, 'tooth_or_site').value = '11';
    control<HTMLSelectElement>(form, 'witness_required').value = 'true';
    consentForm.prefill(form, { tooth_or_site: null, witness_required: 'true' });
    expect(ticked(form, 'risks_acknowledged')).toEqual([]);
    expect(ticked(form, 'alternatives_discussed')).toEqual([]);
    expect(control(form, 'tooth_or_site').value).toBe('11');
    expect(control<HTMLSelectElement>(form, 'witness_required').value).toBe('false');
  });
});

describe('informed consent print body', () => {
  it('follows the consent order of headings', () => {
    const body = printed({
      procedure_type: 'Implant placement',
      specific_risks: 'Bruxism.',
      witness_required: true,
    });
    expect(texts(body, 'h1.form-title')).toEqual(['Informed Consent for Dental Treatment']);
    expect(texts(body, 'h2')).toEqual([
      'Patient Information',
      'Proposed Procedure',
      'Description of the Procedure',
      'Common Risks & Possible Complications',
      'Procedure-Specific Risks (Implant)',
      'Additional Risks Discussed',
      'Alternatives Discussed',
      'Post-Operative Expectations',
      'Patient Acknowledgement',
      'Witness',
      'Dentist Declaration',
    ]);
  });

  it('shows the patient grid with the treating dentist and the dates', () => {
    const body = printed({
      patient: { name: 'Ada Lovelace', date_of_birth: '1985-12-10', chart_number: 'A-1001' },
      date: '2024-03-05',
    });
    expect(texts(body, '.date-line')).toEqual(['Date: March 5, 2024']);
    expect(body.querySelector('.date-line strong')!.textContent).toBe('March 5, 2024');
    const grid = afterHeading(body, 'Patient Information')!;
    expect(texts(grid, '.label')).toEqual(['Patient Name', 'Date of Birth', 'Chart / File No.', 'Treating Dentist']);
    expect(texts(grid, '.value')).toEqual(['Ada Lovelace', '1985-12-10', 'A-1001', 'Dr. Jane Roe']);
  });

  it('without type or site has an empty lede, no specific risks and the narrative fallback', () => {
    const body = printed({});
    expect(texts(body, '.form-lede')).toEqual(['']);
    expect(texts(body, 'h2').some((heading) => heading.startsWith('Procedure-Specific Risks'))).toBe(false);
    expect(afterHeading(body, 'Description of the Procedure')!.textContent).toBe(
      'See clinical narrative for procedure details.',
    );
    expect(body.querySelector('.kv-grid.two + .narrative-box')).toBeNull();
  });

  it.each([
    [
      'Other with a description',
      { procedure_type: 'Other', procedure_description: 'Gingival graft.' },
      'Gingival graft.',
      'Gingival graft.',
    ],
    ['Other without one', { procedure_type: 'Other' }, null, 'See clinical narrative for procedure details.'],
    [
      'Extraction with a description',
      { procedure_type: 'Extraction', procedure_description: 'Two sections.' },
      'Two sections.',
      PROCEDURE_DESCRIPTIONS.Extraction,
    ],
  ])('%s', (_case, record, box, description) => {
    const body = printed(record);
    const under = body.querySelector('.kv-grid.two + .narrative-box');
    expect(under?.textContent ?? null).toBe(box);
    expect(under?.getAttribute('style') ?? 'margin-top:4pt').toBe('margin-top:4pt');
    expect(afterHeading(body, 'Description of the Procedure')!.textContent).toBe(description);
  });

  it('names type and site in the lede, and a site alone without a dash', () => {
    expect(texts(printed({ procedure_type: 'Extraction', tooth_or_site: '36' }), '.form-lede')).toEqual([
      'Extraction — 36',
    ]);
    expect(texts(printed({ procedure_type: 'Extraction' }), '.form-lede')).toEqual(['Extraction']);
    expect(texts(printed({ tooth_or_site: '36' }), '.form-lede')).toEqual(['36']);
  });

  it('ticks the chosen risks and lists only the chosen type of specific risks', () => {
    const implantRisk = PROCEDURE_RISKS['Implant placement']!.risks[0]!;
    const extractionRisk = PROCEDURE_RISKS.Extraction!.risks[1]!;
    const body = printed({
      procedure_type: 'Extraction',
      risks_acknowledged: [COMMON_RISKS[2]],
      specific_risks_checked: [implantRisk, extractionRisk],
      alternatives_discussed: [ALTERNATIVES[3]],
    });
    const common = afterHeading(body, 'Common Risks & Possible Complications')!;
    expect(common.querySelector('.choice-label')!.textContent).toBe(
      'I understand and accept the following common risks:',
    );
    expect(texts(common, '.choice')).toEqual(COMMON_RISKS);
    expect(texts(common, '.choice.selected')).toEqual([COMMON_RISKS[2]]);

    const specific = afterHeading(body, 'Procedure-Specific Risks (Extraction)')!;
    expect(specific.querySelector('.choice-label')).toBeNull();
    expect(texts(specific, '.choice')).toEqual(PROCEDURE_RISKS.Extraction!.risks);
    expect(texts(specific, '.choice.selected')).toEqual([extractionRisk]);
    expect(body.textContent).not.toContain(implantRisk);

    const alternatives = afterHeading(body, 'Alternatives Discussed')!;
    expect(texts(alternatives, '.choice')).toEqual(ALTERNATIVES);
    expect(texts(alternatives, '.choice.selected')).toEqual([ALTERNATIVES[3]]);
  });

  it('boxes the free texts it has and the default expectations without one', () => {
    const withTexts = printed({
      specific_risks: 'Bruxism.',
      alternatives_notes: 'Bridge declined.',
      post_op_expectations: 'Soft diet.\nNo straws.',
    });
    expect(afterHeading(withTexts, 'Additional Risks Discussed')!.textContent).toBe('Bruxism.');
    expect(afterHeading(withTexts, 'Alternatives Discussed')!.nextElementSibling!.textContent).toBe('Bridge declined.');
    const expectations = afterHeading(withTexts, 'Post-Operative Expectations')!;
    expect(expectations.className).toBe('narrative-box');
    expect(expectations.textContent).toBe('Soft diet.\nNo straws.');

    const without = printed({ specific_risks: '  ' });
    expect(texts(without, 'h2')).not.toContain('Additional Risks Discussed');
    expect(afterHeading(without, 'Alternatives Discussed')!.nextElementSibling!.tagName).toBe('H2');
    const fallback = afterHeading(without, 'Post-Operative Expectations')!;
    expect(fallback.tagName).toBe('P');
    expect(fallback.textContent).toMatch(
      /^Specific post-operative instructions will be provided at the time of treatment\./,
    );
  });

  it('signs for the patient, the witness and the dentist', () => {
    const labels = (record: FormRecord) => texts(printed(record), '.signatures .signature-label');
    expect(labels({ witness_required: true, witness_name: 'Sam Witness' })).toEqual([
      `Ada Lovelace — Patient (or Authorized Representative)${NBSP_BULLET}Date (YYYY-MM-DD)`,
      `Sam Witness — Witness${NBSP_BULLET}Date (YYYY-MM-DD)`,
      `Dr. Jane Roe — Dentist ${NBSP_BULLET} Date (YYYY-MM-DD)`,
    ]);
    expect(labels({ witness_required: true })[1]).toBe(`Witness — Witness${NBSP_BULLET}Date (YYYY-MM-DD)`);
    expect(labels({ witness_name: 'Sam Witness' })).toHaveLength(2);
  });

  it('shows each drawn signature above its line with the date of signing; a refused one is left out', () => {
    const signedBlocks = (record: FormRecord) =>
      Array.from(printed(record).querySelectorAll('.signature-block')).map((block) => ({
        picture: block.querySelector('img.signature-image')?.getAttribute('src') ?? null,
        date: block.querySelector('.signature-date')?.textContent ?? null,
        aboveTheLine: block.querySelector('.signature-signed + .signature-line') !== null,
      }));
    const unsigned = { picture: null, date: null, aboveTheLine: false };
    expect(
      signedBlocks({
        witness_required: true,
        patient_signature: PNG,
        patient_signed_at: '2026-12-15T09:41:07-05:00',
        witness_signature: PNG,
        witness_signed_at: null,
      }),
    ).toEqual([
      { picture: `data:image/png;base64,${PNG}`, date: '2026-12-15', aboveTheLine: true },
      { picture: `data:image/png;base64,${PNG}`, date: '', aboveTheLine: true },
      unsigned,
    ]);
    expect(signedBlocks({ patient_signature: '"><script>', patient_signed_at: '2026-12-15' })).toEqual([
      unsigned,
      unsigned,
    ]);
  });

  it('escapes every record text', () => {
    const hostile = '<b>"Smith" & Sons</b>';
    const html = consentForm.print(
      {
        patient: { name: hostile, chart_number: hostile },
        procedure_type: hostile,
        tooth_or_site: hostile,
        procedure_description: hostile,
        specific_risks: hostile,
        alternatives_notes: hostile,
        post_op_expectations: hostile,
        witness_required: true,
        witness_name: hostile,
        date: hostile,
      },
      { ...CONTEXT, dentist: { id: 2, name: hostile } },
    );
    expect(html).not.toContain('<b>');
    expect(html).toContain('&lt;b&gt;&quot;Smith&quot; &amp; Sons&lt;/b&gt;');
  });
});
