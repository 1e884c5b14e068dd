// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import {
  attributesMarkup,
  choiceGroup,
  field,
  input,
  narrativeSection,
  optionalSelect,
  rowEditor,
  section,
  select,
  textArea,
} from './markup';

const HOSTILE = '"><script>x</script>&';

function parse(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

describe('attributesMarkup', () => {
  it.each([
    [{ required: true }, ' required'],
    [{ required: false, placeholder: null, value: undefined }, ''],
    [{ min: 1, step: 0.01 }, ' min="1" step="0.01"'],
    [{ placeholder: 'a "b" & <c>' }, ' placeholder="a &quot;b&quot; &amp; &lt;c&gt;"'],
  ])('%j gives %j', (attributes, expected) => {
    expect(attributesMarkup(attributes)).toBe(expected);
  });
});

describe('optionalSelect', () => {
  it('starts with the empty value shown "—", so nothing is chosen yet', () => {
    const list = parse(optionalSelect('arch', ['Maxillary', 'Mandibular'])).querySelector('select')!;
    expect(Array.from(list.options, (option) => [option.value, option.textContent])).toEqual([
      ['', '—'],
      ['Maxillary', 'Maxillary'],
      ['Mandibular', 'Mandibular'],
    ]);
    expect(list.value).toBe('');
  });
});

describe('builders escape every value they are given', () => {
  it.each([
    [
      'section legend',
      () => section(HOSTILE, '', HOSTILE),
      (root: HTMLElement) => root.querySelector('legend')!.textContent,
    ],
    [
      'field caption',
      () => field(HOSTILE, input('text', 'x')),
      (root: HTMLElement) => root.querySelector('.lbl')!.textContent,
    ],
    [
      'input value',
      () => input('text', 'x', { value: HOSTILE }),
      (root: HTMLElement) => root.querySelector('input')!.value,
    ],
    [
      'text area placeholder',
      () => textArea('x', { placeholder: HOSTILE }),
      (root: HTMLElement) => root.querySelector('textarea')!.placeholder,
    ],
    ['select option', () => select('x', [HOSTILE]), (root: HTMLElement) => root.querySelector('option')!.value],
    [
      'choice value',
      () => choiceGroup('g', 'checkbox', [HOSTILE]),
      (root: HTMLElement) => root.querySelector('input')!.value,
    ],
    [
      'choice text',
      () => choiceGroup('g', 'checkbox', [HOSTILE]),
      (root: HTMLElement) => root.querySelector('span')!.textContent,
    ],
  ])('%s', (_case, build, read) => {
    const root = parse(build());
    expect(read(root)).toBe(HOSTILE);
    expect(root.querySelector('script')).toBeNull();
  });
});

describe('choiceGroup', () => {
  it('marks the group and gives every input the group name and the option text', () => {
    const root = parse(choiceGroup('case_type', 'radio', ['Flapless', 'Other'], true));
    const group = root.querySelector<HTMLElement>('[data-choice-group]')!;
    expect(group.className).toBe('choice-grid wide-items');
    expect(group.dataset.choiceGroup).toBe('case_type');
    expect(group.dataset.choiceType).toBe('radio');
    const inputs = Array.from(group.querySelectorAll('label > input'));
    expect(
      inputs.map((box) => [box.getAttribute('type'), box.getAttribute('name'), box.getAttribute('value')]),
    ).toEqual([
      ['radio', 'case_type', 'Flapless'],
      ['radio', 'case_type', 'Other'],
    ]);
    expect(parse(choiceGroup('g', 'checkbox', [])).firstElementChild!.className).toBe('choice-grid');
  });
});

describe('rowEditor', () => {
  it('builds the table, the add button and a row template with number and delete cells', () => {
    const root = parse(
      rowEditor({
        table: 'implant_sites',
        headers: ['Tooth', 'Notes'],
        cells: [input('text', 'tooth'), input('text', 'notes')],
        addLabel: '+ Add implant site',
      }),
    );
    const headers = Array.from(root.querySelectorAll('[data-repeat="implant_sites"] th')).map((th) => [
      th.className,
      th.textContent,
    ]);
    expect(headers).toEqual([
      ['narrow', '#'],
      ['', 'Tooth'],
      ['', 'Notes'],
      ['row-del', 'Remove'],
    ]);
    expect(root.querySelector('[data-repeat="implant_sites"] tbody')!.children).toHaveLength(0);
    const add = root.querySelector<HTMLButtonElement>('.add-row-btn')!;
    expect([add.type, add.dataset.repeatTarget, add.textContent]).toEqual([
      'button',
      'implant_sites',
      '+ Add implant site',
    ]);
    const row = root
      .querySelector<HTMLTemplateElement>('template#implant_sites-row-tmpl')!
      .content.querySelector('tr')!;
    expect(row.firstElementChild!.classList.contains('row-num')).toBe(true);
    expect(Array.from(row.querySelectorAll('input')).map((box) => box.name)).toEqual(['tooth', 'notes']);
    const remove = row.querySelector<HTMLButtonElement>('.btn-del')!;
    expect([remove.type, remove.getAttribute('aria-label'), remove.textContent]).toEqual(['button', 'Remove', '×']);
  });

  it("names each cell's control by its column header, keeping a name the control already has", () => {
    const root = parse(
      rowEditor({
        table: 'fees',
        headers: ['Fee & "lab"', { text: 'Units', width: '60px' }, 'Code'],
        cells: [
          input('number', 'fee'),
          select('units', ['1', '2']),
          '<input type="text" name="code" aria-label="Procedure code">',
        ],
        addLabel: '+ Add fee',
      }),
    );
    const row = root.querySelector<HTMLTemplateElement>('template#fees-row-tmpl')!.content;
    expect(Array.from(row.querySelectorAll('input, select'), (control) => control.getAttribute('aria-label'))).toEqual([
      'Fee & "lab"',
      'Units',
      'Procedure code',
    ]);
  });
});

describe('narrativeSection', () => {
  it('holds one wide Narrative text area under the legend', () => {
    const holder = parse(narrativeSection('Clinical <Justification>', 6, 'Patient presents with "pain"'));
    expect(holder.querySelector('legend')!.textContent).toBe('Clinical <Justification>');
    expect(holder.querySelector('label.field.wide .lbl')!.textContent).toBe('Narrative');
    const area = holder.querySelector('textarea')!;
    expect([area.name, area.rows, area.placeholder]).toEqual(['narrative', 6, 'Patient presents with "pain"']);
  });
});
