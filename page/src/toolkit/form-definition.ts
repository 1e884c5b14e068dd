// What every form provides: its markup and the operations that move data
// between that markup and its form record.

import type { FormRecord } from '../base/coercions';
import type { PrintContext } from '../print/print-context';

/** What an action beside "Generate" works with. */
export interface FormActionContext {
  /** The form's record as "Generate" sends it, with the signing dentist. */
  record: () => FormRecord;
  dentistId: () => number | null;
  /** The action's own panel under the form, shown by the action. */
  panel: HTMLElement;
}

/** A button of the form's own in the submit bar, before "Generate". */
export interface FormAction {
  /** The button's id; its panel is `<id>-panel`. */
  id: string;
  label: string;
  run: (context: FormActionContext) => Promise<void>;
}

export interface FormDefinition {
  /** Lower-case form key: route, template resource, fill dispatch, file names. */
  key: string;
  title: string;
  subtitle: string;
  /** One emoji for the home-page card. */
  icon: string;
  /** Static markup inserted whole into the form element. */
  html: string;
  /** Repeatable tables that get one empty row on a new (not loaded) form. */
  emptyRows?: readonly string[];
  /** Extra wiring, after add-row buttons and tooth charts, before prefill. */
  init?: (form: HTMLElement) => void;
  collect: (form: HTMLElement) => FormRecord;
  /** Writes a stored record into freshly built markup. */
  prefill: (form: HTMLElement, record: FormRecord) => void;
  /** Body of the print document. */
  print: (record: FormRecord, context: PrintContext) => string;
  /** The form's own print styles, after the shared print stylesheet. */
  printCss?: string;
  actions?: readonly FormAction[];
}
