// The standard "Proposed Treatment & Fees" editor. Forms differ only in two
// captions, the tooth default and their code hints.

import { type ColumnHeader, fieldNote, input, rowEditor, section } from './markup';

export interface FeeEditorOptions {
  /** Caption of the tooth column: "Tooth" or "Tooth / Site". */
  toothCaption?: string;
  /** Caption of the procedure column: "Procedure Description" or "Procedure". */
  procedureCaption?: string;
  /** Initial text of a new row's tooth, such as "N/A" for whole-mouth work. */
  toothDefault?: string;
  /** The form's code hints, shown above the table. */
  note?: string;
}

// Widths of the tooth, code, units, fee and lab-fee columns: the procedure takes the rest.
const FIXED_WIDTHS = ['90px', '80px', null, '60px', '90px', '90px'];

/** The fee editor fieldset: table `fees`, row template `fees-row-tmpl`. */
export function feeEditor(options: FeeEditorOptions = {}): string {
  const { toothCaption = 'Tooth', procedureCaption = 'Procedure Description', toothDefault = '', note } = options;
  const hint = note ? fieldNote(note) : '';
  const captions = [toothCaption, 'Code', procedureCaption, 'Units', 'Fee', 'Lab Fee'];
  const headers: ColumnHeader[] = captions.map((text, index) => {
    const width = FIXED_WIDTHS[index];
    return width === null ? text : { text, width };
  });
  const table = rowEditor({
    table: 'fees',
    headers,
    cells: [
      input('text', 'tooth', { value: toothDefault || null }),
      input('text', 'code'),
      input('text', 'description'),
      input('number', 'units', { min: 1, step: 1, value: 1 }),
      input('number', 'fee', { step: 0.01 }),
      input('number', 'lab_fee', { step: 0.01 }),
    ],
    addLabel: '+ Add fee row',
  });
  return section('Proposed Treatment & Fees', hint + table);
}
