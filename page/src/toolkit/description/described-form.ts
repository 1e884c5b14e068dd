// A form built from its description: the catalogue gives its card, the description everything else.

import type { FormRecord } from '../../base/coercions';
import type { PrintContext } from '../../print/print-context';
import type { FormDefinition } from '../form-definition';
import type { Description } from './description';
import { formMarkup } from './form-markup';
import { type SectionPrint, printDescribed } from './form-print';
import { HANDOUT_PRINT_CSS, LETTER_PRINT_CSS, printHandout, printLetter } from './letter-print';
import { collectDescribed, describedEmptyRows, prefillDescribed } from './form-record';
import { wireCrownCards } from '../crown-cards';
import { wireTimeline } from '../timeline';
import { TREATMENT_TOTALS_PRINT_CSS, wireTreatmentTotals } from '../treatment-totals';
import { SIGNATURE_PRINT_CSS, initSignatures, signatureSection } from './signature-section';

/** What the form's home card shows, from the catalogue. */
export type DescribedCard = Pick<FormDefinition, 'key' | 'title' | 'subtitle' | 'icon'>;

/** What a form module adds: its own prints of the sections it names, and definition members of its own. */
export interface FormOwnParts {
  prints?: Readonly<Record<string, SectionPrint>>;
  definition?: Partial<FormDefinition>;
}

// The wiring the form's widgets need once their markup is in place.
function widgetInits(description: Description): ((form: HTMLElement) => void)[] {
  return description.sections.flatMap((entry) => {
    if (entry.widget === 'signature') return [(form: HTMLElement) => initSignatures(form, entry)];
    if (entry.widget === 'implant_timeline') return [wireTimeline];
    if (entry.widget === 'cdcp_crown_cards') return [wireCrownCards];
    if (entry.widget === 'treatment_totals')
      return [(form: HTMLElement) => wireTreatmentTotals(form, entry.table ?? '')];
    return [];
  });
}

/** The definition of a described form, with what is truly the form's own. */
export function describedForm(card: DescribedCard, description: Description, own: FormOwnParts = {}): FormDefinition {
  const prints = own.prints ?? {};
  const signatures = signatureSection(description);
  const inits = widgetInits(description);
  const totals = description.sections.some((entry) => entry.widget === 'treatment_totals');
  const css =
    (signatures === undefined ? '' : SIGNATURE_PRINT_CSS) +
    (totals ? TREATMENT_TOTALS_PRINT_CSS : '') +
    (own.definition?.printCss ?? '');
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
    ...(inits.length === 0 ? {} : { init: (form: HTMLElement) => inits.forEach((init) => init(form)) }),
    ...own.definition,
    ...(css === '' ? {} : { printCss: css }),
  };
}
