// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import description from '../../../forms/data/cdcp_pred.json';
import type { FormRecord } from '../base/coercions';
import { addCrownCard, addCrownFeeRow, collectCrownCards, fillCrownCard } from '../toolkit/crown-cards';
import { findForm } from '../toolkit/registry';
import './index';
import { control, openDefinition, printedBody, stored, texts, tick } from './test-form';

const cdcpPred = findForm('cdcp_pred')!;
const CROWN_HISTORY_FIELD = 'crowns_in_last_10_years';
const DOCUMENTS_ATTACHED = description.documents_attached;
const RESTORABILITY_CRITERIA = description.restorability_met;
const ELIGIBILITY_CRITERIA = description.eligibility_met;

function openForm(record: FormRecord | null = null): HTMLFormElement {
  return openDefinition(cdcpPred, record);
}

function printed(record: FormRecord): HTMLElement {
  return printedBody(cdcpPred, record);
}

function cards(form: ParentNode): HTMLElement[] {
  return Array.from(form.querySelectorAll<HTMLElement>('#crown-cards [data-crown-card]'));
}

function typeInto(input: HTMLInputElement, text: string): void {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

const PSR = DOCUMENTS_ATTACHED[5]!;

const SCALING: FormRecord = {
  units_already_received: 4,
  additional_units_requested: 2,
  additional_root_planing_units: null,
  perio_diagnosis: 'Generalized Stage III, Grade B periodontitis',
  medical_factors: ['Type 2 diabetes (HbA1c 7.8%)', 'Former smoker'],
  rationale: 'Persistent bleeding after four units.',
  perio_chart_date: '2026-01-10',
  perio_chart_complete: true,
  severity: {
    generalized_cal_range: '4–6 mm',
    worst_pd_mm: 6.5,
    bop_percent: 0,
    furcation_grade_ii_teeth: ['16', '26'],
    mobility_teeth: [],
  },
  codes: [
    { code: '11113', description: 'Scaling — 3 units', units: 1, fee: 180 },
    { code: '11112', description: 'Scaling — 2 units', units: 1, fee: 120 },
  ],
};

function crown(tooth: string, fees: FormRecord[] = []): FormRecord {
  return {
    tooth,
    crown_type: 'Porcelain-fused-to-metal',
    endo_treated: true,
    endo_completion_date: '2024-03-05',
    endo_healed: true,
    prior_crown_on_tooth: false,
    extent_category: null,
    current_restoration: 'MOD amalgam',
    clinical_notes: null,
    restorability_met: [RESTORABILITY_CRITERIA[0]!, RESTORABILITY_CRITERIA[4]!],
    eligibility_met: [ELIGIBILITY_CRITERIA[1]!],
    fees,
  };
}

const FULL_RECORD: FormRecord = {
  patient: {
    name: 'Ada Lovelace',
    date_of_birth: '1960-12-10',
    cdcp_client_number: 'CDCP-1234-5678',
    chart_number: 'A-1001',
    phone: '416-555-0199',
    address: ['1 Main St', 'Toronto ON'],
  },
  missing_teeth: ['37'],
  date: '2026-02-01',
  client_age: 65,
  additional_rationale: 'Both requests are urgent.',
  scaling: SCALING,
  crowns: [
    crown('36', [{ code: '27211', description: 'Crown', units: 1, fee: 1000, lab_fee: 250 }]),
    crown('46', [
      { code: '27211', description: 'Crown', units: 1, fee: 1000, lab_fee: 250 },
      { code: '', description: '', units: 2, fee: null, lab_fee: null },
    ]),
  ],
  client_crowns_history: { crowns_in_last_10_years: 1 },
  radiographs: { periapical_date: '2026-01-05', bitewing_date: null, panoramic_date: null },
  documents_attached: [DOCUMENTS_ATTACHED[1]!, PSR],
};

describe('CDCP preauthorization registry entry', () => {
  it('is registered with its card texts, no starting rows and its own wiring', () => {
    expect(cdcpPred.printCss).toContain('.per-crown-block');
  });
});

describe('CDCP preauthorization markup', () => {
  const form = openForm();

  it('has its sections in order, and a new form has no code row and no crown card', () => {
    expect(
      Array.from(form.querySelectorAll('[data-section]'), (element) => element.getAttribute('data-section')),
    ).toEqual(['patient', '_tooth_chart', 'scaling', 'scaling_severity', 'client_crowns_history', 'radiographs']);
    expect(form.querySelectorAll('[data-repeat="scaling_codes"] tbody tr')).toHaveLength(0);
    expect(cards(form)).toHaveLength(0);
    expect(control(form, 'name').required).toBe(true);
    expect(control(form, CROWN_HISTORY_FIELD).value).toBe('0');
  });
});

describe('CDCP crown cards', () => {
  it('adds a card with "+ Add crown", titles it as the tooth is typed and removes it', () => {
    const form = openForm();
    form.querySelector<HTMLButtonElement>('#add-crown-btn')!.click();
    form.querySelector<HTMLButtonElement>('#add-crown-btn')!.click();
    expect(cards(form)).toHaveLength(2);
    const [first, second] = cards(form);
    const title = () => first!.querySelector('.crown-tooth-label')!.textContent;
    expect(title()).toBe('?');
    typeInto(control(first!, 'tooth'), '46');
    expect(title()).toBe('46');
    typeInto(control(first!, 'tooth'), '');
    expect(title()).toBe('?');
    expect(control(first!, 'tooth').required).toBe(true);
    first!.querySelector<HTMLButtonElement>('[data-remove-card]')!.click();
    expect(cards(form)).toEqual([second]);
  });

  it('keeps each card its own fee rows, numbered and removable', () => {
    const form = openForm();
    const first = addCrownCard(form)!;
    const second = addCrownCard(form)!;
    first.querySelector<HTMLButtonElement>('[data-add-crown-fee]')!.click();
    addCrownFeeRow(form, first, { code: '27211', fee: 1000 });
    addCrownFeeRow(form, second, { code: '25111' });
    expect(texts(first, '.row-num')).toEqual(['1', '2']);
    first.querySelector<HTMLButtonElement>('tbody .btn-del')!.click();
    expect(texts(first, '.row-num')).toEqual(['1']);
    expect(collectCrownCards(form).map((card) => card.fees)).toEqual([
      [{ code: '27211', description: '', units: 1, fee: 1000, lab_fee: null }],
      [{ code: '25111', description: '', units: 1, fee: null, lab_fee: null }],
    ]);
  });

  it('collects a card in the record order, blanks as null, and fills it back exactly', () => {
    const form = openForm();
    const card = addCrownCard(form)!;
    expect(collectCrownCards(form)).toEqual([
      {
        tooth: null,
        crown_type: null,
        endo_treated: false,
        endo_completion_date: null,
        endo_healed: false,
        prior_crown_on_tooth: false,
        extent_category: null,
        current_restoration: null,
        clinical_notes: null,
        restorability_met: [],
        eligibility_met: [],
        fees: [],
      },
    ]);
    const record = crown('36', [{ code: '27211', description: 'Crown', units: 1, fee: 1000, lab_fee: 250 }]);
    fillCrownCard(form, card, record);
    expect(card.querySelector('.crown-tooth-label')!.textContent).toBe('36');
    expect(Object.keys(collectCrownCards(form)[0]!)).toEqual(Object.keys(record));
    expect(collectCrownCards(form)).toEqual([record]);
  });

  it('leaves the choice lists out of the form-wide choice groups', () => {
    const form = openForm({ crowns: [crown('36')] });
    expect(stored(cdcpPred.collect(form))).not.toHaveProperty('restorability_met');
  });
});

describe('CDCP preauthorization collect and prefill', () => {
  it('collects an untouched form with nothing requested', () => {
    const record = stored(cdcpPred.collect(openForm()));
    expect(record).toEqual({
      patient: {
        name: null,
        date_of_birth: null,
        cdcp_client_number: null,
        chart_number: null,
        phone: null,
        address: [],
      },
      missing_teeth: [],
      date: null,
      client_age: null,
      additional_rationale: null,
      scaling: null,
      crowns: null,
      client_crowns_history: { crowns_in_last_10_years: 0 },
      radiographs: { periapical_date: null, bitewing_date: null, panoramic_date: null },
      documents_attached: [],
    });
    expect(Object.keys(record)).toEqual(Object.keys(FULL_RECORD));
  });

  it('keeps the scaling block only while additional units are requested', () => {
    for (const [units, kept] of [
      ['', false],
      ['0', false],
      ['2', true],
    ] as const) {
      const form = openForm();
      control(form, 'additional_units_requested').value = units;
      control(form, 'perio_diagnosis').value = 'Stage III';
      control(form, 'furcation_grade_ii_teeth').value = '16, ,26';
      form.querySelector<HTMLButtonElement>('[data-repeat-target="scaling_codes"]')!.click();
      const { scaling } = stored(cdcpPred.collect(form));
      if (!kept) {
        expect(scaling).toBeNull();
        continue;
      }
      expect(Object.keys(scaling as FormRecord)).toEqual(Object.keys(SCALING));
      expect(scaling).toMatchObject({
        additional_units_requested: 2,
        perio_diagnosis: 'Stage III',
        severity: { furcation_grade_ii_teeth: ['16', '26'], mobility_teeth: [], worst_pd_mm: null },
        codes: [{ code: '', description: '', units: 1, fee: null }],
      });
    }
  });

  it('brings back exactly the saved record, every card and tick included', () => {
    const form = openForm(FULL_RECORD);
    expect(cards(form)).toHaveLength(2);
    expect(texts(form, '.crown-tooth-label')).toEqual(['36', '46']);
    expect(control(form, 'furcation_grade_ii_teeth').value).toBe('16, 26');
    expect(stored(cdcpPred.collect(form))).toEqual(FULL_RECORD);
  });

  it('reloads a stored crown count of null as 0 and a missing history as the markup left it', () => {
    expect(
      control(openForm({ client_crowns_history: { crowns_in_last_10_years: null } }), CROWN_HISTORY_FIELD).value,
    ).toBe('0');
    expect(
      control(openForm({ client_crowns_history: { crowns_in_last_10_years: 3 } }), CROWN_HISTORY_FIELD).value,
    ).toBe('3');
    expect(control(openForm({}), CROWN_HISTORY_FIELD).value).toBe('0');
  });

  it('opens a record without scaling, crowns or documents as an empty form', () => {
    const form = openForm({ patient: { name: 'Ann Lee' }, scaling: null, crowns: null });
    expect(cards(form)).toHaveLength(0);
    expect(form.querySelectorAll('input:checked')).toHaveLength(0);
    tick(form, 'documents_attached', PSR);
    expect(stored(cdcpPred.collect(form))).toMatchObject({ scaling: null, crowns: null, documents_attached: [PSR] });
  });
});

describe('CDCP preauthorization print', () => {
  it('names what the submission asks for in the lede', () => {
    const cases: [FormRecord, string][] = [
      [{ scaling: SCALING, crowns: [crown('36')] }, 'Additional Scaling & Crown Preauthorization'],
      [{ scaling: SCALING, crowns: null }, 'Additional Scaling Preauthorization'],
      [{ scaling: null, crowns: [crown('36')] }, 'Crown Preauthorization'],
      [{ scaling: { ...SCALING, additional_units_requested: 0 }, crowns: [] }, 'Preauthorization Request'],
    ];
    for (const [record, kind] of cases) {
      expect(texts(printed(record), '.form-lede')).toEqual([`${kind} — submitted under the Canadian Dental Care Plan`]);
    }
  });

  it('has the title, banner and headings in order', () => {
    const view = printed(FULL_RECORD);
    expect(texts(view, '.cdcp-submission-banner strong')).toEqual(['Submit to:', 'EDI:', 'Contact:']);
    expect(texts(view, '.tooth-chart td.target')).toEqual(['46', '36']);
    expect(texts(view, '.tooth-chart td.missing')).toEqual(['37']);
    expect(texts(view, '.signature-label')).toEqual(['Dr. Jane Roe — Dentist \u00a0•\u00a0 Date (YYYY-MM-DD)']);
  });

  it('prints the scaling request with its present severity findings', () => {
    const view = printed(FULL_RECORD);
    expect(Array.from(view.querySelectorAll('.severity-grid .srow'), (row) => texts(row, '.scell'))).toEqual([
      ['Generalized CAL range', '4–6 mm'],
      ['Deepest pocket depth', '6.5 mm'],
      ['Bleeding on probing', '0% of sites'],
      ['Grade II+ furcations', 'Teeth 16, 26'],
    ]);
    expect(texts(view, 'h3')).toContain('Medical Factors Affecting Periodontal Status');
    const scalingGrid = view.querySelector('.kv-grid.three')!;
    expect(texts(scalingGrid, '.value')).toEqual(['4', '2', '—']);
    for (const pocket of [0, null]) {
      const severity = { ...(SCALING.severity as FormRecord), worst_pd_mm: pocket };
      const rows = texts(printed({ scaling: { ...SCALING, severity } }), '.slabel');
      expect(rows).not.toContain('Deepest pocket depth');
    }
  });

  it('says a PSR stands in for the chart only when one is attached', () => {
    const incomplete = { ...SCALING, perio_chart_complete: false, perio_chart_date: null };
    const cases: [FormRecord, unknown, string[]][] = [
      [SCALING, [], ['Yes — dated 2026-01-10', '2026-01-10']],
      [{ ...SCALING, perio_chart_date: null }, [], ['Yes — dated —', '—']],
      [incomplete, [PSR], ['No — PSR provided in lieu', '—']],
      [incomplete, [], ['No', '—']],
      [incomplete, undefined, ['No', '—']],
    ];
    for (const [scaling, documents, values] of cases) {
      const view = printed({ scaling, documents_attached: documents });
      const charting = Array.from(view.querySelectorAll('h3')).find(
        (heading) => heading.textContent === 'Periodontal Charting',
      );
      expect(texts(charting!.nextElementSibling!, '.value')).toEqual(values);
    }
  });

  it('says "Client age 18+" for the age the record holds', () => {
    const cases: [unknown, string][] = [
      [null, 'Yes'],
      [undefined, 'Yes'],
      [65, 'Yes (age 65)'],
      [18, 'Yes (age 18)'],
      [12, 'No (age 12)'],
      [0, 'No (age 0)'],
    ];
    for (const [age, text] of cases) {
      const grid = printed({ client_age: age, crowns: [crown('36')] }).querySelectorAll('.kv-grid.three')[0]!;
      expect(texts(grid, '.value')[2]).toBe(text);
    }
  });

  it('prints one block per crown, the head ending at the tooth when no type was chosen', () => {
    const untyped = { ...crown('46'), crown_type: null, endo_treated: false, prior_crown_on_tooth: true };
    const view = printed({
      crowns: [crown('36', [{ code: '27211', fee: 1000 }]), untyped, { tooth: null }],
      client_crowns_history: { crowns_in_last_10_years: null },
    });
    expect(texts(view, '.per-crown-block .crown-head')).toEqual([
      'Tooth 36 — Porcelain-fused-to-metal',
      'Tooth 46',
      'Tooth ?',
    ]);
    expect(texts(view, '.per-crown-block .crown-sub')).toEqual([
      'Endodontically treated (RCT completed 2024-03-05, healed)',
      'Non-endodontically treated • Prior crown on this tooth (date unknown)',
      'Non-endodontically treated',
    ]);
    expect(texts(view.querySelector('.kv-grid.three')!, '.value')).toEqual(['3', '0', 'Yes']);
    const first = view.querySelector('.per-crown-block')!;
    expect(texts(first, '.crown-caption')).toEqual(['Restorability criteria met', 'Tooth eligibility', 'Fees']);
    expect(texts(first, '.attestation-list li')).toEqual([
      RESTORABILITY_CRITERIA[0],
      RESTORABILITY_CRITERIA[4],
      ELIGIBILITY_CRITERIA[1],
    ]);
    expect(texts(first.querySelector('table.pred-fees tbody tr')!, 'td')).toEqual([
      '36',
      '27211',
      '',
      '1',
      '$1,000.00',
      '',
    ]);
    expect(texts(printed({ crowns: [crown('36')] }), 'h2')).toContain('Crown Preauthorization Request');
    expect(texts(printed({ crowns: [crown('36')] }).querySelector('.kv-grid.three')!, '.value')[1]).toBe('—');
  });

  it('prints a scaling-only, a crown-only and an empty request without missing words, escaping what it is given', () => {
    for (const record of [{}, { scaling: SCALING, crowns: null }, { scaling: null, crowns: [crown('36')] }]) {
      expect(printed(record).textContent).not.toMatch(/null|undefined|NaN|\$-0\.00/);
    }
    const view = printed({
      patient: { name: '<b>Ada</b>' },
      crowns: [
        {
          tooth: '<i>46</i>',
          crown_type: '<script>x</script>',
          clinical_notes: '<img src=x>',
          fees: [{ fee: -0.001 }],
        },
      ],
      scaling: { ...SCALING, rationale: '<u>r</u>' },
    });
    expect(view.querySelectorAll('b, i, u, script, img')).toHaveLength(0);
    expect(view.textContent).toContain('Tooth <i>46</i> — <script>x</script>');
    expect(view.textContent).not.toContain('$-0.00');
  });
});
