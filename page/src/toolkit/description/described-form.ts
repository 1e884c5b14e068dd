// A form built from its description: the catalogue gives its card, the description everything else.

import type { FormRecord } from '../../base/coercions';
import type { PrintContext } from '../../print/print-context';
import type { FormDefinition } from '../form-definition';
import type { Description } from './description';
import { formMarkup } from './form-markup';
import { type SectionPrint, printDescribed } from './form-print';
import { HANDOUT_PRINT_CSS, LETTER_PRINT_CSS, printHandout, printLetter } from './letter-print';
import { collectDescribed, describedEmptyRows, prefillDescribed } from './form-record';

/** What the form's home card shows, from the catalogue. */
export type DescribedCard = Pick<FormDefinition, 'key' | 'title' | 'subtitle' | 'icon'>;

/** What a form module adds: its own prints of the sections it names, and definition members of its own. */
export interface FormOwnParts {
  prints?: Readonly<Record<string, SectionPrint>>;
  definition?: Partial<FormDefinition>;
}

/** The definition of a described form, with what is truly the form's own. */
export function describedForm(card: DescribedCard, description: Description, own: FormOwnParts = {}): FormDefinition {
  const prints = own.prints ?? {};
  return {
    ...card,
    html: formMarkup(description),
    emptyRows: describedEmptyRows(description),
    collect: (form: HTMLElement): FormRecord => collectDescribed(description, form),
    prefill: (form: HTMLElement, record: FormRecord): void => prefillDescribed(description, form, record),
    print: (record: FormRecord, context: PrintContext): string => {
      const { letter, handout } = description.print;
      if (letter !== undefined) return printLetter(description, letter, record, context);
      if (handout !== undefined) return printHandout(description, handout, record, context);
      return printDescribed(description, record, context, prints);
    },
    ...(description.print.letter === undefined ? {} : { printCss: LETTER_PRINT_CSS }),
    ...(description.print.handout === undefined ? {} : { printCss: HANDOUT_PRINT_CSS }),
    ...own.definition,
  };
}
