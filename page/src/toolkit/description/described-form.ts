// A form built from its description: the catalogue gives its card, the description everything else.

import type { FormRecord } from '../../base/coercions';
import type { PrintContext } from '../../print/print-context';
import type { FormDefinition } from '../form-definition';
import type { Description } from './description';
import { formMarkup } from './form-markup';
import { printDescribed } from './form-print';
import { collectDescribed, describedEmptyRows, prefillDescribed } from './form-record';

/** What the form's home card shows, from the catalogue. */
export type DescribedCard = Pick<FormDefinition, 'key' | 'title' | 'subtitle' | 'icon'>;

/** The definition of a described form; `extras` adds or replaces what is truly the form's own. */
export function describedForm(
  card: DescribedCard,
  description: Description,
  extras: Partial<FormDefinition> = {},
): FormDefinition {
  return {
    ...card,
    html: formMarkup(description),
    emptyRows: describedEmptyRows(description),
    collect: (form: HTMLElement): FormRecord => collectDescribed(description, form),
    prefill: (form: HTMLElement, record: FormRecord): void => prefillDescribed(description, form, record),
    print: (record: FormRecord, context: PrintContext): string => printDescribed(description, record, context),
    ...extras,
  };
}
