// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Practice } from '../api/settings';
import { brandTitle, footerLine, refreshBranding } from './branding';
import { loadFrame } from './test-frame';

const cases: { label: string; practice: Practice; title: string; footer: string }[] = [
  { label: 'first run', practice: { name: '', address_lines: [] }, title: 'tessaline', footer: '' },
  {
    label: 'name and phone only',
    practice: { name: 'Maple Dental Centre', address_lines: [], phone: '416-555-0100', website: '' },
    title: 'maple dental centre',
    footer: '416-555-0100',
  },
  {
    label: 'two address lines, phone and website',
    practice: {
      name: 'Maple Dental',
      address_lines: ['12 King St W', 'Toronto ON M5H 1A1'],
      phone: '416-555-0100',
      fax: '416-555-0199',
      email: 'desk@maple.example',
      website: 'maple.example',
    },
    title: 'maple dental',
    footer: '12 King St W, Toronto ON M5H 1A1  •  416-555-0100  •  maple.example',
  },
  {
    label: 'empty address lines skipped',
    practice: { name: 'Maple', address_lines: ['', '12 King St W', '   ', 'Toronto'], website: 'maple.example' },
    title: 'maple',
    footer: '12 King St W, Toronto  •  maple.example',
  },
  {
    label: 'a name of spaces and blank items',
    practice: { name: '   ', address_lines: [' '], phone: '  ', website: ' ' },
    title: 'tessaline',
    footer: '',
  },
  {
    label: 'address without phone',
    practice: { name: 'ÉCOLE Dentaire', address_lines: ['1 Rue Principale'] },
    title: 'école dentaire',
    footer: '1 Rue Principale',
  },
];

describe('brand texts', () => {
  it.each(cases)('$label', ({ practice, title, footer }) => {
    expect(brandTitle(practice)).toBe(title);
    expect(footerLine(practice)).toBe(footer);
  });

  it('tolerates a stored practice without address lines', () => {
    expect(footerLine({ name: 'Maple', phone: '555' } as Practice)).toBe('555');
  });
});

describe('refreshBranding', () => {
  beforeEach(loadFrame);
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  function answerSettings(practice: Practice) {
    const fetchStub = vi.fn(
      async () =>
        new Response(
          JSON.stringify({ settings: { practice, dentists: [], default_dentist_id: null }, default_dentist: null }),
        ),
    );
    vi.stubGlobal('fetch', fetchStub);
    return fetchStub;
  }

  it('writes the brand and the footer as plain text', async () => {
    const fetchStub = answerSettings({ name: 'Smile <b>&</b> Co', address_lines: ['<i>1 Main</i>'], phone: '555' });
    await refreshBranding();
    expect(fetchStub).toHaveBeenCalledWith('/api/settings/load', expect.anything());
    const title = document.getElementById('brand-title')!;
    const footer = document.getElementById('site-footer')!;
    expect(title.textContent).toBe('smile <b>&</b> co');
    expect(title.children).toHaveLength(0);
    expect(footer.textContent).toBe('<i>1 Main</i>  •  555');
    expect(footer.children).toHaveLength(0);
  });

  it('shows the defaults on first run', async () => {
    answerSettings({ name: 'Old', address_lines: ['x'] });
    await refreshBranding();
    answerSettings({ name: '', address_lines: [] });
    await refreshBranding();
    expect(document.getElementById('brand-title')!.textContent).toBe('tessaline');
    expect(document.getElementById('site-footer')!.textContent).toBe('');
  });

  it('passes a failed settings read on and leaves the frame as it was', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('{"error":"store unavailable"}', { status: 500 })),
    );
    await expect(refreshBranding()).rejects.toThrow('store unavailable');
    expect(document.getElementById('brand-title')!.textContent).toBe('tessaline');
  });
});
