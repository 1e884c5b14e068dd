import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import { PAGED_LAYOUT_PATH } from './src/print/paged-layout-path';

const pageRoot = fileURLToPath(new URL('.', import.meta.url));

// The host serves /index.html plus one stylesheet and one script under /assets/, and the print
// documents' layout script under a fixed name they can name; the build must emit nothing else.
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
    // The page layout library alone is about 500 kB.
    chunkSizeWarningLimit: 600,
    rollupOptions: {
      input: { index: `${pageRoot}index.html`, 'paged-layout': `${pageRoot}src/print/paged-layout.ts` },
      output: {
        entryFileNames: (chunk) =>
          chunk.name === 'paged-layout' ? PAGED_LAYOUT_PATH.slice(1) : 'assets/[name]-[hash].js',
      },
    },
  },
  test: {
    root: pageRoot,
    // Tests that need a document say so in their first line; the rest skip jsdom's set-up.
    environment: 'node',
    include: ['src/**/*.test.ts'],
    // The print stylesheet reads the screen palette as text; the tests need that text too.
    css: { include: [/palette\.css/] },
  },
});
