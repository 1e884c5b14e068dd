// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { PrintContext } from './print-context';
import { printDeclaration, printRequestOpening, printSections } from './print-request';

const PRINT_CONTEXT: PrintContext = {
  practice: { name: 'Maple Dental', address_lines: [] },
  dentist: { id: 1, name: 'Dr. Jane Roe', cda_provider_no: '123456789', rcdso_no: '54321', office_no: '042A' },
};

function renderPrint(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

function texts(root: ParentNode, selector: string): string[] {
  return Array.from(root.querySelectorAll(selector), (element) => element.textContent ?? '');
}

describe('printRequestOpening', () => {
  it('prints the title, lede and long date, then the patient and the provider under their headings', () => {
    const view = renderPrint(
      printRequestOpening('A <b>Request</b>', 'Please review.', { date: '2026-02-01' }, PRINT_CONTEXT, 'Provider'),
    );
    expect(texts(view, 'h1.form-title')).toEqual(['A <b>Request</b>']);
    expect(texts(view, '.form-lede')).toEqual(['Please review.']);
    expect(texts(view, '.date-line')).toEqual(['Date prepared: February 1, 2026']);
    expect(texts(view, 'h2')).toEqual(['Patient & Insurance Information', 'Provider']);
    expect(view.lastElementChild!.textContent).toContain('Dr. Jane Roe');
  });

  it('prints no missing words for an empty record', () => {
    expect(renderPrint(printRequestOpening('T', 'L', {}, PRINT_CONTEXT)).textContent).not.toMatch(/null|undefined|NaN/);
  });
});

describe('printSections and printDeclaration', () => {
  it('head each section and sign the declaration', () => {
    const view = renderPrint(
      printSections([['A & B', '<p>one</p>']]) + printDeclaration('I <certify>.', PRINT_CONTEXT),
    );
    expect(texts(view, 'h2')).toEqual(['A & B', 'Dentist Declaration']);
    expect(texts(view, 'p')).toEqual(['one', 'I <certify>.']);
    expect(texts(view, '.signature-label')[0]).toContain('Dr. Jane Roe — Dentist');
  });
});
