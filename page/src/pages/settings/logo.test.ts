// @vitest-environment jsdom
import { Buffer } from 'node:buffer';
import { describe, expect, it } from 'vitest';
import { bytesToBase64, logoMime, logoPreviewMarkup } from './logo';

describe('logoMime', () => {
  it.each([
    ['/home/ann/logo.png', 'image/png'],
    ['/home/ann/LOGO.PNG', 'image/png'],
    ['/home/ann/Logo.Png', 'image/png'],
    ['/home/ann/logo.jpg', 'image/jpeg'],
    ['/home/ann/logo.JPEG', 'image/jpeg'],
    ['/home/ann/png', 'image/jpeg'],
    ['/home/ann/logo.png.jpg', 'image/jpeg'],
  ])('%s is %s', (path, mime) => {
    expect(logoMime(path)).toBe(mime);
  });
});

describe('bytesToBase64', () => {
  it.each([0, 1, 2, 3, 32767, 32768, 32769, 100_000])('%i bytes match the standard encoding', (length) => {
    const bytes = Uint8Array.from({ length }, (_, index) => (index * 7919) % 256);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
  });
});

describe('logoPreviewMarkup', () => {
  const preview = (markup: string) => {
    const holder = document.createElement('div');
    holder.innerHTML = markup;
    return holder;
  };

  it.each([
    { label: 'no logo', practice: {}, note: true },
    { label: 'empty Base64', practice: { logo_b64: '', logo_mime: 'image/png' }, note: true },
  ])('$label shows the note', ({ practice }) => {
    const holder = preview(logoPreviewMarkup({ name: '', address_lines: [], ...practice }));
    expect(holder.querySelector('p.field-note')!.textContent).toBe(
      'No logo — documents show the practice name as a text heading instead.',
    );
    expect(holder.querySelector('img')).toBeNull();
  });

  it.each([
    { mime: 'image/jpeg', src: 'data:image/jpeg;base64,/9j/' },
    { mime: undefined, src: 'data:image/png;base64,/9j/' },
    { mime: '" onerror="alert(1)', src: 'data:" onerror="alert(1);base64,/9j/' },
  ])('the image takes its type from $mime', ({ mime, src }) => {
    const image = preview(
      logoPreviewMarkup({ name: '', address_lines: [], logo_b64: '/9j/', logo_mime: mime }),
    ).querySelector('img')!;
    expect(image.className).toBe('logo-preview');
    expect(image.getAttribute('src')).toBe(src);
    expect(image.getAttribute('onerror')).toBeNull();
  });
});
