// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { Practice } from '../api/settings';
import { buildPrintDocument } from './build-print-document';
import { PAGED_LAYOUT_PATH } from './paged-layout-path';
import { PRINT_CSS } from './print-css';
import type { PrintContext } from './print-context';

const SEPARATOR = ' \u00a0•\u00a0 ';

function build(
  practice: Partial<Practice>,
  extra: Partial<PrintContext> = {},
  title = 'Crown — Ada',
  body = '<p id="body">Body</p>',
): Document {
  const context: PrintContext = { practice: { name: '', address_lines: [], ...practice }, dentist: null, ...extra };
  return new DOMParser().parseFromString(buildPrintDocument(title, body, context), 'text/html');
}

describe('buildPrintDocument', () => {
  it('is a complete English document with the title and the whole stylesheet', () => {
    const html = buildPrintDocument('T', '', { practice: { name: '', address_lines: [] }, dentist: null });
    expect(html.startsWith('<!DOCTYPE html>')).toBe(true);
    const doc = build({}, {}, 'Crown Predetermination — <Ada> & "Bob"');
    expect(doc.documentElement.lang).toBe('en');
    expect(doc.querySelector('meta[charset]')!.getAttribute('charset')).toBe('utf-8');
    expect(doc.title).toBe('Crown Predetermination — <Ada> & "Bob"');
    expect(doc.querySelectorAll('head style')).toHaveLength(1);
    expect(doc.querySelector('head style')!.textContent).toBe(PRINT_CSS);
  });

  it("puts the form's own print styles after the shared sheet", () => {
    const context: PrintContext = { practice: { name: '', address_lines: [] }, dentist: null };
    const html = buildPrintDocument('T', '', context, '.plan-total { color: red; }');
    const style = new DOMParser().parseFromString(html, 'text/html').querySelector('head style')!;
    expect(style.textContent).toBe(PRINT_CSS + '.plan-total { color: red; }');
  });

  it('loads the page layout script as its only script', () => {
    const scripts = Array.from(build({}).querySelectorAll('script'));
    expect(scripts.map((script) => [script.parentElement!.tagName, script.type, script.getAttribute('src')])).toEqual([
      ['HEAD', 'module', PAGED_LAYOUT_PATH],
    ]);
  });

  it('orders the body as footer (ahead of every page it runs on), letterhead, main with the body unchanged', () => {
    const doc = build({ name: 'Maple Dental' }, {}, 'T', '<h1 class="form-title">X</h1><p id="body">Body</p>');
    expect(
      Array.from(doc.body.children).map((element) => element.tagName.toLowerCase() + '.' + element.className),
    ).toEqual(['div.print-footer', 'div.letterhead', 'main.']);
    expect(doc.querySelector('main')!.innerHTML).toBe('<h1 class="form-title">X</h1><p id="body">Body</p>');
  });

  it('prints the name, a full contact bar and the footer for a complete practice', () => {
    const doc = build({
      name: '  Maple Dental  ',
      address_lines: ['12 Main St', ' ', 'Toronto, ON'],
      phone: '416-555-0100',
      fax: '416-555-0101',
      email: 'desk@maple.example',
      website: 'maple.example',
    });
    expect(doc.querySelector('.letterhead .practice-name')!.textContent).toBe('Maple Dental');
    expect(doc.querySelector('.contact-bar')!.textContent).toBe(
      ['12 Main St, Toronto, ON', 'Tel 416-555-0100', 'Fax 416-555-0101', 'desk@maple.example', 'maple.example'].join(
        SEPARATOR,
      ),
    );
    expect(doc.querySelector('.print-footer')!.textContent).toBe(
      ['Maple Dental', '416-555-0100', 'maple.example'].join(SEPARATOR),
    );
  });

  it('falls back to "Your Dental Office" with an empty contact bar for a blank practice', () => {
    const doc = build({ name: '   ' });
    expect(doc.querySelector('.practice-name')!.textContent).toBe('Your Dental Office');
    expect(doc.querySelector('.contact-bar')!.textContent).toBe('');
    expect(doc.querySelector('.print-footer')!.textContent).toBe('Your Dental Office');
    expect(doc.querySelector('img')).toBeNull();
  });

  it('skips empty contact items', () => {
    const doc = build({ name: 'M', phone: '', fax: '9', website: '' });
    expect(doc.querySelector('.contact-bar')!.textContent).toBe('Fax 9');
    expect(doc.querySelector('.print-footer')!.textContent).toBe('M');
  });

  it('shows the logo instead of the name, with the name as its alternative text', () => {
    const doc = build({ name: 'Maple "Smiles"' }, { logoDataUrl: 'data:image/png;base64,AAA=' });
    const logo = doc.querySelector<HTMLImageElement>('.letterhead img.logo')!;
    expect(logo.getAttribute('src')).toBe('data:image/png;base64,AAA=');
    expect(logo.alt).toBe('Maple "Smiles"');
    expect(doc.querySelector('.practice-name')).toBeNull();
  });

  it('escapes practice texts', () => {
    const html = buildPrintDocument('T', '', {
      practice: { name: '<script>x</script>', address_lines: ['<b>1</b>'], phone: '&' },
      dentist: null,
    });
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelector('body script, b')).toBeNull();
    expect(doc.querySelector('.contact-bar')!.textContent).toBe(`<b>1</b>${SEPARATOR}Tel &`);
  });
});
