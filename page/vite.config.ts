import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const pageRoot = fileURLToPath(new URL('.', import.meta.url));

// The host serves exactly /index.html plus one stylesheet and one script under /assets/,
// and the page's policy forbids inline scripts, so the build must emit nothing else.
export default defineConfig({
  root: pageRoot,
  base: '/',
  publicDir: false,
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    root: pageRoot,
    environment: 'jsdom',
    include: ['src/**/*.test.ts'],
    // The print stylesheet reads the screen palette as text; the tests need that text too.
    css: { include: [/palette\.css/] },
  },
});
